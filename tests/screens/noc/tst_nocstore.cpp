// The NOC dashboard's figures on every backend: availability with merged and clipped outages,
// complaint ageing at the bucket boundaries, the day counts; and the statements in SQL Server
// form.
#include "NocFixture.h"
#include "TestContext.h"

#include "data/DateTexts.h"
#include "data/Db.h"
#include "data/Engine.h"
#include "data/ActionError.h"
#include "screens/noc/NocFigures.h"
#include "screens/noc/NocStore.h"

#include <QRandomGenerator>
#include <QtTest>

#include <map>

using namespace qvt;
using qvt::test::NocFixture;
using qvt::test::TestDatabase;

namespace {

// One outage of an access point, in whole minutes from the start of the one-day period (1440
// minutes); when open is set no up time is stored and up is ignored.
struct Outage {
    int down;     // minutes from the period's start
    int up;       // minutes from the period's start
    bool open = false;
};

} // namespace

// Registers QList<Outage> as a metatype so that QTest::addColumn and QFETCH can carry it as a data
// column.
Q_DECLARE_METATYPE(QList<Outage>)

class TestNocStore : public QObject {
    Q_OBJECT
private slots:
    // Global data rows: every test function runs once for each backend row, and statementForms
    // reads the row's "backend" value through QFETCH_GLOBAL.
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    // Qt calls init before each test function and before each of its data rows.
    void init() { test::failOnUnexpectedWarnings(); }

