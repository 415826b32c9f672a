// The statements of the fault windows on SQLite and PostgreSQL, and the races between desks:
// faults opened at once get their own numbers, updates of one fault keep every entry, and of
// desks taking one free tunnel exactly one gets it.
#include "FaultFixture.h"
#include "TestContext.h"

#include "screens/faults/CircleDirectoryStore.h"
#include "screens/faults/EquipmentStore.h"
#include "screens/faults/FaultStore.h"
#include "screens/faults/SlaStore.h"
#include "screens/faults/SsaDirectoryStore.h"
#include "ui/ResultGrid.h"

#include <QtTest>

#include <latch>
#include <thread>

using namespace qvt;
using namespace qvt::test;

namespace {

// Number of threads, each standing for one desk, in the race tests.
constexpr int kDesks = 8;
const QDateTime kOpened(QDate(2022, 3, 5), QTime(10, 1));

// Runs fn on kDesks threads that start together; each desk's error text, empty when none.
QStringList runDesks(const std::function<void(int)> &fn)
{
    // Each thread arrives and waits, so no desk starts fn before all kDesks threads exist. This
    // maximises their overlap.
    std::latch start(kDesks);
    // One slot per desk, and each thread writes only its own index.
    QStringList errors(kDesks);
    std::vector<std::thread> threads;
    for (int desk = 0; desk < kDesks; ++desk) {
        threads.emplace_back([&, desk] {
            start.arrive_and_wait();
            try {
                fn(desk);
            } catch (const ActionError &e) {
                errors[desk] = e.message();
            }
        });
    }
    for (auto &t : threads)
        t.join();
    // Empty slots are dropped, so an empty result means every desk finished without an
    // ActionError.
    errors.removeAll(QString());
    return errors;
}

// Every field except the history is the same for each fault, so the race tests differ only in the
// text they store.
FaultStore::NewFault newFault(const QString &history)
{
    return {QStringLiteral("RAJASTHAN"), QStringLiteral("KOTA"), QStringLiteral("KOTA-17"), history, kOpened, QStringLiteral("302"),
            QStringLiteral("42")};
}

// The rows of a grid statement, first column only.
QStringList firstColumn(data::Db &db, const data::Statement &s)
{
    QStringList out;
    for (const auto &row : db.rows(s.sql, s.params))
        out << row.text(0);
    return out;
}

} // namespace

class TestFaultStore : public QObject {
    Q_OBJECT
private slots:
    // Every test function runs once per backend row, on each database engine.
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { test::failOnUnexpectedWarnings(); }

    void faultStatementsKeepTheHistory()
    {
        QVT_OPEN_DATABASE(tdb);
        FaultFixture fixture(*tdb);
        data::Db db = tdb->open();
        FaultStore store(db);
        // Holds a quote, a semicolon, a comment marker, a percent sign and non-ASCII text. All
        // must be stored verbatim.
        const QString typed = QStringLiteral("O'Brien; -- 50% ज़ारु");
        const qint64 a = store.open(newFault(QStringLiteral("opened by ") + typed));
        const qint64 b = store.open(newFault(QStringLiteral("second")));
        QVERIFY(b > a);
        // The return value is the changed row count: 1 for fault a and 0 for a number with no
        // fault. The 3 becomes the DOWN TIME checked below.
        QCOMPARE(store.appendUpdate(a, QStringLiteral("\r\nupdate ") + typed, 3), 1);
        QCOMPARE(store.appendUpdate(a + 1000, QStringLiteral("x"), 3), 0);
        const auto f = store.fault(a);
        QVERIFY(f);
        // The update is appended directly after the opening text; its own leading \r\n separates
        // the two.
        QCOMPARE(f->history, QStringLiteral("opened by ") + typed + QStringLiteral("\r\nupdate ") + typed);
        QCOMPARE(f->issued, kOpened);
        QCOMPARE(f->tunnelId, QStringLiteral("302"));
        QCOMPARE(f->ssa, QStringLiteral("KOTA"));
        QCOMPARE(tdb->scalar("select [DOWN TIME] from BTS_FAULT where [FAULT ID]=?", {a}), QStringLiteral("3"));
        // The SSA is given in lower case, yet both faults are found.
        QStringList ofSsa = firstColumn(db, FaultStore::openFaultsOfSsa(QStringLiteral("kota")));
        ofSsa.sort();
        QCOMPARE(ofSsa, QStringList({QString::number(a), QString::number(b)}));

        // Closing sets CLOSED and appends the text, so fault a drops out of both open lists and
        // only b remains.
        QCOMPARE(store.close(a, QStringLiteral("\r\nclosed"), kOpened.addSecs(3600)), 1);
        QCOMPARE(store.fault(a)->status, QStringLiteral("CLOSED"));
        QVERIFY(store.fault(a)->history.endsWith(QStringLiteral("\r\nclosed")));
        QCOMPARE(firstColumn(db, FaultStore::openFaults()), QStringList({QString::number(b)}));
        QCOMPARE(firstColumn(db, FaultStore::openFaultsOfCircle(QStringLiteral("RAJASTHAN"))), QStringList({QString::number(b)}));
        QVERIFY(!store.fault(a + 1000));

        // Counting the grid's rows works with the not-closed condition on every engine.
        ResultGrid grid;
        grid.bind(db, FaultStore::openFaults());
        QCOMPARE(grid.dataRowCount(), 1);
    }

