// Login (one live login per user, bound to this computer), logout of the computer when the
// main window closes, the main menu and one window per screen.
#include "TestContext.h"
#include "WindowDriver.h"

#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "data/Passwords.h"

#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

using namespace qvt;
using qvt::test::TestContext;
using qvt::test::TestDatabase;
using qvt::test::UserRow;
using qvt::test::WindowDriver;

using Login = qvt::test::ScreenFixture<LoginWindow>;

namespace {

// One row of the login table: the CRM rows to seed, the MACs the fake machine reports, what is
// typed into the id and password boxes, the answer to queue for the Yes/No question, and what must
// follow. That is the exact list of messages, whether loggedIn fires, and the MAC and STATUS left
// on every row of the typed id. In the "unknown id" case no row has that id, so its empty MAC and
// STATUS are never compared.
struct LoginCase {
    const char *tag;
    QList<UserRow> rows;
    QStringList machineMacs;
    QString typedId;
    QString typedPassword;
    std::optional<bool> answer;     // the Yes/No question, when one is expected
    QStringList messages;           // every message, in order
    bool loggedIn;
    QString macAfter;               // MAC of the typed id's rows afterwards
    QString statusAfter;
};

// kMac plays this computer in most cases; a row bound to kOther reads as a login from another
// computer. In the "success" case the machine reports {"", kOther, kMac} and kMac is the address
// expected on the row afterwards.
const QString kMac = QStringLiteral("CC:2D:E0:0C:8A:5A");
const QString kOther = QStringLiteral("00:1A:2B:3C:4D:5E");

} // namespace

