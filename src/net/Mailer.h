#pragma once

#include <QString>

namespace qvt::net {

struct MailMessage {
    QString to;       // addresses separated by ";"; empty entries are dropped from the envelope
    QString cc;       // the same
    QString subject;
    QString htmlBody; // sent as text/html, with a plain-text alternative
};

// Sends one e-mail; throws NetError when it cannot be handed to the mail server in time.
class Mailer {
public:
    virtual ~Mailer() = default;
    virtual void send(const MailMessage &message) = 0;
};

} // namespace qvt::net