    void siteContactAndUserLookUps()
    {
        QVT_OPEN_DATABASE(tdb);
        FaultFixture fixture(*tdb);
        data::Db db = tdb->open();
        FaultStore store(db);
        // Duplicates are kept: KOTA-17 comes back twice.
        QCOMPARE(store.equipmentEntries("RAJASTHAN", "KOTA", "KOTA-17"), QStringList({"KOTA-17", "KOTA-17"}));
        QVERIFY(store.siteDetails("RAJASTHAN", "KOTA", "KOTA-17"));
        QVERIFY(!store.siteDetails("RAJASTHAN", "KOTA", "NOWHERE"));
        QCOMPARE(store.userAtMachine(FaultFixture::mac).value_or(QString()), FaultFixture::desk);
        QVERIFY(!store.userAtMachine(QStringLiteral("02:00:00:00:00:09")));
        // Arguments are SSA first, then circle.
        const auto c = store.contacts("KOTA", "RAJASTHAN");
        // The FE mobile keeps its inner space, while the SDE email comes back trimmed.
        QCOMPARE(c.feMobile, QStringLiteral("98290 11111"));
        QCOMPARE(c.sdeBbEmail, QStringLiteral("sde.bb.kota@zaru.example")); // trimmed
        QCOMPARE(c.email, QStringLiteral("head.raj@qvt.example"));
        QCOMPARE(c.cbhm, QStringLiteral("9000000009"));
        const auto t = store.tunnel("302");
        QVERIFY(t);
        QCOMPARE(t->bng, QStringLiteral("BNG-JPR-1"));
        QCOMPARE(t->live, QStringLiteral("UP"));
    }

    void directoryStatements()
    {
        QVT_OPEN_DATABASE(tdb);
        FaultFixture fixture(*tdb);
        data::Db db = tdb->open();
        CircleDirectoryStore circles(db);
        auto circle = circles.circle("RAJASTHAN");
        QVERIFY(circle);
        circle->cgm = QStringLiteral("O'Neil — ज़ारु");
        QCOMPARE(circles.update("RAJASTHAN", *circle), 1);
        // A lower-case circle name finds the row just updated.
        QCOMPARE(circles.circle("rajasthan")->cgm, QStringLiteral("O'Neil — ज़ारु"));
        // An unknown circle changes no row and returns 0.
        QCOMPARE(circles.update("NOWHERE", *circle), 0);

        SsaDirectoryStore ssas(db);
        auto ssa = ssas.ssa("KOTA");
        QVERIFY(ssa);
        ssa->gmEmail = QStringLiteral("gm2@zaru.example");
        QCOMPARE(ssas.update("KOTA", *ssa), 1);
        QCOMPARE(ssas.ssa("KOTA")->gmEmail, QStringLiteral("gm2@zaru.example"));
        QCOMPARE(ssas.update("NOWHERE", *ssa), 0);

        EquipmentStore equipment(db);
        // The addresses on BNG-JPR-1 whose tunnel has no site.
        QCOMPARE(equipment.freeAddresses("BNG-JPR-1"), QStringList({"100.70.0.10", "100.70.0.11"}));
        QCOMPARE(equipment.tunnelAt("BNG-JPR-1", "100.70.0.11").value_or(QString()), QStringLiteral("311"));
        auto tunnel = equipment.tunnel("311");
        QVERIFY(tunnel);
        tunnel->siteName = QStringLiteral("KOTA-22");
        QCOMPARE(equipment.updateIfFree(*tunnel), 1);
        QCOMPARE(equipment.updateIfFree(*tunnel), 0); // no longer free
        QCOMPARE(equipment.update(*tunnel), 1);
        QCOMPARE(equipment.freeAddresses("BNG-JPR-1"), QStringList({"100.70.0.10"}));
    }

