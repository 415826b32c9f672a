/*
 * Carries out HttpRequests with Qt's network access manager, either waiting for the answer (send)
 * or letting it finish on its own (sendDetached). Both go through start, which rejects addresses
 * that are not http or https and have no host, loads any certificate authorities of the request
 * and sets the time limit on the transfer. Certificate-specific requests go to a separate manager
 * per authority file. send waits in an EventWait, owns the reply afterwards and turns every
 * failure into a NetError. Each message names the address only through addressForMessages, so
 * query, fragment and user info never appear.
 */
#include "net/QtHttpClient.h"

#include "data/ActionError.h"
#include "net/EventWait.h"

#include <QDir>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>

namespace qvt::net {

namespace {

// Qt's own error strings repeat the whole address, query included; these do not.
QString networkErrorText(QNetworkReply::NetworkError error)
{
    // Several Qt codes map to one sentence. Any code not listed is shown only by its number.
    switch (error) {
    case QNetworkReply::ConnectionRefusedError: return QStringLiteral("the connection was refused");
    case QNetworkReply::RemoteHostClosedError: return QStringLiteral("the server closed the connection");
    case QNetworkReply::HostNotFoundError: return QStringLiteral("the host name was not found");
    case QNetworkReply::TimeoutError: return QStringLiteral("the connection timed out");
    case QNetworkReply::SslHandshakeFailedError: return QStringLiteral("the secure connection could not be set up");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError: return QStringLiteral("the network is not available");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError: return QStringLiteral("the proxy could not be used");
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError: return QStringLiteral("the server redirected the request too often or unsafely");
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError: return QStringLiteral("the address is not an HTTP address");
    default: return QStringLiteral("network error %1").arg(int(error));
    }
}

} // namespace

// A limit of zero or less falls back to 15000 ms. The replies are not deleted by the manager,
// because send and sendDetached each decide when their reply goes.
QtHttpClient::QtHttpClient(int timeoutMs) : m_timeoutMs(timeoutMs > 0 ? timeoutMs : 15000)
{
    m_manager.setAutoDeleteReplies(false);
}

QNetworkReply *QtHttpClient::start(const HttpRequest &request)
{
    // The check runs before anything is sent. An encodedUrl built from text that is not validly
    // encoded is invalid, so it is rejected here.
    if (!request.url.isValid() || request.url.host().isEmpty()
        || (request.url.scheme() != QLatin1String("http") && request.url.scheme() != QLatin1String("https")))
        throw NetError(QStringLiteral("The address %1 is not a valid web address; check the host setting.")
                           .arg(addressForMessages(request.url)));
    QNetworkRequest req(request.url);
    for (const auto &[name, value] : request.headers)
        req.setRawHeader(name, value);
    if (!request.caFile.isEmpty()) {
        // The file is read again on every request. A missing file, an unreadable file and a file
        // with no PEM certificate all give an empty list, and the request is not sent.
        const QList<QSslCertificate> authorities = QSslCertificate::fromPath(request.caFile, QSsl::Pem);
        if (authorities.isEmpty())
            throw NetError(QStringLiteral("The certificate authority file %1 is missing, cannot be read or holds no "
                                          "certificate (PEM); nothing was sent to %2.")
                               .arg(QDir::toNativeSeparators(request.caFile), addressForMessages(request.url)));
        QSslConfiguration tls = req.sslConfiguration();
        tls.setCaCertificates(authorities);
        req.setSslConfiguration(tls);
    }
    req.setTransferTimeout(m_timeoutMs);
    // sendCustomRequest sends any verb, with the body as given.
    return managerFor(request).sendCustomRequest(req, request.method, request.body);
}

QNetworkAccessManager &QtHttpClient::managerFor(const HttpRequest &request)
{
    if (request.caFile.isEmpty())
        return m_manager;
    // operator[] inserts an empty entry for a new file path, and the manager is then made in it.
    // Managers are kept for the rest of the client's life, one per distinct path text.
    std::unique_ptr<QNetworkAccessManager> &manager = m_managersByCaFile[request.caFile];
    if (!manager) {
        manager = std::make_unique<QNetworkAccessManager>();
        manager->setAutoDeleteReplies(false);
    }
    return *manager;
}

HttpResponse QtHttpClient::send(const HttpRequest &request)
{
    // A QPointer, so that a reply deleted during the nested wait is seen as null instead of
    // dangling.
    QPointer<QNetworkReply> reply = start(request);
    EventWait wait(m_timeoutMs);
    const QMetaObject::Connection done =
        QObject::connect(reply, &QNetworkReply::finished, reply, [&wait] { wait.finish(); });
    QStringList certificateProblems;
    const QMetaObject::Connection refused =
        QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&certificateProblems](const QList<QSslError> &errors) {
            for (const QSslError &error : errors)
                certificateProblems << error.errorString();
        });
    const bool answered = wait.wait();
    const QString where = addressForMessages(request.url);
    if (!reply) // the program is going down
        throw NetError(QStringLiteral("The request to %1 was cancelled.").arg(where));
    // From here on no signal of the reply reaches this frame again.
    QObject::disconnect(done);
    QObject::disconnect(refused);
    // On every exit from here, including each throw below, the reply is aborted and deleted later.
    // It is never deleted while its own signal is still being handled.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(reply.data(), [](QNetworkReply *r) {
        r->abort();
        r->deleteLater();
    });
    if (!answered)
        throw NetError(QStringLiteral("No answer from %1 within %2.").arg(where, secondsText(m_timeoutMs)));

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The HTTP status is checked before error(): Qt also sets an error for 4xx and 5xx answers,
    // and the message should name the status and reason, such as "HTTP status 404 (Not Found)".
    if (status.isValid() && status.toInt() >= 400) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        throw NetError(QStringLiteral("%1 answered with HTTP status %2%3.")
                           .arg(where)
                           .arg(status.toInt())
                           .arg(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)));
    }
    // A transfer ended by the time limit set in start() shows up as a cancelled operation, so it
    // is reported as no answer.
    if (reply->error() == QNetworkReply::OperationCanceledError)
        throw NetError(QStringLiteral("No answer from %1 within %2.").arg(where, secondsText(m_timeoutMs)));
    if (reply->error() == QNetworkReply::SslHandshakeFailedError && !certificateProblems.isEmpty())
        throw NetError(QStringLiteral("%1 could not be reached: its certificate is not trusted (%2).")
                           .arg(where, certificateProblems.join(QStringLiteral("; "))));
    if (reply->error() != QNetworkReply::NoError)
        throw NetError(QStringLiteral("%1 could not be reached: %2.").arg(where, networkErrorText(reply->error())));
    // The status is 0 when the reply carries none.
    return HttpResponse{status.toInt(), reply->readAll()};
}

void QtHttpClient::sendDetached(const HttpRequest &request)
{
    QNetworkReply *reply = start(request);
    // The reply ends by itself: answered, failed, or aborted at the time limit.
    auto *limit = new QTimer(reply);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    limit->start(m_timeoutMs);
}

} // namespace qvt::net
