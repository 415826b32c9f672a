#pragma once

#include "net/HttpClient.h"
#include "net/UrlText.h" // addressForMessages

#include <QNetworkAccessManager>

#include <map>
#include <memory>

namespace qvt::net {

// HttpClient on QNetworkAccessManager, with a time limit on every request. send() waits in a
// nested event loop, so windows stay responsive; a late answer after the time limit is
// dropped. Error messages name the address without its query (which carries accounts).
class QtHttpClient final : public HttpClient {
public:
    explicit QtHttpClient(int timeoutMs);
    HttpResponse send(const HttpRequest &request) override;
    void sendDetached(const HttpRequest &request) override;

    int timeoutMs() const { return m_timeoutMs; }

private:
    QNetworkReply *start(const HttpRequest &request);
    // The manager of the request: a request that trusts the authorities of a file of its own
    // gets a manager of its own (one per file), since a manager's kept connection to a host
    // keeps the certificate check it was opened with.
    QNetworkAccessManager &managerFor(const HttpRequest &request);

    QNetworkAccessManager m_manager;
    std::map<QString, std::unique_ptr<QNetworkAccessManager>> m_managersByCaFile;
    int m_timeoutMs;
};

} // namespace qvt::net
