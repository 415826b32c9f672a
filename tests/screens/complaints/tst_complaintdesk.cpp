// The complaint desk (Form3): customer search, complaint loading, the complaint lifecycle
// (submit, update, close), customer maintenance and the desk's own controls, driven by
// control name against a real SQLite database and the fakes.
#include "ComplaintFixture.h"
#include "TestContext.h"
#include "WindowDriver.h"

#include "ports/Settings.h"
#include "screens/complaints/ComplaintDesk.h"
#include "ui/ClickableLabel.h"
#include "ui/ResultGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace qvt;
using qvt::test::ComplaintFixture;
using qvt::test::TestContext;
using qvt::test::TestDatabase;

namespace {

// Tests the complaint desk by driving its controls by name against a real SQLite database and the
// fakes for clock, messages, launcher, browser views and HTTP. Most tests build a Desk, which
// opens a fresh ComplaintDesk on a ComplaintFixture with kUser as the session user. They then
// type, choose and click through the ScreenFixture helpers, and compare what the controls show,
// the last message raised and the rows the database holds. Data-driven tests pair a _data slot of
// rows with a slot that fetches them. The fake clock is set before a click whenever a stored
// timestamp or description stamp matters, because the desk reads the time from it at the click.
const QString kUser = QStringLiteral("ASHA VERMA");

// One desk on the fixture: database, context and window.
struct Desk : test::ScreenFixture<ComplaintDesk, ComplaintFixture> {
    // The hook sets the session user on the context; the login label already shows it when the
    // desk has just loaded, so it is in place before the desk reads it.
    Desk() : ScreenFixture([](TestContext &t) { t.session.UserName = kUser; }) {}

    // The same path a user takes: the key goes into Text1 and only the press of Command8 (Search
    // User) reads it.
    void search(const QString &key) const
    {
        type("Text1", key);
        click("Command8");
    }
    // Leaving Text6 is what loads the complaint; typing alone does not.
    // twoDesksUpdatingOneComplaintKeepBothBlocks gets the same effect by sending a FocusOut event
    // to the box directly.
    void loadComplaint(const QString &number) const
    {
        type("Text6", number);
        leave("Text6");
    }
    // Counts every row of complain. The fixture starts with two complaints, so submitRefusals
    // expects 2 to show that a refused submission added none.
    int complaintCount() const { return db->scalar(QStringLiteral("select count(*) from complain")).toInt(); }
};

// Controls and the texts they show.
using Fields = QList<QPair<QString, QString>>;

// Builds the title and text pair in the form lastMessage returns, so one comparison checks both
// the title and the text of a message box.
QPair<QString, QString> msg(const char *title, const QString &text) { return qMakePair(QString::fromLatin1(title), text); }

} // namespace