    void slaStatements()
    {
        QVT_OPEN_DATABASE(tdb);
        FaultFixture fixture(*tdb);
        data::Db db = tdb->open();
        SlaStore store(db);
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime server = store.serverNow();
        // The database server's clock must be within 120 seconds of the local one.
        QVERIFY2(qAbs(server.secsTo(now)) < 120, qPrintable(server.toString(Qt::ISODate) + " vs " + now.toString(Qt::ISODate)));

        const QDate today(2022, 3, 5);
        // Inserts one outage row and returns its number, read back as the largest fault_id.
        auto add = [&](const char *status, const char *equipment, const QDateTime &down, const QDateTime &up) {
            tdb->insertRows("olt_status", {"Status", "circle", "SSA", "equipment", "down_time", "up_time", "rfo", "on_the_part_of", "IP"},
                            {{status, "RAJASTHAN", "KOTA", equipment, down, up.isValid() ? QVariant(up) : QVariant(), "", "", "10.1.1.1"}});
            return tdb->scalar("select max(fault_id) from olt_status");
        };
        const QString y0 = add("RESOLVED", "A", QDateTime(today.addDays(-1), QTime(0, 0)), QDateTime(today.addDays(-1), QTime(2, 0)));
        const QString t0 = add("OPEN", "A", QDateTime(today, QTime(0, 0)), {});
        const QString old = add("OPEN", "B", QDateTime(today.addDays(-9), QTime(0, 0)), {});
        const QString y2 = add("RESOLVED", "A", QDateTime(today.addDays(-1), QTime(23, 59, 59)), QDateTime(today, QTime(1, 0)));
        // For the day before 2022-03-05 the list has y0 and y2, both down yesterday, and old,
        // still open since nine days before. t0, down today, is left out.
        QStringList day = firstColumn(db, SlaStore::dayBefore(today));
        day.sort();
        QStringList expected{y0, old, y2};
        expected.sort();
        QCOMPARE(day, expected);
        Q_UNUSED(t0);

        // The window runs from 00:00:01 yesterday to 23:59:59 today. For equipment A, y0 at 00:00
        // yesterday is outside, while y2 and t0 are inside, giving a count of 2. B's only outage,
        // nine days ago, falls outside, so one row results.
        const data::Statement repeated = SlaStore::repeatedDown(QDateTime(today.addDays(-1), QTime(0, 0, 1)), QDateTime(today, QTime(23, 59, 59)));
        const auto rows = db.rows(repeated.sql, repeated.params);
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows.front().text(2), QStringLiteral("A"));
        QCOMPARE(rows.front().text(3), QStringLiteral("2")); // the midnight one is outside
        // The count has a name of its own (not "COUNT(equipment)", nor none on SQL Server);
        // PostgreSQL gives every name in lower case.
        QCOMPARE(rows.front().names().value(3).toUpper(), QStringLiteral("COUNT"));

