// The open-complaint board (Form4) and the NOC performance window (Form6): the list and its
// filters and counter, the look-ups, the export, and the NOC figures for a date range.
#include "ComplaintFixture.h"
#include "TestContext.h"
#include "WindowDriver.h"

#include "data/DemoData.h"
#include "screens/complaints/ComplaintDesk.h"
#include "screens/complaints/NocPerformanceWindow.h"
#include "screens/complaints/OpenComplaintBoard.h"
#include "ui/ResultGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace qvt;
using qvt::test::ComplaintFixture;
using qvt::test::TestContext;
using qvt::test::TestDatabase;
using qvt::test::WindowDriver;

namespace {

// The fixture plus open complaints in other circles, SSAs, statuses and services.
struct BoardRows : ComplaintFixture {
    // Complaint numbers from addComplaint, inserted after the fixture's two, so each is larger
    // than openNumber, in the order listed.
    int nehaOpen, amitOpen, nehaOpenFe, amitClosed;

    // Pending values 100, 20, 5 and 7 put these rows around ravi's open complaint (pending 0) in
    // the pending-ordered list.
    explicit BoardRows(TestDatabase &db) : ComplaintFixture(db)
    {
        const QDateTime issued = ComplaintFixture::openIssued;
        const QDateTime none = data::complaintNotClosedDate();
        // neha's complaint in PUNJAB/AMRITSAR has the highest pending, 100, so it heads the list
        // on load.
        nehaOpen = ComplaintFixture::addComplaint(db, ComplaintFixture::neha, "NEHA GUPTA", "SIGNAL WEAK", "OPEN", issued, none, 100,
                                                  "DESK1", "OTHER", "PUNJAB", "AMRITSAR", "FTTH");
        // amit's OPEN complaint in DELHI/SOUTH DELHI on the AF service.
        amitOpen = ComplaintFixture::addComplaint(db, ComplaintFixture::amit, "AMIT KUMAR", "DDOS", "OPEN", issued, none, 20, "DESK1",
                                                  "OTHER", "DELHI", "SOUTH DELHI", "AF");
        // Status OPEN-FE on service BBOWIFI, so it matches neither the FTTH nor the AF service
        // filter.
        nehaOpenFe = ComplaintFixture::addComplaint(db, ComplaintFixture::neha, "NEHA GUPTA", "PHONE NOT WORKING", "OPEN-FE", issued,
                                                    none, 5, "DESK2", "VOIP ISSUE", "PUNJAB", "AMRITSAR", "BBOWIFI");
        // Closed two hours (7200 s) after it was issued; its pending 7 ranks it above ravi's
        // closed complaint (3) when CLOSED is chosen.
        amitClosed = ComplaintFixture::addComplaint(db, ComplaintFixture::amit, "AMIT KUMAR", "DDOS", "CLOSED", issued, issued.addSecs(7200),
                                                    7, "DESK1", "OTHER", "DELHI", "SOUTH DELHI", "AF");
    }
};

// The tests reach the window as w, the rows as fixture, the test context as t and the database as
// db, and drive controls through the fixture's helpers.
struct Board : test::ScreenFixture<OpenComplaintBoard, BoardRows> {
    // Turns complaint numbers into the texts the grid's first column shows, keeping the given
    // order.
    QStringList numbers(std::initializer_list<int> ns) const
    {
        QStringList out;
        for (int n : ns)
            out << QString::number(n);
        return out;
    }
};

} // namespace

