// The notification gateways on the real HTTP client against a local HTTP server: the exact
// requests of SMS, WhatsApp and the complaint-closed hook, and what the caller gets when the
// gateway does not answer, answers with an error, or is down.
#include "LocalServers.h"
#include "TestContext.h"

#include "data/ActionError.h"
#include "net/Notifications.h"
#include "net/QtHttpClient.h"
#include "ports/Settings.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace qvt;
using namespace qvt::net;
using qvt::test::LocalHttpServer;

namespace {

// Time limit in milliseconds for the shared client; the tests wait in multiples of it, and the
// timeout message is expected to say "within 1 second.".
constexpr int kLimitMs = 1000;

// Members are built in declaration order, so notifications comes last and receives settings, http
// and mailer already constructed.
struct Gateway {
    LocalHttpServer server;
    Settings settings;
    QtHttpClient http{kLimitMs};
    test::FakeMailer mailer;
    Notifications notifications{settings, http, mailer};

    Gateway()
    {
        // qFatal ends the whole test run, since none of the checks can work without the server.
        if (!server.start())
            qFatal("the local HTTP server did not start");
        // The SMS gateway and the hook take host:port only, while the WhatsApp setting takes a
        // full base URL with its scheme.
        settings.set(keys::SmsGatewayHost, server.hostAndPort());
        settings.set(keys::WhatsAppHost, server.baseUrl()); // HTTPS in service; the test server speaks HTTP
        // The instance number shows up both in the WhatsApp path and in the X-WM-CLIENT-ID header,
        // as whatsAppRequest checks.
        settings.set(keys::WhatsAppInstance, QStringLiteral("12345"));
        settings.set(keys::HookHost, server.hostAndPort());
    }
};

// A port on which nothing listens.
quint16 closedPort()
{
    // Listening on port 0 lets the system pick a free port; s closes when it goes out of scope on
    // return, so the port is left with no listener.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

} // namespace

class TestGateways : public QObject {
    Q_OBJECT
private slots:
    void init() { test::failOnUnexpectedWarnings(); }

    void smsRequest_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("query");
        // Blanks are percent-encoded as %20, not as +.
        QTest::newRow("text with blanks") << "9876500001" << "Fault updated by qvt NOC for KOTA SSA"
                                          << QByteArray("sendto=9876500001&message=Fault%20updated%20by%20qvt%20NOC%20for%20KOTA%20SSA");
        // An empty number still sends its key, with an empty value.
        QTest::newRow("empty number") << "" << "hello" << QByteArray("sendto=&message=hello");
        // Every reserved character is percent-encoded, so the number cannot add a query key and
        // the text cannot cut the query; CR LF becomes %0D%0A and é its UTF-8 bytes %C3%A9.
        QTest::newRow("line break, &, #, =, non-ASCII")
            << "98765&x=1" << QStringLiteral("a\r\nb & c #1 = ok é")
            << QByteArray("sendto=98765%26x%3D1&message=a%0D%0Ab%20%26%20c%20%231%20%3D%20ok%20%C3%A9");
    }

    void smsRequest()
    {
        QFETCH(QString, number);
        QFETCH(QString, text);
        QFETCH(QByteArray, query);
        Gateway g;
        g.notifications.SendSms(number, text);
        QCOMPARE(g.server.requests().size(), 1);
        // A plain GET whose query begins with fixed account and sender fields and ends with the
        // encoded sendto and message.
        QCOMPARE(g.server.requests().first().requestLine,
                 "GET /api/swsendSingle.asp?username=t1velmorant&password=63190274&sender=TRKMSG&" + query + " HTTP/1.1");
        // The Host header carries the configured host:port exactly as set.
        QCOMPARE(g.server.requests().first().header("Host"), g.server.hostAndPort().toLatin1());
    }