    // Each row gives AP-1's outages and what is expected for AP-1: the count of outages once
    // overlapping and touching ones are merged, the minutes down within the day, and how many
    // stored outages are refused as data errors.
    void availabilityOfOneAccessPoint_data()
    {
        QTest::addColumn<QList<Outage>>("outages");
        QTest::addColumn<int>("merged");
        QTest::addColumn<double>("downMinutes");
        QTest::addColumn<int>("dataErrors");
        const int day = 1440;
        // Both outages lie wholly outside the period, one before its start and one after its end,
        // so nothing is counted.
        QTest::newRow("no outage in the period: 100 %") << QList<Outage>{{-300, -200}, {day + 10, day + 20}} << 0 << 0.0 << 0;
        QTest::newRow("two overlapping outages count once") << QList<Outage>{{600, 720}, {660, 780}} << 1 << 180.0 << 0;
        QTest::newRow("an outage inside another") << QList<Outage>{{600, 840}, {660, 720}} << 1 << 240.0 << 0;
        // Worked: [100,200] and [150,300] merge to [100,300]; [290,400] extends that to [100,400],
        // which is 300 minutes; [500,510] adds 10 minutes. That gives 2 merged outages and 310
        // minutes.
        QTest::newRow("a chain: the third overlaps only the second") << QList<Outage>{{100, 200}, {150, 300}, {290, 400}, {500, 510}} << 2 << 310.0 << 0;
        // Touching counts as continuing: [600,660] and [660,720] become one outage of 120 minutes.
        QTest::newRow("an outage that starts as another ends continues it") << QList<Outage>{{600, 660}, {660, 720}} << 1 << 120.0 << 0;
        QTest::newRow("outages one after the other stay apart") << QList<Outage>{{600, 660}, {720, 780}} << 2 << 120.0 << 0;
        QTest::newRow("spanning the start: clipped to it") << QList<Outage>{{-120, 60}} << 1 << 60.0 << 0;
        QTest::newRow("spanning the end: clipped to it") << QList<Outage>{{day - 60, day + 120}} << 1 << 60.0 << 0;
        QTest::newRow("spanning the whole period") << QList<Outage>{{-10, day + 10}} << 1 << 1440.0 << 0;
        // The open outage runs from minute 1260 to the period's end at 1440, which is 180 minutes.
        QTest::newRow("open: counted to the end") << QList<Outage>{{day - 180, 0, true}} << 1 << 180.0 << 0;
        // The open outage covers the whole day and absorbs [100,200], leaving one outage of 1440
        // minutes.
        QTest::newRow("open since before the start") << QList<Outage>{{-600, 0, true}, {100, 200}} << 1 << 1440.0 << 0;
        // Only [100,130] is counted (30 minutes, 1 outage); the reversed pair is reported by
        // outageDataErrors instead.
        QTest::newRow("up before down: refused, a data error") << QList<Outage>{{600, 540}, {100, 130}} << 1 << 30.0 << 1;
    }
    void availabilityOfOneAccessPoint()
    {
        QVT_OPEN_DATABASE(tdb);
        QFETCH(QList<Outage>, outages);
        QFETCH(int, merged);
        QFETCH(double, downMinutes);
        QFETCH(int, dataErrors);
        // An open outage is stored with a null QDateTime as its up time.
        for (const Outage &o : outages)
            NocFixture::addOutage(*tdb, QStringLiteral("AP-1"), NocFixture::at(o.down), o.open ? QDateTime() : NocFixture::at(o.up));
        // A second access point that never failed in the period, and one in another circle.
        NocFixture::addOutage(*tdb, QStringLiteral("AP-2"), NocFixture::at(-3000), NocFixture::at(-2900));
        // ASR-1 lies in PUNJAB/AMRITSAR, so the delhi filter must leave it out; its outage inside
        // the period is not a data error for PUNJAB either.
        NocFixture::addOutage(*tdb, QStringLiteral("ASR-1"), NocFixture::at(10), NocFixture::at(20), QStringLiteral("PUNJAB"), QStringLiteral("AMRITSAR"));

        data::Db db = tdb->open();
        NocStore store(db);
        // The circle is given in lower case, and AP-1 and AP-2 are still expected to match it.
        const NocStore::Filter delhi{QStringLiteral("delhi"), {}};
        const auto rows = store.availabilityRows(NocFixture::period(), delhi);
        // AP-2 still gets a row although its only outage lies before the period. Rows may tie, so
        // AP-1 and AP-2 are picked out by name.
        QCOMPARE(rows.size(), size_t(2));
        const auto &ap1 = rows.at(0).equipment == QLatin1String("AP-1") ? rows.at(0) : rows.at(1);
        const auto &ap2 = rows.at(0).equipment == QLatin1String("AP-2") ? rows.at(0) : rows.at(1);
        QCOMPARE(ap1.outages, merged);
        QCOMPARE(ap1.downMinutes, downMinutes);
        // Availability is a percentage rounded to three decimals. For 180 minutes: 1 - 180/1440 =
        // 0.875, which gives 87.5. The expected value is computed in the same way, so the exact
        // comparison holds.
        QCOMPARE(ap1.availability, std::round(100000.0 * (1 - downMinutes / 1440)) / 1000);
        // MTTR is the minutes down per merged outage, rounded to one decimal, and 0 when there was
        // no outage. For example 310/2 = 155.0.
        QCOMPARE(ap1.mttrMinutes, merged ? std::round(10 * downMinutes / merged) / 10 : 0.0);
        QCOMPARE(ap2.availability, 100.0);
        QCOMPARE(ap2.outages, 0);
        // When AP-1 lost no time it ties with AP-2, so the order is checked only when AP-1 is
        // strictly worse.
        if (downMinutes > 0)
            QCOMPARE(rows.at(0).equipment, QStringLiteral("AP-1")); // worst first
        QCOMPARE(store.outageDataErrors(NocFixture::period(), delhi), dataErrors);
        QCOMPARE(store.outageDataErrors(NocFixture::period(), {QStringLiteral("PUNJAB"), {}}), 0);
    }