// QtTest runs each private slot as a test, calling its _data slot first when there is one and init
// before every test and data row.
class TestComplaintDesk : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and data row, so the warning check applies to each of them.
    void init() { test::failOnUnexpectedWarnings(); }

    // The opening state before any search: all four lists filled but none selected, UPDATE enabled
    // while CLOSED COMPLAIN is disabled, Label16 showing 5555, and two hint texts in Text19 and
    // Text20.
    void loadFillsListsClockAndStates()
    {
        Desk d;
        QCOMPARE(d.w->windowTitle(), QStringLiteral("Complain"));
        QCOMPARE(d.w->objectName(), QStringLiteral("Form3"));
        QCOMPARE(d.shown("Label13"), QStringLiteral("YOU ARE LOGIN AS ASHA VERMA"));
        QCOMPARE(d.entries("Combo1"), QStringList({"SIGNAL WEAK", "DDOS", "SPEED ISSUE", "SITE  DOWN", "NO INTERNET ACCESS", "ODU PROBLEM",
                                                   "BILLING ISSUE", "DEVICE NOT CONNECTED", "PHONE NOT WORKING"}));
        QCOMPARE(d.entries("Combo2"), QStringList({"SITE DOWN", "WIRE DOWN", "BILLING ISSUE", "VOIP ISSUE", "OTHER"}));
        QCOMPARE(d.entries("Combo6"), QStringList({"YES", "NO"}));
        QCOMPARE(d.entries("Combo4"), QStringList({"DELHI", "PUNJAB"}));
        for (const char *list : {"Combo1", "Combo2", "Combo4", "Combo6"})
            QCOMPARE(d.shown(list), QString());
        QVERIFY(d.get<QPushButton>("Command2")->isEnabled());
        QVERIFY(!d.get<QPushButton>("Command3")->isEnabled());
        QCOMPARE(d.shown("Label16"), QStringLiteral("5555"));
        QCOMPARE(d.shown("Text19"), QStringLiteral("MAC ADDRESS, NAS IP"));
        QCOMPARE(d.shown("Text20"), QStringLiteral("VOIP IP ADDRESS"));

        // The clock: the opening format first, the timer's format from the first tick on.
        QCOMPARE(d.shown("Text11"), QStringLiteral("5-Mar-22 15:07"));
        // Timer1 ticks once a second. After the fake clock moves to 9:05:30 the test waits up to
        // 3000 ms, so up to about three ticks, for Text11 to change from the opening 24-hour form
        // ("15:07") to the timer's form, which drops leading zeros and adds AM/PM ("9:5 AM").
        auto *timer = d.w->findChild<QTimer *>(QStringLiteral("Timer1"));
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        d.t.clock.current = QDateTime(QDate(2022, 3, 5), QTime(9, 5, 30));
        QTRY_COMPARE_WITH_TIMEOUT(d.shown("Text11"), QStringLiteral("5-Mar-22 9:5 AM"), 3000);
    }

    void captionsAreTheDesksOwn()
    {
        Desk d;
        // mismatches lists every control whose shown text differs from the expected one and is
        // empty when all match, so QVERIFY2 prints all the differences at once instead of stopping
        // at the first.
        const QList<QPair<QString, QString>> captions = {
            {"Label1", "User Name"}, {"Label2", "Customer Name"}, {"Label3", "SSA:"}, {"Label4", "Phone"},
            {"Label5", "Complain Desscription"}, {"Label6", "OPEN COMPLAIN"}, {"Label8", "COMPLAIN NUMBER"},
            {"Label9", "CUSTOMER NAME"}, {"Label10", "CATAGORY"}, {"Label11", "PHONE"}, {"Label12", "COMPLAIN DESCRIPTION"},
            {"Label14", "FE:"}, {"Label15", "FE. Mob:"}, {"Label17", "ENGINNER"}, {"Label18", "Address"},
            {"Label19", "ISSUE DATE"}, {"Label20", "CIRCLE"}, {"Label21", "SERVICE"}, {"Label23", "Customer ID"},
            {"Label24", "ENGINEER PHONE"}, {"Label25", "BA"}, {"Label26", "Status"}, {"Label28", "CBA"}, {"Label29", "AP"},
            {"Label30", "PAID"}, {"Label32", "VOICE IP"}, {"Label33", "OLD COMPLAIN DETAILS"},
            {"Command8", "Search User"}, {"Command1", "Submit Complain"}, {"Command2", "UPDATE"},
            {"Command3", "CLOSED COMPLAIN"}, {"Command5", "Update"}, {"Command10", "UPDATE VOIP"}, {"Command4", "OPEN AP"},
            {"Command6", "CLEAR"}, {"Command7", "SHOW OPEN COMPLAIN"}};
        const QString m = d.mismatches(captions);
        QVERIFY2(m.isEmpty(), qPrintable(m));
        // Every line edit from Text1 to Text21 must exist under its own object name, because each
        // test finds and drives the controls by that name.
        for (const char *name : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8", "Text9", "Text10", "Text11",
                                 "Text12", "Text13", "Text14", "Text15", "Text16", "Text17", "Text18", "Text19", "Text20", "Text21"})
            QVERIFY2(d.w->findChild<QLineEdit *>(QLatin1String(name)), name);
        // The browser control must exist as a widget and also be registered with the browsers fake
        // under the same name, since the policy and AP page tests reach it through that fake.
        QVERIFY(d.w->findChild<QWidget *>(QStringLiteral("WebBrowser1")));
        QVERIFY(d.t.browsers.view(QStringLiteral("WebBrowser1")));
    }

    void searchFindsTheCustomerByAnyKey_data()
    {
        // One row per kind of search key: customer id in another letter case, the indicator, the
        // BA in lower case, and the mobile of an active customer. Every row must land on the same
        // customer.
        QTest::addColumn<QString>("key");
        QTest::newRow("id, other case") << "RAVI@FTTH";
        QTest::newRow("indicator") << "01127001001";
        QTest::newRow("BA, other case") << "ba1001";
        QTest::newRow("mobile of an active customer") << ComplaintFixture::raviMobile;
    }
    void searchFindsTheCustomerByAnyKey()
    {
        QFETCH(QString, key);
        Desk d;
        d.search(key);
        // No message may appear for a successful search; on failure the last message is printed to
        // show why.
        QVERIFY2(d.t.messages.shown().isEmpty(), qPrintable(d.t.messages.last()));
        // The customer's record, trimmed but for the service; the engineers of his circle and
        // SSA with the last one proposed; his open complaint, whose address replaces his.
        const QString m = d.mismatches({
            {"Text1", ComplaintFixture::ravi}, {"Text2", "RAVI SHARMA"}, {"Text4", ComplaintFixture::raviMobile},
            {"Combo4", "DELHI"}, {"Combo5", "NORTH DELHI"}, {"Label22", "FTTH "}, {"Text3", "BA1001"},
            {"Label27", "BB_50MBPS"}, {"Text16", "CBA-1"}, {"Text17", "ravi@mail.example"}, {"Combo6", "YES"},
            {"Text18", "ND-OLT-1"}, {"Text19", "CC:2D:E0:0C:11:5A, 10.0.1.1"}, {"Text20", "100.64.1.1"},
            {"Text21", "CC:2D:E0:0C:11:5A"}, {"Text12", "ENG B"}, {"Text13", "9700000002"},
            {"Text6", QString::number(d.fixture.openNumber)}, {"Text7", "RAVI SHARMA"}, {"Text9", ComplaintFixture::raviMobile},
            {"Combo2", "NA"}, {"Label7", "SPEED ISSUE"}, {"Combo3", "ENG A"}, {"Text5", "9700000001"},
            {"Text8", "Flat 2, Civil Lines"}, {"Text14", "3/5/2022 10:59:00 AM"}, {"Text15", ComplaintFixture::ravi},
            {"Label34", "NEW"}});
        QVERIFY2(m.isEmpty(), qPrintable(m));
        // For this customer Text18's background is pure green, whereas
        // inactiveCustomerIsFoundByIdAndSiteDownIsRed expects pure red for a site that is down.
        QCOMPARE(d.get<QLineEdit>("Text18")->palette().color(QPalette::Base), QColor(0, 255, 0));
        // Combo7 lists the engineers of the customer's circle and SSA as stored, so "ENG A " keeps
        // its trailing blank even though the customer fields shown above are trimmed.
        QCOMPARE(d.entries("Combo7"), QStringList({"ENG A ", "ENG B"}));
        // Every complaint of the customer, newest number first.
        QCOMPARE(d.gridColumn(0), QStringList({QString::number(d.fixture.openNumber), QString::number(d.fixture.closedNumber)}));
        // The grid's second column is the issue date, shown in the same M/D/YYYY h:mm:ss AP form
        // as Text14.
        QCOMPARE(d.gridColumn(1).first(), QStringLiteral("3/5/2022 10:59:00 AM"));
        // The open complaint found can be updated and closed from here.
        QVERIFY(d.get<QPushButton>("Command2")->isEnabled());
        // Both lifecycle buttons are enabled because the search found an open complaint.
        QVERIFY(d.get<QPushButton>("Command3")->isEnabled());
    }

    void searchWithoutResultSaysSoAndKeepsTheScreen_data()
    {
        // The rows cover a mobile that belongs only to an inactive customer (a mobile search finds
        // active customers only, although that customer is found by id below), a key full of
        // quotes that matches nobody, and a key of blanks, which asks for input instead of
        // searching.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        QTest::newRow("mobile of an inactive customer") << ComplaintFixture::amitMobile
                                                        << QStringLiteral("NO CUSTOMER FOUND FOR 9811155555");
        // The quoted key is matched as plain text, finds nobody, and appears verbatim in the
        // message.
        QTest::newRow("nobody") << "x' OR '1'='1" << QStringLiteral("NO CUSTOMER FOUND FOR x' OR '1'='1");
        QTest::newRow("empty key") << "  " << QStringLiteral("PLEASE ENTER A CUSTOMER ID, PHONE, BA OR MOBILE NUMBER");
    }
    void searchWithoutResultSaysSoAndKeepsTheScreen()
    {
        QFETCH(QString, key);
        QFETCH(QString, message);
        Desk d;
        // A successful search comes first, so the test can check that a failed one leaves its
        // results in place: the new key stays in Text1 as typed and everything else still shows
        // the earlier customer.
        d.search(ComplaintFixture::ravi);
        d.search(key);
        QCOMPARE(d.lastMessage(), msg("QVT CRM", message));
        QCOMPARE(d.shown("Text1"), key);
        QCOMPARE(d.shown("Text2"), QStringLiteral("RAVI SHARMA"));
        QCOMPARE(d.entries("Combo7"), QStringList({"ENG A ", "ENG B"}));
        QCOMPARE(d.gridColumn(0).size(), 2);
        // The site address of the last search still stands.
        d.click("Command4");
        // OPEN AP still opens the first customer's access point, so the remembered site comes from
        // the last successful search and not from the failed one.
        QCOMPARE(d.t.launcher.urls, QList<QUrl>{QUrl(QStringLiteral("https://10.1.1.1"))});
    }

    void inactiveCustomerIsFoundByIdAndSiteDownIsRed()
    {
        // Found by id although inactive: Label27 shows the suspended plan, Text18 turns pure red,
        // the circle has a single engineer and the customer has no complaints in the grid.
        Desk d;
        d.search(ComplaintFixture::amit);
        QVERIFY(d.t.messages.shown().isEmpty());
        QCOMPARE(d.shown("Text2"), QStringLiteral("AMIT KUMAR"));
        QCOMPARE(d.shown("Label27"), QStringLiteral("Zaru_Susp"));
        QCOMPARE(d.get<QLineEdit>("Text18")->palette().color(QPalette::Base), QColor(255, 0, 0));
        QCOMPARE(d.entries("Combo7"), QStringList({"ENG S"}));
        QVERIFY(d.gridColumn(0).isEmpty());
        // No open complaint: the complaint half keeps what it showed.
        QCOMPARE(d.shown("Text6"), QString());
    }

    void enterInComplaintNumberLoadsTheComplaint()
    {
        Desk d;
        // The window is shown and activated because real key events are sent and the test checks
        // where focus ends up, which needs an active window.
        d.w->show();
        QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
        auto *number = d.get<QLineEdit>("Text6");
        number->setFocus();
        QTest::keyClicks(number, QString::number(d.fixture.closedNumber));
        // Return moves focus out of Text6, and that focus-out loads the closed complaint, just as
        // leaving the box does in loadComplaint.
        QTest::keyClick(number, Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() != number);
        const QString m = d.mismatches({
            {"Text6", QString::number(d.fixture.closedNumber)}, {"Text7", "RAVI SHARMA"}, {"Text9", ComplaintFixture::raviMobile},
            {"Label7", "DDOS@1-Feb-22 9:0 AM Closed by: DESK1"}, {"Label34", "CLOSED"}, {"Combo2", "OTHER"},
            {"Combo3", "ENG A"}, {"Text5", "9700000001"}, {"Text8", "Flat 2, Civil Lines"}, {"Combo4", "DELHI"},
            {"Combo5", "NORTH DELHI"}, {"Text15", ComplaintFixture::ravi}, {"Text14", "2/1/2022 9:00:00 AM"}});
        // Label7 shows the stored description, ending in the close stamp "@<time> Closed by:
        // <user>", and Label34 shows the status.
        QVERIFY2(m.isEmpty(), qPrintable(m));
        // Combo3 is filled with the engineers of the complaint's circle and SSA, while its
        // selection shows the complaint's own engineer.
        QCOMPARE(d.entries("Combo3"), QStringList({"ENG A ", "ENG B"}));
        QCOMPARE(d.gridColumn(0).size(), 2);
        // The complaint is closed: not closed again, but an update reopens it.
        QVERIFY(d.get<QPushButton>("Command2")->isEnabled());
        // A closed complaint disables CLOSED COMPLAIN, while UPDATE stays enabled so it can reopen
        // the complaint.
        QVERIFY(!d.get<QPushButton>("Command3")->isEnabled());

        // Enter in the search box moves to the next box, never onto a button.
        auto *key = d.get<QLineEdit>("Text1");
        key->setFocus();
        QTest::keyClicks(key, ComplaintFixture::neha);
        // Enter here is the keypad key, unlike Return above; focus moves on but must not land on
        // any button.
        QTest::keyClick(key, Qt::Key_Enter);
        QVERIFY(QApplication::focusWidget() != key);
        QVERIFY(!qobject_cast<QAbstractButton *>(QApplication::focusWidget()));
    }

    void loadingAnUnknownNumberKeepsTheComplaintFields_data()
    {
        // The rows are a number with no row, a text that is not a number, and an empty box.
        QTest::addColumn<QString>("number");
        QTest::newRow("no such number") << "99999";
        QTest::newRow("not a number") << "12a";
        QTest::newRow("empty") << "";
    }
    void loadingAnUnknownNumberKeepsTheComplaintFields()
    {
        QFETCH(QString, number);
        Desk d;
        // The open complaint is loaded first, and then a third complaint for the same customer is
        // written straight to the database. A grid of three rows after the failed load therefore
        // proves that the grid was refreshed from Text15 anyway.
        d.loadComplaint(QString::number(d.fixture.openNumber));
        ComplaintFixture::addComplaint(*d.db, ComplaintFixture::ravi, "RAVI", "DDOS", "CLOSED", ComplaintFixture::closedIssued,
                                       ComplaintFixture::openIssued, 1, "DESK1", "OTHER");
        d.loadComplaint(number);
        // An unknown number raises no message and leaves the fields of the earlier complaint as
        // they were.
        QVERIFY(d.t.messages.shown().isEmpty());
        QCOMPARE(d.shown("Text7"), QStringLiteral("RAVI SHARMA"));
        QCOMPARE(d.shown("Label7"), QStringLiteral("SPEED ISSUE"));
        // The grid is refreshed for the customer id in Text15, and the buttons are enabled.
        QCOMPARE(d.gridColumn(0).size(), 3);
        QVERIFY(d.get<QPushButton>("Command2")->isEnabled());
        QVERIFY(d.get<QPushButton>("Command3")->isEnabled());
    }

    void listsCascadeAndProposeEngineers()
    {
        Desk d;
        // Choosing a circle fills Combo5 with its SSAs. Choosing an SSA then proposes its office
        // manager and phone in Text12 and Text13, overwriting the "old" text typed before.
        d.choose("Combo4", QStringLiteral("DELHI"));
        QCOMPARE(d.entries("Combo5"), QStringList({"NORTH DELHI", "SOUTH DELHI"}));
        d.type("Text12", QStringLiteral("old"));
        d.choose("Combo5", QStringLiteral("NORTH DELHI"));
        QCOMPARE(d.shown("Text12"), QStringLiteral("MANAGER ND "));
        QCOMPARE(d.shown("Text13"), QStringLiteral("01120001234"));
        // An SSA without an office empties the proposal.
        d.choose("Combo5", QStringLiteral("SOUTH DELHI"));
        QCOMPARE(d.shown("Text12"), QString());
        QCOMPARE(d.shown("Text13"), QString());

        // After a search, choosing from Combo7 copies that engineer and his phone into Text12 and
        // Text13, and choosing in Combo3 sets only the complaint engineer's phone in Text5.
        d.search(ComplaintFixture::ravi);
        d.choose("Combo7", QStringLiteral("ENG A "));
        QCOMPARE(d.shown("Text12"), QStringLiteral("ENG A "));
        QCOMPARE(d.shown("Text13"), QStringLiteral("9700000001"));
        d.choose("Combo3", QStringLiteral("ENG B"));
        QCOMPARE(d.shown("Text5"), QStringLiteral("9700000002"));
    }

    void submitLogsANewComplaintAndWritesTheContactBack()
    {
        Desk d;
        d.search(ComplaintFixture::neha);
        // Text6 still holds another complaint number; submission ignores it, and afterwards Text6
        // keeps that number while Label16 shows the new one.
        d.type("Text6", QString::number(d.fixture.openNumber)); // a number left from earlier work does not block
        d.choose("Combo1", QStringLiteral("SITE  DOWN"));
        d.type("Text2", QStringLiteral("NEHA O'GUPTA"));
        // The mobile is typed with blanks around it and is stored trimmed as 09815100001; the
        // name's quote and the address's semicolon are stored as typed.
        d.type("Text4", QStringLiteral(" 09815100001 "));
        d.type("Text8", QStringLiteral("House 4; Lawrence Road"));
        d.type("Text20", QStringLiteral("100.64.9.9"));
        // The clock is set to 15:07:42, and the row keeps "3/5/2022 3:07:00 PM", so the stored
        // issue time drops the seconds.
        d.t.clock.current = QDateTime(QDate(2022, 3, 5), QTime(15, 7, 42));
        d.click("Command1");

        // This customer had no complaint before, so the only row with this user id is the new one.
        const QString number = d.db->scalar(QStringLiteral("select ID from complain where [user id]=?"), {ComplaintFixture::neha});
        QVERIFY(!number.isEmpty());
        // The success text runs straight into the number without a space.
        QCOMPARE(d.lastMessage(), msg("ZARU", QStringLiteral("Complain Submitted Successfully with Complain No") + number));
        QCOMPARE(d.shown("Label16"), number);
        QCOMPARE(d.shown("Text6"), QString::number(d.fixture.openNumber));
        // The whole new row in column order. Its status is NEW, pending is 0, circle, SSA,
        // engineer and AP come from the customer's record, ne is the logged-in user, and cat is
        // NA.
        QCOMPARE(d.db->select(QStringLiteral("select * from complain where ID=?"), {number.toInt()}).first(),
                 QStringList({number, "NEHA O'GUPTA", "09815100001", "3/5/2022 3:07:00 PM", "SITE  DOWN", "NEW",
                              "4/4/1990 12:00:00 AM", "AMRITSAR", "ENG P", "9700000009", "0", "House 4; Lawrence Road",
                              ComplaintFixture::neha, "PUNJAB", "ASR-OLT-9", kUser, "NA", "FTTH"}));
        // Submission also writes the name, mobile, address and the VOIP address from Text20 (the
        // OTC column) back to the customer's record.
        QCOMPARE(d.db->select(QStringLiteral("select name, Mobile, Address, OTC from cdata where id=?"), {ComplaintFixture::neha}).first(),
                 QStringList({"NEHA O'GUPTA", "09815100001", "House 4; Lawrence Road", "100.64.9.9"}));
    }

    void submitRefusals_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        const QString fill = QStringLiteral("PLEASE FILL ALL THE DATA");
        // Each required control is emptied in turn and expects the generic fill message; addRow
        // names the row after the control.
        for (const char *field : {"Text1", "Text2", "Text4", "Combo1", "Text12", "Text13", "Combo4", "Combo5"})
            QTest::addRow("%s empty", field) << ComplaintFixture::neha << QString::fromLatin1(field) << QString() << fill;
        const QString digits = QStringLiteral("PLEASE ENTER THE MOBILE NUMBER IN DIGITS ONLY");
        // A mobile must be digits only, so a letter O in place of a zero, a text with a comma and
        // quotes, and blanks alone are each refused with the digits message.
        QTest::newRow("mobile with letters") << ComplaintFixture::neha << "Text4" << "98151O0000" << digits;
        QTest::newRow("mobile with a statement") << ComplaintFixture::neha << "Text4" << "1,Address='x'" << digits;
        QTest::newRow("mobile of blanks") << ComplaintFixture::neha << "Text4" << "   " << digits;
        // Here no field is emptied; the customer already has an open complaint, and the message is
        // compared as given, including its leading blank.
        QTest::newRow("open complaint") << ComplaintFixture::ravi << "" << "" << QStringLiteral(" HAS ALREADY AN OPEN COMPLAIN");
    }
    void submitRefusals()
    {
        QFETCH(QString, customer);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        Desk d;
        d.search(customer);
        // A category is chosen so that the field under test is the only thing missing.
        d.choose("Combo1", QStringLiteral("DDOS"));
        if (!field.isEmpty())
            d.type(field.toLatin1().constData(), value);
        // The customer table is taken before the click so that the test can show a refused
        // submission writes nothing back.
        const auto before = d.db->select(QStringLiteral("select * from cdata order by id"));
        d.click("Command1");
        QCOMPARE(d.lastMessage(), msg("ZARU", message));
        QCOMPARE(d.complaintCount(), 2);
        QCOMPARE(d.db->select(QStringLiteral("select * from cdata order by id")), before);
        // Label16 keeps its opening 5555 because no number was issued.
        QCOMPARE(d.shown("Label16"), QStringLiteral("5555"));
    }

    void submitWithAnOpenComplaintShowsIt()
    {
        Desk d;
        // Only Text1 is typed and no search is made; the refusal itself fills the complaint half
        // with the open complaint.
        d.type("Text1", ComplaintFixture::ravi);
        d.click("Command1");
        QCOMPARE(d.lastMessage(), msg("ZARU", QStringLiteral(" HAS ALREADY AN OPEN COMPLAIN")));
        QCOMPARE(d.shown("Text6"), QString::number(d.fixture.openNumber));
        QCOMPARE(d.shown("Label7"), QStringLiteral("SPEED ISSUE"));
        QCOMPARE(d.shown("Combo2"), QStringLiteral("NEW")); // the status, as the submission shows it
        QCOMPARE(d.shown("Text14"), QStringLiteral("3/5/2022 10:59:00 AM"));
    }

    // One complaint, stored with blanks around its texts, as each event shows it: the search
    // and the refused submission show the customer's open complaint as stored (its description
    // trimmed), the submission with the status in the category's place and without customer id
    // and status; loading it by number trims its texts, keeps the number typed and shows its
    // circle and SSA.
    void theComplaintHalfShowsAComplaintAsEachEventDoes_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<Fields>("expected");
        // Values that the search and the refused submission both show exactly as stored, blanks
        // included.
        const Fields asStored = {{"Text7", " AMIT KUMAR "}, {"Text9", " 9811155555 "}, {"Label7", "SITE  DOWN"},
                                 {"Combo3", " ENG S "}, {"Text5", " 9700000003 "}, {"Text8", " 88 Saket "},
                                 {"Text14", "3/5/2022 10:59:00 AM"}};
        QTest::newRow("search") << "search"
                                << asStored + Fields{{"Text6", "NUMBER"}, {"Combo2", " SITE DOWN "}, {"Text15", ComplaintFixture::amit},
                                                     {"Label34", "OPEN "}, {"Combo4", "DELHI"}, {"Combo5", "SOUTH DELHI"}};
        QTest::newRow("submission refused") << "submit"
                                            << asStored + Fields{{"Text6", "NUMBER"}, {"Combo2", "OPEN "}, {"Text15", ""},
                                                                 {"Label34", ""}, {"Combo4", ""}, {"Combo5", ""}};
        // A load by number keeps the blanks typed around the number in Text6, trims the other
        // texts, and shows circle and SSA untrimmed, with blanks where they are stored.
        QTest::newRow("loaded by number")
            << "load"
            << Fields{{"Text6", " NUMBER "}, {"Text7", "AMIT KUMAR"}, {"Text9", "9811155555"}, {"Label7", "SITE  DOWN"},
                      {"Combo3", "ENG S"}, {"Text5", "9700000003"}, {"Text8", "88 Saket"}, {"Text14", "3/5/2022 10:59:00 AM"},
                      {"Combo2", "SITE DOWN"}, {"Text15", ComplaintFixture::amit}, {"Label34", "OPEN "}, {"Combo4", " DELHI"},
                      {"Combo5", "SOUTH DELHI "}};
    }
    void theComplaintHalfShowsAComplaintAsEachEventDoes()
    {
        QFETCH(QString, event);
        QFETCH(Fields, expected);
        Desk d;
        // The column list and the single value row line up one to one; the complaint belongs to
        // the inactive customer and its texts carry blanks on purpose.
        d.db->insertRows(QStringLiteral("complain"),
                         {"name", "mobile", "issue date", "description", "status", "close date", "ssa", "fe", "fe mob", "pending",
                          "address", "user id", "circle", "ap", "ne", "cat", "srv"},
                         {{" AMIT KUMAR ", " 9811155555 ", ComplaintFixture::openIssued, " SITE  DOWN ", "OPEN ",
                           data::complaintNotClosedDate(), "SOUTH DELHI ", " ENG S ", " 9700000003 ", 0, " 88 Saket ",
                           ComplaintFixture::amit, " DELHI", "SD-AF-2", "DESK1", " SITE DOWN ", "AF"}});
        // The greatest ID is the row just inserted.
        const QString number = d.db->scalar(QStringLiteral("select max(ID) from complain"));
        if (event == QLatin1String("search")) {
            d.search(ComplaintFixture::amit);
        } else if (event == QLatin1String("submit")) {
            d.type("Text1", ComplaintFixture::amit);
            d.click("Command1");
            QCOMPARE(d.lastMessage(), msg("ZARU", QStringLiteral(" HAS ALREADY AN OPEN COMPLAIN")));
        } else {
            // The number is typed with a blank on each side, which Text6 is expected to keep.
            d.loadComplaint(u' ' + number + u' ');
        }
        for (auto &[name, text] : expected)
            text.replace(QStringLiteral("NUMBER"), number);
        const QString m = d.mismatches(expected);
        QVERIFY2(m.isEmpty(), qPrintable(m));
    }

    void updatesAndCloseBuildTheDescription()
    {
        Desk d;
        // With a hook host set, closing a complaint notifies through the HTTP fake.
        d.t.settings.set(keys::HookHost, QStringLiteral("hook.example"));
        const QString number = QString::number(d.fixture.openNumber);
        d.loadComplaint(number);

        d.t.clock.current = QDateTime(QDate(2022, 3, 5), QTime(11, 1, 30));
        d.type("Text10", QStringLiteral("line fixed"));
        d.choose("Combo2", QStringLiteral("SITE DOWN"));
        d.click("Command2");
        // The first update moves the status from NEW to OPEN and takes the category from Combo2;
        // pending is 1 because the 11:00 boundary lies between the 10:59 issue time and 11:01:30.
        QCOMPARE(d.lastMessage(), msg("QVT CRM", QStringLiteral("COMPLAINT UPDATED")));
        QCOMPARE(d.db->select(QStringLiteral("select status, pending, cat from complain where ID=?"), {number.toInt()}).first(),
                 QStringList({"OPEN", "1", "SITE DOWN"}));
        // The desk shows the stored state: the status, and no remark to be added twice.
        QCOMPARE(d.shown("Label34"), QStringLiteral("OPEN"));
        // After an update the desk shows the stored status and empties Text10, so pressing UPDATE
        // again cannot append the same remark twice.
        QCOMPARE(d.shown("Text10"), QString());

        // The second update runs under a different session user at 15:07, and its stamp credits
        // whoever is logged in at the moment of the click.
        d.t.session.UserName = QStringLiteral("RAVI KUMAR");
        d.t.clock.current = QDateTime(QDate(2022, 3, 5), QTime(15, 7));
        d.type("Text10", QStringLiteral("ok now"));
        d.click("Command2");

        d.t.session.UserName = kUser;
        // The close at 16:30:59 stamps the close time without seconds, stores it as the close
        // date, credits the closing user in ne and takes the category from Combo2.
        d.t.clock.current = QDateTime(QDate(2022, 3, 5), QTime(16, 30, 59));
        d.choose("Combo2", QStringLiteral("OTHER"));
        d.click("Command3");
        QCOMPARE(d.lastMessage(), msg("QVT", QStringLiteral("CLOSED SUCCESSFULLY")));

        // Each update appends "@<d-MMM-yy h:m AP> Update by: <user>@Update: <remark>" and the
        // close appends "@<time> Closed by: <user>"; the original description stays at the front.
        const QString description = QStringLiteral(
            "SPEED ISSUE@5-Mar-22 11:1 AM Update by: ASHA VERMA@Update: line fixed@5-Mar-22 3:7 PM Update by: RAVI KUMAR"
            "@Update: ok now@5-Mar-22 4:30 PM Closed by: ASHA VERMA");
        // Pending 6 counts the hour boundaries from 11:00 to 16:00 crossed since the 10:59 issue
        // time.
        QCOMPARE(d.db->select(QStringLiteral("select description, status, [close date], pending, ne, cat from complain where ID=?"),
                              {number.toInt()})
                     .first(),
                 QStringList({description, "CLOSED", "3/5/2022 4:30:00 PM", "6", kUser, "OTHER"}));
        QCOMPARE(d.shown("Label7"), description);
        QCOMPARE(d.shown("Label34"), QStringLiteral("CLOSED"));
        // The complaint-closed hook for the complaint's mobile, started and not waited for.
        QCOMPARE(d.t.http.detached.size(), 1);
        // The hook address carries the complaint's mobile and number. It is started detached,
        // once, by the close only; the two updates send nothing.
        QCOMPARE(d.t.http.detached.first().url,
                 QUrl(QStringLiteral("http://hook.example/waba_complaint_closed.php?mobile=9811122233&cn=") + number));
        // Once the complaint is closed, both buttons are disabled.
        QVERIFY(!d.get<QPushButton>("Command2")->isEnabled());
        QVERIFY(!d.get<QPushButton>("Command3")->isEnabled());
        QCOMPARE(d.t.messages.errors(), 0);
    }

    // UPDATE reopens a closed complaint: it becomes OPEN with the remark appended and keeps its
    // close date; being open again, it can be closed again.
    void anUpdateReopensAClosedComplaint()
    {
        Desk d;
        const int number = d.fixture.closedNumber;
        // The close date is read before the update so the test can show that reopening leaves it
        // unchanged.
        const QString closeDate = d.db->scalar(QStringLiteral("select [close date] from complain where ID=?"), {number});
        d.loadComplaint(QString::number(number));
        QVERIFY(d.get<QPushButton>("Command2")->isEnabled());
        QVERIFY(!d.get<QPushButton>("Command3")->isEnabled());

        d.type("Text10", QStringLiteral("no speed again"));
        d.choose("Combo2", QStringLiteral("SITE DOWN"));
        d.click("Command2");
        QCOMPARE(d.lastMessage(), msg("QVT CRM", QStringLiteral("COMPLAINT UPDATED")));
        // The update block is appended after the stored close stamp.
        const QString description =
            QStringLiteral("DDOS@1-Feb-22 9:0 AM Closed by: DESK1@5-Mar-22 3:7 PM Update by: ASHA VERMA@Update: no speed again");
        // Reopening sets the status to OPEN and takes the new category, but leaves ne with the
        // earlier closer.
        QCOMPARE(d.db->select(QStringLiteral("select status, description, [close date], ne, cat from complain where ID=?"), {number})
                     .first(),
                 QStringList({"OPEN", description, closeDate, "DESK1", "SITE DOWN"}));
        QCOMPARE(d.shown("Label34"), QStringLiteral("OPEN"));
        QCOMPARE(d.shown("Label7"), description);
        QVERIFY(d.get<QPushButton>("Command2")->isEnabled());
        QVERIFY(d.get<QPushButton>("Command3")->isEnabled());
    }

    // A complaint whose mobile is the number 0 (a customer without one) is closed without a
    // notification: there is nobody to send it to.
    void aComplaintOfNoMobileIsClosedWithoutNotification_data()
    {
        // A mobile of 0, 0 with a leading blank, or nothing at all counts as no mobile.
        QTest::addColumn<QString>("mobile");
        QTest::newRow("0") << "0";
        QTest::newRow("blank and 0") << " 0";
        QTest::newRow("empty") << "";
    }
    void aComplaintOfNoMobileIsClosedWithoutNotification()
    {
        QFETCH(QString, mobile);
        Desk d;
        d.t.settings.set(keys::HookHost, QStringLiteral("hook.example"));
        // The mobile is changed straight in the database before the complaint is loaded, so the
        // desk reads the value under test.
        d.db->open().exec(QStringLiteral("update complain set mobile=? where ID=?"), {mobile, d.fixture.openNumber});
        d.loadComplaint(QString::number(d.fixture.openNumber));
        d.click("Command3");
        // The success message is the only message, the close is stored, and no hook request is
        // started.
        QCOMPARE(d.t.messages.texts(), QStringList{QStringLiteral("CLOSED SUCCESSFULLY")});
        QCOMPARE(d.db->scalar(QStringLiteral("select status from complain where ID=?"), {d.fixture.openNumber}), QStringLiteral("CLOSED"));
        QVERIFY(d.t.http.detached.isEmpty());
    }

    void closeReportsSuccessWhenTheHookCannotBeReached()
    {
        // Without a hook host the close still succeeds and reports only success; the window is
        // shown so that the final focus on Text3 can be checked.
        Desk d; // no hook host configured
        d.w->show();
        QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
        d.loadComplaint(QString::number(d.fixture.openNumber));
        d.click("Command3");
        QCOMPARE(d.t.messages.texts(), QStringList{QStringLiteral("CLOSED SUCCESSFULLY")});
        QCOMPARE(d.db->scalar(QStringLiteral("select status from complain where ID=?"), {d.fixture.openNumber}), QStringLiteral("CLOSED"));
        QVERIFY(d.t.http.detached.isEmpty());
        QCOMPARE(QApplication::focusWidget(), d.get<QWidget>("Text3"));
    }

    // A closed complaint is not closed again: the desk does not offer CLOSED COMPLAIN for it,
    // and the statement leaves it alone when a second press comes all the same (another desk,
    // an old screen), so the close date and the closing credit stay the first closer's.
    void closedComplaintIsNotClosedAgain()
    {
        Desk d;
        const QString number = QString::number(d.fixture.closedNumber);
        d.loadComplaint(number);
        QCOMPARE(d.shown("Label34"), QStringLiteral("CLOSED"));
        QVERIFY(d.get<QPushButton>("Command2")->isEnabled());
        QVERIFY(!d.get<QPushButton>("Command3")->isEnabled());

        const auto before = d.db->select(QStringLiteral("select * from complain order by ID"));
        // The button is forced on to send the second press the desk would not offer; the close
        // statement must still refuse it.
        d.get<QPushButton>("Command3")->setEnabled(true);
        d.click("Command3");
        QCOMPARE(d.lastMessage(), msg("QVT", QStringLiteral("COMPLAIN NUMBER ") + number + QStringLiteral(" IS ALREADY CLOSED")));
        // The whole complain table is unchanged, so the first closer's close date and credit stay.
        QCOMPARE(d.db->select(QStringLiteral("select * from complain order by ID")), before);
        QVERIFY(d.t.http.detached.isEmpty());
        QVERIFY(!d.get<QPushButton>("Command3")->isEnabled());

        // A customer found with an open complaint can have it closed from the search.
        d.search(ComplaintFixture::ravi);
        // Searching the customer with an open complaint loads it and enables both buttons again.
        QCOMPARE(d.shown("Text6"), QString::number(d.fixture.openNumber));
        QVERIFY(d.get<QPushButton>("Command2")->isEnabled());
        QVERIFY(d.get<QPushButton>("Command3")->isEnabled());
    }

    void lifecycleRefusals_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // An update without a remark is refused before the number is checked; refusals come with
        // either the short or the long title, as each row gives.
        QTest::newRow("update without remark") << "Command2" << "open" << "" << kUser << "QVT" << "PLEASE FILL UPDATE";
        QTest::newRow("update of no such number") << "Command2" << "4711" << "x" << kUser << "QVT CRM" << "COMPLAIN NUMBER 4711 DOES NOT EXIST";
        QTest::newRow("update without number") << "Command2" << "" << "x" << kUser << "QVT CRM" << "PLEASE ENTER THE COMPLAIN NUMBER";
        QTest::newRow("close of no such number") << "Command3" << "4711" << "" << kUser << "QVT" << "COMPLAIN NUMBER 4711 DOES NOT EXIST";
        // A number given as text is reported as a complaint number that does not exist, quoted
        // verbatim.
        QTest::newRow("close of a text") << "Command3" << "1 or 1=1" << "" << kUser << "QVT" << "COMPLAIN NUMBER 1 or 1=1 DOES NOT EXIST";
        // The session user is emptied before the click, and the close is refused.
        QTest::newRow("close without user") << "Command3" << "open" << "" << "" << "QVT"
                                             << "YOU ARE NOT LOGIN PLEASE CLOSE WINDO AND LOGIN AGAIN";
    }
    void lifecycleRefusals()
    {
        QFETCH(QString, button);
        QFETCH(QString, number);
        QFETCH(QString, remark);
        QFETCH(QString, user);
        QFETCH(QString, title);
        QFETCH(QString, message);
        Desk d;
        // The open complaint is loaded first so the test can check that a refusal leaves Label7
        // and both buttons as the load set them.
        d.loadComplaint(QString::number(d.fixture.openNumber));
        d.t.session.UserName = user;
        d.type("Text6", number == QLatin1String("open") ? QString::number(d.fixture.openNumber) : number);
        d.type("Text10", remark);
        const auto before = d.db->select(QStringLiteral("select * from complain order by ID"));
        d.click(button.toLatin1().constData());
        // Exactly one message per refusal.
        QCOMPARE(d.t.messages.shown().size(), 1);
        QCOMPARE(d.lastMessage(), qMakePair(title, message));
        QCOMPARE(d.db->select(QStringLiteral("select * from complain order by ID")), before);
        QCOMPARE(d.shown("Label7"), QStringLiteral("SPEED ISSUE"));
        QVERIFY(d.get<QPushButton>("Command2")->isEnabled());
        QVERIFY(d.get<QPushButton>("Command3")->isEnabled());
        QVERIFY(d.t.http.detached.isEmpty());
    }

    void wireDownMarksTheOpenOutageRecordEvenWithoutRemark_data()
    {
        QTest::addColumn<QString>("remark");
        QTest::newRow("with remark") << "cable cut";
        QTest::newRow("without remark") << "";
    }
    // Choosing WIRE DOWN and pressing UPDATE leaves a WIRE DOWN row with FS OPEN in offline_user
    // beside the fixture's closed OLD row, even when the update itself is refused for lacking a
    // remark, as the complaint's status staying NEW shows.
    void wireDownMarksTheOpenOutageRecordEvenWithoutRemark()
    {
        QFETCH(QString, remark);
        Desk d;
        d.loadComplaint(QString::number(d.fixture.openNumber));
        d.choose("Combo2", QStringLiteral("WIRE DOWN"));
        d.type("Text10", remark);
        d.click("Command2");
        QCOMPARE(d.db->select(QStringLiteral("select LDR, FS from offline_user order by FS desc")),
                 QList<QStringList>({{"WIRE DOWN", "OPEN"}, {"OLD", "CLOSED"}}));
        QCOMPARE(d.db->scalar(QStringLiteral("select status from complain where ID=?"), {d.fixture.openNumber}),
                 remark.isEmpty() ? QStringLiteral("NEW") : QStringLiteral("OPEN"));
    }

    void pendingHoursCountClockHourBoundaries_data()
    {
        // Pending counts clock-hour boundaries crossed, not elapsed hours: 10:59 to 11:01 is 1,
        // 10:01 to 10:59:59 is 0, 23:50 to 0:10 the next day is 1, 8:30 to 9:00 three days later
        // is 72+1 = 73, and a 14:00 issue time seen at 12:59 gives 12−14 = −2.
        QTest::addColumn<QDateTime>("issued");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("pending");
        const QDate day(2022, 3, 5);
        QTest::newRow("10:59 to 11:01") << QDateTime(day, QTime(10, 59)) << QDateTime(day, QTime(11, 1)) << "1";
        QTest::newRow("10:01 to 10:59") << QDateTime(day, QTime(10, 1)) << QDateTime(day, QTime(10, 59, 59)) << "0";
        QTest::newRow("across midnight") << QDateTime(day, QTime(23, 50)) << QDateTime(day.addDays(1), QTime(0, 10)) << "1";
        QTest::newRow("three days") << QDateTime(day, QTime(8, 30)) << QDateTime(day.addDays(3), QTime(9, 0)) << "73";
        QTest::newRow("issued in the future") << QDateTime(day, QTime(14, 0)) << QDateTime(day, QTime(12, 59)) << "-2";
    }
    void pendingHoursCountClockHourBoundaries()
    {
        QFETCH(QDateTime, issued);
        QFETCH(QDateTime, now);
        QFETCH(QString, pending);
        // UPDATE and CLOSED COMPLAIN must both count pending the same way; each button gets a
        // fresh desk and a fresh complaint.
        for (const char *button : {"Command2", "Command3"}) {
            Desk d;
            // The complaint is added with pending 0 and not closed, so the stored pending after
            // the click comes only from the count.
            const int number = ComplaintFixture::addComplaint(*d.db, ComplaintFixture::neha, "NEHA", "DDOS", "NEW", issued,
                                                              data::complaintNotClosedDate(), 0, "DESK1", "NA");
            d.loadComplaint(QString::number(number));
            d.type("Text10", QStringLiteral("checked"));
            d.t.clock.current = now;
            d.click(button);
            QCOMPARE(d.db->scalar(QStringLiteral("select pending from complain where ID=?"), {number}), pending);
        }
    }

    void twoDesksUpdatingOneComplaintKeepBothBlocks()
    {
        Desk a;
        // A second context on the same database with another user; desk B is built directly on it,
        // outside the Desk helper.
        TestContext tb(*a.db);
        tb.session.UserName = QStringLiteral("RAVI KUMAR");
        ComplaintDesk deskB(tb.ctx);
        auto *b = &deskB;
        const QString number = QString::number(a.fixture.openNumber);
        a.loadComplaint(number);
        // setText does not load the complaint; the FocusOut event that follows does.
        b->findChild<QLineEdit *>("Text6")->setText(number);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(b->findChild<QLineEdit *>("Text6"), &out);

        a.type("Text10", QStringLiteral("from A"));
        a.click("Command2");
        b->findChild<QLineEdit *>("Text10")->setText(QStringLiteral("from B"));
        // B loaded the complaint before A's update, yet its update lands after A's block: the
        // stored description holds both, so the update appends to what is stored and does not
        // write back B's older view.
        b->findChild<QPushButton *>("Command2")->click();

        const QString expected = QStringLiteral("SPEED ISSUE@5-Mar-22 3:7 PM Update by: ASHA VERMA@Update: from A"
                                                "@5-Mar-22 3:7 PM Update by: RAVI KUMAR@Update: from B");
        QCOMPARE(a.db->scalar(QStringLiteral("select description from complain where ID=?"), {a.fixture.openNumber}), expected);
        QCOMPARE(b->findChild<QLabel *>("Label7")->text(), expected);
    }

    void customerUpdateWritesTheDesksFields()
    {
        Desk d;
        d.search(ComplaintFixture::ravi);
        // Command5 writes the name, the mobile without its leading blank, the address, CBA, an
        // emptied EMAIL, the AP typed in Text18 and PAID from Combo6; the quote and the leading
        // "--" are stored as typed.
        d.type("Text2", QStringLiteral("RAVI O'SHARMA"));
        d.type("Text4", QStringLiteral(" 09811122200"));
        d.type("Text8", QStringLiteral("-- new address"));
        d.type("Text16", QStringLiteral("CBA-9"));
        d.type("Text17", QStringLiteral(""));
        d.type("Text18", QStringLiteral("ND-OLT-2"));
        d.choose("Combo6", QStringLiteral("NO"));
        d.click("Command5");
        QCOMPARE(d.lastMessage(), msg("ZARU", QStringLiteral("DATA UPDATED")));
        QCOMPARE(d.db->select(QStringLiteral("select AP, name, Mobile, Address, CBA, EMAIL, PAID from cdata where id=?"), {ComplaintFixture::ravi}).first(),
                 QStringList({"ND-OLT-2", "RAVI O'SHARMA", "09811122200", "-- new address", "CBA-9", "", "NO"}));
    }

    void customerUpdateRefusals_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("message");
        // A mobile with a space or an empty mobile is refused, and so is a customer id with no
        // row; the customer table stays unchanged in every case.
        QTest::newRow("mobile not a number") << ComplaintFixture::ravi << "98111 22233" << "PLEASE ENTER THE MOBILE NUMBER IN DIGITS ONLY";
        QTest::newRow("empty mobile") << ComplaintFixture::ravi << "" << "PLEASE ENTER THE MOBILE NUMBER IN DIGITS ONLY";
        QTest::newRow("no such customer") << "nobody@ftth" << "9811100000" << "CUSTOMER ID nobody@ftth DOES NOT EXIST";
    }
    void customerUpdateRefusals()
    {
        QFETCH(QString, customer);
        QFETCH(QString, mobile);
        QFETCH(QString, message);
        Desk d;
        d.search(ComplaintFixture::ravi);
        d.type("Text1", customer);
        d.type("Text4", mobile);
        const auto before = d.db->select(QStringLiteral("select * from cdata order by id"));
        d.click("Command5");
        QCOMPARE(d.lastMessage(), msg("ZARU", message));
        QCOMPARE(d.db->select(QStringLiteral("select * from cdata order by id")), before);
    }

    void voipAddressGoesOnlyToOneCustomer_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("otcAfter"); // of the customer
        QTest::addColumn<int>("holders");      // customers holding the address afterwards
        // OTC holds the VOIP address. A free address is stored, and an address held by another
        // customer is refused with the holder's id.
        QTest::newRow("free address") << ComplaintFixture::neha << "100.64.7.7" << "ZARU" << "DATA UPDATED" << "100.64.7.7" << 1;
        QTest::newRow("held by another") << ComplaintFixture::neha << "100.64.1.2" << "QVT CRM"
                                         << "IP ALREADY IN USE FOR USER amit_af01" << "" << 1;
        // An address already held by the same customer is refused too, naming that customer.
        QTest::newRow("held by the same customer") << ComplaintFixture::ravi << "100.64.1.1" << "QVT CRM"
                                                   << "IP ALREADY IN USE FOR USER ravi@ftth" << "100.64.1.1" << 1;
        // An empty address is refused while another customer's OTC is empty, naming that customer,
        // so an empty value is treated as held.
        QTest::newRow("empty, while neha's is empty") << ComplaintFixture::amit << "" << "QVT CRM"
                                                      << "IP ALREADY IN USE FOR USER neha.gupta" << "100.64.1.2" << 1;
        // An unknown customer is refused, and no row ends up holding the address.
        QTest::newRow("no such customer") << "nobody" << "100.64.7.8" << "ZARU" << "CUSTOMER ID nobody DOES NOT EXIST" << "" << 0;
    }
    void voipAddressGoesOnlyToOneCustomer()
    {
        QFETCH(QString, customer);
        QFETCH(QString, address);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, otcAfter);
        QFETCH(int, holders);
        Desk d;
        // The customer id is typed with blanks around it and still finds the customer.
        d.type("Text1", QStringLiteral(" ") + customer + QStringLiteral(" "));
        d.type("Text20", address);
        d.click("Command10");
        QCOMPARE(d.lastMessage(), qMakePair(title, message));
        QCOMPARE(d.db->scalar(QStringLiteral("select OTC from cdata where id=?"), {customer}), otcAfter);
        QCOMPARE(d.db->scalar(QStringLiteral("select count(*) from cdata where OTC=?"), {address}).toInt(), holders);
    }

    void openAccessPoint()
    {
        Desk d;
        // The setting names the program that is launched for sites that are not FTTH.
        d.t.settings.set(keys::RouterToolCommand, QStringLiteral("/opt/winbox/winbox"));
        d.click("Command4");
        // Without a search there is no site, and the desk says the AP is not in the CRM.
        QCOMPARE(d.lastMessage(), msg("QVT", QStringLiteral("AP NOT UPDATED IN CRM")));

        // Not FTTH: the router tool with its argument list, never a shell.
        d.search(ComplaintFixture::amit);
        d.click("Command4");
        QCOMPARE(d.t.launcher.programs.size(), 1);
        QCOMPARE(d.t.launcher.programs.first().first, QStringLiteral("/opt/winbox/winbox"));
        // The program gets its arguments as a list taken from the customer's record, with the site
        // address first.
        QCOMPARE(d.t.launcher.programs.first().second, QStringList({"10.2.2.1", "admin", "58207731946"}));

        // FTTH: the access point in the default browser.
        d.search(ComplaintFixture::ravi);
        d.click("Command4");
        QCOMPARE(d.t.launcher.urls, QList<QUrl>{QUrl(QStringLiteral("https://10.1.1.1"))});

        // A tool that does not start says so.
        d.search(ComplaintFixture::amit);
        d.t.launcher.failPrograms = true;
        d.t.messages.clear();
        d.click("Command4");
        // When the launcher fake refuses to start the tool, the desk raises one error message.
        QCOMPARE(d.t.messages.errors(), 1);

        // A customer whose site is unknown: nothing to open.
        d.search(ComplaintFixture::neha);
        d.click("Command4");
        // A customer without a site gets the same message as before any search.
        QCOMPARE(d.lastMessage(), msg("QVT", QStringLiteral("AP NOT UPDATED IN CRM")));
    }

    void policyPageAddressesEncodeTheirValues_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("nasIp");
        QTest::addColumn<QString>("url");
        // Values are percent-encoded as query values: '/' becomes %2F, while '@' is left as it is.
        QTest::newRow("plain") << "10.0.0.5" << "policy.php" << "ravi@ftth" << "ims.delhi/3101"
                               << "http://10.0.0.5/policy.php?bb=ravi@ftth&ip=ims.delhi%2F3101";
        // '&', '=', blank, '#' and '?' become %26, %3D, %20, %23 and %3F, so they cannot end the
        // bb or ip value early.
        QTest::newRow("values that would cut the query") << "policy.example" << "ap.php" << "a&b=c #1" << "x?y"
                                                         << "http://policy.example/ap.php?bb=a%26b%3Dc%20%231&ip=x%3Fy";
        QTest::newRow("host with scheme and port") << "https://policy.example:8443/" << "ap.php" << "" << ""
                                                   << "https://policy.example:8443/ap.php?bb=&ip=";
    }
    void policyPageAddressesEncodeTheirValues()
    {
        QFETCH(QString, host);
        QFETCH(QString, page);
        QFETCH(QString, id);
        QFETCH(QString, nasIp);
        QFETCH(QString, url);
        QCOMPARE(ComplaintDesk::policyPageUrl(host, page, id, nasIp).toString(QUrl::FullyEncoded), url);
    }

    void statusShowsThePolicyPage()
    {
        Desk d;
        d.t.settings.set(keys::PolicyHost, QStringLiteral("policy.example"));
        auto *view = d.t.browsers.view(QStringLiteral("WebBrowser1"));
        d.search(ComplaintFixture::ravi);
        // Clicking Label26 loads the policy page of the found customer into WebBrowser1, once,
        // with no message.
        emit d.get<ui::ClickableLabel>("Label26")->clicked();
        QCOMPARE(view->loaded.size(), 1);
        QCOMPARE(view->loaded.first().toString(QUrl::FullyEncoded), QStringLiteral("http://policy.example/policy.php?bb=ravi@ftth&ip=ims.delhi%2F3101"));
        QVERIFY(d.t.messages.shown().isEmpty());
        // A customer id without a row asks with the last customer's values.
        d.type("Text1", QStringLiteral("nobody"));
        emit d.get<ui::ClickableLabel>("Label26")->clicked();
        QCOMPARE(view->loaded.last(), view->loaded.first());
        // A page that does not come in time says so.
        view->failLoads = true;
        emit d.get<ui::ClickableLabel>("Label26")->clicked();
        QCOMPARE(d.t.messages.errors(), 1);
    }

    void aPageWaitCannotBeStartedTwiceNorTheDeskClosedUnderIt()
    {
        Desk d;
        d.t.settings.set(keys::PolicyHost, QStringLiteral("policy.example"));
        auto *view = d.t.browsers.view(QStringLiteral("WebBrowser1"));
        // The AP page's body is set so that the one real wait succeeds.
        view->bodies = {QStringLiteral("AP-17")};
        bool closed = true;
        bool waited = false;
        // Runs while the desk waits for a page. std::exchange makes only the first call act, so
        // nested waits do not recurse; that call clicks both labels again and tries to close the
        // desk.
        view->onWait = [&] {
            if (std::exchange(waited, true))
                return;
            emit d.get<ui::ClickableLabel>("Label26")->clicked(); // a second click while waiting
            emit d.get<ui::ClickableLabel>("Label29")->clicked();
            closed = d.w->close();
        };
        d.search(ComplaintFixture::ravi);
        emit d.get<ui::ClickableLabel>("Label29")->clicked();
        // The extra clicks start no second load, the close is refused during the wait, and only
        // the success message of the first wait is shown.
        QCOMPARE(view->loaded.size(), 1);
        QVERIFY(!closed);
        QCOMPARE(d.lastMessage(), msg("KESTREL KOVA", QStringLiteral("AP UPDATED")));
        QCOMPARE(d.t.messages.shown().size(), 1);
        // Once the wait is over the desk closes as usual.
        QVERIFY(d.w->close());
    }

    void policyHostDefaultsToTheDatabaseServer()
    {
        // No PolicyHost is set, so the desk falls back to the database's server host; SQLite has
        // none, so an error names the Policy/Host setting and nothing is loaded.
        Desk d; // SQLite: the database has no server host
        d.search(ComplaintFixture::ravi);
        emit d.get<ui::ClickableLabel>("Label26")->clicked();
        QCOMPARE(d.t.messages.errors(), 1);
        QVERIFY(d.t.messages.last().contains(QStringLiteral("Policy/Host")));
        QVERIFY(d.t.browsers.view(QStringLiteral("WebBrowser1"))->loaded.isEmpty());
    }

    void apLabelStoresTheAccessPoint_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("failLoad");
        QTest::addColumn<QString>("text18");
        QTest::addColumn<QString>("apAfter");
        QTest::addColumn<QString>("message");
        // A page body with text around it is trimmed, stored as the customer's AP and shown in
        // Text18.
        QTest::newRow("connected") << "  AP-17 O'NEIL\n" << false << "AP-17 O'NEIL" << "AP-17 O'NEIL" << "KESTREL KOVA|AP UPDATED";
        // A blank body means not connected: Text18 is emptied, the stored AP is kept, and OFFLINE
        // is shown without an icon.
        QTest::newRow("not connected") << "  " << false << "" << "ND-OLT-1" << "QVT CRM|OFFLINE";
        // A failed load keeps both Text18 and the stored AP and reports the timeout text.
        QTest::newRow("page did not load") << "AP-STALE" << true << "ND-OLT-1" << "ND-OLT-1" << "QVT CRM|The page did not load in time.";
    }
    void apLabelStoresTheAccessPoint()
    {
        QFETCH(QString, body);
        QFETCH(bool, failLoad);
        QFETCH(QString, text18);
        QFETCH(QString, apAfter);
        QFETCH(QString, message);
        Desk d;
        d.t.settings.set(keys::PolicyHost, QStringLiteral("policy.example"));
        auto *view = d.t.browsers.view(QStringLiteral("WebBrowser1"));
        view->bodies = {body};
        view->failLoads = failLoad;
        d.search(ComplaintFixture::ravi);
        emit d.get<ui::ClickableLabel>("Label29")->clicked();
        if (!failLoad) {
            QCOMPARE(view->loaded.size(), 1);
            QCOMPARE(view->loaded.first().toString(QUrl::FullyEncoded), QStringLiteral("http://policy.example/ap.php?bb=ravi@ftth&ip=ims.delhi%2F3101"));
        }
        QCOMPARE(d.shown("Text18"), text18);
        QCOMPARE(d.db->scalar(QStringLiteral("select AP from cdata where id=?"), {ComplaintFixture::ravi}), apAfter);
        QCOMPARE(d.t.messages.shown().size(), 1);
        // The message column holds the title and the text joined by '|'; section splits it back
        // into the pair.
        QCOMPARE(d.lastMessage(), qMakePair(message.section(u'|', 0, 0), message.section(u'|', 1)));
        if (message.endsWith(QLatin1String("OFFLINE")))
            QCOMPARE(d.t.messages.shown().last().icon, Messages::Icon::None);
    }

    void clearEmptiesTheListedFieldsOnly()
    {
        Desk d;
        d.search(ComplaintFixture::ravi);
        d.choose("Combo1", QStringLiteral("DDOS"));
        d.type("Text10", QStringLiteral("remark"));
        d.click("Command6");
        // Command6 empties these controls, including Combo1's selection but not its nine entries.
        for (const char *name : {"Text1", "Text2", "Combo5", "Text4", "Text12", "Text13", "Combo1", "Text6", "Text7", "Combo2", "Text9",
                                 "Text10", "Combo3", "Text5", "Text8", "Label7", "Text14", "Text16", "Text17", "Label22", "Text3",
                                 "Label27", "Combo6", "Text18", "Combo4", "Text20", "Text15"})
            QVERIFY2(d.shown(name).isEmpty(), name);
        // Clear leaves the two address hints, the status label, Label16, the grid, the engineer
        // list and Text18's green background as they were.
        QCOMPARE(d.shown("Text19"), QStringLiteral("CC:2D:E0:0C:11:5A, 10.0.1.1"));
        QCOMPARE(d.shown("Text21"), QStringLiteral("CC:2D:E0:0C:11:5A"));
        QCOMPARE(d.shown("Label34"), QStringLiteral("NEW"));
        QCOMPARE(d.shown("Label16"), QStringLiteral("5555"));
        QCOMPARE(d.gridColumn(0).size(), 2);
        QCOMPARE(d.entries("Combo7"), QStringList({"ENG A ", "ENG B"}));
        QCOMPARE(d.entries("Combo1").size(), 9);
        QCOMPARE(d.get<QLineEdit>("Text18")->palette().color(QPalette::Base), QColor(0, 255, 0));
        // OPEN AP still knows the site of the last search; the service is gone, so the router tool.
        d.click("Command4");
        QCOMPARE(d.t.launcher.programs.size(), 1);
        QCOMPARE(d.t.launcher.programs.first().second.first(), QStringLiteral("10.1.1.1"));
    }

    void doubleClickStampsTheRemark()
    {
        Desk d;
        d.type("Text10", QStringLiteral("called customer "));
        // A double click appends the fake clock's current stamp in M/D/YYYY h:mm:ss AP form to the
        // remark already typed.
        QTest::mouseDClick(d.get<QLineEdit>("Text10"), Qt::LeftButton);
        QCOMPARE(d.shown("Text10"), QStringLiteral("called customer 3/5/2022 3:07:00 PM"));
    }

    void showOpenComplaintsAndBack()
    {
        // Built without Desk so that the desk is opened through the screen registry as Form3, as
        // the real navigation does.
        auto db = TestDatabase::sqlite();
        ComplaintFixture fixture(*db);
        TestContext t(*db);
        QPointer<QWidget> desk = t.screens.open(QStringLiteral("Form3"));
        QVERIFY(qobject_cast<ComplaintDesk *>(desk));
        // SHOW OPEN COMPLAIN closes the desk and opens Form4; QTRY_VERIFY keeps the event loop
        // running until the QPointer becomes null, which happens once the desk is deleted.
        desk->findChild<QPushButton *>(QStringLiteral("Command7"))->click();
        QTRY_VERIFY(!desk);
        QWidget *board = t.screens.find(QStringLiteral("Form4"));
        QVERIFY(board && board->isVisible());
        QCOMPARE(board->windowTitle(), QStringLiteral(" OPEN COMPLAIN"));
        QPointer<QWidget> boardGuard = board;
        // Form4's Command2 closes the board and opens a new Form3, a different object from the
        // first desk, which is then closed through the registry.
        board->findChild<QPushButton *>(QStringLiteral("Command2"))->click();
        QTRY_VERIFY(!boardGuard);
        QPointer<QWidget> again = t.screens.find(QStringLiteral("Form3"));
        QVERIFY(again && again != desk);
        t.screens.close(QStringLiteral("Form3"));
        QTRY_VERIFY(!again);
    }
};

// A Q_OBJECT class defined in a .cpp needs the .moc include that follows.
QVT_TEST_MAIN(TestComplaintDesk)
#include "tst_complaintdesk.moc"
