// Form14, the password change: its checks and messages, the stored hash (and older plain-text
// rows), the SMS to the user id, the keys, and the way back to the login window.
#include "TestContext.h"
#include "WindowDriver.h"

#include "app/LoginWindow.h"
#include "app/PasswordChangeWindow.h"
#include "app/Program.h"
#include "data/Passwords.h"

#include <QUrlQuery>
#include <QtTest>

using namespace qvt;
using qvt::test::TestContext;
using qvt::test::TestDatabase;
using qvt::test::UserRow;
using qvt::test::WindowDriver;

using Change = qvt::test::ScreenFixture<PasswordChangeWindow>;

namespace {

// One row of the change table. passwordAfter empty means every PASSWORD in the table must stay as
// it was, and smsName empty means no gateway request.
struct ChangeCase {
    const char *tag;
    QList<UserRow> rows;
    QStringList typed;       // Text1 .. Text4
    QStringList messages;    // every message, in order (all titled "QVT" but errors)
    QString passwordAfter;   // what the id's rows accept afterwards (empty: unchanged)
    QString smsName;         // the name in the SMS (empty: no SMS)
};

// The message texts shared by several cases.
const QString kChanged = QStringLiteral("PASSWORD CHANGED SUCCESSFULLY");
const QString kWrongOld = QStringLiteral("INCORRECT OLD PASSWORD TRY AGAIN");
const QString kWrongId = QStringLiteral("INCORRECT USER ID PLEASE TRY AGAIN");

// Types the user id, the old password, the new one and its repeat.
void fill(const WindowDriver &d, const QStringList &typed)
{
    // QStringList::value returns an empty string past the end, so a shorter list types blanks into
    // the remaining boxes.
    for (int i = 0; i < 4; ++i)
        d.type(QStringLiteral("Text%1").arg(i + 1), typed.value(i));
}

} // namespace

class TestPasswordChange : public QObject {
    Q_OBJECT
private slots:
    void init() { test::failOnUnexpectedWarnings(); }

