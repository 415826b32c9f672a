#pragma once

#include "net/Notice.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace qvt {
class Settings;
}

namespace qvt::net {

class HttpClient;
class Mailer;

// The notification channels, with the accounts of NotificationSettings. Every request has
// the time limit of the HTTP client; a failure throws NetError to the caller's failure mode.
// An HTTP gateway whose host is not set in this deployment sends nothing and says so once in
// the log (no error). No secret appears in an error message.
class Notifications {
public:
    Notifications(const Settings &settings, HttpClient &http, Mailer &mailer);

    // SMS through the gateway (HTTP GET); waits for the gateway's answer, which is not read.
    void SendSms(const QString &number, const QString &text);
    // WhatsApp message (HTTPS POST with a JSON body); the answer is not read. The API's
    // certificate is checked against the authorities of Notification/WhatsAppCaFile when set.
    void WhatsAppMessage_Send(const QString &strNumber, const QString &strMessage);
    // HTML e-mail; To and Cc are ";"-separated lists.
    void SendMail(const QString &to, const QString &cc, const QString &subject, const QString &htmlBody);
    // Tells the maker's web application that a complaint was closed; started, not waited for.
    void NotifyComplaintClosed(const QString &mobile, const QString &complaintNumber);
    // The notice, through its channel (one of the four above).
    void send(const Notice &notice);

    // The requests, as sent.
    static QUrl smsUrl(const Settings &settings, const QString &number, const QString &text);
    static QUrl whatsAppUrl(const Settings &settings);
    static QByteArray whatsAppBody(const QString &number, const QString &message);
    static QUrl complaintClosedUrl(const Settings &settings, const QString &mobile, const QString &complaintNumber);

private:
    const Settings &m_settings;
    HttpClient &m_http;
    Mailer &m_mailer;
};

// Text a user typed, made safe inside an HTML mail body or attribute: "&", "<", ">", '"'
// and "'" become character references.
QString htmlEscaped(const QString &text);

} // namespace qvt::net
