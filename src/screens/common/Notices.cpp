/*
 * Builds the notices the desks send, as plain net::Notice values, without sending anything. Fault
 * notices go through faultNotices, which first drops ZARU's contacts when no reminder is wanted,
 * then turns each usable mobile into an SMS and a WhatsApp notice and ends with one mail whose To
 * and Cc lists are cleaned by addressList. mobileDigits and addressList are the shared rules that
 * decide which numbers and addresses survive.
 */
#include "screens/common/Notices.h"

#include "data/DateTexts.h"
#include "net/Notifications.h"
#include "screens/common/NumberRules.h"

#include <QStringList>

namespace qvt {

namespace {

using net::Notice;

// On No to the reminder, ZARU's people are not told.
FaultContacts withoutZaru(FaultContacts c)
{
    // Only the SDE and GM mobiles and mails are cleared; the field engineer's mobile and the
    // circle head's cbhm and email stay, so they are still told.
    for (QString *field : {&c.sdeBbMobile, &c.sdeBbEmail, &c.sdeTxMobile, &c.sdeTxEmail, &c.gmMobile, &c.gmEmail})
        field->clear();
    return c;
}

// The SMS and the WhatsApp message to every contact mobile that names someone, then the mail:
// to the SDEs and the circle's head, a copy to the GM and the fixed list.
QList<Notice> faultNotices(const FaultContacts &all, bool remindZaru, const QString &smsText, const QString &whatsAppText,
                           const QString &ccList, const QString &subject, const QString &htmlBody)
{
    const FaultContacts c = remindZaru ? all : withoutZaru(all);
    QList<Notice> notices;
    for (const QString &stored : {c.feMobile, c.sdeBbMobile, c.sdeTxMobile, c.gmMobile, c.cbhm}) {
        // A cleared or unusable number comes back empty and is skipped: " 12 34 " gives "1234",
        // while "12-34" or "0" gives nothing.
        const QString number = mobileDigits(stored);
        if (number.isEmpty())
            continue; // no number to send to
        notices << Notice{Notice::Channel::Sms, number, {}, {}, smsText};
        // WhatsApp gets the same digits with 91 put in front, so "12345" is sent to "9112345".
        notices << Notice{Notice::Channel::WhatsApp, QStringLiteral("91") + number, {}, {}, whatsAppText};
    }
    // To joins both SDE mails and the circle head's mail with ";"; Cc is gmEmail with ccList
    // appended directly, relying on the setting's entries each starting with ";". addressList then
    // drops the empty entries that cleared contacts leave.
    notices << Notice{Notice::Channel::Mail, addressList(c.sdeBbEmail + u';' + c.sdeTxEmail + u';' + c.email),
                      addressList(c.gmEmail + ccList), subject, htmlBody};
    return notices;
}

QString faultSubject(const FaultPlace &p, qint64 number)
{
    // Circle C, SSA S, site X and number 42 give "QVT##C##S##X##42"; the update's subject adds
    // "##UPDATE" to this.
    return QStringLiteral("QVT##") + p.circle + QStringLiteral("##") + p.ssa + QStringLiteral("##") + p.site
        + QStringLiteral("##") + QString::number(number);
}

} // namespace

QList<Notice> faultOpenedNotices(const OpenedFault &f, const FaultContacts &contacts, bool remindZaru,
                                 const FaultMailSettings &settings)
{
    const FaultPlace &p = f.place;
    const QString sms = QStringLiteral("New fault open by qvt NOC for ") + p.ssa + u' ' + p.site + QStringLiteral(" fault is ") + f.type;
    // "\n" as the two characters backslash and n: a line break inside the WhatsApp API's JSON text.
    const QString whatsApp = QStringLiteral("New fault open by qvt NOC for\\n") + p.ssa + QStringLiteral("\\n") + p.site
        + QStringLiteral("\\nfault is ") + f.type;
    // The free-text values are HTML-escaped before going into the mail body; the fault number and
    // open time are formatted, not escaped.
    const QString body = QStringLiteral("Dear Team,<BR><BR> New Fault open for Subjected Site Details are as follows <BR>FAULT ID : ")
        + QString::number(f.number) + QStringLiteral("<BR>FAULT : ") + net::htmlEscaped(f.type)
        + QStringLiteral("<BR>FAULT OPEN TIME : ") + data::formatEventTime(f.opened) + QStringLiteral("<BR>USER AFFECTED : ")
        + net::htmlEscaped(f.usersAffected) + QStringLiteral("<BR><BR>Thanks and Regard <BR>QVT NOC <BR>PH: ")
        + net::htmlEscaped(settings.nocPhones);
    return faultNotices(contacts, remindZaru, sms, whatsApp, settings.ccList, faultSubject(p, f.number), body);
}

QList<Notice> faultUpdatedNotices(const UpdatedFault &f, const FaultContacts &contacts, bool remindZaru,
                                  const FaultMailSettings &settings)
{
    const FaultPlace &p = f.place;
    // The same text goes by SMS and by WhatsApp.
    const QString text = QStringLiteral("Fault updated by qvt NOC for ") + p.ssa + u' ' + p.site + QStringLiteral(" update ") + f.update;
    const QString body = QStringLiteral("Dear Team,<BR>Fault Updated for Subjected Site Details are as follows<BR>FAULT ID : ")
        + QString::number(f.number) + QStringLiteral("<BR>UPDATE : ") + net::htmlEscaped(f.update)
        + QStringLiteral("<BR>DOWN TIME : ") + QString::number(f.downTimeHours)
        + QStringLiteral(" HOURS<BR><BR>Thanks and Regard<BR>QVT NOC<BR>PH: ") + net::htmlEscaped(settings.nocPhones);
    return faultNotices(contacts, remindZaru, text, text, settings.ccList, faultSubject(p, f.number) + QStringLiteral("##UPDATE"),
                        body);
}

Notice passwordChangedNotice(const QString &userId, const QString &name)
{
    // The user id is used as the SMS number directly, without going through mobileDigits.
    return Notice{Notice::Channel::Sms, userId, {}, {},
                  QStringLiteral("DEAR ") + name
                      + QStringLiteral(" YOUR QVT CRM PASSWORD HAS BEEN CHANGED IF YOU ARE NOT PLEASE CALL 9182736453")};
}

std::optional<Notice> complaintClosedNotice(const QString &mobile, const QString &complaintNumber)
{
    // A blank or all-zero mobile produces no notice at all; otherwise the mobile is passed as
    // stored and only the complaint number is trimmed.
    if (namesNoMobile(mobile))
        return std::nullopt;
    return Notice{Notice::Channel::ComplaintClosed, mobile, {}, {}, complaintNumber.trimmed()};
}

QString mobileDigits(const QString &stored)
{
    // Checked first so that a stored "0" or "000", which is all digits, is still refused.
    if (namesNoMobile(stored))
        return {};
    QString digits;
    // Blanks anywhere are skipped, so "98 76" gives "9876"; any other non-digit, such as "+" or
    // "-", empties the whole result rather than leaving a partial number.
    for (const QChar c : stored) {
        if (c.isSpace())
            continue;
        if (c < u'0' || c > u'9')
            return {};
        digits += c;
    }
    return digits;
}

QString addressList(const QString &joined)
{
    QStringList out;
    // Entries are trimmed and empty ones dropped, so " a; ;b;" gives "a;b"; an empty or all-blank
    // input gives an empty string.
    for (const QString &entry : joined.split(u';')) {
        if (!entry.trimmed().isEmpty())
            out << entry.trimmed();
    }
    return out.join(u';');
}

} // namespace qvt