    // Blank boxes and a mismatched repeat are refused before any lookup, and the repeat comparison
    // is case-sensitive. An unknown id and a blank name give the same message. The old password is
    // compared case-sensitively, but a plain-text row stored with blanks around it accepts the
    // trimmed text. With several rows the old password is checked against the first row and the
    // SMS uses the first row's trimmed name, while a blank name on the last row refuses the id.
    void changeCases()
    {
        const UserRow asha{"ASHA VERMA", "9876500001", "Desk@123"};
        const QList<ChangeCase> cases = {
            {"blank user id", {asha}, {"", "Desk@123", "new1", "new1"}, {"BLANK NOT ALLOWED"}, {}, {}},
            {"blank repeat", {asha}, {"9876500001", "Desk@123", "new1", ""}, {"BLANK NOT ALLOWED"}, {}, {}},
            {"mismatch", {asha}, {"9876500001", "Desk@123", "new1", "New1"},
             {"NEW PASSWORD AND REPEAT PASSWORD MISMATCH PLEASE TRY AGAIN"}, {}, {}},
            {"unknown id", {asha}, {"9876500009", "Desk@123", "new1", "new1"}, {kWrongId}, {}, {}},
            {"blank name", {{"   ", "9876500001", "Desk@123"}}, {"9876500001", "Desk@123", "new1", "new1"}, {kWrongId}, {}, {}},
            {"wrong old password", {asha}, {"9876500001", "Desk@124", "new1", "new1"}, {kWrongOld}, {}, {}},
            {"old password in another case", {asha}, {"9876500001", "desk@123", "new1", "new1"}, {kWrongOld}, {}, {}},
            {"changed", {asha}, {"9876500001", "Desk@123", "it's;--x", "it's;--x"}, {kChanged}, "it's;--x", "ASHA VERMA"},
            {"plain-text row with blanks around", {{"ASHA VERMA", "9876500001", " Desk@123 ", "NA", true}},
             {"9876500001", "Desk@123", "new1", "new1"}, {kChanged}, "new1", "ASHA VERMA"},
            {"plain-text row, another case", {{"ASHA VERMA", "9876500001", "Desk@123", "NA", true}},
             {"9876500001", "DESK@123", "new1", "new1"}, {kWrongOld}, {}, {}},
            {"several rows: first password, first name in the SMS, last name decides",
             {{" FIRST ", "9876500001", "one"}, {"LAST", "9876500001", "two"}},
             {"9876500001", "one", "new1", "new1"}, {kChanged}, "new1", "FIRST"},
            {"several rows: last name blank", {{"FIRST", "9876500001", "one"}, {"", "9876500001", "one"}},
             {"9876500001", "one", "new1", "new1"}, {kWrongId}, {}, {}},
        };
        for (const ChangeCase &c : cases) {
            const QString tag = QString::fromLatin1(c.tag);
            auto tdb = TestDatabase::sqlite();
            tdb->insertUsers(c.rows);
            // The users are logged in somewhere; a password change leaves that alone.
            tdb->open().exec("UPDATE CRM SET MAC='CC:2D:E0:0C:8A:5A', STATUS='ACTIVE'");
            // Inserted after the UPDATE, so this user keeps its own binding, and its password must
            // still verify at the end of every case.
            tdb->insertUsers({{"RAVI KUMAR", "9876500002", "Noc@123"}}); // another user, never touched
            // Sorted by PASSWORD so the snapshot does not depend on row order; it proves a refused
            // change wrote nothing.
            const auto before = tdb->select(QStringLiteral("select PASSWORD from CRM order by PASSWORD"));
            // With a gateway host configured, a successful change sends one SMS.
            Change d(*tdb, [](TestContext &t) { t.settings.set(keys::SmsGatewayHost, QStringLiteral("sms.example")); });
            TestContext &t = d.t;
            fill(d, c.typed);
            d.click(QStringLiteral("Command1"));

            QVERIFY2(t.messages.texts() == c.messages, qPrintable(tag + ": " + t.messages.texts().join(u'|')));
            // No case here raises an error, so every box shown carries the same title and the
            // Information icon.
            for (const auto &shown : t.messages.shown()) {
                QCOMPARE(shown.title, QStringLiteral("QVT"));
                QCOMPARE(shown.icon, Messages::Icon::Information);
            }
            if (c.passwordAfter.isEmpty()) {
                QVERIFY2(tdb->select(QStringLiteral("select PASSWORD from CRM order by PASSWORD")) == before, qPrintable(tag));
            } else {
                // Every row of the id holds a hash of the new password, exactly as typed.
                for (const QStringList &row : tdb->select(QStringLiteral("select PASSWORD from CRM where CRM_ID=?"), {c.typed.at(0)})) {
                    QVERIFY2(isPasswordHash(row.at(0)), qPrintable(tag));
                    QVERIFY2(checkPassword(c.passwordAfter, row.at(0)) == PasswordMatch::Yes, qPrintable(tag));
                }
                QCOMPARE(tdb->scalar(QStringLiteral("select MAC from CRM where CRM_ID=?"), {c.typed.at(0)}),
                         QStringLiteral("CC:2D:E0:0C:8A:5A")); // the login state is not touched
            }
            QCOMPARE(checkPassword(QStringLiteral("Noc@123"),
                                   tdb->scalar(QStringLiteral("select PASSWORD from CRM where CRM_ID='9876500002'"))),
                     PasswordMatch::Yes);
            if (c.smsName.isEmpty()) {
                QVERIFY2(t.http.sent.isEmpty(), qPrintable(tag));
            } else {
                // Exactly one request, addressed to the user id; the message text is compared
                // after full decoding.
                QCOMPARE(t.http.sent.size(), 1);
                const QUrlQuery query(t.http.sent.first().url);
                QCOMPARE(query.queryItemValue(QStringLiteral("sendto")), c.typed.at(0));
                QCOMPARE(query.queryItemValue(QStringLiteral("message"), QUrl::FullyDecoded),
                         QStringLiteral("DEAR ") + c.smsName
                             + QStringLiteral(" YOUR QVT CRM PASSWORD HAS BEEN CHANGED IF YOU ARE NOT PLEASE CALL 9182736453"));
            }
        }
    }

    // The gateway fails, yet the change stays stored: the success message comes first, then the
    // error as the second message.
    void failingSmsLeavesThePasswordChanged()
    {
        auto tdb = TestDatabase::sqlite();
        tdb->insertUsers({{"ASHA VERMA", "9876500001", "Desk@123"}});
        Change d(*tdb, [](TestContext &t) {
            t.settings.set(keys::SmsGatewayHost, QStringLiteral("sms.example"));
            t.http.failWith = QStringLiteral("No answer from http://sms.example/api/swsendSingle.asp within 15 seconds.");
        });
        fill(d, {"9876500001", "Desk@123", "new1", "new1"});
        d.click(QStringLiteral("Command1"));
        QCOMPARE(d.t.messages.texts().size(), 2);
        QCOMPARE(d.t.messages.texts().first(), kChanged);
        QCOMPARE(d.t.messages.errors(), 1);
        QCOMPARE(checkPassword(QStringLiteral("new1"), tdb->scalar(QStringLiteral("select PASSWORD from CRM"))), PasswordMatch::Yes);
    }

