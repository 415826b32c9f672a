#pragma once

#include "net/HttpClient.h"

#include <QNetworkAccessManager>

namespace qvt::net {

// HttpClient on QNetworkAccessManager, with a time limit on every request.
class QtHttpClient final : public HttpClient {
public:
    explicit QtHttpClient(int timeoutMs);
    HttpResponse send(const HttpRequest &request) override;
    void sendDetached(const HttpRequest &request) override;

private:
    QNetworkAccessManager m_manager;
    int m_timeoutMs;
};

} // namespace qvt::net
