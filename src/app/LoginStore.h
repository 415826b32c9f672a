#pragma once

#include "data/Store.h"

#include <QString>
#include <optional>

namespace qvt {
namespace data { class Db; }

// The statements of the login, the logout and the password change, on the user table CRM.
class LoginStore : public data::Store {
public:
    using Store::Store;

    struct Login {
        QString name;        // column 0, trimmed
        QString storedMac;   // column 5, trimmed
        QString storedPassword;
        bool legacyPlainText = false;
    };
    // The user rows of this id whose password matches; the last such row wins.
    std::optional<Login> findLogin(const QString &crmId, const QString &password);

    // Logs the user out wherever he is logged in.
    void logOutUser(const QString &crmId);
    // Binds the user to this computer.
    void logIn(const QString &crmId, const QString &mac, const QString &ip);
    // Logs out every user bound to this computer's MAC; returns how many.
    int logOutMachine(const QString &mac);
    // Replaces a plain-text password that still matches by its hash.
    void replacePlainPassword(const QString &crmId, const QString &plain, const QString &hash);
    // Stores a new password hash for the user id; returns the rows changed.
    int setPasswordHash(const QString &crmId, const QString &hash);

    struct User {
        QString name;      // column 0 of the last row, trimmed
        QString password;  // column 3 of the first row, trimmed
        QString firstName; // column 0 of the first row, trimmed
    };
    // The rows of this user id: last row's name, first row's password and name (all trimmed).
    std::optional<User> userById(const QString &crmId);
};

} // namespace qvt