    void whatsAppRequest()
    {
        Gateway g;
        // The desks write "\n" (backslash, n) for a line break; quotes and backslashes stay text.
        g.notifications.WhatsAppMessage_Send(QStringLiteral("919876500001"),
                                             QStringLiteral("Fault updated\\nSite: \"KOTA-1\" C:\\temp é"));
        // A second, minimal message pins the exact spacing of the JSON body.
        g.notifications.WhatsAppMessage_Send(QStringLiteral("91"), QStringLiteral("x"));
        QCOMPARE(g.server.requests().size(), 2);
        const test::ReceivedRequest &r = g.server.requests().first();
        // The configured instance forms the path; the token in the query is fixed.
        QCOMPARE(r.requestLine, QByteArray("POST /instance12345/sendMessage?token=r2he7nn9th5rb6re HTTP/1.1"));
        QCOMPARE(r.header("Content-type"), QByteArray("application/json"));
        QCOMPARE(r.header("X-WM-CLIENT-ID"), QByteArray("12345"));
        const QList<QByteArray> names = r.headerNames();
        // Content-type must be sent, and before X-WM-CLIENT-ID.
        QVERIFY(names.indexOf("Content-type") >= 0);
        QVERIFY(names.indexOf("Content-type") < names.indexOf("X-WM-CLIENT-ID"));
        // In the raw body the typed backslash-n passes through as the JSON escape \n, the quotes
        // become \" and the lone backslash \\, and é stays unescaped.
        QCOMPARE(r.body, QByteArray("{\"phone\": \"919876500001\", \"body\": \"Fault updated\\nSite: \\\"KOTA-1\\\" C:\\\\temp é\"}"));
        const QJsonObject json = QJsonDocument::fromJson(r.body).object();
        // Parsed back, the backslash-n is a real line break while the quotes and the path come out
        // as typed.
        QCOMPARE(json.value(QStringLiteral("body")).toString(), QStringLiteral("Fault updated\nSite: \"KOTA-1\" C:\\temp é"));
        QCOMPARE(g.server.requests().at(1).body, QByteArray("{\"phone\": \"91\", \"body\": \"x\"}"));
    }

    void complaintClosedHookIsNotWaitedFor()
    {
        Gateway g;
        g.notifications.NotifyComplaintClosed(QStringLiteral("9876500001"), QStringLiteral("40213"));
        // The request is only started, so right after the call the server has seen nothing;
        // waitForRequests then lets it arrive.
        QVERIFY(g.server.requests().isEmpty()); // started, not waited for
        QVERIFY(g.server.waitForRequests(1));
        QCOMPARE(g.server.requests().first().requestLine,
                 QByteArray("GET /waba_complaint_closed.php?mobile=9876500001&cn=40213 HTTP/1.1"));

        // A hook that never answers returns at once and is cut at the time limit.
        LocalHttpServer silent;
        QVERIFY(silent.start());
        silent.setBehaviour(LocalHttpServer::Behaviour::Silent);
        g.settings.set(keys::HookHost, silent.hostAndPort());
        QElapsedTimer t;
        t.start();
        g.notifications.NotifyComplaintClosed(QStringLiteral("9876500001"), QStringLiteral("1"));
        // 200 ms is far below kLimitMs, so the call did not wait for an answer.
        QVERIFY(t.elapsed() < 200);
        QVERIFY(silent.waitForRequests(1));
        // The silent server holds the connection open; the client must close it once its time
        // limit passes, and the check allows up to five limits for that.
        QCOMPARE(silent.openConnections(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(silent.openConnections(), 0, 5 * kLimitMs);

    }

    // A gateway this deployment has not set up sends nothing, fails nothing and says so once
    // in the log; the action that used it goes on.
    void gatewayNotConfiguredIsLeftOut()
    {
        Gateway g;
        // Each entry pairs the setting that leaves a gateway out with the send that uses it.
        const QList<std::pair<SettingKey, std::function<void()>>> sends = {
            {keys::SmsGatewayHost, [&] { g.notifications.SendSms(QStringLiteral("9876500001"), QStringLiteral("hello")); }},
            {keys::WhatsAppHost, [&] { g.notifications.WhatsAppMessage_Send(QStringLiteral("919876500001"), QStringLiteral("hello")); }},
            {keys::HookHost, [&] { g.notifications.NotifyComplaintClosed(QStringLiteral("1"), QStringLiteral("2")); }},
        };
        for (const auto &[key, send] : sends) {
            // A value of blanks counts as not configured; keys blanked earlier in the loop stay
            // blank.
            g.settings.set(key, QStringLiteral("  "));
            // The info line must name the setting's key; if ignoreMessage does not see it, the
            // test fails.
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("not configured \\(setting %1\\)").arg(QLatin1String(key.key))));
            // The send is not wrapped in try, so a NetError here would fail the test.
            send();
        }
        // The hook send is not waited for, so a short wait gives any stray request time to reach
        // the server before the count.
        QTest::qWait(50);
        QCOMPARE(g.server.requests().size(), 0);
    }