    // Many outages at random on a few access points, against the union worked out here: the
    // merging must hold for any order of starts and ends, ties and touching outages included.
    void availabilityAgainstAPlainUnion()
    {
        QVT_OPEN_DATABASE(tdb);
        // A fixed seed keeps the random outages, and so any failure, repeatable.
        QRandomGenerator random(20221213);
        struct Expected {
            int outages = 0;
            int minutes = 0;
        };
        std::map<QString, Expected> expected;
        for (const QString &ap : {QStringLiteral("AP-1"), QStringLiteral("AP-2"), QStringLiteral("AP-3")}) {
            // Expected intervals are half open, [start, end), already clipped to the day. Reversed
            // outages and outages wholly outside the day never enter this list.
            std::vector<std::pair<int, int>> clipped; // [start, end) in minutes, within the day
            for (int i = 0; i < 40; ++i) {
                // Whole hours: starts that meet earlier ends are frequent.
                const int down = 60 * random.bounded(-5, 26);
                // Lengths of 0 to 3 hours; zero-length outages are included on purpose.
                const int length = 60 * random.bounded(0, 4);
                // Out of 20 kinds, 2 are open (10 %), 1 is reversed (5 %), and the rest are closed
                // normally.
                const int kind = random.bounded(20); // 0, 1: still open; 2: up before down
                const bool open = kind < 2;
                // For the reversed kind, up = down - 1 - length, which is always earlier than
                // down.
                const int up = kind == 2 ? down - 1 - length : down + length;
                NocFixture::addOutage(*tdb, ap, NocFixture::at(down), open ? QDateTime() : NocFixture::at(up));
                // Left out: reversed outages (data errors), outages starting at or after the day's
                // end, and closed outages ending at or before its start. An open outage that
                // starts before the end always counts.
                if (kind == 2 || down >= 1440 || (!open && up <= 0))
                    continue;
                // An open outage runs to the day's end; any other is clipped to [0, 1440].
                clipped.emplace_back(qMax(down, 0), open ? 1440 : qMin(up, 1440));
            }
            // Sorting by start, then by end, lets the sweep below see the outages in order of
            // their starts.
            std::sort(clipped.begin(), clipped.end());
            Expected &e = expected[ap];
            // reach is the furthest end seen so far. Starting at -1 makes an outage from minute 0
            // a new one. Because the test is from > reach, an outage starting exactly at reach
            // continues the previous one, and a zero-length outage after a gap counts as an outage
            // of 0 minutes.
            int reach = -1;
            for (const auto &[from, to] : clipped) {
                if (from > reach) {
                    ++e.outages;
                    e.minutes += to - from;
                } else if (to > reach) {
                    // A partial overlap adds only the part beyond reach; an outage lying wholly
                    // inside reach adds nothing.
                    e.minutes += to - reach;
                }
                reach = qMax(reach, to);
            }
        }
        data::Db db = tdb->open();
        NocStore store(db);
        // An empty filter takes every circle, giving one row for each of the three access points.
        const auto rows = store.availabilityRows(NocFixture::period(), {});
        QCOMPARE(rows.size(), size_t(3));
        for (const auto &row : rows) {
            const Expected &e = expected.at(row.equipment);
            QCOMPARE(row.outages, e.outages);
            QCOMPARE(row.downMinutes, double(e.minutes));
        }
    }

    void filtersAndTheWorstTen()
    {
        QVT_OPEN_DATABASE(tdb);
        // AP-k is down k*10 minutes: AP-12 is the worst.
        for (int k = 1; k <= 12; ++k)
            NocFixture::addOutage(*tdb, QStringLiteral("AP-%1").arg(k), NocFixture::at(100), NocFixture::at(100 + 10 * k));
        // SD-1 is down 1000 minutes in SOUTH DELHI, which is worse than any AP-k.
        NocFixture::addOutage(*tdb, QStringLiteral("SD-1"), NocFixture::at(0), NocFixture::at(1000), QStringLiteral("DELHI"), QStringLiteral("SOUTH DELHI"));
        data::Db db = tdb->open();
        NocStore store(db);
        // A limit of 10 keeps SD-1 and then AP-12 down to AP-4 (1 + 9 rows), so AP-3, AP-2 and
        // AP-1 are cut.
        const auto worst = store.availabilityRows(NocFixture::period(), {}, 10);
        QCOMPARE(worst.size(), size_t(10));
        QCOMPARE(worst.front().equipment, QStringLiteral("SD-1"));
        QCOMPARE(worst.at(1).equipment, QStringLiteral("AP-12"));
        QCOMPARE(worst.back().equipment, QStringLiteral("AP-4"));
        // The circle and SSA filter together keep the twelve AP-k and drop SD-1; the SSA matches
        // although it is given in lower case.
        const auto north = store.availabilityRows(NocFixture::period(), {QStringLiteral("DELHI"), QStringLiteral("north delhi")});
        QCOMPARE(north.size(), size_t(12));
        QCOMPARE(north.front().ssa, QStringLiteral("NORTH DELHI"));
        // No equipment lies in PUNJAB here, so the result is empty rather than an error.
        QCOMPARE(store.availabilityRows(NocFixture::period(), {QStringLiteral("PUNJAB"), {}}).size(), size_t(0));
    }

