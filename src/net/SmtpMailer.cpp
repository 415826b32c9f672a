/*
 * Sends HTML e-mail over SMTP with libcurl. send reads the server, sender, TLS mode, account and
 * time limit from the settings and rejects each missing or unknown one before anything is sent. It
 * then builds the envelope sender and recipients and composes a multipart/alternative message,
 * with a plain-text part drawn from the HTML and the HTML itself. The settings are copied into a
 * Transfer of plain byte arrays. perform then runs on a worker thread through runOffUiThread, so
 * the curl handle only ever sees that copy. The result and curl's error text come back in the same
 * Transfer and become a NetError, with the password masked.
 */
#include "net/SmtpMailer.h"

#include "data/ActionError.h"
#include "net/EventWait.h"
#include "ports/Settings.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QUuid>

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace qvt::net {

namespace {

void ensureCurl()
{
    // curl_global_init must run once, before any handle is made. call_once makes this hold even
    // when mails are sent from more than one thread.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A header value on one line: line breaks cannot start a header of their own.
QString oneLine(const QString &value)
{
    QString v = value;
    // A run of CR and LF characters becomes one blank, so "a\r\nb" gives "a b".
    v.replace(QRegularExpression(QStringLiteral("[\\r\\n]+")), QStringLiteral(" "));
    return v;
}

bool isPlainAscii(const QString &text)
{
    for (QChar c : text) {
        // Only printable ASCII counts as plain. Tabs and other control characters force encoding
        // too.
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// RFC 2047 encoded words of at most 75 characters, never splitting a character.
QByteArray encodedHeaderText(const QString &text)
{
    // Text that is plain ASCII and shorter than 900 characters goes out as it is, so an empty
    // subject stays empty.
    if (isPlainAscii(text) && text.size() < 900)
        return text.toLatin1();
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken as one character, so its 4 UTF-8 bytes stay in one chunk. A
        // high surrogate at the very end is taken alone.
        qsizetype n = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray ch = text.mid(i, n).toUtf8();
        i += n - 1;
        // At most 45 bytes per chunk: their base64 is 60 characters, and with "=?UTF-8?B?" and
        // "?=" each word is 72, within the 75 allowed. Words after the first go on folded lines
        // that start with a blank.
        if (chunk.size() + ch.size() > 45)
            flush();
        chunk += ch;
    }
    flush();
    return out;
}

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // Every 76 characters get a CRLF, plus a little room. Data of 0 bytes gives an empty result,
    // because the loop does not run.
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        out += b64.mid(i, 76);
        out += "\r\n";
    }
    return out;
}

// The envelope address of an entry: "Name <a@b>" gives a@b.
QString envelopeAddress(const QString &entry)
{
    // The last "<" and ">" are used, so a name that contains "<" is skipped. An entry without a
    // bracket pair is used whole as the address.
    const qsizetype open = entry.lastIndexOf(u'<');
    const qsizetype close = entry.lastIndexOf(u'>');
    if (open >= 0 && close > open)
        return entry.mid(open + 1, close - open - 1).trimmed();
    return entry;
}

// All the inputs of one transfer and its result. perform works only on this, and send reads the
// result back after the worker returns.
struct Transfer {
    QByteArray url;
    bool tls = true;
    QByteArray user;
    QByteArray password;
    QByteArray caFile;
    QByteArray from;
    QList<QByteArray> recipients;
    QByteArray payload;
    long timeoutMs = 30000;

    // The number of payload bytes already handed to curl by readPayload.
    qsizetype sent = 0;
    CURLcode result = CURLE_OK;
    QByteArray error;
};

// curl calls this until it returns 0, which ends the upload. A 100-byte payload read into 64-byte
// room gives 64, then 36, then 0.
size_t readPayload(char *buffer, size_t size, size_t count, void *data)
{
    auto *t = static_cast<Transfer *>(data);
    const size_t room = size * count;
    const size_t left = size_t(t->payload.size() - t->sent);
    const size_t n = qMin(room, left);
    std::memcpy(buffer, t->payload.constData() + t->sent, n);
    t->sent += qsizetype(n);
    return n;
}

// Runs on the worker thread: plain data in, plain data out.
void perform(Transfer &t)
{
    CURL *curl = curl_easy_init();
    if (!curl) {
        t.result = CURLE_FAILED_INIT;
        return;
    }
    // The error text curl fills in during curl_easy_perform. It must stay alive until the transfer
    // has ended, which it does as a local of this function.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist *rcpt = nullptr;
    for (const QByteArray &r : t.recipients)
        rcpt = curl_slist_append(rcpt, r.constData());

    curl_easy_setopt(curl, CURLOPT_URL, t.url.constData());
    // Without NOSIGNAL, curl's timeouts may use signals, which a worker thread must not get.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(t.tls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    if (!t.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, t.caFile.constData());
    // The account is given only when a user is set. An empty user means the mail goes out without
    // logging in.
    if (!t.user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, t.user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, t.password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, t.from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
#if LIBCURL_VERSION_NUM >= 0x080200
    // A recipient the server refuses does not stop the mail to the others.
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT_ALLOWFAILS, 1L);
#elif LIBCURL_VERSION_NUM >= 0x074500
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);
#endif
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readPayload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &t);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(t.payload.size()));
    // The same limit bounds the connection and the whole transfer.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, t.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, t.timeoutMs);

    t.result = curl_easy_perform(curl);
    if (t.result != CURLE_OK)
        t.error = errorBuffer[0] ? QByteArray(errorBuffer) : QByteArray(curl_easy_strerror(t.result));

    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
}

} // namespace

