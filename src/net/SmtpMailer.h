#pragma once

#include "net/Mailer.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

namespace qvt {
class Settings;
}

namespace qvt::net {

// Mailer over SMTP with libcurl; server, port, TLS mode, account and sender from settings.
// The transfer runs on a worker thread while the window stays responsive, within the SMTP
// time limit.
class SmtpMailer final : public Mailer {
public:
    explicit SmtpMailer(const Settings &settings);
    void send(const MailMessage &message) override;

private:
    const Settings &m_settings;
};

// The addresses of a ";"-separated list, trimmed, empty entries dropped.
QStringList mailAddresses(const QString &list);

// The message as it goes to the server: headers and a multipart/alternative body with a
// plain-text and the HTML part (UTF-8, base64). Line breaks in header values are removed.
QByteArray composeMail(const QString &from, const MailMessage &message, const QDateTime &date);

} // namespace qvt::net
