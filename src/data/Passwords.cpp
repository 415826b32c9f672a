/*
 * Hashes and checks user passwords with libsodium's crypto_pwhash text format, starting the
 * library once before its first use. A stored value without the Argon2 prefix is compared as plain
 * text and reported as its own match kind, so that the caller can tell such a row apart from one
 * already hashed.
 */
#include "data/Passwords.h"

#include "data/ActionError.h"

#include <sodium.h>

namespace qvt {

namespace {
void ensureSodium()
{
    // The static runs sodium_init once per process; a failed start is remembered, so every later
    // call throws again without retrying.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw ActionError(QStringLiteral("The password library could not be started."));
}
} // namespace

QString hashPassword(const QString &password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw ActionError(QStringLiteral("Not enough memory to protect the password."));
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString &stored) { return stored.startsWith(QLatin1String("$argon2")); }

PasswordMatch checkPassword(const QString &typed, const QString &stored)
{
    // An exact comparison, case and blanks included.
    if (!isPasswordHash(stored))
        return typed == stored ? PasswordMatch::YesLegacyPlainText : PasswordMatch::No;
    ensureSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0
        ? PasswordMatch::Yes
        : PasswordMatch::No;
}

} // namespace qvt
