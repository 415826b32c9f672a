/*
 * Runs the login, logout and password statements on the CRM user table through the Store's Db.
 * Lookups walk every row of a user id with each(): findLogin keeps the last row whose password
 * checks out, while userById mixes the first and the last row. Writes bind their values as
 * parameters, and some return exec's count of changed rows.
 */
#include "app/LoginStore.h"

#include "data/Passwords.h"
#include "data/Db.h"

namespace qvt {

std::optional<LoginStore::Login> LoginStore::findLogin(const QString &crmId, const QString &password)
{
    std::optional<Login> found;
    m_db.each(QStringLiteral("select * from CRM where CRM_ID=?"), {crmId}, [&](const data::Row &row) {
        const QString stored = row.text(3);
        // checkPassword tells a hash match apart from a match against an old plain-text password,
        // so the caller can later replace the plain text by its hash.
        const PasswordMatch match = checkPassword(password, stored);
        if (match == PasswordMatch::No)
            return;
        // Column 0 holds the name and column 5 the bound MAC. A later matching row overwrites an
        // earlier one.
        found = Login{row.trimmed(0), row.trimmed(5), stored, match == PasswordMatch::YesLegacyPlainText};
    });
    return found;
}

void LoginStore::logOutUser(const QString &crmId)
{
    // MAC 'NA' marks a user bound to no computer, and the login window checks for exactly this
    // text.
    m_db.exec(QStringLiteral("UPDATE CRM SET STATUS='INACTIVE',MAC='NA' WHERE CRM_ID=?"), {crmId});
}

void LoginStore::logIn(const QString &crmId, const QString &mac, const QString &ip)
{
    m_db.exec(QStringLiteral("UPDATE CRM SET STATUS='ACTIVE',MAC=?,crm_ip=? WHERE CRM_ID=?"), {mac, ip, crmId});
}

int LoginStore::logOutMachine(const QString &mac)
{
    // Zero when no user was bound to this MAC.
    return m_db.exec(QStringLiteral("update crm set status='INACTIVE',MAC='NA' WHERE MAC=?"), {mac});
}

void LoginStore::replacePlainPassword(const QString &crmId, const QString &plain, const QString &hash)
{
    // Only the row that still holds this exact text: a concurrent change wins.
    m_db.exec(QStringLiteral("UPDATE CRM SET PASSWORD=? WHERE CRM_ID=? AND PASSWORD=?"), {hash, crmId, plain});
}

int LoginStore::setPasswordHash(const QString &crmId, const QString &hash)
{
    return m_db.exec(QStringLiteral("UPDATE CRM SET PASSWORD=? WHERE CRM_ID=?"), {hash, crmId});
}

std::optional<LoginStore::User> LoginStore::userById(const QString &crmId)
{
    std::optional<User> user;
    m_db.each(QStringLiteral("SELECT * FROM CRM WHERE CRM_ID=?"), {crmId}, [&](const data::Row &row) {
        // The first row fixes the password and the first name. Every row, the last one included,
        // overwrites the name.
        if (!user)
            user = User{QString(), row.trimmed(3), row.trimmed(0)};
        user->name = row.trimmed(0);
    });
    return user;
}

} // namespace qvt
