#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <utility>

namespace qvt::net {

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers; // sent in this order
    QByteArray body;
    // HTTPS: a PEM file of the certificate authorities the server's certificate is checked
    // against, in place of the system's; empty: the system's.
    QString caFile;
};

struct HttpResponse {
    int status = 0;
    QByteArray body;
};

// Outgoing HTTP requests of the gateways.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Sends the request and waits for the answer within the time limit, keeping the window
    // responsive. Throws NetError when the host cannot be reached, does not answer in time or
    // answers with an HTTP error status. The message never carries the query or a secret.
    virtual HttpResponse send(const HttpRequest &request) = 0;
    // Starts the request and returns at once; the answer is not read.
    virtual void sendDetached(const HttpRequest &request) = 0;
};

} // namespace qvt::net