    // The dashboard's action reads the availability on a second connection meanwhile: its
    // figures are the store's, and a failure on either connection fails the action.
    void figuresOfOneActionAreTheStoresFigures()
    {
        QVT_OPEN_DATABASE(tdb);
        NocFixture::addOutage(*tdb, QStringLiteral("AP-1"), NocFixture::at(100), NocFixture::at(300));
        // AP-1's two outages overlap to [100,400], which is 300 minutes. AP-2 is open from 1000
        // and also has one reversed outage.
        NocFixture::addOutage(*tdb, QStringLiteral("AP-1"), NocFixture::at(200), NocFixture::at(400));
        NocFixture::addOutage(*tdb, QStringLiteral("AP-2"), NocFixture::at(1000), QDateTime());
        NocFixture::addOutage(*tdb, QStringLiteral("AP-2"), NocFixture::at(50), NocFixture::at(40)); // a data error
        NocFixture::addComplaint(*tdb, NocFixture::at(-3000), QStringLiteral("OPEN"), data::complaintNotClosedDate());
        NocFixture::addComplaint(*tdb, NocFixture::at(60), QStringLiteral("CLOSED"), NocFixture::at(600));
        // The age limits are the time ageing is measured from, here the period's end, and the
        // target in hours.
        const NocStore::AgeLimits limits{NocFixture::end, 24};

        data::Db db = tdb->open();
        NocStore store(db);
        const NocFigures figures = readNocFigures(store, NocFixture::period(), {}, limits);
        const auto rows = store.availabilityRows(NocFixture::period(), {});
        QCOMPARE(figures.availability->rowCount(), int(rows.size()));
        for (int row = 0; row < figures.availability->rowCount(); ++row) {
            // availabilityFrom rebuilds a row from the model's cells, one column at a time, so the
            // shown grid is compared field by field with the store's own rows.
            const auto shown = NocStore::availabilityFrom([&](int column) { return figures.availability->cell(row, column); });
            QCOMPARE(shown.equipment, rows.at(row).equipment);
            QCOMPARE(shown.downMinutes, rows.at(row).downMinutes);
            QCOMPARE(shown.outages, rows.at(row).outages);
        }
        QCOMPARE(rows.front().equipment, QStringLiteral("AP-2")); // open for 440 minutes, the worst
        QCOMPARE(figures.bySsa->rowCount(), 1);
        QCOMPARE(figures.dataErrors, 1);
        // Only the open complaint, logged 3000 minutes before the period's start, is past the 24 h
        // target.
        QCOMPARE(figures.pastTarget, 1);
        QCOMPARE(figures.outages.size(), size_t(1));
        // The three proper outages all fall on the one day; the reversed outage is not counted.
        QCOMPARE(figures.outages.front().count, 3);
        QCOMPARE(figures.logged.size(), size_t(1));
        QCOMPARE(figures.closed.size(), size_t(1));

        // Dropping a table the reads depend on makes the next readNocFigures throw DbError instead
        // of returning partial figures.
        db.exec(QStringLiteral("DROP TABLE olt_status"));
        QVERIFY_THROWS_EXCEPTION(DbError, readNocFigures(store, NocFixture::period(), {}, limits));
    }