    // A WhatsApp API over HTTPS whose certificate comes from an authority of its own (the local
    // server's self-signed one): refused as untrusted until Notification/WhatsAppCaFile names
    // that authority's file; the file is the WhatsApp API's alone, and one that holds no
    // certificate is said so.
    void whatsAppTrustsTheAuthorityOfItsSetting()
    {
        LocalHttpServer server;
        QVERIFY(server.start(true));
        QVERIFY(!test::testCertificate().certificateFile.isEmpty());
        Settings settings;
        settings.set(keys::WhatsAppHost, server.baseUrl());
        settings.set(keys::WhatsAppInstance, QStringLiteral("12345"));
        settings.set(keys::SmsGatewayHost, server.baseUrl());
        QtHttpClient http{5000};
        test::FakeMailer mailer;
        Notifications notifications(settings, http, mailer);
        // Returns the NetError message of a send, or an empty string when the send went through.
        const auto failure = [](const std::function<void()> &send) {
            try {
                send();
            } catch (const NetError &e) {
                return e.message();
            }
            return QString();
        };
        const auto whatsApp = [&] { notifications.WhatsAppMessage_Send(QStringLiteral("919876500001"), QStringLiteral("hello")); };
        const auto sms = [&] { notifications.SendSms(QStringLiteral("9876500001"), QStringLiteral("hello")); };

        // Without a CA file the server's certificate is refused before any request reaches it.
        QString message = failure(whatsApp);
        QVERIFY2(message.contains(QLatin1String("certificate")), qPrintable(message));
        QCOMPARE(server.requests().size(), 0);

        settings.set(keys::WhatsAppCaFile, test::testCertificate().certificateFile);
        message = failure(whatsApp);
        // With the server's own certificate named as the authority, the same send succeeds and the
        // server sees exactly one request.
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(server.requests().first().target.startsWith("/instance12345/sendMessage"));

        message = failure(sms); // the SMS gateway still trusts only the system's authorities
        QVERIFY2(message.contains(QLatin1String("certificate")), qPrintable(message));
        QCOMPARE(server.requests().size(), 1);

        QTemporaryDir dir;
        const QString empty = dir.filePath(QStringLiteral("none.pem"));
        QFile file(empty);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // An empty file and a path with no file both fail before any request, and the message
        // names the path.
        for (const QString &path : {empty, dir.filePath(QStringLiteral("missing.pem"))}) {
            settings.set(keys::WhatsAppCaFile, path);
            message = failure(whatsApp);
            // "certificate authorit" matches both "authority" and "authorities".
            QVERIFY2(message.contains(path) && message.contains(QLatin1String("certificate authorit")), qPrintable(message));
        }
        // Still one request: none of the failed sends reached the server.
        QCOMPARE(server.requests().size(), 1);
    }

    void failingGateway_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("messagePart");
        // The expected wording follows from kLimitMs being 1000.
        QTest::newRow("no answer") << "silent" << "within 1 second.";
        QTest::newRow("HTTP 500") << "500" << "HTTP status 500";
        QTest::newRow("down") << "down" << "could not be reached";
    }

    void failingGateway()
    {
        QFETCH(QString, failure);
        QFETCH(QString, messagePart);
        Gateway g;
        if (failure == QLatin1String("silent"))
            g.server.setBehaviour(LocalHttpServer::Behaviour::Silent);
        if (failure == QLatin1String("500"))
            g.server.setDefaultAnswer(500, "gateway broke");
        if (failure == QLatin1String("down")) {
            // Both gateways are pointed at a port with no listener, so the connection itself
            // fails.
            const QString host = QStringLiteral("127.0.0.1:%1").arg(closedPort());
            g.settings.set(keys::SmsGatewayHost, host);
            g.settings.set(keys::WhatsAppHost, QStringLiteral("http://") + host);
        }

        // The window keeps working while the request waits.
        const test::EventTicks ticks;

        // Only SMS and WhatsApp are tried, the two sends that are expected to throw.
        const QList<std::function<void()>> sends = {
            [&] { g.notifications.SendSms(QStringLiteral("9876500001"), QStringLiteral("hello")); },
            [&] { g.notifications.WhatsAppMessage_Send(QStringLiteral("919876500001"), QStringLiteral("hello")); },
        };
        for (const auto &send : sends) {
            QElapsedTimer t;
            t.start();
            QString message;
            try {
                send();
                // Reaching this line means the send returned normally, which fails the test.
                QFAIL("no NetError");
            } catch (const NetError &e) {
                message = e.message();
            }
            // Each failure must come back within three time limits, whatever its cause.
            QVERIFY2(t.elapsed() < 3 * kLimitMs, qPrintable(QString::number(t.elapsed())));
            QVERIFY2(message.contains(messagePart), qPrintable(message));
            // The message may say what went wrong but must not carry the account values or the
            // password= and token= fields of the request.
            for (const char *secret : {"63190274", "r2he7nn9th5rb6re", "password=", "token="})
                QVERIFY2(!message.contains(QLatin1String(secret)), qPrintable(message));
        }
        if (failure == QLatin1String("silent"))
            QVERIFY2(ticks.count() >= 50, qPrintable(QString::number(ticks.count())));
    }
};

QVT_TEST_MAIN(TestGateways)
#include "tst_gateways.moc"
