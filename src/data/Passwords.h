#pragma once

#include <QString>

namespace qvt {

// User passwords are stored as Argon2id hashes (libsodium). Rows of an older database may
// still hold the password in plain text; those are accepted when they match exactly and are
// replaced by a hash at once.
enum class PasswordMatch { No, Yes, YesLegacyPlainText };

// The longest password the login and the password change accept, the same in both windows
// (it is stored hashed, so its length costs nothing in the database).
inline constexpr int kPasswordMaxLength = 64;

QString hashPassword(const QString &password);
bool isPasswordHash(const QString &stored);
PasswordMatch checkPassword(const QString &typed, const QString &stored);

} // namespace qvt
