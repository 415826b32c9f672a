// SendMail over SMTP (libcurl) against a real SMTP server on 127.0.0.1 (aiosmtpd): envelope,
// headers, HTML body with its plain-text alternative, login and STARTTLS, and failures.
#include "LocalServers.h"
#include "TestContext.h"

#include "data/ActionError.h"
#include "net/Notifications.h"
#include "net/SmtpMailer.h"
#include "ports/Settings.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

using namespace qvt;
using namespace qvt::net;
using qvt::test::SmtpSink;

namespace {

// Settings for a plain, unauthenticated connection to the local sink on the given port, with a
// fixed sender and a 5 second limit.
Settings mailSettings(quint16 port)
{
    Settings s;
    s.set(keys::SmtpServer, QStringLiteral("127.0.0.1"));
    s.set(keys::SmtpPort, QString::number(port));
    s.set(keys::SmtpTls, QStringLiteral("none"));
    s.set(keys::SmtpFrom, QStringLiteral("noc@qvt.example"));
    s.set(keys::SmtpTimeoutSeconds, QStringLiteral("5"));
    return s;
}

// Returns the NetError message, or an empty string when the mail went through.
QString sendFailure(Mailer &mailer, const MailMessage &m)
{
    try {
        mailer.send(m);
    } catch (const NetError &e) {
        return e.message();
    }
    return {};
}

// The empty entries between semicolons, the non-ASCII dash in the subject and the HTML entities in
// the body are the inputs deliversTheMessage checks the handling of.
const MailMessage kFaultMail{
    QStringLiteral("je.kota@zaru.example;;ssa.kota@qvt.example"),
    QStringLiteral(";noc1@qvt.example;;noc2@qvt.example;noc3@qvt.example"),
    QStringLiteral("BTS FAULT OPENED: KOTA-17 — AP DOWN"),
    QStringLiteral("<html><body><p>Dear Sir,</p><p>Site <b>KOTA-17</b> is down since 10:40 AM.</p>"
                   "<p>Remarks: fibre cut &amp; power &lt;low&gt;</p></body></html>")};

} // namespace

class TestMail : public QObject {
    Q_OBJECT
private slots:
    void init() { test::failOnUnexpectedWarnings(); }

    void deliversTheMessage()
    {
        SmtpSink sink;
        // The sink starts with default options; on a failed start its error text is shown.
        QVERIFY2(sink.start({}), qPrintable(sink.error()));
        Settings s = mailSettings(sink.port());
        SmtpMailer mailer(s);
        test::FakeHttpClient http;
        // The mail goes through Notifications::SendMail, so the fake HTTP client is there only to
        // construct it.
        Notifications(s, http, mailer).SendMail(kFaultMail.to, kFaultMail.cc, kFaultMail.subject, kFaultMail.htmlBody);

        QVERIFY(sink.waitForMessages(1));
        const QVariantMap m = sink.messages().first();
        QCOMPARE(m.value("mail_from").toString(), QStringLiteral("noc@qvt.example"));
        // The envelope lists the five non-empty entries, To before Cc, with every empty entry
        // dropped.
        QCOMPARE(m.value("rcpt_tos").toStringList(),
                 (QStringList{"je.kota@zaru.example", "ssa.kota@qvt.example", "noc1@qvt.example", "noc2@qvt.example",
                              "noc3@qvt.example"}));
        // The headers join the same entries with ", ".
        QCOMPARE(m.value("to").toString(), QStringLiteral("je.kota@zaru.example, ssa.kota@qvt.example"));
        QCOMPARE(m.value("cc").toString(), QStringLiteral("noc1@qvt.example, noc2@qvt.example, noc3@qvt.example"));
        QCOMPARE(m.value("from").toString(), QStringLiteral("noc@qvt.example"));
        QCOMPARE(m.value("subject").toString(), kFaultMail.subject);
        // One HTML part and one plain-text part, sent as alternatives.
        QCOMPARE(m.value("content_type").toString(), QStringLiteral("multipart/alternative"));
        const QVariantMap parts = m.value("parts").toMap();
        QCOMPARE(parts.value("text/html").toString(), kFaultMail.htmlBody);
        const QString plain = parts.value("text/plain").toString();
        // The plain part has the tags stripped and the entities decoded.
        QVERIFY2(plain.contains(QStringLiteral("Site KOTA-17 is down since 10:40 AM.")), qPrintable(plain));
        QVERIFY2(plain.contains(QStringLiteral("fibre cut & power <low>")), qPrintable(plain));
        // Cc recipients appear in the envelope and the Cc header, and no Bcc header is written.
        QVERIFY(!m.value("header_names").toStringList().contains(QStringLiteral("Bcc")));
    }

    void lineBreaksCannotAddHeaders()
    {
        SmtpSink sink;
        QVERIFY2(sink.start({}), qPrintable(sink.error()));
        Settings s = mailSettings(sink.port());
        SmtpMailer mailer(s);
        // The broken entry is one invalid address that the server refuses; the others still
        // get the mail.
        mailer.send({QStringLiteral("a@qvt.example\r\nBcc: spy@evil.example;b@qvt.example"), QString(),
                     QStringLiteral("KOTA\r\nBcc: spy@evil.example"), QStringLiteral("<p>x</p>")});
        QVERIFY(sink.waitForMessages(1));
        const QVariantMap m = sink.messages().first();
        // Of the two entries only b reaches the envelope; the one holding the line break is not
        // delivered to.
        QCOMPARE(m.value("rcpt_tos").toStringList(), QStringList{QStringLiteral("b@qvt.example")});
        QVERIFY(!m.value("header_names").toStringList().contains(QStringLiteral("Bcc")));
        QVERIFY(!m.value("rcpt_tos").toStringList().contains(QStringLiteral("spy@evil.example")));
        // The CR LF pair in the subject becomes one space, so no second header line can start.
        QCOMPARE(m.value("subject").toString(), QStringLiteral("KOTA Bcc: spy@evil.example"));
    }

