// The fault desk's reminders against real local peers: the HTTP requests of the SMS gateway and
// the WhatsApp API as they arrive, the mail as an SMTP server receives it, typed text with
// & # " ' + and non-ASCII arriving unchanged, and a silent gateway ending within its limit.
#include "FaultFixture.h"
#include "LocalServers.h"
#include "TestContext.h"
#include "WindowDriver.h"

#include "net/QtHttpClient.h"
#include "net/SmtpMailer.h"
#include "screens/faults/FaultDesk.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QtTest>

using namespace qvt;
using namespace qvt::test;

namespace {

// Per-request time limit of the HTTP client, in milliseconds. The silent-gateway timing bounds are
// also derived from it.
constexpr int kLimitMs = 1000;
// Holds characters that change meaning in a URL query (& # + ' and spaces), characters HTML
// escapes (& " '), and non-ASCII text. Each must arrive unchanged.
const QString kTyped = QStringLiteral("fibre cut & spliced #2 \"A\" 'B' +5 dB — Zürich ₹ é ok");

// The fault desk on the test database with the real HTTP client and mailer, talking to a
// local HTTP server and a local SMTP server.
struct LiveDesk : SeededDatabase<FaultFixture> {
    LocalHttpServer server;
    SmtpSink sink;
    // Test context over the seeded database, supplying the settings, clock, messages and screens
    // used below.
    TestContext t{*db};
    net::QtHttpClient http{kLimitMs};
    // Created in start, after the SMTP settings are set, because the mailer is constructed from
    // those settings.
    std::unique_ptr<net::SmtpMailer> mailer;
    std::unique_ptr<AppContext> ctx;
    // Declared last, so by C++'s reverse member order the desk is destroyed before ctx, and ctx
    // before the mailer, client and servers.
    std::unique_ptr<FaultDesk> w;
    qint64 fault = 0;

    bool start()
    {
        // False when either local server fails to start. The test then reports the SMTP sink's
        // error text.
        if (!server.start() || !sink.start({}))
            return false;
        // The fault below opens at 13:00, so 15:07 is 2 h 07 min later. The mail shows this as
        // DOWN TIME : 2 HOURS.
        t.clock.current = QDateTime(QDate(2022, 3, 5), QTime(15, 7));
        // The SMS gateway gets a host and port, the WhatsApp API a base URL. Both point at the
        // same local HTTP server.
        t.settings.set(keys::SmsGatewayHost, server.hostAndPort());
        t.settings.set(keys::WhatsAppHost, server.baseUrl());
        t.settings.set(keys::WhatsAppInstance, QStringLiteral("12345"));
        t.settings.set(keys::FaultUpdateCcList, QStringLiteral(";up1@qvt.example"));
        t.settings.set(keys::NocPhoneList, QStringLiteral("0141-1111"));
        t.settings.set(keys::SmtpServer, QStringLiteral("127.0.0.1"));
        t.settings.set(keys::SmtpPort, QString::number(sink.port()));
        t.settings.set(keys::SmtpTls, QStringLiteral("none"));
        t.settings.set(keys::SmtpFrom, QStringLiteral("noc@qvt.example"));
        t.settings.set(keys::SmtpTimeoutSeconds, QStringLiteral("5"));
        mailer = std::make_unique<net::SmtpMailer>(t.settings);
        // Every service is the test double except the HTTP client and the mailer, which are the
        // real ones aimed at the local peers.
        ctx = std::make_unique<AppContext>(AppContext{t.settings, db->factory(), t.messages, t.clock, t.machine, t.launcher, http, *mailer,
                                                      t.browsers, t.spreadsheets, t.session, t.screens});
        w = std::make_unique<FaultDesk>(*ctx);
        // Fault on AJMER-1, opened at 13:00 on tunnel 601. Its number is kept for the updates and
        // mail checks.
        fault = FaultFixture::addFault(*db, "RAJASTHAN", "AJMER", "AJMER-1", "opened", QDateTime(QDate(2022, 3, 5), QTime(13, 0)), "OPEN", "601");
        return true;
    }

    // Loads the fault by typing its number and leaving Text1, types the update text, queues a Yes
    // for the question, and clicks Command2.
    void update(const QString &text)
    {
        WindowDriver d(w.get());
        d.type("Text1", QString::number(fault));
        d.leave("Text1");
        d.type("Text2", text);
        t.messages.answerNext(true);
        d.click("Command2");
    }
};

} // namespace

class TestFaultNotify : public QObject {
    Q_OBJECT
private slots:
    void init() { test::failOnUnexpectedWarnings(); }

