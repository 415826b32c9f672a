#pragma once

#include <QString>
#include <QUrl>

namespace qvt::net {

// A query value percent-encoded so that it can neither add a key nor cut the query short:
// everything but letters, digits, "-._~" and ":@" is escaped (blanks, line breaks, "&", "#",
// "=", "+", non-ASCII as UTF-8).
QString queryValue(const QString &value);

// "http://" + host unless the setting already names its scheme ("https://relay:8443").
QString baseAddress(const QString &hostSetting, const QString &defaultScheme);

// The address from its already-encoded text.
QUrl encodedUrl(const QString &text);

// The address of a request as it may appear in a message: scheme, host, port and path only.
QString addressForMessages(const QUrl &url);

} // namespace qvt::net