    // A deployment without an SMS gateway: the change is the whole story, with no error after
    // the success and one line in the log.
    void noSmsGatewayIsNoError()
    {
        auto tdb = TestDatabase::sqlite();
        tdb->insertUsers({{"ASHA VERMA", "9876500001", "Desk@123"}});
        Change d(*tdb);
        fill(d, {"9876500001", "Desk@123", "new1", "new1"});
        // Registered before the click; QtTest also fails the test if this info line never arrives.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("SMS gateway is not configured")));
        d.click(QStringLiteral("Command1"));
        QCOMPARE(d.t.messages.texts(), QStringList{kChanged});
        QCOMPARE(d.t.messages.errors(), 0);
        QVERIFY(d.t.http.sent.isEmpty());
    }

    // A long password is taken whole by the password change and by the login alike, so it
    // works as typed.
    void longPasswordWorksAsTyped()
    {
        auto tdb = TestDatabase::sqlite();
        tdb->insertUsers({{"ASHA VERMA", "9876500001", "Desk@123"}});
        TestContext t(*tdb);
        t.settings.set(keys::SmsGatewayHost, QStringLiteral("sms.example"));
        // 64 characters, longer than the twelve the keys test types.
        const QString longPassword = QStringLiteral("Zq7!").repeated(16); // 64 characters
        PasswordChangeWindow changeWindow(t.ctx);
        const WindowDriver change(&changeWindow);
        fill(change, {"9876500001", "Desk@123", longPassword, longPassword});
        change.click(QStringLiteral("Command1"));
        QCOMPARE(t.messages.texts().first(), kChanged);

        LoginWindow loginWindow(t.ctx);
        const WindowDriver login(&loginWindow);
        // Both password boxes share one length limit, so any password the change accepts fits into
        // the login box.
        QCOMPARE(login.box(QStringLiteral("Text2"))->maxLength(), change.box(QStringLiteral("Text3"))->maxLength());
        login.type(QStringLiteral("Text1"), QStringLiteral("9876500001"));
        login.type(QStringLiteral("Text2"), longPassword);
        // The login box keeps the whole 64 characters, with nothing cut off.
        QCOMPARE(login.shown(QStringLiteral("Text2")), longPassword);
        login.click(QStringLiteral("Command1"));
        QCOMPARE(t.messages.last(), QStringLiteral("WELCOME ASHA VERMA TO QVT CRM PORTAL"));
    }

    // onSend runs while the first change waits on the gateway. A second click there sends nothing
    // more, and close() is refused. Flushing DeferredDelete events shows the window has not been
    // scheduled for deletion in the meantime. Only after the wait does the window delete itself.
    void closeAndSecondClickDuringTheSmsWait()
    {
        auto tdb = TestDatabase::sqlite();
        tdb->insertUsers({{"ASHA VERMA", "9876500001", "Desk@123"}});
        TestContext t(*tdb);
        t.settings.set(keys::SmsGatewayHost, QStringLiteral("sms.example"));
        // Opened through the screen registry, which deletes the window on close; the QPointer
        // turns null when that happens.
        QPointer<QWidget> w = t.screens.open(QStringLiteral("Form14")); // deleted when closed
        QVERIFY(w);
        const WindowDriver d(w);
        fill(d, {"9876500001", "Desk@123", "new1", "new1"});
        bool closedDuringWait = true;
        t.http.onSend = [&] {
            d.click(QStringLiteral("Command1")); // ignored: the first change still runs
            QVERIFY(!w->close()); // held back until the change has ended
            // Any deleteLater already posted would run now, so w.isNull() tells whether the close
            // went through during the wait.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            closedDuringWait = w.isNull();
        };
        d.click(QStringLiteral("Command1"));
        QVERIFY(!closedDuringWait);
        QCOMPARE(t.http.sent.size(), 1);
        QCOMPARE(t.messages.texts(), QStringList{kChanged});
        QTRY_VERIFY(w.isNull()); // and then it goes
    }