// Each test builds its own SQLite database and its own fakes for messages, machine, session and
// screens, so no rows, answers or recorded messages carry over between tests.
class TestLogin : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so the warning check covers each one separately.
    void init() { test::failOnUnexpectedWarnings(); }

    // Among the cases, a name of only blanks is refused like a wrong password, and with two rows
    // of one id the welcome uses the last row's name. A plain-text password is compared
    // case-sensitively. In "logged in elsewhere, Yes" the id's rows end freed (NA, INACTIVE) and
    // still nobody is logged in. In "logged in here, No" even this computer's own MAC raises the
    // question, and No leaves the binding as it was.
    void loginCases()
    {
        const QList<LoginCase> cases = {
            {"wrong password", {{"ASHA VERMA", "9001", "right", "NA"}}, {"", kMac}, "9001", "wrong", {},
             {"INVALID USER ID OR PASSWORD"}, false, "NA", "INACTIVE"},
            {"unknown id", {{"ASHA VERMA", "9001", "right", "NA"}}, {"", kMac}, "9002", "right", {},
             {"INVALID USER ID OR PASSWORD"}, false, "", ""},
            {"blank name", {{"   ", "9001", "right", "NA"}}, {"", kMac}, "9001", "right", {},
             {"INVALID USER ID OR PASSWORD"}, false, "NA", "INACTIVE"},
            {"success", {{" ASHA VERMA ", "9001", "right", "NA"}}, {"", kOther, kMac}, "9001", "right", {},
             {"WELCOME ASHA VERMA TO QVT CRM PORTAL"}, true, kMac, "ACTIVE"},
            {"last row wins", {{"FIRST", "9001", "right", kOther}, {"SECOND", "9001", "right", "NA"}}, {"", kMac}, "9001", "right", {},
             {"WELCOME SECOND TO QVT CRM PORTAL"}, true, kMac, "ACTIVE"},
            {"logged in elsewhere, Yes", {{"ASHA VERMA", "9001", "right", kOther}}, {"", kMac}, "9001", "right", true,
             {"YOU ARE ALREADY LOGGED IN FROM " + kOther + "LOG OUT PREVIOUS WINDOW"}, false, "NA", "INACTIVE"},
            {"logged in here, No", {{"ASHA VERMA", "9001", "right", kMac}}, {"", kMac}, "9001", "right", false,
             {"YOU ARE ALREADY LOGGED IN FROM " + kMac + "LOG OUT PREVIOUS WINDOW"}, false, kMac, "ACTIVE"},
            {"computer without adapter", {{"ASHA VERMA", "9001", "right", "NA"}}, {""}, "9001", "right", {},
             {"WELCOME ASHA VERMA TO QVT CRM PORTAL"}, true, "", "ACTIVE"},
            {"legacy plain text, wrong case", {{"ASHA VERMA", "9001", "Right", "NA", true}}, {"", kMac}, "9001", "right", {},
             {"INVALID USER ID OR PASSWORD"}, false, "NA", "INACTIVE"},
            {"legacy plain text", {{"ASHA VERMA", "9001", "Right", "NA", true}}, {"", kMac}, "9001", "Right", {},
             {"WELCOME ASHA VERMA TO QVT CRM PORTAL"}, true, kMac, "ACTIVE"},
            {"value with quotes", {{"O'NEIL", "9'001", "it's; --", "NA"}}, {"", kMac}, "9'001", "it's; --", {},
             {"WELCOME O'NEIL TO QVT CRM PORTAL"}, true, kMac, "ACTIVE"},
        };
        // A fresh database and window per case keeps each case's rows and message list independent
        // of the cases before it.
        for (const LoginCase &c : cases) {
            auto tdb = TestDatabase::sqlite();
            tdb->insertUsers(c.rows);
            // The setup callback gives the fake machine its MACs and, for the question cases,
            // queues the single answer before anything is typed or clicked.
            Login d(*tdb, [&](TestContext &t) {
                t.machine.macs = c.machineMacs;
                if (c.answer)
                    t.messages.answerNext(*c.answer);
            });
            TestContext &t = d.t;
            // Counts emissions of loggedIn; a successful login must emit it exactly once, any
            // other case not at all.
            QSignalSpy loggedIn(d.w.get(), &LoginWindow::loggedIn);
            d.type("Text1", c.typedId);
            d.type("Text2", c.typedPassword);
            d.click("Command1");

            const QString tag = QString::fromLatin1(c.tag);
            // The whole list is compared, so an extra message, such as an error after the welcome,
            // fails the case; the failure text shows all messages joined with '|'.
            QVERIFY2(t.messages.texts() == c.messages, qPrintable(tag + ": " + t.messages.texts().join(u'|')));
            QVERIFY2((loggedIn.count() == 1) == c.loggedIn, qPrintable(tag));
            if (c.loggedIn) {
                // The session name must already be trimmed: a row stored as " NAME " must give
                // "NAME".
                QVERIFY2(!t.session.UserName.isEmpty() && t.session.UserName == t.session.UserName.trimmed(), qPrintable(tag));
                // The filter MAC<>'NA' picks the rows this login bound; their crm_ip must be the
                // fake machine's address. In "computer without adapter" the stored MAC is "",
                // which still passes the filter.
                QCOMPARE(tdb->scalar("select crm_ip from CRM where CRM_ID=? and MAC<>'NA'", {c.typedId}), t.machine.ip);
            } else {
                QVERIFY2(t.session.UserName.isEmpty(), qPrintable(tag));
            }
            // In the question cases the question is the first message shown, and its title is
            // checked here.
            if (c.answer)
                QCOMPARE(t.messages.shown().first().title, QStringLiteral("QVT"));
            const auto after = tdb->select("select MAC, STATUS from CRM where CRM_ID=?", {c.typedId});
            // With several rows of one id, as in "last row wins", the first row starts bound to
            // kOther yet ends with kMac too.
            for (const QStringList &row : after) {
                // With several rows of one id every row is written: the statements go by id.
                QVERIFY2(row.at(0) == c.macAfter, qPrintable(tag + ": MAC " + row.at(0)));
                QVERIFY2(row.at(1) == c.statusAfter, qPrintable(tag + ": STATUS " + row.at(1)));
            }
            // No password is ever left in plain text by a login.
            if (c.loggedIn)
                QVERIFY2(isPasswordHash(tdb->scalar("select PASSWORD from CRM where CRM_ID=?", {c.typedId})), qPrintable(tag));
        }
    }

    // The row starts ACTIVE and bound to kMac with crm_ip 10.9.9.9. The first click meets the
    // question, answered Yes, and logs nobody in. "PW" then fails because the hash check is
    // case-sensitive. The third click logs in, although only the one answer was ever queued.
    void logOutThenLogInAgain()
    {
        auto tdb = TestDatabase::sqlite();
        tdb->insert("CRM", {{"USER_NAME", "ASHA VERMA"}, {"CRM_ID", "9001"}, {"STATUS", "ACTIVE"},
                            {"PASSWORD", hashPassword("pw")}, {"crm_ip", "10.9.9.9"}, {"MAC", kMac}});
        Login d(*tdb);
        QSignalSpy loggedIn(d.w.get(), &LoginWindow::loggedIn);
        d.type("Text1", "9001");
        d.type("Text2", "pw");
        d.t.messages.answerNext(true);
        d.click("Command1");
        QCOMPARE(loggedIn.count(), 0);
        // A wrong password after the question is refused like any other.
        d.type("Text2", "PW");
        d.click("Command1");
        QCOMPARE(d.t.messages.last(), QStringLiteral("INVALID USER ID OR PASSWORD"));
        d.type("Text2", "pw");
        d.click("Command1");
        QCOMPARE(loggedIn.count(), 1);
        QCOMPARE(d.t.messages.last(), QStringLiteral("WELCOME ASHA VERMA TO QVT CRM PORTAL"));
        QCOMPARE(d.t.session.UserName, QStringLiteral("ASHA VERMA"));
    }

    // Only the connection factory differs from a normal context: it points into a directory that
    // does not exist. tdb is needed only to build the TestContext the other fakes come from.
    void unreachableDatabaseSaysSo()
    {
        auto tdb = TestDatabase::sqlite();
        data::DatabaseConfig gone;
        gone.path = QStringLiteral("/nonexistent/qvt.db");
        data::ConnectionFactory factory(gone);
        TestContext t(*tdb);
        // The context is assembled by hand so every fake except the factory is the TestContext's
        // own.
        AppContext ctx{t.settings, factory, t.messages, t.clock, t.machine, t.launcher, t.http, t.mailer,
                       t.browsers, t.spreadsheets, t.session, t.screens};
        LoginWindow w(ctx);
        WindowDriver d(&w);
        d.type("Text1", "9001");
        d.type("Text2", "pw");
        d.click("Command1");
        // A failed connection gives exactly one message, an error, whose text carries the reason.
        QCOMPARE(t.messages.shown().size(), 1);
        QCOMPARE(t.messages.errors(), 1);
        QVERIFY(t.messages.last().contains("does not exist"));
    }

    // The window must be shown and active before focus moves can be observed.
    void enterMovesFocusAndDoesNotLogIn()
    {
        auto tdb = TestDatabase::sqlite();
        Login d(*tdb);
        d.w->show();
        QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
        d.box("Text1")->setFocus();
        d.keys("Text1", "9001");
        // Return in the id box moves focus on; Enter in the password box moves it to the button,
        // and neither key starts a login, so no message appears.
        d.press("Text1", Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.box("Text2"));
        d.keys("Text2", "pw");
        d.press("Text2", Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), d.button("Command1"));
        QVERIFY(d.t.messages.shown().isEmpty());
        QCOMPARE(d.box("Text2")->echoMode(), QLineEdit::Password);
        QCOMPARE(d.w->windowTitle(), QStringLiteral("QVT CRM PORTAL"));
    }

    void closingTheMainWindowLogsOutThisComputer_data()
    {
        QTest::addColumn<QString>("machineMac");
        QTest::newRow("mac") << kMac;
        QTest::newRow("no adapter") << QString();
    }
    // Users 1 and 2 are bound to this computer's MAC and user 3 to another. Closing must free only
    // 1 and 2 (NA, INACTIVE) and show no message. In the "no adapter" row the bound MAC is the
    // empty string, and those rows are freed as well.
    void closingTheMainWindowLogsOutThisComputer()
    {
        QFETCH(QString, machineMac);
        auto tdb = TestDatabase::sqlite();
        tdb->insertRows("CRM", {"USER_NAME", "CRM_ID", "STATUS", "PASSWORD", "MAC"},
                        {{"A", "1", "ACTIVE", "x", machineMac}, {"B", "2", "ACTIVE", "x", machineMac}, {"C", "3", "ACTIVE", "x", "FF:FF:FF:FF:FF:FF"}});
        TestContext t(*tdb);
        // The first reported MAC is empty in both rows, as in most login cases.
        t.machine.macs = {QString(), machineMac};
        auto *w = new MainWindow(t.ctx);
        w->show();
        w->close();
        // WA_DeleteOnClose is not set on this window, so it is deleted by hand.
        delete w;
        QCOMPARE(tdb->select("select CRM_ID, MAC, STATUS from CRM order by CRM_ID"),
                 QList<QStringList>({{"1", "NA", "INACTIVE"}, {"2", "NA", "INACTIVE"}, {"3", "FF:FF:FF:FF:FF:FF", "ACTIVE"}}));
        QVERIFY(t.messages.shown().isEmpty());
    }

    // Busy refuses every close while busy is true. The main window's close must then fail as a
    // whole, keeping the window, the screen and the CRM binding. Once the screen gives way, the
    // same close succeeds and frees the computer.
    void aScreenThatRefusesToCloseKeepsTheFrameOpen()
    {
        // A screen in the middle of a page wait refuses to close; the frame must not delete it.
        struct Busy : QWidget {
            bool busy = true;
            void closeEvent(QCloseEvent *e) override { busy ? e->ignore() : e->accept(); }
        };
        auto tdb = TestDatabase::sqlite();
        tdb->insert("CRM", {{"USER_NAME", "A"}, {"CRM_ID", "1"}, {"STATUS", "ACTIVE"}, {"PASSWORD", "x"}, {"MAC", kMac}});
        TestContext t(*tdb);
        QPointer<Busy> screen;
        // MdiMaximized places the screen in a sub-window of the main window, so the main window's
        // close reaches the screen through that frame.
        t.screens.add("Form3", Placement::MdiMaximized, [&](AppContext &) {
            screen = new Busy;
            return screen.data();
        });
        auto *main = new MainWindow(t.ctx);
        main->show();
        t.screens.open("Form3");
        // close() returns false because the screen ignored its close event.
        QVERIFY(!main->close());
        QVERIFY(main->isVisible());
        QVERIFY(screen);
        QCOMPARE(tdb->scalar("select MAC from CRM"), kMac); // still logged in
        screen->busy = false;
        QVERIFY(main->close());
        QCOMPARE(tdb->scalar("select MAC from CRM"), QStringLiteral("NA"));
        delete main;
    }

    // Both factories count how often they are called, so reopening can be told apart from
    // rebuilding.
    void mainMenuAndOneWindowPerScreen()
    {
        auto tdb = TestDatabase::sqlite();
        TestContext t(*tdb);
        int created = 0;
        t.screens.add("Form7", Placement::OwnWindow, [&](AppContext &) {
            ++created;
            auto *w = new QWidget;
            w->setObjectName("Form7");
            return w;
        });
        t.screens.add("Form3", Placement::MdiMaximized, [&](AppContext &) {
            ++created;
            auto *w = new QWidget;
            w->setObjectName("Form3");
            w->setWindowTitle("Complain");
            return w;
        });
        MainWindow main(t.ctx);
        QCOMPARE(main.objectName(), QStringLiteral("MDIForm1"));
        QCOMPARE(main.windowTitle(), QStringLiteral("ZARU BROADBAND SERVICE"));
        // FindDirectChildrenOnly leaves out nested submenus; the bar must carry exactly one menu.
        const QList<QMenu *> menus = main.menuBar()->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(menus.size(), 1);
        // The '&' marking the mnemonic is removed before comparing the title.
        QCOMPARE(QString(menus.first()->title()).remove(u'&'), QStringLiteral("OPEN"));
        QCOMPARE(menus.first()->objectName(), QStringLiteral("M"));
        // The menu opens with Alt+O, and every entry has a key of its own.
        QCOMPARE(QKeySequence::mnemonic(menus.first()->title()), QKeySequence(Qt::ALT | Qt::Key_O));
        QSet<int> keys;
        QStringList entries;
        // Every entry needs a mnemonic, and no two entries may share one; key[0].toCombined()
        // turns the first key into an int for the set.
        for (QAction *a : menus.first()->actions()) {
            const QKeySequence key = QKeySequence::mnemonic(a->text());
            QVERIFY2(!key.isEmpty() && !keys.contains(key[0].toCombined()), qPrintable(a->text()));
            keys.insert(key[0].toCombined());
            // Each entry is recorded as objectName=text, marked when disabled; the expected list
            // has no disabled entry.
            entries << a->objectName() + "=" + QString(a->text()).remove(u'&') + (a->isEnabled() ? "" : " (disabled)");
        }
        QCOMPARE(entries, QStringList({"M3=COMPLAIN", "m5=ADD CUSTOMER", "m6=Add Engineer", "SLA=SLA",
                                       "m7=BTS FAULT", "M9=AP AND USER STATUS",
                                       "m8=ONU CONFIGURATION", "C3=OLT INNER VLAN", "C5=VOICE IP", "NOC=NOC DASHBOARD"}));
        const WindowDriver menu(&main);
        // M3 opens Form3 and m6 opens Form7, as the lookups below show.
        menu.trigger("M3");
        menu.trigger("m6");
        QWidget *desk = t.screens.find("Form3");
        QWidget *engineers = t.screens.find("Form7");
        QVERIFY(desk && engineers);
        // Form3 sits maximized in an MDI frame, while Form7 is a window of its own.
        QVERIFY(qobject_cast<QMdiSubWindow *>(desk->parentWidget()));
        QVERIFY(desk->parentWidget()->isMaximized());
        QVERIFY(engineers->isWindow());
        // A second open brings the same windows to the front, unchanged.
        menu.trigger("M3");
        menu.trigger("m6");
        // Still two constructions after the second round: an open screen is only brought forward.
        QCOMPARE(created, 2);
        QCOMPARE(t.screens.find("Form3"), desk);
        QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
        // Once closed, the next open builds the screen afresh.
        t.screens.close("Form7");
        QTRY_VERIFY(!t.screens.find("Form7"));
        t.screens.open("Form7");
        QCOMPARE(created, 3);
        // Closed again so the separate window does not outlive the test.
        t.screens.close("Form7");
    }
};

QVT_TEST_MAIN(TestLogin)
#include "tst_login.moc"