QStringList mailAddresses(const QString &list)
{
    QStringList out;
    for (const QString &entry : list.split(u';')) {
        // oneLine is applied before trimming, so "a@x; ;b@y" gives ["a@x", "b@y"], and no entry
        // can carry a line break into a header.
        const QString a = oneLine(entry).trimmed();
        if (!a.isEmpty())
            out << a;
    }
    return out;
}

QByteArray composeMail(const QString &from, const MailMessage &message, const QDateTime &date)
{
    // A fresh UUID per mail, as 32 hex digits, so the boundary cannot come from either part's
    // base64 text, which has no "_".
    const QByteArray boundary = "=_qvt_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    // The text after the last "@". A sender without "@" gives the whole sender as the domain.
    const QString domain = from.mid(from.lastIndexOf(u'@') + 1);
    // The plain-text alternative is the HTML's text, with markup removed.
    const QString plain = QTextDocumentFragment::fromHtml(message.htmlBody).toPlainText();

    QByteArray m;
    m += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    m += "From: " + oneLine(from).toUtf8() + "\r\n";
    const QStringList to = mailAddresses(message.to);
    const QStringList cc = mailAddresses(message.cc);
    if (!to.isEmpty())
        m += "To: " + to.join(QStringLiteral(", ")).toUtf8() + "\r\n";
    if (!cc.isEmpty())
        m += "Cc: " + cc.join(QStringLiteral(", ")).toUtf8() + "\r\n";
    m += "Subject: " + encodedHeaderText(oneLine(message.subject)) + "\r\n";
    m += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@" + oneLine(domain).toUtf8() + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/alternative; boundary=\"" + boundary + "\"\r\n";
    m += "\r\n";
    // The plain part comes first and the HTML last, since in multipart/alternative the last part
    // is the preferred one.
    m += "--" + boundary + "\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    m += base64Lines(plain.toUtf8());
    m += "--" + boundary + "\r\n";
    m += "Content-Type: text/html; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    m += base64Lines(message.htmlBody.toUtf8());
    m += "--" + boundary + "--\r\n";
    return m;
}

SmtpMailer::SmtpMailer(const Settings &settings) : m_settings(settings) {}

void SmtpMailer::send(const MailMessage &message)
{
    const QString server = m_settings.text(keys::SmtpServer).trimmed();
    if (server.isEmpty())
        throw NetError(QStringLiteral("The mail could not be sent: no mail server is configured (setting %1).")
                           .arg(QString::fromLatin1(keys::SmtpServer.key)));
    QString from = m_settings.text(keys::SmtpFrom).trimmed();
    // The user name stands in as the sender only when it looks like an address.
    if (from.isEmpty() && m_settings.text(keys::SmtpUser).contains(u'@'))
        from = m_settings.text(keys::SmtpUser).trimmed();
    if (from.isEmpty())
        throw NetError(QStringLiteral("The mail could not be sent: no sender address is configured (setting %1).")
                           .arg(QString::fromLatin1(keys::SmtpFrom.key)));

    Transfer t;
    // Every To and Cc address goes into the envelope, in angle brackets. A mail with none is
    // refused before any connection.
    for (const QString &a : mailAddresses(message.to) + mailAddresses(message.cc))
        t.recipients << '<' + envelopeAddress(a).toUtf8() + '>';
    if (t.recipients.isEmpty())
        throw NetError(QStringLiteral("The mail could not be sent: it has no recipient."));

    const QString mode = m_settings.text(keys::SmtpTls).trimmed().toLower();
    if (mode != QLatin1String("starttls") && mode != QLatin1String("tls") && mode != QLatin1String("none"))
        throw NetError(QStringLiteral("The mail could not be sent: the TLS mode \"%1\" is unknown (setting %2 takes "
                                      "starttls, tls or none).")
                           .arg(mode, QString::fromLatin1(keys::SmtpTls.key)));
    const QString host = server.contains(u':') ? u'[' + server + u']' : server;
    t.url = (mode == QLatin1String("tls") ? "smtps://" : "smtp://") + host.toUtf8() + ':'
        + QByteArray::number(m_settings.number(keys::SmtpPort));
    t.tls = mode != QLatin1String("none");
    t.user = m_settings.text(keys::SmtpUser).toUtf8();
    t.password = m_settings.text(keys::SmtpPassword).toUtf8();
    t.caFile = m_settings.text(keys::SmtpCaFile).trimmed().toUtf8();
    t.from = '<' + envelopeAddress(from).toUtf8() + '>';
    // At least one second, so a zero or negative setting cannot become "no limit" in curl.
    t.timeoutMs = qMax(1, m_settings.number(keys::SmtpTimeoutSeconds)) * 1000L;
    t.payload = composeMail(from, message, QDateTime::currentDateTime());

    ensureCurl();
    // The call returns only after perform has finished, so t can be captured by reference.
    runOffUiThread([&t] { perform(t); });
    if (t.result == CURLE_OK)
        return;

    QString detail = QString::fromUtf8(t.error).trimmed();
    if (!t.password.isEmpty())
        detail.replace(QString::fromUtf8(t.password), QStringLiteral("***"));
    if (t.result == CURLE_OPERATION_TIMEDOUT)
        throw NetError(QStringLiteral("The mail could not be sent: the mail server %1 did not answer within %2.")
                           .arg(server, secondsText(int(t.timeoutMs))));
    throw NetError(QStringLiteral("The mail could not be sent through %1: %2").arg(server, detail));
}

} // namespace qvt::net
