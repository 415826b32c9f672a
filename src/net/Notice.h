#pragma once

#include <QString>

namespace qvt::net {

// One request of one notification channel to one recipient, as the desks compose it: an SMS,
// a WhatsApp message, an e-mail, or the complaint-closed hook's call. Plain values only, so a
// notice can be sent at once or kept (one row each) and sent later alike.
struct Notice {
    enum class Channel { Sms, WhatsApp, Mail, ComplaintClosed };

    Channel channel = Channel::Sms;
    QString to;      // SMS: the number; WhatsApp: the phone, 91 in front; mail: the ";"-separated
                     // To list; complaint-closed hook: the customer's mobile
    QString cc;      // mail: the ";"-separated Cc list
    QString subject; // mail
    QString text;    // SMS, WhatsApp: the text; mail: the HTML body; hook: the complaint number

    bool operator==(const Notice &) const = default;
};

} // namespace qvt::net
