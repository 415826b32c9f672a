// The QtWebEngine page pane against local pages: body text, the OLT console login over
// HTTPS (with a certificate of its own), the MAC lookup, and the waits (time limit, a second
// wait on the same pane, pages that fail). The engine comes from the browser module, loaded at
// the first use of a pane; a module that is missing or broken is said so in the pane.
#include "LocalServers.h"
#include "TestContext.h"

#include "data/ActionError.h"
#include "net/OltWeb.h"
#include "net/WebEngineView.h"
#include "ports/Settings.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace qvt;
using namespace qvt::net;
using qvt::test::LocalHttpServer;

namespace {

constexpr int kPageWaitMs = 3000;

const QByteArray kConsolePage =
    "<html><body><h3>OLT console</h3>"
    "<form method=\"post\" action=\"/login\"><input name=\"User\"><input type=\"password\" name=\"pass\">"
    "<input type=\"submit\" value=\"Login\"></form></body></html>";

// A window with the placeholder of a page pane, and the pane made by the real factory.
struct Pane {
    QWidget window;
    QWidget *placeholder = new QWidget(&window);
    QStringList certificateQuestions;
    bool acceptCertificates = true;
    WebEngineViewFactory factory{kPageWaitMs, [this](const QUrl &url, const QString &) {
                                     certificateQuestions << url.toString();
                                     return acceptCertificates;
                                 }};
    std::unique_ptr<BrowserView> view;

    Pane()
    {
        placeholder->setObjectName(QStringLiteral("WebBrowser2"));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(placeholder);
        window.resize(800, 600);
        window.show();
        view = factory.create(placeholder);
    }
};

// The requests of the server to one path.
QList<test::ReceivedRequest> requestsTo(const LocalHttpServer &server, const QByteArray &path)
{
    QList<test::ReceivedRequest> out;
    for (const auto &r : server.requests()) {
        if (r.target == path || r.target.startsWith(path + '?'))
            out << r;
    }
    return out;
}

// The engine's view in the placeholder (this test does not link the engine itself).
QWidget *engineView(QWidget *placeholder)
{
    for (QWidget *w : placeholder->findChildren<QWidget *>()) {
        if (w->inherits("QWebEngineView"))
            return w;
    }
    return nullptr;
}

QString failureOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const NetError &e) {
        return e.message();
    }
    return {};
}

} // namespace

