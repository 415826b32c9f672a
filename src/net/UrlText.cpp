/*
 * Turns user text and host settings into address text, and addresses back into text fit for
 * messages. Values are escaped with queryValue and joined as encoded text, and encodedUrl parses
 * that text strictly.
 */
#include "net/UrlText.h"

namespace qvt::net {

QString queryValue(const QString &value)
{
    // Only ":" and "@" are kept unescaped on top of the unreserved characters.
    return QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArrayLiteral(":@")));
}

QString baseAddress(const QString &hostSetting, const QString &defaultScheme)
{
    QString host = hostSetting.trimmed();
    while (host.endsWith(u'/'))
        host.chop(1);
    if (host.contains(QStringLiteral("://")))
        return host;
    return defaultScheme + QStringLiteral("://") + host;
}

QUrl encodedUrl(const QString &text) { return QUrl::fromEncoded(text.toUtf8(), QUrl::StrictMode); }

QString addressForMessages(const QUrl &url)
{
    // The user info is removed as well, so no account in the address can reach a message.
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toDisplayString();
}

} // namespace qvt::net
