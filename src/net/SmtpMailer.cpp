#include "net/SmtpMailer.h"

#include "data/ActionError.h"

namespace qvt::net {

SmtpMailer::SmtpMailer(const Settings &settings) : m_settings(settings) {}

void SmtpMailer::send(const MailMessage &)
{
    throw NetError(QStringLiteral("Sending mail is not available yet."));
}

} // namespace qvt::net