class TestWebEngine : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Start-up notices of the web engine on a machine without a GPU are not faults.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(
            "^(?!This plugin does not support|No suitable graphics backend found"
            "|QObject: Cannot create children for a parent that is in a different thread\\.\\n\\(Parent is QApplication\\()")));
    }

    // Run as root the engine refuses its sandbox and ends the whole program: there it starts
    // without, unless the environment already says how. Any other user keeps the sandbox.
    void engineEnvironmentForTheUser_data()
    {
        QTest::addColumn<uint>("uid");
        QTest::addColumn<uint>("euid");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("set");
        const QStringList sandboxOff{QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1")};
        QTest::newRow("root") << 0u << 0u << QStringList{"PATH=/usr/bin"} << sandboxOff;
        QTest::newRow("root, other engine flags") << 0u << 0u << QStringList{"QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu"} << sandboxOff;
        QTest::newRow("root by the effective id") << 1000u << 0u << QStringList{} << sandboxOff;
        QTest::newRow("root, variable set by the user") << 0u << 0u << QStringList{"QTWEBENGINE_DISABLE_SANDBOX=0"} << QStringList{};
        QTest::newRow("root, variable set empty") << 0u << 0u << QStringList{"QTWEBENGINE_DISABLE_SANDBOX="} << QStringList{};
        QTest::newRow("root, --no-sandbox among the flags")
            << 0u << 0u << QStringList{"QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox"} << QStringList{};
        QTest::newRow("a user") << 1000u << 1000u << QStringList{} << QStringList{};
    }
    void engineEnvironmentForTheUser()
    {
        QFETCH(uint, uid);
        QFETCH(uint, euid);
        QFETCH(QStringList, environment);
        QFETCH(QStringList, set);
        QProcessEnvironment env;
        for (const QString &entry : environment)
            env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        QStringList got;
        for (const auto &[name, value] : engineEnvironment(uid, euid, env))
            got << QString::fromLatin1(name + '=' + value);
        QCOMPARE(got, set);
    }

    void engineIsCreatedAtFirstUse()
    {
        LocalHttpServer server;
        QVERIFY(server.start());
        server.setPage("/page", "<html><body><p>Line one</p><p>Line   two &amp; more</p></body></html>");
        Pane pane;
        QVERIFY(!engineView(pane.placeholder));
        pane.view->loadAndWait(QUrl(server.baseUrl() + QStringLiteral("/page")));
        QVERIFY(engineView(pane.placeholder));
        QCOMPARE(pane.view->bodyText(), QStringLiteral("Line one\n\nLine two & more"));
    }

    void moduleThatCannotBeLoaded_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing" << "the browser module is not installed (looked for ";
        QTest::newRow("broken") << "broken" << "could not be loaded: ";
        QTest::newRow("another plugin") << "sqlite" << "is not a browser module of this version of QVT CRM";
    }

    // A module that is not there, is no shared library, or is another Qt plugin: the panes say
    // why in the place of the page, show() goes on, the waits fail with the same words, and no
    // engine is made.
    void moduleThatCannotBeLoaded()
    {
        QFETCH(QString, module);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("libqvt-crm-webengine.so"));
        if (module == QLatin1String("broken")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("\x7f" "ELF") + QByteArray(4096, '\x01'));
        } else if (module == QLatin1String("sqlite")) {
            path = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/sqldrivers/libqsqlite.so");
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        }
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *first = new QWidget(&window);
        auto *second = new QWidget(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        WebEngineViewFactory factory(kPageWaitMs, {}, path);
        const auto view = factory.create(first);
        const auto other = factory.create(second);

        view->show(QUrl(QStringLiteral("http://127.0.0.1:9/page")));
        const auto *notice = first->findChild<QLabel *>(QStringLiteral("browserModuleProblem"));
        QVERIFY(notice);
        QVERIFY(notice->isVisible());
        const QString text = notice->text();
        QVERIFY2(text.startsWith(QStringLiteral("Web pages cannot be shown here: ")), qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("The rest of QVT CRM works as usual")), qPrintable(text));
        QCOMPARE(failureOf([&] { view->loadAndWait(QUrl(QStringLiteral("http://127.0.0.1:9/page"))); }), text);
        QCOMPARE(failureOf([&] { view->bodyText(); }), text);
        QCOMPARE(failureOf([&] { view->submitForm({{QStringLiteral("User"), QStringLiteral("admin")}}); }), text);
        QCOMPARE(failureOf([&] { view->waitWhile([](const QString &) { return true; }); }), text);
        QCOMPARE(first->findChildren<QLabel *>().size(), 1); // said once

        // The other pane of the window says the same at its first use, and nothing was loaded.
        QVERIFY(!second->findChild<QLabel *>());
        QCOMPARE(failureOf([&] { other->bodyText(); }), text);
        QVERIFY(second->findChild<QLabel *>(QStringLiteral("browserModuleProblem")));
        QVERIFY(!engineView(first) && !engineView(second));
    }

    void macLookup_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("result");
        QTest::newRow("83 characters") << 83 << "8A:5A";
        QTest::newRow("84 characters") << 84 << "CC:2D:E0:0C:8A:5A";
        QTest::newRow("85 characters") << 85 << "8A:5A";
    }

    void macLookup()
    {
        QFETCH(int, length);
        QFETCH(QString, result);
        const QByteArray answer = "ONU MAC : CC:2D:E0:0C:8A:5A ON PON 0/1/3 ONU 12 OF OLT " + QByteArray(length - 55, 'x');
        QCOMPARE(answer.size(), length);
        LocalHttpServer server;
        QVERIFY(server.start());
        server.setPage("/olt/onu_mac.php", "<html><body>" + answer + "</body></html>");
        Settings settings;
        settings.set(keys::OltServerBaseAddress, server.baseUrl());
        test::FakeMessages messages;
        Pane pane;
        QString mac = QStringLiteral("8A5A");
        LookUpOnuMac(*pane.view, messages, settings, QStringLiteral("10.0.0.1"), mac);
        QCOMPARE(mac, result);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("PRESS OK TO IMPORT MAC")});
        QCOMPARE(requestsTo(server, "/olt/onu_mac.php").size(), 1);
        QCOMPARE(requestsTo(server, "/olt/onu_mac.php").first().target, QByteArray("/olt/onu_mac.php?ip=10.0.0.1&mac=8A:5A"));
    }

    void consoleLogin()
    {
        LocalHttpServer console;
        QVERIFY(console.start(true));
        console.setPage("/", kConsolePage);
        console.setPage("/login", "<html><body>WELCOME admin</body></html>");
        Settings settings;
        settings.set(keys::OltConsolePassword, QStringLiteral("m8zq@t472035&x=1"));
        Pane pane;

        // The operator refuses the console's own certificate: the console gets no account.
        pane.acceptCertificates = false;
        LoginOltConsole(*pane.view, settings, console.hostAndPort());
        QCOMPARE(pane.certificateQuestions, QStringList{console.baseUrl() + u'/'});
        QVERIFY(console.requests().isEmpty());

        pane.acceptCertificates = true;
        LoginOltConsole(*pane.view, settings, console.hostAndPort());
        QCOMPARE(pane.certificateQuestions.size(), 2);
        const auto posts = requestsTo(console, "/login");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().method, QByteArray("POST"));
        QCOMPARE(posts.first().body, QByteArray("User=admin&pass=m8zq%40t472035%26x%3D1"));
        QCOMPARE(pane.view->bodyText(), QStringLiteral("WELCOME admin"));

        // The accepted certificate holds for the rest of the run.
        LoginOltConsole(*pane.view, settings, console.hostAndPort());
        QCOMPARE(pane.certificateQuestions.size(), 2);
        QCOMPARE(requestsTo(console, "/login").size(), 2);
    }

    void formsThatDoNotFit()
    {
        LocalHttpServer server;
        QVERIFY(server.start());
        server.setPage("/noform", "<html><body>no form here</body></html>");
        server.setPage("/console", kConsolePage);
        Pane pane;
        pane.view->loadAndWait(QUrl(server.baseUrl() + QStringLiteral("/noform")));
        QCOMPARE(failureOf([&] { pane.view->submitForm({{QStringLiteral("User"), QStringLiteral("admin")}}); }),
                 QStringLiteral("The page has no form."));
        pane.view->loadAndWait(QUrl(server.baseUrl() + QStringLiteral("/console")));
        QCOMPARE(failureOf([&] {
                     pane.view->submitForm({{QStringLiteral("User"), QStringLiteral("admin")}, {QStringLiteral("Pass"), QStringLiteral("x")}});
                 }),
                 QStringLiteral("The form of the page has no field \"Pass\"."));
        QVERIFY(requestsTo(server, "/login").isEmpty());
    }

    void waits()
    {
        LocalHttpServer silent;
        QVERIFY(silent.start());
        silent.setBehaviour(LocalHttpServer::Behaviour::Silent);
        Pane pane;

        // A wait that never completes ends at the time limit; a second wait on the same pane
        // meanwhile fails at once, and the window keeps working.
        QString second;
        qint64 secondTook = -1;
        QTimer::singleShot(300, [&] {
            QElapsedTimer t;
            t.start();
            second = failureOf([&] { pane.view->loadAndWait(QUrl(silent.baseUrl() + QStringLiteral("/other"))); });
            secondTook = t.elapsed();
        });
        const test::EventTicks ticks;
        QElapsedTimer t;
        t.start();
        const QString first = failureOf([&] { pane.view->loadAndWait(QUrl(silent.baseUrl() + QStringLiteral("/usage?x=secret"))); });
        const qint64 took = t.elapsed();
        QVERIFY2(first.contains(QStringLiteral("did not load within 3 seconds")), qPrintable(first));
        QVERIFY2(!first.contains(QStringLiteral("secret")), qPrintable(first));
        QVERIFY2(took >= kPageWaitMs - 100 && took < kPageWaitMs + 2000, qPrintable(QString::number(took)));
        QVERIFY2(second.contains(QStringLiteral("still waiting")), qPrintable(second));
        QVERIFY(secondTook >= 0 && secondTook < 200);
        QVERIFY2(ticks.count() >= 30, qPrintable(QString::number(ticks.count())));

        // A server that is down: the wait ends with the reason at once.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        t.restart();
        const QString down = failureOf([&] { pane.view->loadAndWait(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port))); });
        QVERIFY2(down.contains(QStringLiteral("could not be loaded")), qPrintable(down));
        QVERIFY(t.elapsed() < kPageWaitMs);

        // An address that is no address fails at once.
        t.restart();
        QVERIFY(failureOf([&] { LoginOltConsole(*pane.view, Settings(), QStringLiteral("10.0.0.1@evil.example")); }).isEmpty());
        QVERIFY(failureOf([&] { pane.view->loadAndWait(oltConsoleUrl(QStringLiteral("10.0.0.1/x"))); }).contains(QStringLiteral("not a valid")));
        QVERIFY(t.elapsed() < 1000);

        // waitWhile: ends when the condition no longer holds, or at the time limit.
        LocalHttpServer server;
        QVERIFY(server.start());
        server.setPage("/p", "<html><body>READY</body></html>");
        pane.view->loadAndWait(QUrl(server.baseUrl() + QStringLiteral("/p")));
        int looks = 0;
        pane.view->waitWhile([&](const QString &body) { return ++looks < 3 && body == QLatin1String("READY"); });
        QCOMPARE(looks, 3);
        QVERIFY(failureOf([&] { pane.view->waitWhile([](const QString &) { return true; }); }).contains(QStringLiteral("did not change")));
    }
};

QVT_TEST_MAIN(TestWebEngine)
#include "tst_webengine.moc"
