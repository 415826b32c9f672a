// The SLA board (Form5): the outage list and its filters and counter, SUBMIT's previous day by
// the server's clock, looking up and closing an outage, the period boxes and REPEATED DOWN AP
// into Form6, the export.
#include "FaultFixture.h"
#include "TestContext.h"
#include "WindowDriver.h"

#include "ports/FormNames.h"
#include "screens/faults/SlaBoard.h"
#include "screens/faults/SlaStore.h"

#include <QHeaderView>
#include <QTableView>
#include <QtTest>

using namespace qvt;
using qvt::test::FaultFixture;
using qvt::test::TestDatabase;
using qvt::test::WindowDriver;

namespace {

// One olt_status row as these tests write it. An invalid up means the outage is still open, and
// addOutage then stores up_time as null.
struct Outage {
    QString status, circle, ssa, equipment;
    QDateTime down, up;
    QString rfo, party, ip;
};

// Inserts one outage and returns its number by reading max(fault_id) straight afterwards. It is
// the row just added only while numbers grow with each insert and nothing else writes in between.
qint64 addOutage(TestDatabase &db, const Outage &o)
{
    db.insertRows(QStringLiteral("olt_status"),
                  {"Status", "circle", "SSA", "equipment", "down_time", "up_time", "rfo", "on_the_part_of", "IP"},
                  {{o.status, o.circle, o.ssa, o.equipment, o.down, o.up.isValid() ? QVariant(o.up) : QVariant(), o.rfo, o.party, o.ip}});
    return db.scalar("select max(fault_id) from olt_status").toLongLong();
}

// Every fixture time falls in March 2022. For example, at(5, 15, 7) is 5-Mar-22 15:07:00, the time
// Board sets on the context's clock.
QDateTime at(int day, int hour, int minute = 0, int second = 0) { return QDateTime(QDate(2022, 3, day), QTime(hour, minute, second)); }

// The fixture plus the reasons for outage and four outages: open, resolved and closed ones in
// Rajasthan, an open one in Gujarat.
struct BoardOutages : FaultFixture {
    // The fault numbers addOutage returned. Tests compare them, as text, with grid column 0 and
    // use them to type an outage into Text1.
    qint64 kotaOpen, kotaResolved, ajmerClosed, suratOpen;

    explicit BoardOutages(TestDatabase &db) : FaultFixture(db)
    {
        // The trailing blank in "FIBRE CUT " is kept on purpose: Combo1 must list the reason
        // exactly as stored, and the tests choose and type it with the blank.
        db.insertRows("AP_RFO", {"RFO"}, {{"FIBRE CUT "}, {"POWER FAILURE"}});
        // Each outage fills status, circle, SSA, equipment, down, up, rfo, party and IP in the
        // Outage order. The empty {} up leaves the two open ones without an up_time.
        kotaOpen = addOutage(db, {"OPEN", "RAJASTHAN", "KOTA", "AP-KOTA-1", at(1, 10), {}, "", "", "10.17.0.1"});
        kotaResolved = addOutage(db, {"RESOLVED", "RAJASTHAN", "KOTA", "AP-KOTA-1", at(2, 10), at(2, 11), "", "", "10.17.0.1"});
        ajmerClosed = addOutage(db, {"CLOSED", "RAJASTHAN", "AJMER", "AP-AJM-1", at(2, 9), at(2, 12), "POWER FAILURE", "QVT", "10.30.0.1"});
        suratOpen = addOutage(db, {"OPEN", "GUJARAT", "SURAT", "OLT-SURAT", at(3, 8), {}, "", "", "10.80.0.1"});
    }
};

// Sets the context clock to 5-Mar-22 15:07:00 before the board opens. A double-click on a period
// box therefore fills the previous day, 4-Mar-22, as the repeated-down test expects.
struct Board : test::ScreenFixture<SlaBoard, BoardOutages> {
    Board() : ScreenFixture([](test::TestContext &t) { t.clock.current = at(5, 15, 7); }) {}

    // Turns fault numbers into the strings grid column 0 shows, keeping the order given, so a
    // whole expected column can be compared at once.
    QStringList numbers(std::initializer_list<qint64> ns) const
    {
        QStringList out;
        for (qint64 n : ns)
            out << QString::number(n);
        return out;
    }
};

} // namespace

