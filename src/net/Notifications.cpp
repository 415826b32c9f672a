/*
 * Turns notices into gateway calls. SMS and the complaint-closed hook go out as GET requests whose
 * query carries the settings and values, WhatsApp as a JSON POST, and mail through the Mailer.
 * Each HTTP channel first checks that its host setting is not blank; if it is, the channel logs
 * one line and returns without sending. send() dispatches a Notice to the channel methods. SMS and
 * WhatsApp failures are thrown again as NetError with a prefix that names the channel. The hook is
 * started without reading its answer.
 */
#include "net/Notifications.h"

#include "data/ActionError.h"
#include "net/HttpClient.h"
#include "net/Mailer.h"
#include "net/UrlText.h"
#include "ports/Settings.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcNotifications, "qvt.notifications")

namespace qvt::net {

namespace {

// A gateway this deployment has not set up is left out with one line in the log: the action
// that would have used it goes on. (A gateway that is set up and fails is an error.)
bool configured(const Settings &settings, const SettingKey &key, const QString &what)
{
    // A host of only spaces counts as not set up.
    if (!settings.text(key).trimmed().isEmpty())
        return true;
    qCInfo(lcNotifications).noquote() << QStringLiteral("The %1 is not configured (setting %2): nothing is sent through it.")
                                             .arg(what, QString::fromLatin1(key.key));
    return false;
}

// A JSON string: quotes, backslashes and control characters escaped, except that the two
// characters backslash-n stay a line break of the JSON string, as the desks write them.
QByteArray jsonString(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash followed by n is copied as those two characters, which JSON reads as a line
        // break; any other backslash is doubled, so a backslash followed by t stays a literal
        // backslash and t.
        if (c == u'\\' && i + 1 < text.size() && text.at(i + 1) == u'n') {
            out += QStringLiteral("\\n");
            ++i;
        } else if (c == u'"') {
            out += QStringLiteral("\\\"");
        } else if (c == u'\\') {
            out += QStringLiteral("\\\\");
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else if (c == u'\r') {
            out += QStringLiteral("\\r");
        } else if (c == u'\t') {
            out += QStringLiteral("\\t");
        } else if (c.unicode() < 0x20) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += u'"';
    // Characters from 0x20 upward, non-ASCII included, are sent unescaped as UTF-8.
    return out.toUtf8();
}

} // namespace

Notifications::Notifications(const Settings &settings, HttpClient &http, Mailer &mailer)
    : m_settings(settings), m_http(http), m_mailer(mailer)
{
}

QUrl Notifications::smsUrl(const Settings &s, const QString &number, const QString &text)
{
    return encodedUrl(baseAddress(s.text(keys::SmsGatewayHost), QStringLiteral("http"))
                      + QStringLiteral("/api/swsendSingle.asp?username=") + queryValue(s.text(keys::SmsUser))
                      + QStringLiteral("&password=") + queryValue(s.text(keys::SmsPassword))
                      + QStringLiteral("&sender=") + queryValue(s.text(keys::SmsSender))
                      + QStringLiteral("&sendto=") + queryValue(number) + QStringLiteral("&message=") + queryValue(text));
}

QUrl Notifications::whatsAppUrl(const Settings &s)
{
    // The instance goes into the path and the token into the query; WhatsAppMessage_Send sends the
    // same instance again as a header.
    return encodedUrl(baseAddress(s.text(keys::WhatsAppHost), QStringLiteral("https")) + QStringLiteral("/instance")
                      + queryValue(s.text(keys::WhatsAppInstance)) + QStringLiteral("/sendMessage?token=")
                      + queryValue(s.text(keys::WhatsAppToken)));
}

QByteArray Notifications::whatsAppBody(const QString &number, const QString &message)
{
    // For number 91987 and message Hi this gives {"phone": "91987", "body": "Hi"}.
    return QByteArrayLiteral("{\"phone\": ") + jsonString(number) + QByteArrayLiteral(", \"body\": ") + jsonString(message)
        + QByteArrayLiteral("}");
}

QUrl Notifications::complaintClosedUrl(const Settings &s, const QString &mobile, const QString &complaintNumber)
{
    return encodedUrl(baseAddress(s.text(keys::HookHost), QStringLiteral("http"))
                      + QStringLiteral("/waba_complaint_closed.php?mobile=") + queryValue(mobile)
                      + QStringLiteral("&cn=") + queryValue(complaintNumber));
}

void Notifications::SendSms(const QString &number, const QString &text)
{
    // Only the host is checked: a blank user, password or sender still sends.
    if (!configured(m_settings, keys::SmsGatewayHost, QStringLiteral("SMS gateway")))
        return;
    HttpRequest request;
    request.url = smsUrl(m_settings, number, text);
    try {
        m_http.send(request);
    } catch (const NetError &e) {
        throw NetError(QStringLiteral("The SMS could not be sent. ") + e.message());
    }
}

void Notifications::WhatsAppMessage_Send(const QString &strNumber, const QString &strMessage)
{
    if (!configured(m_settings, keys::WhatsAppHost, QStringLiteral("WhatsApp message API")))
        return;
    HttpRequest request;
    request.method = "POST";
    request.url = whatsAppUrl(m_settings);
    request.headers = {{QByteArrayLiteral("Content-type"), QByteArrayLiteral("application/json")},
                       {QByteArrayLiteral("X-WM-CLIENT-ID"), m_settings.text(keys::WhatsAppInstance).toUtf8()}};
    request.body = whatsAppBody(strNumber, strMessage);
    // Trimmed, so a setting of only spaces falls back to the system's certificate authorities.
    request.caFile = m_settings.text(keys::WhatsAppCaFile).trimmed();
    try {
        m_http.send(request);
    } catch (const NetError &e) {
        throw NetError(QStringLiteral("The WhatsApp message could not be sent. ") + e.message());
    }
}

// No setting is checked here; whatever the Mailer throws reaches the caller unchanged.
void Notifications::SendMail(const QString &to, const QString &cc, const QString &subject, const QString &htmlBody)
{
    m_mailer.send(MailMessage{to, cc, subject, htmlBody});
}

void Notifications::NotifyComplaintClosed(const QString &mobile, const QString &complaintNumber)
{
    if (!configured(m_settings, keys::HookHost, QStringLiteral("complaint-closed hook")))
        return;
    HttpRequest request;
    request.url = complaintClosedUrl(m_settings, mobile, complaintNumber);
    // The action does not wait for the hook, and its answer is not read.
    m_http.sendDetached(request);
}

void Notifications::send(const Notice &notice)
{
    // For the hook, `to` carries the mobile and `text` the complaint number; a channel value
    // outside the cases sends nothing.
    switch (notice.channel) {
    case Notice::Channel::Sms:
        SendSms(notice.to, notice.text);
        return;
    case Notice::Channel::WhatsApp:
        WhatsAppMessage_Send(notice.to, notice.text);
        return;
    case Notice::Channel::Mail:
        SendMail(notice.to, notice.cc, notice.subject, notice.text);
        return;
    case Notice::Channel::ComplaintClosed:
        NotifyComplaintClosed(notice.to, notice.text);
        return;
    }
}

// toHtmlEscaped leaves the single quote as it is, so it is replaced too: O'Neil <x> becomes
// O&#39;Neil &lt;x&gt;.
QString htmlEscaped(const QString &text)
{
    QString out = text.toHtmlEscaped();
    out.replace(u'\'', QStringLiteral("&#39;"));
    return out;
}

} // namespace qvt::net