    // A refused old password leaves no state behind: the next, unknown id still gets its own
    // message, in order after the first.
    void unknownIdAfterAKnownOne()
    {
        auto tdb = TestDatabase::sqlite();
        tdb->insertUsers({{"ASHA VERMA", "9876500001", "Desk@123"}});
        Change d(*tdb);
        fill(d, {"9876500001", "wrong", "new1", "new1"});
        d.click(QStringLiteral("Command1"));
        fill(d, {"9876500077", "Desk@123", "new1", "new1"});
        d.click(QStringLiteral("Command1"));
        QCOMPARE(d.t.messages.texts(), (QStringList{kWrongOld, kWrongId}));
    }

    // Twelve characters go into each box, then Return on even boxes and keypad Enter on odd ones.
    // Each key must move focus on, from the last box to the button, without starting a change.
    void keys()
    {
        auto tdb = TestDatabase::sqlite();
        Change d(*tdb);
        d.w->show();
        QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
        QCOMPARE(d.w->windowTitle(), QStringLiteral("QVT CRM PASSWORD CHANGE"));
        QCOMPARE(d.w->objectName(), QStringLiteral("Form14"));
        const auto box = [](int i) { return QStringLiteral("Text%1").arg(i + 1); };
        d.box(box(0))->setFocus();
        for (int i = 0; i < 4; ++i) {
            d.keys(box(i), QStringLiteral("abcdefghijkl"));
            d.press(box(i), i % 2 ? Qt::Key_Enter : Qt::Key_Return);
            // The cast gives both branches of the conditional the same type.
            QWidget *next = i < 3 ? static_cast<QWidget *>(d.box(box(i + 1))) : d.button(QStringLiteral("Command1"));
            QCOMPARE(QApplication::focusWidget(), next);
        }
        QCOMPARE(d.box(box(0))->text(), QStringLiteral("abcdefghijkl"));
        for (int i = 1; i < 4; ++i) {
            QCOMPARE(d.box(box(i))->text(), QStringLiteral("abcdefghijkl")); // as long as the login takes
            QCOMPARE(d.box(box(i))->echoMode(), QLineEdit::Password);
            // All three password boxes share the limit used by the login box.
            QCOMPARE(d.box(box(i))->maxLength(), kPasswordMaxLength);
        }
        QVERIFY(d.t.messages.shown().isEmpty()); // Enter only moves on
        QCOMPARE(d.label(QStringLiteral("Label1"))->text(), QStringLiteral("USER NAME : "));
        QCOMPARE(d.label(QStringLiteral("Label4"))->text(), QStringLiteral("REPEAT PASSWORD"));
        QCOMPARE(d.button(QStringLiteral("Command1"))->text(), QStringLiteral("CHANGE"));
    }

    // The whole program starts on the test database's configuration, with real settings. Timers
    // act inside the running event loop: at 0 ms Command2 on Form13 opens the change window, at
    // 300 ms the visible titles are recorded and Form14 is closed, and at 800 ms they are recorded
    // again and the loop exits with 42.
    void closingItBringsTheLoginWindowBack()
    {
        auto tdb = TestDatabase::sqlite();
        Program program(Settings(), tdb->factory().config());
        program.start();
        auto visibleTitles = [] {
            QStringList titles;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->isVisible())
                    titles << w->windowTitle();
            }
            titles.sort();
            return titles;
        };
        auto window = [](const QString &name) {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() == name && w->isVisible())
                    return w;
            }
            // Typed nullptr, so the lambda's return type is deduced as QWidget *.
            return static_cast<QWidget *>(nullptr);
        };
        QStringList afterOpen, afterClose;
        // Stays -1 unless exec() returns.
        int exitCode = -1;
        // Inside the running event loop, as in the program: a window closing may end it.
        QTimer::singleShot(0, [&] { WindowDriver(window(QStringLiteral("Form13"))).click(QStringLiteral("Command2")); });
        QTimer::singleShot(300, [&] {
            afterOpen = visibleTitles();
            window(QStringLiteral("Form14"))->close();
        });
        QTimer::singleShot(800, [&] {
            afterClose = visibleTitles();
            QCoreApplication::exit(42);
        });
        exitCode = QCoreApplication::exec();
        QCOMPARE(exitCode, 42); // the program did not end when Form14 closed
        // While the change window is open it is the only visible top-level window; after it
        // closes, only the login window is.
        QCOMPARE(afterOpen, QStringList{QStringLiteral("QVT CRM PASSWORD CHANGE")});
        QCOMPARE(afterClose, QStringList{QStringLiteral("QVT CRM PORTAL")});
    }
};

QVT_TEST_MAIN(TestPasswordChange)
#include "tst_passwordchange.moc"