    void logsInOverStartTls()
    {
        SmtpSink sink;
        // The sink asks for this login over STARTTLS; the colon in the password must reach it as
        // part of the password.
        QVERIFY2(sink.start({QStringLiteral("noc@qvt.example"), QStringLiteral("s3cret:pw"), true}), qPrintable(sink.error()));
        Settings s = mailSettings(sink.port());
        s.set(keys::SmtpTls, QStringLiteral("starttls"));
        s.set(keys::SmtpUser, QStringLiteral("noc@qvt.example"));
        s.set(keys::SmtpPassword, QStringLiteral("s3cret:pw"));
        // The test certificate file makes the sink's self-signed certificate trusted.
        s.set(keys::SmtpCaFile, test::testCertificate().certificateFile);
        s.set(keys::SmtpFrom, QString()); // the login is the sender
        SmtpMailer mailer(s);
        mailer.send(kFaultMail);
        QVERIFY(sink.waitForMessages(1));
        const QVariantMap m = sink.messages().first();
        // The sink saw TLS and a login before the message.
        QVERIFY(m.value("tls").toBool());
        QVERIFY(m.value("authenticated").toBool());
        QCOMPARE(m.value("mail_from").toString(), QStringLiteral("noc@qvt.example"));

        // A wrong password fails without showing it; a server certificate that is not trusted
        // is refused.
        s.set(keys::SmtpPassword, QStringLiteral("wrong-pw-123"));
        QString failure = sendFailure(mailer, kFaultMail);
        QVERIFY2(!failure.isEmpty() && !failure.contains(QStringLiteral("wrong-pw-123")), qPrintable(failure));
        s.set(keys::SmtpPassword, QStringLiteral("s3cret:pw"));
        // Without the CA file the sink's self-signed certificate is refused.
        s.set(keys::SmtpCaFile, QString());
        failure = sendFailure(mailer, kFaultMail);
        QVERIFY2(!failure.isEmpty(), "an untrusted certificate was accepted");
        // Neither failed send delivered a message.
        QCOMPARE(sink.messages().size(), 1);
    }

    void failures()
    {
        // Down, no greeting within the time limit, nothing configured, no recipient.
        QTcpServer closed;
        // Listening and closing at once leaves a local port with nothing behind it.
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 closedPort = closed.serverPort();
        closed.close();
        // mute accepts the TCP connection but sends nothing, so no SMTP greeting ever comes.
        test::LocalHttpServer mute; // accepts and never says a word
        QVERIFY(mute.start());
        mute.setBehaviour(test::LocalHttpServer::Behaviour::Silent);

        struct Case {
            const char *tag;
            quint16 port;
            QString server;
            MailMessage message;
            QString messagePart;
        };
        const QList<Case> cases = {
            {"down", closedPort, QStringLiteral("127.0.0.1"), kFaultMail, QStringLiteral("could not be sent through 127.0.0.1")},
            {"silent", mute.port(), QStringLiteral("127.0.0.1"), kFaultMail, QStringLiteral("did not answer within 1 second.")},
            {"no server", closedPort, QString(), kFaultMail, QStringLiteral("no mail server is configured")},
            {"no recipient", closedPort, QStringLiteral("127.0.0.1"), {QStringLiteral(";;"), QStringLiteral(" ; "), QStringLiteral("s"), QString()},
             QStringLiteral("no recipient")},
        };
        for (const Case &c : cases) {
            Settings s = mailSettings(c.port);
            s.set(keys::SmtpServer, c.server);
            // A 1 second limit makes the silent case time out well inside the 4000 ms check.
            s.set(keys::SmtpTimeoutSeconds, QStringLiteral("1"));
            // A password is set in every case so that each failure message can be checked for not
            // showing it.
            s.set(keys::SmtpPassword, QStringLiteral("hidden-pw"));
            SmtpMailer mailer(s);
            const test::EventTicks ticks;
            QElapsedTimer t;
            t.start();
            const QString failure = sendFailure(mailer, c.message);
            QVERIFY2(failure.contains(c.messagePart), qPrintable(QStringLiteral("%1: %2").arg(c.tag, failure)));
            QVERIFY2(!failure.contains(QStringLiteral("hidden-pw")), c.tag);
            // Even the silent case must fail within 4 seconds.
            QVERIFY2(t.elapsed() < 4000, c.tag);
            // c.tag is a plain char pointer, so it is wrapped in QByteArray to compare text, not
            // addresses.
            if (QByteArray(c.tag) == "silent") // the window kept working meanwhile
                QVERIFY2(ticks.count() >= 25, qPrintable(QString::number(ticks.count())));
        }
    }
};

QVT_TEST_MAIN(TestMail)
#include "tst_mail.moc"
