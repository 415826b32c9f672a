#include "net/QtHttpClient.h"

#include "data/ActionError.h"

namespace qvt::net {

QtHttpClient::QtHttpClient(int timeoutMs) : m_timeoutMs(timeoutMs) {}

HttpResponse QtHttpClient::send(const HttpRequest &)
{
    throw NetError(QStringLiteral("HTTP requests are not available yet."));
}

void QtHttpClient::sendDetached(const HttpRequest &) {}

} // namespace qvt::net