class TestSlaBoard : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so a stray Qt warning in any of them fails that test.
    void init() { test::failOnUnexpectedWarnings(); }

    void loadListsTheOutagesNotClosedNewestFirst()
    {
        Board b;
        QCOMPARE(b.w->objectName(), QStringLiteral("Form5"));
        QCOMPARE(b.w->windowTitle(), QStringLiteral("SLA"));
        // Newest down time first: Surat (3-Mar 08:00), then the resolved Kota one (2-Mar 10:00),
        // then the open Kota one (1-Mar 10:00). The closed Ajmer outage is left out, which is why
        // the counter reads 3.
        QCOMPARE(b.gridColumn(0), b.numbers({b.fixture.suratOpen, b.fixture.kotaResolved, b.fixture.kotaOpen}));
        const QString m = b.mismatches({{"Label1", "OPEN FAULT: 3"}, {"Combo3", "STATUS"}, {"Combo4", "CIRCLE"}, {"Combo6", "SSA"},
                                        {"Combo5", "UP/DOWN TIME"}, {"Label2", "IPADDRESS"}, {"Command2", "SUBMIT"},
                                        {"Command1", "CLOSE"}, {"Command3", "REPEATED DOWN AP"}, {"Command5", "EXPORT"},
                                        {"Label3", "FROM"}, {"Label4", "TO"}});
        QVERIFY2(m.isEmpty(), qPrintable(m));
        // The period boxes are captioned.
        QCOMPARE(b.label("Label3")->buddy(), b.box("Text2"));
        QCOMPARE(b.label("Label4")->buddy(), b.box("Text3"));
        QCOMPARE(b.entries("Combo1"), QStringList({"FIBRE CUT ", "POWER FAILURE"})); // as stored
        // The parties in their fixed order, which here is not alphabetical.
        QCOMPARE(b.entries("Combo2"), QStringList({"ZARU", "QVT"}));
        QCOMPARE(b.entries("Combo3"), QStringList({"OPEN", "RESOLVED", "CLOSED"}));
        QCOMPARE(b.entries("Combo5"), QStringList({"UP_TIME", "DOWN_TIME"}));
        QStringList circles = b.entries("Combo4");
        // Sorted first so the check holds whatever order the board lists the circles in.
        circles.sort();
        QCOMPARE(circles, QStringList({"GUJARAT", "RAJASTHAN"}));
        // With QVT_SCREENSHOT_DIR set, the board at a desk's screen size is saved there.
        const QString dir = qEnvironmentVariable("QVT_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            // The size the screenshot is taken at. It only runs when the variable names a
            // directory.
            b.w->resize(1366, 700);
            QVERIFY(b.w->grab().save(dir + QStringLiteral("/Form5.png")));
        }
    }

    // A status with more outages than the grid's first rows: the rows show at once, the
    // counter follows with every outage of the status (closed ones included since the load).
    void counterFollowsALargeResult()
    {
        Board b;
        QList<QVariantList> rows;
        // 1200 closed outages plus the fixture's closed Ajmer one make the 1201 the counter must
        // reach once CLOSED is chosen.
        for (int i = 0; i < 1200; ++i)
            rows << QVariantList{"CLOSED", "RAJASTHAN", "AJMER", "AP-AJM-1", at(3, 1), at(3, 2), "POWER FAILURE", "QVT", "10.30.0.1"};
        b.db->insertRows(QStringLiteral("olt_status"),
                         {"Status", "circle", "SSA", "equipment", "down_time", "up_time", "rfo", "on_the_part_of", "IP"}, rows);
        b.choose("Combo3", "CLOSED");
        // QTRY_COMPARE waits and retries, because the counter may be set after the grid's first
        // rows are already shown.
        QTRY_COMPARE(b.shown("Label1"), QStringLiteral("OPEN FAULT: 1201"));
        // The grid holds fewer rows than the counter counts, so the counter cannot be the grid's
        // row count.
        QVERIFY(b.gridColumn(0).size() < 1201);
    }

    void filtersListAnyStatusAndCount_data()
    {
        QTest::addColumn<QStringList>("choices");
        // Each expected number is written as a space-separated list of these letters, mapped to
        // fault numbers by byName in the test. An empty string expects an empty grid and a counter
        // of 0.
        QTest::addColumn<QString>("expected"); // o kota open, r kota resolved, c ajmer closed, s surat open
        QTest::newRow("status OPEN") << QStringList{"Combo3=OPEN"} << "s o";
        QTest::newRow("status CLOSED") << QStringList{"Combo3=CLOSED"} << "c";
        QTest::newRow("status and circle") << QStringList{"Combo3=RESOLVED", "Combo4=RAJASTHAN"} << "r";
        QTest::newRow("status, circle and SSA") << QStringList{"Combo3=OPEN", "Combo4=RAJASTHAN", "Combo6=KOTA"} << "o";
        // A circle alone, with no status chosen, lists nothing and counts 0.
        QTest::newRow("circle before any status") << QStringList{"Combo4=RAJASTHAN"} << "";
    }
    void filtersListAnyStatusAndCount()
    {
        QFETCH(QStringList, choices);
        QFETCH(QString, expected);
        Board b;
        const QHash<QString, qint64> byName = {{"o", b.fixture.kotaOpen}, {"r", b.fixture.kotaResolved}, {"c", b.fixture.ajmerClosed}, {"s", b.fixture.suratOpen}};
        for (const QString &c : choices)
            b.choose(c.section(u'=', 0, 0), c.section(u'=', 1));
        QStringList numbers;
        for (const QString &n : expected.split(u' ', Qt::SkipEmptyParts))
            numbers << QString::number(byName.value(n));
        QCOMPARE(b.gridColumn(0), numbers);
        QCOMPARE(b.shown("Label1"), QStringLiteral("OPEN FAULT: ") + QString::number(numbers.size()));
        // Only the row whose last choice is a circle checks the SSA list. For Rajasthan that list
        // holds KOTA then AJMER.
        if (choices.last().startsWith("Combo4"))
            QCOMPARE(b.entries("Combo6"), QStringList({"KOTA", "AJMER"}));
        QVERIFY(b.t.messages.shown().isEmpty());
    }

    void submitListsThePreviousDayByTheServerClock()
    {
        // A separate database with the context's default clock, not Board's fixed clock, because
        // SUBMIT's "yesterday" comes from the database server's clock and not from the test
        // context.
        auto db = TestDatabase::sqlite();
        // The test database's server is this machine: its clock gives "today".
        const QDate today = QDateTime::currentDateTime().date();
        const QDate yesterday = today.addDays(-1);
        auto when = [](const QDate &d, int h, int m = 0, int s = 0) { return QDateTime(d, QTime(h, m, s)); };
        const QString k = "RAJASTHAN", s = "KOTA";
        QHash<QString, qint64> n;
        // The five entries in n are the outages SUBMIT must list. They cover a start at exactly
        // midnight, a start one second before today, an end yesterday after an earlier start, an
        // outage open for days, and one with the status in lower case.
        n["began yesterday at midnight"] = addOutage(*db, {"RESOLVED", k, s, "A", when(yesterday, 0), when(yesterday, 1), "", "", ""});
        n["began yesterday at 23:59:59"] = addOutage(*db, {"OPEN", k, s, "B", when(yesterday, 23, 59, 59), {}, "", "", ""});
        n["ended yesterday"] = addOutage(*db, {"RESOLVED", k, s, "C", when(today.addDays(-3), 10), when(yesterday, 12), "", "", ""});
        n["open for days"] = addOutage(*db, {"OPEN", k, s, "D", when(today.addDays(-5), 10), {}, "", "", ""});
        n["open since the day before"] = addOutage(*db, {"open", k, s, "E", when(today.addDays(-2), 23, 59, 59), {}, "", "", ""});
        // These three must not be listed: one starting at today's midnight, one ending at today's
        // midnight, and one closed days ago.
        const qint64 today0 = addOutage(*db, {"OPEN", k, s, "F", when(today, 0), {}, "", "", ""});
        const qint64 endedToday = addOutage(*db, {"RESOLVED", k, s, "G", when(today.addDays(-2), 23, 59, 59), when(today, 0), "", "", ""});
        const qint64 closedLongAgo = addOutage(*db, {"CLOSED", k, s, "H", when(today.addDays(-5), 1), when(today.addDays(-4), 1), "", "", ""});
        Q_UNUSED(today0);
        Q_UNUSED(endedToday);
        Q_UNUSED(closedLongAgo);
        // Opens the board on the database given, without the Board fixture's outages.
        test::ScreenFixture<SlaBoard> b(*db);
        b.click("Command2");
        QStringList expected;
        // QHash iteration order is arbitrary, which is why both lists are sorted before they are
        // compared.
        for (qint64 v : n)
            expected << QString::number(v);
        QStringList shown = b.gridColumn(0);
        expected.sort();
        shown.sort();
        QCOMPARE(shown, expected);
        // The counter equals the five outages in n.
        QCOMPARE(b.shown("Label1"), QStringLiteral("OPEN FAULT: 5"));
    }

    void outageNumberLoadsAndCloseClosesIt()
    {
        Board b;
        b.type("Text1", QString::number(b.fixture.ajmerClosed));
        // Leaving Text1 is what loads the typed outage into Combo1, Combo2 and Label2.
        b.leave("Text1");
        QString m = b.mismatches({{"Combo1", "POWER FAILURE"}, {"Combo2", "QVT"}, {"Label2", "10.30.0.1"}});
        QVERIFY2(m.isEmpty(), qPrintable(m));

        b.type("Text1", QString::number(b.fixture.kotaResolved));
        b.leave("Text1");
        QCOMPARE(b.shown("Combo1"), QString()); // the outage's empty reason, as stored
        b.choose("Combo1", "FIBRE CUT ");
        b.choose("Combo2", "ZARU");
        // Closing writes CLOSED with the chosen reason and party, then reloads the grid and the
        // counter. The now-closed outage drops out, leaving 2.
        b.click("Command1");
        QCOMPARE(b.db->select("select Status, rfo, on_the_part_of from olt_status where fault_id=?", {b.fixture.kotaResolved}).first(),
                 QStringList({"CLOSED", "FIBRE CUT ", "ZARU"}));
        QCOMPARE(b.gridColumn(0), b.numbers({b.fixture.suratOpen, b.fixture.kotaOpen}));
        QCOMPARE(b.shown("Label1"), QStringLiteral("OPEN FAULT: 2"));
        QVERIFY(b.t.messages.shown().isEmpty());

        // Closing again overwrites the reason and the party.
        b.choose("Combo1", "POWER FAILURE");
        b.click("Command1");
        // Closing an outage that is already closed still rewrites its row. Only the reason changed
        // here.
        QCOMPARE(b.db->scalar("select rfo from olt_status where fault_id=?", {b.fixture.kotaResolved}), QStringLiteral("POWER FAILURE"));

        // A click into the box empties it.
        QTest::mouseClick(b.box("Text1"), Qt::LeftButton);
        QCOMPARE(b.shown("Text1"), QString());
    }

    void closeRefusesMissingValuesAndUnknownNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("rfo");
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("message");
        // One message covers all three missing values. A party of only a blank counts as missing.
        const QString missing = "PLEASE ENTER THE OUTAGE NUMBER, THE RFO AND ON THE PART OF";
        QTest::newRow("no number") << "" << "FIBRE CUT " << "ZARU" << missing;
        QTest::newRow("no reason") << "OPEN" << "" << "ZARU" << missing;
        QTest::newRow("blank party") << "OPEN" << "FIBRE CUT " << " " << missing;
        QTest::newRow("no such outage") << "99999" << "FIBRE CUT " << "ZARU" << "NO OUTAGE HAS THE NUMBER 99999: NOTHING WAS CLOSED";
        // A number that is not numeric at all is reported the same way as an unknown one.
        QTest::newRow("no number at all") << "x1" << "FIBRE CUT " << "ZARU" << "NO OUTAGE HAS THE NUMBER x1: NOTHING WAS CLOSED";
    }
    void closeRefusesMissingValuesAndUnknownNumbers()
    {
        QFETCH(QString, number);
        QFETCH(QString, rfo);
        QFETCH(QString, party);
        QFETCH(QString, message);
        Board b;
        // "OPEN" in the data stands for the open Kota outage's number, which is only known once
        // the fixture has run.
        b.type("Text1", number == "OPEN" ? QString::number(b.fixture.kotaOpen) : number);
        b.type("Combo1", rfo);
        b.type("Combo2", party);
        b.click("Command1");
        QCOMPARE(b.lastMessage(), qMakePair(QStringLiteral("QVT NOC"), message));
        // Only the fixture's Ajmer outage stays closed, so every refused close leaves the count at
        // 1.
        QCOMPARE(b.db->scalar("select count(*) from olt_status where Status='CLOSED'"), QStringLiteral("1"));
    }

    void repeatedDownApCountsThePeriodIntoForm6()
    {
        Board b;
        auto down = [&](const QString &equipment, const QDateTime &t) {
            // Every outage added here is resolved and lasts 600 s. Only its down time decides
            // whether it falls in the period.
            addOutage(*b.db, {"RESOLVED", "RAJASTHAN", "KOTA", equipment, t, t.addSecs(600), "", "", ""});
        };
        // Names as long as the network's: the report is wider than the window opens.
        const QString apX = QStringLiteral("AP-X KOTA INDUSTRIAL AREA SECTOR 2"), apZ = QStringLiteral("AP-Z KOTA RAILWAY COLONY OMNI");
        down(apX, at(4, 0, 0, 0)); // midnight: before the period a double-click fills
        down(apX, at(4, 0, 0, 1));
        down(apX, at(4, 12));
        down(apX, at(4, 23, 59, 59));
        down("AP-Y", at(4, 9));
        down(apZ, at(4, 9));
        down(apZ, at(4, 10));
        down(apZ, at(5, 0, 0, 0)); // the next day
        // Double-clicks fill the period 4-Mar 00:00:01 to 23:59:59 from the 5-Mar board clock.
        // That gives AP-X 3 outages (its midnight one is excluded), AP-Y 1 and AP-Z 2 (its 5-Mar
        // one is excluded).
        QTest::mouseDClick(b.box("Text2"), Qt::LeftButton);
        QTest::mouseDClick(b.box("Text3"), Qt::LeftButton);
        QCOMPARE(b.shown("Text2"), QStringLiteral("2022-03-04 00:00:01"));
        QCOMPARE(b.shown("Text3"), QStringLiteral("2022-03-04 23:59:59"));
        const QStringList before = b.gridColumn(0);
        b.click("Command3");
        QWidget *report = b.t.screens.find(forms::NocPerformance);
        QVERIFY(report);
        WindowDriver r(report);
        // AP-Y, down only once, does not appear. The report lists the equipment with the highest
        // count first.
        QCOMPARE(r.gridColumn(2), QStringList({apX, apZ}));
        QCOMPARE(r.gridColumn(3), QStringList({"3", "2"}));
        QCOMPARE(r.gridColumn(0), QStringList({"RAJASTHAN", "RAJASTHAN"}));
        QCOMPARE(r.shown("Label1"), QString());
        QCOMPARE(b.gridColumn(0), before); // the board's own grid stays

        // The report starts with its grid (no empty labels above it), names the count, and
        // shows every column whole without scrolling sideways.
        for (const char *label : {"Label1", "Label2", "Label3"})
            QVERIFY2(!r.label(QLatin1String(label))->isVisible(), label);
        auto *grid = r.get<QTableView>(QStringLiteral("MSHFlexGrid1"));
        QHeaderView *header = grid->horizontalHeader();
        QCOMPARE(grid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("COUNT"));
        QVERIFY(header->sectionSize(3) >= header->fontMetrics().horizontalAdvance(QStringLiteral("COUNT")));
        // QTRY waits for the report's layout to settle before checking that the COUNT column's
        // right edge fits inside the viewport.
        QTRY_VERIFY2(header->sectionViewportPosition(3) + header->sectionSize(3) <= grid->viewport()->width(),
                     qPrintable(QStringLiteral("the count column ends at %1 of %2")
                                    .arg(header->sectionViewportPosition(3) + header->sectionSize(3))
                                    .arg(grid->viewport()->width())));
        const QString dir = qEnvironmentVariable("QVT_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(report->grab().save(dir + QStringLiteral("/Form6-repeated-down-ap.png")));

        // Typed in another format, from midnight on.
        b.type("Text2", "4-Mar-22 12:0 AM");
        // The same report window is refilled, which is why r still reads it.
        b.click("Command3");
        QCOMPARE(r.gridColumn(3), QStringList({"4", "2"}));
    }

    void repeatedDownApNamesAnUnreadableBox_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        QTest::newRow("start") << "yesterday" << "2022-03-04 23:59:59"
                               << "THE START OF THE PERIOD \"yesterday\" IS NOT A DATE AND TIME. TYPE IT AS 2022-03-04 00:00:01 OR "
                                  "4-Mar-22 12:0 AM, OR DOUBLE-CLICK THE BOX FOR THE PREVIOUS DAY.";
        // 30 February does not exist, so the end cannot be read even though it has the right form.
        QTest::newRow("end") << "2022-03-04 00:00:01" << "2022-02-30 10:00:00"
                             << "THE END OF THE PERIOD \"2022-02-30 10:00:00\" IS NOT A DATE AND TIME. TYPE IT AS 2022-03-04 "
                                "00:00:01 OR 4-Mar-22 12:0 AM, OR DOUBLE-CLICK THE BOX FOR THE PREVIOUS DAY.";
    }
    void repeatedDownApNamesAnUnreadableBox()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        Board b;
        b.type("Text2", start);
        b.type("Text3", end);
        b.click("Command3");
        QCOMPARE(b.lastMessage(), qMakePair(QStringLiteral("QVT NOC"), message));
        // An unreadable box opens no report at all.
        QVERIFY(!b.t.screens.find(forms::NocPerformance));
    }

    // NOC DASHBOARD opens the dashboard over the board's period, or over its own default when
    // no period is typed; an unreadable period opens nothing.
    void dashboardButtonPassesThePeriod()
    {
        Board b;
        QCOMPARE(b.shown("Command6"), QStringLiteral("NOC DASHBOARD"));
        b.type("Text2", "yesterday");
        b.click("Command6");
        // The dashboard button checks the period with the same message as REPEATED DOWN AP.
        QVERIFY(b.lastMessage().second.startsWith(QStringLiteral("THE START OF THE PERIOD \"yesterday\"")));
        QVERIFY(!b.t.screens.find(forms::NocDashboard));

        QTest::mouseDClick(b.box("Text2"), Qt::LeftButton);
        QTest::mouseDClick(b.box("Text3"), Qt::LeftButton);
        // With both boxes filled by double-click, the period passed is 4-Mar 00:00:01 to 23:59:59.
        // The dashboard shows it to the minute.
        b.click("Command6");
        QWidget *dashboard = b.t.screens.find(forms::NocDashboard);
        QVERIFY(dashboard);
        WindowDriver d(dashboard);
        QCOMPARE(d.shown("Text1"), QStringLiteral("4-Mar-22 12:00 AM")); // in the dashboard's own date reading
        QCOMPARE(d.shown("Text2"), QStringLiteral("4-Mar-22 11:59 PM"));
    }

    void exportHandsTheGridOver()
    {
        Board b;
        b.click("Command5");
        // One click gives exactly one export.
        QCOMPARE(b.t.spreadsheets.exports.size(), 1);
        const auto &e = b.t.spreadsheets.exports.first();
        QCOMPARE(e.windowCaption, QStringLiteral("SLA")); // the file is named after the caption
        // Four rows: the header first, then the three listed outages with 10 columns each. Row 1
        // is the newest, Surat, with its equipment in column 4.
        QCOMPARE(e.cells.size(), 4);
        QCOMPARE(e.cells.first().size(), 10);
        QCOMPARE(e.cells.at(1).at(4), QStringLiteral("OLT-SURAT"));
    }
};

QVT_TEST_MAIN(TestSlaBoard)
#include "tst_slaboard.moc"
