#pragma once

#include "net/Mailer.h"

namespace qvt {
class Settings;
}

namespace qvt::net {

// Mailer over SMTP with libcurl; server, port, TLS mode, account and sender from settings.
class SmtpMailer final : public Mailer {
public:
    explicit SmtpMailer(const Settings &settings);
    void send(const MailMessage &message) override;

private:
    const Settings &m_settings;
};

} // namespace qvt::net