    void ageingBucketsAtTheirBoundaries()
    {
        QVT_OPEN_DATABASE(tdb);
        // A fixed "now" makes every complaint's age exact to the second.
        const QDateTime now(QDate(2022, 3, 5), QTime(15, 7));
        // aged(s) is the time s seconds before now; a negative s gives a time after now.
        const auto aged = [&](qint64 seconds) { return now.addSecs(-seconds); };
        const qint64 h = 3600;
        // Under 4 h: 0 s, 4 h - 1 s, and a time after now (a desk clock ahead).
        for (qint64 s : {qint64(0), 4 * h - 1, qint64(-60)})
            NocFixture::addComplaint(*tdb, aged(s), QStringLiteral("OPEN"), data::complaintNotClosedDate());
        // 4-24 h: exactly 4 h, 24 h - 1 s.
        for (qint64 s : {4 * h, 24 * h - 1})
            NocFixture::addComplaint(*tdb, aged(s), QStringLiteral("NEW"), data::complaintNotClosedDate());
        // 1-3 days: exactly 24 h, 72 h - 1 s.
        for (qint64 s : {24 * h, 72 * h - 1})
            NocFixture::addComplaint(*tdb, aged(s), QStringLiteral("OPEN-FE"), data::complaintNotClosedDate(), QStringLiteral("NORTH DELHI"), QStringLiteral("ENG B"));
        // Over 3 days: exactly 72 h.
        NocFixture::addComplaint(*tdb, aged(72 * h), QStringLiteral("OPEN"), data::complaintNotClosedDate(), QStringLiteral("NORTH DELHI"), QStringLiteral("ENG B"));
        // Closed: never counted; another SSA.
        NocFixture::addComplaint(*tdb, aged(500 * h), QStringLiteral("CLOSED"), aged(400 * h));
        // An open complaint in PUNJAB, 30 h old: the DELHI filters leave it out, but the
        // unfiltered past-target count includes it.
        NocFixture::addComplaint(*tdb, aged(30 * h), QStringLiteral("OPEN"), data::complaintNotClosedDate(), QStringLiteral("AMRITSAR"), QStringLiteral("ENG P"),
                                 QStringLiteral("PUNJAB"));

        data::Db db = tdb->open();
        NocStore store(db);
        const NocStore::AgeLimits limits{now, 24};
        // An empty filter gives the two SSAs, NORTH DELHI and AMRITSAR. The closed complaint adds
        // to no bucket.
        const auto bySsa = store.ageingRows(NocStore::AgeingBy::Ssa, limits, {});
        QCOMPARE(bySsa.size(), size_t(2));
        const auto &nd = bySsa.front();
        QCOMPARE(nd.key, QStringLiteral("NORTH DELHI"));
        // Each bucket includes its lower bound and excludes its upper one: exactly 4 h falls in
        // 4-24 h, and exactly 72 h falls in over 3 days. The open count, 8, is the sum of the four
        // buckets.
        QCOMPARE(QList<int>({nd.open, nd.under4h, nd.from4to24h, nd.from1to3days, nd.over3days}), QList<int>({8, 3, 2, 2, 1}));
        // Past a 24 h target: older than 24 h; exactly 24 h is not past it.
        QCOMPARE(nd.pastTarget, 2);
        // NORTH DELHI's 2 plus the AMRITSAR complaint at 30 h.
        QCOMPARE(store.pastTarget(limits, {}), 3);
        // With a 4 h target, the ages 24 h - 1 s, 24 h, 72 h - 1 s and 72 h are past it; exactly 4
        // h is not.
        QCOMPARE(store.pastTarget({now, 4}, {QStringLiteral("DELHI"), {}}), 4);
        // One second later, the complaint aged exactly 24 h is 24 h + 1 s old and becomes past the
        // target.
        QCOMPARE(store.pastTarget({now.addSecs(1), 24}, {QStringLiteral("DELHI"), QStringLiteral("NORTH DELHI")}), 3);

        const auto byEngineer = store.ageingRows(NocStore::AgeingBy::Engineer, limits, {QStringLiteral("DELHI"), {}});
        QCOMPARE(byEngineer.size(), size_t(2));
        // ENG B holds the complaints aged 24 h, 72 h - 1 s and 72 h. The other engineer holds the
        // five complaints under 24 h.
        QCOMPARE(byEngineer.front().key, QStringLiteral("ENG B")); // most past the target first
        QCOMPARE(QList<int>({byEngineer.front().open, byEngineer.front().from1to3days, byEngineer.front().over3days, byEngineer.front().pastTarget}),
                 QList<int>({3, 2, 1, 2}));
        QCOMPARE(byEngineer.back().open, 5);
    }

    void countsPerDay()
    {
        QVT_OPEN_DATABASE(tdb);
        // The two-day period runs from day1 up to, but not including, day1 plus two days.
        const QDateTime day1(QDate(2022, 3, 1), QTime(0, 0));
        NocFixture::addOutage(*tdb, QStringLiteral("AP-1"), day1.addSecs(-1), day1.addSecs(60));      // before the period
        NocFixture::addOutage(*tdb, QStringLiteral("AP-1"), day1, day1.addSecs(60));
        // The last second of the first day still counts on the first day, and an open outage is
        // counted too.
        NocFixture::addOutage(*tdb, QStringLiteral("AP-2"), day1.addSecs(86399), QDateTime());
        // A reversed outage is left out of the per-day counts; on the second day only AP-3's
        // outage counts.
        NocFixture::addOutage(*tdb, QStringLiteral("AP-2"), day1.addDays(1).addSecs(7200), day1.addDays(1)); // up before down
        NocFixture::addOutage(*tdb, QStringLiteral("AP-3"), day1.addDays(2).addSecs(-1), day1.addDays(2));
        // An outage starting exactly at the period's end falls outside it.
        NocFixture::addOutage(*tdb, QStringLiteral("AP-3"), day1.addDays(2), day1.addDays(2).addSecs(60)); // at the end: outside
        NocFixture::addComplaint(*tdb, day1.addSecs(30), QStringLiteral("CLOSED"), day1.addDays(1).addSecs(5));
        NocFixture::addComplaint(*tdb, day1.addSecs(90), QStringLiteral("OPEN"), data::complaintNotClosedDate());
        // Logged before the period but closed inside it: it counts among the closed complaints of
        // the second day only.
        NocFixture::addComplaint(*tdb, day1.addDays(-3), QStringLiteral("CLOSED"), day1.addDays(1).addSecs(600));

        data::Db db = tdb->open();
        NocStore store(db);
        const NocStore::Period twoDays{day1, day1.addDays(2)};
        using Counts = QList<QPair<QDate, int>>;
        const auto counts = [](const std::vector<NocStore::DayCount> &v) {
            Counts out;
            for (const auto &c : v)
                out << qMakePair(c.day, c.count);
            return out;
        };
        const QDate d1(2022, 3, 1), d2(2022, 3, 2);
        QCOMPARE(counts(store.outagesPerDay(twoDays, {})), Counts({{d1, 2}, {d2, 1}}));
        QCOMPARE(counts(store.complaintsLoggedPerDay(twoDays, {})), Counts({{d1, 2}}));
        QCOMPARE(counts(store.complaintsClosedPerDay(twoDays, {})), Counts({{d2, 2}}));
        QCOMPARE(counts(store.complaintsClosedPerDay(twoDays, {QStringLiteral("PUNJAB"), {}})), Counts());
    }