// QtTest runs each private slot as a test; a slot ending in _data supplies the rows its namesake
// runs once per row.
class TestComplaintBoard : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before every test function.
    void init() { test::failOnUnexpectedWarnings(); }

    void loadListsOpenComplaintsMostPendingFirst()
    {
        Board b;
        QCOMPARE(b.w->objectName(), QStringLiteral("Form4"));
        QCOMPARE(b.w->windowTitle(), QStringLiteral(" OPEN COMPLAIN"));
        // Load shows only non-closed rows by pending, highest first: nehaOpen 100, amitOpen 20,
        // nehaOpenFe 5, openNumber 0; both CLOSED rows are left out.
        QCOMPARE(b.gridColumn(0), b.numbers({b.fixture.nehaOpen, b.fixture.amitOpen, b.fixture.nehaOpenFe, b.fixture.openNumber}));
        // The counter equals the four rows shown.
        QCOMPARE(b.shown("Label10"), QStringLiteral("OPEN FAULT: 4"));
        // Every column of the table, in the table's order.
        auto *grid = b.grid();
        // The grid shows all 18 columns of the complaint table, and column 12 is the user id.
        QCOMPARE(grid->model()->columnCount(), 18);
        QCOMPARE(grid->model()->headerData(12, Qt::Horizontal).toString(), QStringLiteral("user id"));
        // Widths in twips: a short column keeps its width, a longer text widens its column.
        QCOMPARE(grid->columnWidth(0), qRound(800 * grid->logicalDpiX() / 1440.0));
        // At least, not equal: 2000 twips is 133 pixels at 96 dpi, and a longer description may
        // widen the column past that.
        QVERIFY(grid->columnWidth(4) >= qRound(2000 * grid->logicalDpiX() / 1440.0));
        // No column is narrower than what it shows: the mobile (given 1200 twips, too narrow for
        // ten digits in this font) and the close date (no width given) show whole.
        const QFontMetrics metrics = grid->fontMetrics();
        QVERIFY(grid->columnWidth(2) >= metrics.horizontalAdvance(ComplaintFixture::raviMobile));
        // The close-date column must fit this text in full, since open complaints show the
        // not-closed date there.
        QVERIFY(grid->columnWidth(6) >= metrics.horizontalAdvance(QStringLiteral("4/4/1990 12:00:00 AM")));
        // Design-time texts of every control on load; Combo5 is empty because no circle has been
        // chosen yet.
        const QString m = b.mismatches({
            {"Combo2", "SELECT STATUS"}, {"Combo1", "SELECT CIRCLE"}, {"Combo5", ""}, {"Combo6", "SERVICE"},
            {"Combo4", "SELECT ENGINEER"}, {"Combo3", "SELECT STATUS"}, {"Text7", "START DATE"}, {"Text5", "END DATE"},
            {"Command2", "BACK"}, {"Command11", "EXPORT"}, {"Command1", "NOC PERFORMANCE"}, {"Label1", "ENTER FT NO"},
            {"Label2", "USER ID"}, {"Label5", "Engineer Name"}, {"Label7", "Status"}, {"Label6", "Customer Name"},
            {"Label8", "Customer Phone No."}, {"Label9", "Action Taken"}});
        QVERIFY2(m.isEmpty(), qPrintable(m));
        auto entries = [&](const char *name) { return b.entries(QLatin1String(name)); };
        // The status filter list; the status box Combo3 below offers a different set.
        QCOMPARE(entries("Combo2"), QStringList({"ALL", "CLOSED", "OPEN", "NEW", "VOIP", "OPEN-FE"}));
        QCOMPARE(entries("Combo6"), QStringList({"FTTH", "BBOWIFI", "AF", "MTNL"}));
        QCOMPARE(entries("Combo3"), QStringList({"OPEN", "OPEN-FE", "SITE-DOWN"}));
        // One entry per circle row, in the order the circle table gives them.
        QCOMPARE(entries("Combo1"), QStringList({"DELHI", "PUNJAB"}));
    }

    // A complaint open longer than the target (24 hours by default) is coloured; one just
    // under it, and a closed one however old, are not.
    void rowsPastTheTargetAreColoured()
    {
        Board b;
        // The test clock's time; the colouring is measured against it, not against the machine's
        // time.
        const QDateTime now = b.t.clock.current;
        const QDateTime none = data::complaintNotClosedDate();
        // Issued 23 h 59 min before now, one minute under the 24-hour target.
        const int under = ComplaintFixture::addComplaint(*b.db, ComplaintFixture::amit, "AMIT KUMAR", "DDOS", "OPEN",
                                                         now.addSecs(-24 * 3600 + 60), none, 0, "DESK1", "NA");
        // Issued 24 h 01 min before now, one minute over the target.
        const int over = ComplaintFixture::addComplaint(*b.db, ComplaintFixture::amit, "AMIT KUMAR", "DDOS", "OPEN",
                                                        now.addSecs(-24 * 3600 - 60), none, 0, "DESK1", "NA");
        // Choosing ALL reloads the grid so both new rows are listed.
        b.choose("Combo2", QStringLiteral("ALL"));
        auto *grid = b.grid();
        const auto colourOf = [&](int number) {
            const QStringList ids = b.gridColumn(0);
            // Finds the row by its number, since the grid order depends on pending and issue data.
            const int row = int(ids.indexOf(QString::number(number)));
            return grid->model()->index(row, 4).data(Qt::BackgroundRole).value<QColor>();
        };
        QVERIFY(!colourOf(under).isValid());
        QVERIFY(colourOf(over).isValid());
        // Issued at 10:59 and the clock reads 3:07 PM (as the double-click test shows), so about 4
        // h 08 min: under the target.
        QVERIFY(!colourOf(b.fixture.nehaOpen).isValid()); // open for 4 hours
        b.choose("Combo2", QStringLiteral("CLOSED"));
        // Issued on 1 February, far past 24 hours, yet not coloured because it is closed.
        QVERIFY(!colourOf(b.fixture.closedNumber).isValid());
        // Time passes: the row just under the target goes over it at the next repaint.
        b.choose("Combo2", QStringLiteral("ALL"));
        // No new choice follows this clock change, so the colour is worked out from the clock when
        // the row is read, not when the list was loaded.
        b.t.clock.current = now.addSecs(120);
        QVERIFY(colourOf(under).isValid());
    }

    void filtersReplaceTheListAndCount_data()
    {
        // Each entry is split at '=' into the control name and the entry to choose, applied in
        // order.
        QTest::addColumn<QStringList>("choices"); // "list=entry", in order
        QTest::addColumn<QString>("expected");   // complaint names: o=ravi open, n=neha open, a=amit open, f=neha open-fe, c=ravi closed, x=amit closed
        // DELHI leaves amitOpen (pending 20) before ravi's open one (pending 0); PUNJAB's rows
        // drop out.
        QTest::newRow("circle") << QStringList{"Combo1=DELHI"} << "a o";
        QTest::newRow("circle and SSA") << QStringList{"Combo1=DELHI", "Combo5=SOUTH DELHI"} << "a";
        // With no circle chosen the SSA choice gives an empty list.
        QTest::newRow("SSA before any circle") << QStringList{"Combo5=AMRITSAR"} << "";
        // Choosing a status replaces the circle's list rather than narrowing it: ALL after PUNJAB
        // shows the same four rows as on load.
        QTest::newRow("status ALL is the load's list") << QStringList{"Combo1=PUNJAB", "Combo2=ALL"} << "n a f o";
        // Both closed rows, amitClosed (pending 7) before closedNumber (pending 3).
        QTest::newRow("status CLOSED") << QStringList{"Combo2=CLOSED"} << "x c";
        QTest::newRow("status NEW") << QStringList{"Combo2=NEW"} << "o";
        QTest::newRow("status OPEN-FE") << QStringList{"Combo2=OPEN-FE"} << "f";
        QTest::newRow("service AF") << QStringList{"Combo6=AF"} << "a";
        // nehaOpenFe is BBOWIFI, so FTTH leaves only neha's and ravi's open complaints.
        QTest::newRow("service FTTH") << QStringList{"Combo6=FTTH"} << "n o";
        // No complaint has service MTNL, so the list and the counter both go to empty and 0.
        QTest::newRow("service MTNL") << QStringList{"Combo6=MTNL"} << "";
    }
    void filtersReplaceTheListAndCount()
    {
        QFETCH(QStringList, choices);
        QFETCH(QString, expected);
        Board b;
        const QHash<QString, int> byName = {{"o", b.fixture.openNumber}, {"n", b.fixture.nehaOpen}, {"a", b.fixture.amitOpen},
                                            {"f", b.fixture.nehaOpenFe}, {"c", b.fixture.closedNumber}, {"x", b.fixture.amitClosed}};
        for (const QString &c : choices)
            b.choose(c.section(u'=', 0, 0).toLatin1().constData(), c.section(u'=', 1));
        QStringList numbers;
        for (const QString &n : expected.split(u' ', Qt::SkipEmptyParts))
            numbers << QString::number(byName.value(n));
        QCOMPARE(b.gridColumn(0), numbers);
        // The counter always equals the number of rows shown, even when the rows are closed
        // complaints.
        QCOMPARE(b.shown("Label10"), QStringLiteral("OPEN FAULT: ") + QString::number(numbers.size()));
        QVERIFY(b.t.messages.shown().isEmpty());
    }

    void circleFillsTheSsaList()
    {
        Board b;
        b.choose("Combo1", QStringLiteral("DELHI"));
        QStringList clusters = b.entries(QStringLiteral("Combo5"));
        // Sorted first, so the check does not depend on the order the list is filled in.
        clusters.sort();
        QCOMPARE(clusters, QStringList({"NORTH DELHI", "SOUTH DELHI"}));
        // The counter counts the complaint rows, not the SSAs.
        QCOMPARE(b.shown("Label10"), QStringLiteral("OPEN FAULT: 2"));
    }

    void lookUpsFillTheDetails()
    {
        Board b;
        // Typed before the look-up so the check below shows that looking up a number empties this
        // box.
        b.type("Text3", QStringLiteral("called"));
        b.type("Text1", QString::number(b.fixture.nehaOpen));
        b.leave("Text1");
        // Label4 shows ravi's mobile and Combo4 ENG A even for neha's complaint, because
        // addComplaint writes those for every complaint.
        const QString m = b.mismatches({{"Label3", "NEHA GUPTA"}, {"Combo3", "OPEN"}, {"Combo4", "ENG A"},
                                                    {"Text4", "9700000001"}, {"Text2", ComplaintFixture::neha},
                                                    {"Label4", ComplaintFixture::raviMobile}, {"Text6", "SIGNAL WEAK"}, {"Text3", ""}});
        QVERIFY2(m.isEmpty(), qPrintable(m));

        // The customer's last complaint fills the number box; the description stays.
        b.leave("Text2");
        QCOMPARE(b.shown("Text1"), QString::number(b.fixture.nehaOpenFe));
        QCOMPARE(b.shown("Combo3"), QStringLiteral("OPEN-FE"));
        QCOMPARE(b.shown("Text6"), QStringLiteral("SIGNAL WEAK"));

        // Nothing found: the details stay.
        b.type("Text1", QStringLiteral("99999"));
        b.leave("Text1");
        b.type("Text2", QStringLiteral("nobody"));
        b.leave("Text2");
        QCOMPARE(b.shown("Label3"), QStringLiteral("NEHA GUPTA"));
        QCOMPARE(b.shown("Text1"), QStringLiteral("99999"));
        // The look-ups never touch the grid, which still has the four rows from load.
        QCOMPARE(b.gridColumn(0).size(), 4);
        QVERIFY(b.t.messages.shown().isEmpty());
    }

    void exportHandsTheWholeGridOver()
    {
        Board b;
        // CLOSED shows amitClosed and ravi's closed complaint, so the export has a header row plus
        // two.
        b.choose("Combo2", QStringLiteral("CLOSED"));
        b.click(QStringLiteral("Command11"));
        QCOMPARE(b.t.spreadsheets.exports.size(), 1);
        const auto &e = b.t.spreadsheets.exports.first();
        QCOMPARE(e.windowCaption, QStringLiteral(" OPEN COMPLAIN")); // the file is named after the caption
        QCOMPARE(e.cells.size(), 3);
        QCOMPARE(e.cells.first().size(), 18);
        // Compared in upper case so the check does not depend on the case the header is written
        // in.
        QCOMPARE(e.cells.first().first().toUpper(), QStringLiteral("ID"));
        QCOMPARE(e.cells.at(1).first(), QString::number(b.fixture.amitClosed));
        // The third row is ravi's closed complaint, and column 4 carries its description.
        QCOMPARE(e.cells.at(2).at(4), QStringLiteral("DDOS@1-Feb-22 9:0 AM Closed by: DESK1"));

        // The message names the file and its folder and says the rows are on the clipboard;
        // a file that no program opens is a note in it, not an error.
        const QString told = QStringLiteral("The grid was exported to the spreadsheet\n OPEN COMPLAIN-%1.xlsx\nin the folder\n"
                                            "/tmp\n\nThe rows are also on the clipboard.");
        QCOMPARE(b.t.messages.shown().size(), 1);
        QCOMPARE(b.t.messages.shown().last().title, QStringLiteral("QVT CRM"));
        QCOMPARE(b.t.messages.shown().last().icon, Messages::Icon::Information);
        // The first export is numbered 1 in the file name.
        QCOMPARE(b.t.messages.last(), told.arg(1));
        // With notOpened set, the second export (number 2) still succeeds and the failure to open
        // it is added as a note.
        b.t.spreadsheets.notOpened = QStringLiteral("No program could be started to open  OPEN COMPLAIN-2.xlsx.");
        b.click(QStringLiteral("Command11"));
        QCOMPARE(b.t.messages.shown().size(), 2);
        // The note leaves the message an Information one; no error is counted.
        QCOMPARE(b.t.messages.errors(), 0);
        QCOMPARE(b.t.messages.shown().last().icon, Messages::Icon::Information);
        QCOMPARE(b.t.messages.last(), told.arg(2) + QStringLiteral("\n\nNote: No program could be started to open  OPEN COMPLAIN-2.xlsx. "
                                                                   "Open the file from that folder, or paste the rows into a spreadsheet."));
    }

    void rangeBoxesTakeTheTimeOnDoubleClick()
    {
        Board b;
        for (const char *box : {"Text7", "Text5"}) {
            b.doubleClick(QLatin1String(box));
            // Each box takes the clock's time in the format the board shows, with the minute
            // unpadded (3:7).
            QCOMPARE(b.shown(box), QStringLiteral("5-Mar-22 3:7 PM"));
        }
    }

    void nocPerformanceCountsTheRange()
    {
        auto db = TestDatabase::sqlite();
        // Builds 2022-03 times by day, hour and minute.
        auto at = [](int day, int hour, int minute = 0) { return QDateTime(QDate(2022, 3, day), QTime(hour, minute)); };
        const QDateTime open = data::complaintNotClosedDate();
        struct Row {
            QDateTime issued, closed;
            const char *status, *ne;
        };
        // In a range of 5 March: issued in it are 8:00, 9:00, 10:00 and 11:00, which gives 4
        // logged; closed in it are six, from 00:00 to 16:00, which gives 6, while the 4 and 6
        // March closings fall outside.
        const Row rows[] = {
            {at(4, 10), at(5, 0, 0), "CLOSED", "ASHA"},  // closed at the first minute of the range
            {at(5, 8), at(5, 12), "CLOSED", "ASHA"},     {at(5, 9), at(5, 13), "CLOSED", "ASHA"},
            {at(5, 10), at(5, 14), "CLOSED", "RAVI"},    {at(3, 10), at(5, 15), "CLOSED", "MEERA"},
            {at(3, 11), at(5, 16), "CLOSED", "MEERA"},   {at(3, 12), at(4, 16), "CLOSED", "RAVI"},
            {at(2, 12), open, "OPEN", "DESK"},           {at(4, 23, 59), open, "NEW", "DESK"},
            {at(5, 11), open, "NEW", "DESK"},            {at(4, 9), at(6, 9), "CLOSED", "ASHA"},
            {at(6, 9), open, "NEW", "DESK"},
        };
        for (const Row &r : rows)
            ComplaintFixture::addComplaint(*db, ComplaintFixture::neha, "NEHA", "DDOS", r.status, r.issued, r.closed, 0, r.ne, "NA");
        TestContext t(*db);
        QPointer<QWidget> board = t.screens.open(QStringLiteral("Form4"));
        QVERIFY(board);
        const WindowDriver b(board);
        // The start is given in the board's own format and the end in ISO form; both must be read.
        b.type("Text7", QStringLiteral("5-Mar-22 12:0 AM"));
        b.type("Text5", QStringLiteral("2022-03-05 23:59:59"));
        b.click("Command1");

        auto *window = qobject_cast<NocPerformanceWindow *>(t.screens.find(QStringLiteral("Form6")));
        QVERIFY(window && window->isVisible());
        const WindowDriver report(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("NOC PERFORMANCE"));
        // The four complaints issued on 5 March.
        QCOMPARE(report.shown("Label1"), QStringLiteral("TOTAL COMPLAIN LOGGED 4"));
        QCOMPARE(report.shown("Label2"), QStringLiteral("TOTAL COMPLAIN CLOSED 6"));
        // Of these rows only the OPEN one of 2 March and the NEW one of 4 March are both issued
        // before the range and still not closed, which matches 2.
        QCOMPARE(report.shown("Label3"), QStringLiteral("CARRY FORWARDED BY PREVIOUS DAY 2"));
        QStringList closers;
        for (int r = 0; r < report.grid()->model()->rowCount(); ++r)
            closers << report.gridColumn(0).at(r) + u'=' + report.gridColumn(1).at(r);
        closers.sort();
        // ASHA closed three in the range (00:00, 12:00, 13:00) and MEERA two; RAVI, who closed one
        // there, is not listed.
        QCOMPARE(closers, QStringList({"ASHA=3", "MEERA=2"}));
        // 4000 twips, so 267 pixels at 96 dpi.
        QCOMPARE(report.grid()->columnWidth(0), qRound(4000 * report.grid()->logicalDpiX() / 1440.0));
        QCOMPARE(report.shown("Command1"), QStringLiteral("EXPORT EXCEL"));
        report.click("Command1");
        QCOMPARE(t.spreadsheets.exports.size(), 1);
        QCOMPARE(t.spreadsheets.exports.first().windowCaption, QStringLiteral("NOC PERFORMANCE"));
        // A header row plus the two closers.
        QCOMPARE(t.spreadsheets.exports.first().cells.size(), 3);
        QVERIFY2(t.messages.last().startsWith(QStringLiteral("The grid was exported to the spreadsheet\nNOC PERFORMANCE-1.xlsx\n")),
                 qPrintable(t.messages.last()));
        t.messages.clear();

        // Another opener rebinds the grid only; the labels stay.
        {
            // The connection is held only for the bindGrid call.
            data::Db conn = db->open();
            // NEW rows are all from DESK, so the rebound grid has the single row DESK.
            window->bindGrid(conn, QStringLiteral("select ne, count(*) from complain where status=? group by ne"), {QStringLiteral("NEW")});
        }
        QCOMPARE(report.gridColumn(0), QStringList{QStringLiteral("DESK")});
        QCOMPARE(report.shown("Label1"), QStringLiteral("TOTAL COMPLAIN LOGGED 4"));
        QVERIFY(t.messages.shown().isEmpty());
        t.screens.close(QStringLiteral("Form6"));
        t.screens.close(QStringLiteral("Form4"));
        // QTRY_VERIFY waits until the board object is actually deleted and the QPointer goes null.
        QTRY_VERIFY(!board);
    }

    void nocPerformanceRefusesARangeItCannotRead_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("box");
        // The unchanged design-time texts are rejected, naming the start box first.
        QTest::newRow("design-time texts") << "START DATE" << "END DATE" << "START DATE";
        QTest::newRow("empty") << "" << "" << "START DATE";
        // A valid start with an end that is not a real date names the end box.
        QTest::newRow("bad end") << "5-Mar-22 3:7 PM" << "2022-02-30 10:00:00" << "END DATE";
        // Text with quotes is refused as an unreadable date, not passed on.
        QTest::newRow("a statement") << "1-Mar-22' OR '1'='1" << "5-Mar-22" << "START DATE";
    }
    void nocPerformanceRefusesARangeItCannotRead()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, box);
        Board b;
        b.type(QStringLiteral("Text7"), start);
        b.type(QStringLiteral("Text5"), end);
        b.click(QStringLiteral("Command1"));
        QCOMPARE(b.t.messages.shown().size(), 1);
        // The one message starts with THE, the box's design-time name and an opening quote.
        QVERIFY2(b.t.messages.last().startsWith(QStringLiteral("THE ") + box + QStringLiteral(" \"")), qPrintable(b.t.messages.last()));
        // When the range is refused the NOC window is not opened.
        QVERIFY(!b.t.screens.find(QStringLiteral("Form6")));
    }

    // The three windows on the demo data; with QVT_SCREENSHOT_DIR set, their pictures are saved there.
    void windowsOnDemoData()
    {
        auto db = TestDatabase::sqlite();
        TestContext t(*db);
        {
            data::Db conn = db->open();
            // Demo data is dated from the test clock so its times fall near the current time.
            data::loadDemoData(conn, t.clock.current);
        }
        t.session.UserName = QStringLiteral("ASHA VERMA");
        t.settings.set(keys::PolicyHost, QStringLiteral("policy.example"));
        const QString dir = qEnvironmentVariable("QVT_SCREENSHOT_DIR");

        auto *desk = qobject_cast<ComplaintDesk *>(t.screens.open(QStringLiteral("Form3")));
        QVERIFY(desk);
        desk->resize(1400, 800);
        const WindowDriver d(desk);
        d.type("Text1", QStringLiteral("RAVI.SHARMA@FTTH"));
        d.click("Command8");
        QCOMPARE(d.shown("Text2"), QStringLiteral("RAVI SHARMA"));
        QVERIFY(!d.shown("Text6").isEmpty());
        // The customer's look-up fills the desk's grid with two rows.
        QCOMPARE(d.gridColumn(0).size(), 2);
        if (!dir.isEmpty())
            QVERIFY(desk->grab().save(dir + QStringLiteral("/Form3.png")));

        // Command7 on the desk opens the board, found below as Form4.
        d.click("Command7");
        auto *board = t.screens.find(QStringLiteral("Form4"));
        QVERIFY(board);
        board->resize(1400, 700);
        const WindowDriver b(board);
        // The board's counter equals the demo data's non-closed complaints.
        const QString open = db->scalar(QStringLiteral("select count(*) from complain where status<>'CLOSED'"));
        QCOMPARE(b.shown("Label10"), QStringLiteral("OPEN FAULT: ") + open);
        b.type("Text1", b.gridColumn(0).first());
        b.leave("Text1");
        // A 30-day range ending now, in the board's own time format.
        b.type("Text7", data::formatEventTime(t.clock.current.addDays(-30)));
        b.type("Text5", data::formatEventTime(t.clock.current));
        if (!dir.isEmpty())
            QVERIFY(board->grab().save(dir + QStringLiteral("/Form4.png")));

        b.click("Command1");
        auto *report = t.screens.find(QStringLiteral("Form6"));
        QVERIFY(report);
        QVERIFY(WindowDriver(report).shown("Label1").startsWith(QStringLiteral("TOTAL COMPLAIN LOGGED ")));
        if (!dir.isEmpty())
            QVERIFY(report->grab().save(dir + QStringLiteral("/Form6.png")));
        QVERIFY(t.messages.shown().isEmpty());
        // Guards the board so the wait below can see it deleted after both windows are closed.
        QPointer<QWidget> guard = board;
        t.screens.close(QStringLiteral("Form6"));
        t.screens.close(QStringLiteral("Form4"));
        QTRY_VERIFY(!guard);
    }
};

QVT_TEST_MAIN(TestComplaintBoard)
#include "tst_complaintboard.moc"