    void remindersArriveAsSentWithTheTextUnchanged()
    {
        LiveDesk d;
        QVERIFY2(d.start(), qPrintable(d.sink.error()));
        d.update(kTyped);
        // Exactly one message may be shown. If not, every shown text is printed.
        QVERIFY2(d.t.messages.shown().size() == 1, qPrintable(d.t.messages.texts().join('\n')));

        // AJMER's field engineer, then the circle head: SMS, WhatsApp, SMS, WhatsApp.
        const auto &requests = d.server.requests();
        // Four requests: an SMS then a WhatsApp message for each of the two numbers. Requests 2i
        // and 2i+1 belong to numbers[i].
        QCOMPARE(requests.size(), 4);
        const QString text = QStringLiteral("Fault updated by qvt NOC for AJMER AJMER-1 update ") + kTyped;
        const QStringList numbers = {"9829022222", "9000000009"};
        for (int i = 0; i < 2; ++i) {
            const auto &sms = requests.at(2 * i);
            QCOMPARE(sms.method, QByteArray("GET"));
            const QUrl url(QString::fromLatin1(sms.target));
            QCOMPARE(url.path(), QStringLiteral("/api/swsendSingle.asp"));
            const QUrlQuery query(url);
            QStringList keys;
            for (const auto &item : query.queryItems())
                keys << item.first;
            // Query keys must arrive in exactly this order.
            QCOMPARE(keys, QStringList({"username", "password", "sender", "sendto", "message"}));
            QCOMPARE(query.queryItemValue("sendto", QUrl::FullyDecoded), numbers[i]);
            // Fully decoded, the message equals the typed text. So &, # and + were encoded and did
            // not split the query or turn into other characters.
            QCOMPARE(query.queryItemValue("message", QUrl::FullyDecoded), text);
            // Spaces are encoded in the raw request target.
            QVERIFY(!sms.target.contains(' '));

            const auto &wa = requests.at(2 * i + 1);
            QCOMPARE(wa.method, QByteArray("POST"));
            QVERIFY(wa.target.startsWith("/instance12345/sendMessage?token="));
            QCOMPARE(wa.header("Content-type"), QByteArray("application/json"));
            QCOMPARE(wa.header("X-WM-CLIENT-ID"), QByteArray("12345"));
            const QJsonObject body = QJsonDocument::fromJson(wa.body).object();
            // The WhatsApp phone is the same number with 91 in front.
            QCOMPARE(body.value("phone").toString(), QStringLiteral("91") + numbers[i]);
            QCOMPARE(body.value("body").toString(), text);
        }

        QVERIFY(d.sink.waitForMessages(1));
        const QVariantMap mail = d.sink.messages().first();
        // Subject made of circle, SSA, site, fault number and UPDATE, joined by ##.
        QCOMPARE(mail.value("subject").toString(), QStringLiteral("QVT##RAJASTHAN##AJMER##AJMER-1##%1##UPDATE").arg(d.fault));
        QCOMPARE(mail.value("rcpt_tos").toStringList(), QStringList({"head.raj@qvt.example", "up1@qvt.example"}));
        const QString html = mail.value("parts").toMap().value("text/html").toString();
        // In the HTML body & becomes &amp;, " becomes &quot; and ' becomes &#39;, while non-ASCII
        // text is kept as typed.
        QVERIFY2(html.contains(QStringLiteral("<BR>UPDATE : fibre cut &amp; spliced #2 &quot;A&quot; &#39;B&#39; +5 dB — Zürich ₹ é ok<BR>")),
                 qPrintable(html));
        QVERIFY(html.contains(QStringLiteral("DOWN TIME : 2 HOURS")));
    }

    void aSilentGatewayEndsWithinItsLimit()
    {
        LiveDesk d;
        QVERIFY2(d.start(), qPrintable(d.sink.error()));
        d.server.setBehaviour(LocalHttpServer::Behaviour::Silent);
        // Counts event-loop ticks during the update. More than 20 is taken as the window having
        // kept working while the requests waited.
        const EventTicks ticks;
        QElapsedTimer timer;
        timer.start();
        d.update(QStringLiteral("waiting"));
        const qint64 elapsed = timer.elapsed();
        // Four requests, each cut at its limit; the window kept working meanwhile.
        QVERIFY2(elapsed >= 3 * kLimitMs && elapsed < 4 * kLimitMs + 3000, qPrintable(QString::number(elapsed)));
        QVERIFY(ticks.count() > 20);
        // Every failed notification is listed in send order. The WhatsApp entries carry the
        // 91-prefixed numbers.
        QCOMPARE(d.t.messages.last(), QStringLiteral("FAULT %1 IS UPDATED, BUT THESE NOTIFICATIONS FAILED: SMS TO 9829022222, "
                                                      "WHATSAPP TO 919829022222, SMS TO 9000000009, WHATSAPP TO 919000000009")
                                          .arg(d.fault));
        QVERIFY(d.sink.waitForMessages(1)); // the mail still went
        // The update text is stored in the fault's history even though all four notifications
        // failed.
        QVERIFY(d.db->scalar("select FAULT from BTS_FAULT where [FAULT ID]=?", {d.fault}).endsWith("UPDATE: waiting"));
    }
};

QVT_TEST_MAIN(TestFaultNotify)
#include "tst_faultnotify.moc"