    // Every statement has as many places as values, on every engine; the SQL Server form uses
    // its own pieces (it is checked by its text: no server runs in the tests).
    void statementForms()
    {
        // The backend row comes from initTestCase_data.
        QFETCH_GLOBAL(QString, backend);
        // The statements are only built and read as text, so one backend row is enough.
        if (backend != QLatin1String("sqlite"))
            QSKIP("statement texts do not depend on the connected server");
        for (data::Backend engine : {data::Backend::Sqlite, data::Backend::PostgreSql, data::Backend::SqlServer}) {
            data::DatabaseConfig config;
            config.backend = engine;
            data::ConnectionFactory factory(config);
            data::Db db = factory.open(); // no statement runs: nothing is opened
            NocStore store(db);
            const NocStore::Filter both{QStringLiteral("DELHI"), QStringLiteral("NORTH DELHI")};
            const NocStore::AgeLimits limits{NocFixture::end, 24};
            // The statements are built but never run, both with the full filter and limit and with
            // neither.
            for (const data::Statement &st : {store.availability(NocFixture::period(), both, 10), store.availability(NocFixture::period(), {}),
                                              store.ageing(NocStore::AgeingBy::Ssa, limits, both), store.ageing(NocStore::AgeingBy::Engineer, limits, {})}) {
                // The count of '?' places must equal the count of values, both before and after
                // the engine's translation.
                QCOMPARE(st.sql.count(u'?'), st.params.size());
                const QString sql = db.engine().translate(st.sql);
                QCOMPARE(sql.count(u'?'), st.params.size());
            }
        }
        const data::Engine &ms = data::Engine::of(data::Backend::SqlServer);
        data::DatabaseConfig config;
        config.backend = data::Backend::SqlServer;
        data::ConnectionFactory factory(config);
        data::Db db = factory.open();
        NocStore store(db);
        const data::Statement worst = store.availability(NocFixture::period(), {}, 10);
        // A limit of 10 becomes TOP 10 in the SQL Server text.
        QVERIFY(worst.sql.startsWith(QStringLiteral("SELECT TOP 10 d.circle AS CIRCLE")));
        QVERIFY(worst.sql.contains(QStringLiteral("THEN (DATEDIFF(second, s, e) / 60.0) WHEN e > reach THEN (DATEDIFF(second, reach, e) / 60.0)")));
        QVERIFY(worst.sql.contains(QStringLiteral(" p OUTER APPLY (SELECT SUM(")));
        QVERIFY(!worst.sql.contains(QStringLiteral("LATERAL")) && !worst.sql.contains(QStringLiteral("json_")));
        QVERIFY(!worst.sql.contains(QStringLiteral("WITH "))); // SQL Server takes no CTE inside the grid's COUNT
        // Translating SQL Server text for SQL Server leaves it unchanged.
        QCOMPARE(ms.translate(worst.sql), worst.sql);
        // dayOf turns a column into its date part by a cast to DATE.
        QCOMPARE(ms.dayOf(QStringLiteral("[issue date]")), QStringLiteral("CAST([issue date] AS DATE)"));
    }
};

QVT_TEST_MAIN(TestNocStore)
#include "tst_nocstore.moc"