        // An rfo holding an apostrophe is stored verbatim. An unknown outage number changes no
        // row.
        QCOMPARE(store.close(old.toLongLong(), QStringLiteral("FIBRE'S CUT"), QStringLiteral("ZARU")), 1);
        QCOMPARE(store.outage(old.toLongLong())->rfo, QStringLiteral("FIBRE'S CUT"));
        QCOMPARE(store.close(99999, QStringLiteral("x"), QStringLiteral("y")), 0);
        // Once old is closed, the RESOLVED rows still count as not closed, listed with the highest
        // number first.
        QCOMPARE(firstColumn(db, SlaStore::notClosed()), QStringList({y2, t0, y0})); // newest number first
        // The status is given in lower case, yet the RESOLVED rows are found.
        QCOMPARE(firstColumn(db, SlaStore::withStatusInSsa("resolved", "RAJASTHAN", "KOTA")), QStringList({y2, y0}));
        ResultGrid grid;
        grid.bind(db, SlaStore::notClosed());
        QCOMPARE(grid.dataRowCount(), 3);
    }

    // Each desk opens its own connection on its own thread and opens a fault at the same moment as
    // the others.
    void desksOpeningAtOnceGetTheirOwnNumbers()
    {
        QVT_OPEN_DATABASE(tdb);
        QVector<qint64> numbers(kDesks);
        const QStringList errors = runDesks([&](int desk) {
            data::Db db = tdb->factory().open();
            numbers[desk] = FaultStore(db).open(newFault(QStringLiteral("desk %1").arg(desk)));
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        for (int desk = 0; desk < kDesks; ++desk) {
            // Each number occurs once and holds that desk's own history, so no two desks shared a
            // row.
            QCOMPARE(numbers.count(numbers[desk]), 1);
            QCOMPARE(tdb->scalar("select FAULT from BTS_FAULT where [FAULT ID]=?", {numbers[desk]}), QStringLiteral("desk %1").arg(desk));
        }
    }

    void desksUpdatingOneFaultKeepEveryEntry()
    {
        QVT_OPEN_DATABASE(tdb);
        data::Db first = tdb->open();
        // The fault is opened before the threads start, so all desks update an existing row.
        const qint64 n = FaultStore(first).open(newFault(QStringLiteral("opened")));
        const QStringList errors = runDesks([&](int desk) {
            data::Db db = tdb->factory().open();
            // Each desk appends "|desk N" with N as the down time. A changed-row count other than
            // 1 becomes an ActionError that runDesks collects.
            if (FaultStore(db).appendUpdate(n, QStringLiteral("|desk %1").arg(desk), desk) != 1)
                throw ActionError(QStringLiteral("desk %1 changed no row").arg(desk));
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        const QString history = tdb->scalar("select FAULT from BTS_FAULT where [FAULT ID]=?", {n});
        QVERIFY(history.startsWith("opened|desk "));
        // Each desk's entry appears exactly once, so no concurrent append overwrote another.
        for (int desk = 0; desk < kDesks; ++desk)
            QCOMPARE(history.count(QStringLiteral("|desk %1").arg(desk)), 1);
    }

    // Every desk tries to give tunnel 310, free in the fixture, to a site of its own at the same
    // time.
    void desksTakingOneFreeTunnelOneWins()
    {
        QVT_OPEN_DATABASE(tdb);
        FaultFixture fixture(*tdb);
        QVector<int> changed(kDesks);
        const QStringList errors = runDesks([&](int desk) {
            data::Db db = tdb->factory().open();
            EquipmentStore store(db);
            EquipmentStore::Tunnel t;
            t.id = QStringLiteral("310");
            t.siteName = QStringLiteral("SITE-%1").arg(desk);
            changed[desk] = store.updateIfFree(t);
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        // Exactly one updateIfFree changed a row and the rest changed none. The stored site name
        // is the winner's.
        QCOMPARE(changed.count(1), 1);
        QCOMPARE(changed.count(0), kDesks - 1);
        const int winner = int(changed.indexOf(1));
        QCOMPARE(tdb->scalar("select SITE_NAME from bts where ID='310'"), QStringLiteral("SITE-%1").arg(winner));
    }
};

QVT_TEST_MAIN(TestFaultStore)
#include "tst_faultstore.moc"
