// Many desks on one PostgreSQL server: through a pgbouncer in transaction mode (./test.sh starts
// one and sets QVT_TEST_PGBOUNCER_URL), a server without free connections, and a desk that
// stays idle.
#include "../screens/customer/ProvisioningFixture.h"
#include "TestContext.h"

#include "app/LoginStore.h"
#include "screens/customer/InnerVlanStore.h"

#include <QtTest>

#include <latch>
#include <thread>

using namespace qvt;
using namespace qvt::data;
using qvt::test::TestDatabase;

namespace {

// Sets both the number of threads runDesks starts and the size of its latch. The first test
// expects kDesks × 25 = 200 rows.
constexpr int kDesks = 8;

// Runs desk(i) in kDesks threads at once; returns the messages of the desks that failed.
QStringList runDesks(const std::function<void(int)> &desk)
{
    QStringList errors;
    std::mutex mutex;
    // Every thread waits here until all kDesks threads have arrived, so the desks run at the same
    // time rather than one after another.
    std::latch start(kDesks);
    std::vector<std::thread> threads;
    for (int i = 0; i < kDesks; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            try {
                // Only ActionError is caught. Any other exception leaving a std::thread ends the
                // process through std::terminate.
                desk(i);
            } catch (const ActionError &e) {
                // The threads share errors, so each append happens under the mutex.
                std::lock_guard lock(mutex);
                errors << e.message();
            }
        });
    // Every thread is joined before returning, so the locals captured by reference outlive every
    // desk.
    for (auto &t : threads)
        t.join();
    return errors;
}

// The configuration of the test database, reached through the pooler.
std::optional<DatabaseConfig> pooled(TestDatabase &tdb)
{
    const QString url = qEnvironmentVariable("QVT_TEST_PGBOUNCER_URL");
    // An unset or empty variable yields no configuration, and QVT_POOLED_CONFIG then skips or
    // fails.
    if (url.isEmpty())
        return std::nullopt;
    auto pooler = DatabaseConfig::fromUrl(url, nullptr);
    if (!pooler)
        return std::nullopt;
    // The test database's configuration is copied and only host and port are replaced, so the same
    // database and login are reached through the pooler.
    DatabaseConfig config = tdb.factory().config();
    config.host = pooler->host;
    config.port = pooler->port;
    return config;
}

} // namespace

// Declares var in the enclosing test function, whose QFAIL or QSKIP return from it. The test fails
// when PostgreSQL is required or configured but could not be opened, and is skipped otherwise.
#define QVT_OPEN_POSTGRES(var)                                                                      \
    auto var = TestDatabase::postgres();                                                            \
    if (!var) {                                                                                     \
        if (TestDatabase::postgresRequired() || TestDatabase::postgresConfigured())                 \
            QFAIL("the PostgreSQL test database could not be created");                             \
        QSKIP("PostgreSQL is not configured: set QVT_TEST_POSTGRES_URL (./test.sh does)");          \
    }

// Fails only when PostgreSQL is required; without a pooler URL the test is otherwise skipped.
#define QVT_POOLED_CONFIG(var, tdb)                                                                  \
    const auto var = pooled(*tdb);                                                                  \
    if (!var) {                                                                                     \
        if (TestDatabase::postgresRequired())                                                       \
            QFAIL("pgbouncer is required with PostgreSQL: set QVT_TEST_PGBOUNCER_URL (./test.sh does)"); \
        QSKIP("pgbouncer is not configured: set QVT_TEST_PGBOUNCER_URL (./test.sh does)");          \
    }

class TestPooled : public QObject {
    Q_OBJECT
private slots:
    void init() { test::failOnUnexpectedWarnings(); }

    void deskStatementsThroughATransactionPooler()
    {
        QVT_OPEN_POSTGRES(tdb);
        QVT_POOLED_CONFIG(config, tdb);
        ConnectionFactory pool(*config);
        tdb->insertUsers({{"DESK", "1", "pw"}});
        const QStringList errors = runDesks([&](int d) {
            // Each step opens its own Db, so consecutive statements can land on different server
            // connections behind the pooler.
            for (int i = 0; i < 25; ++i) {
                Db db = pool.open();
                // The text is different for every desk and step and holds a quote, a backslash and
                // a percent sign, so it has to reach the server unchanged through the ?
                // placeholder.
                const QString text = QStringLiteral("desk %1 step %2 'quoted' \\ %").arg(d).arg(i);
                db.exec(QStringLiteral("INSERT INTO AP_RFO(RFO) VALUES(?)"), {text});
                const auto row = db.requireFirstRow(QStringLiteral("select count(*), MAX(RFO) from AP_RFO where RFO=?"), {text});
                // Exactly one row with the same text must come back, or the desk reports an error.
                if (row.text(0) != QStringLiteral("1") || row.text(1) != text)
                    throw ActionError(QStringLiteral("desk %1 read %2 / %3 for %4").arg(d).arg(row.text(0), row.text(1), text));
            }
            Db db = pool.open();
            LoginStore login(db); // once: the password check is slow by design
            if (!login.findLogin(QStringLiteral("1"), QStringLiteral("pw")))
                throw ActionError(QStringLiteral("desk %1 did not find the user").arg(d));
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(tdb->scalar(QStringLiteral("select count(*) from AP_RFO")), QString::number(kDesks * 25));
    }

    void allocationRaceThroughATransactionPooler()
    {
        QVT_OPEN_POSTGRES(tdb);
        QVT_POOLED_CONFIG(config, tdb);
        ConnectionFactory pool(*config);
        // Five rows, 101 to 105, on inner VLAN 301 at site POOL-OLT, for eight desks.
        for (int i = 0; i < 5; ++i)
            test::addOltRow(*tdb, QStringLiteral("POOL-OLT"), QStringLiteral("301"), QString::number(101 + i));
        std::atomic<int> bound{0};
        const QStringList errors = runDesks([&](int d) {
            // Each desk tries the values in the same order and stops at its first Bound. With only
            // five rows, exactly five desks can bind.
            for (int i = 0; i < 5; ++i) {
                Db db = pool.open();
                customer::InnerVlanStore store(db);
                const auto r = store.bind(QStringLiteral("desk%1@ftth").arg(d), QStringLiteral("AA:%1").arg(d), QStringLiteral("301"),
                                          QString::number(101 + i), QStringLiteral("POOL-OLT"));
                if (r.outcome == customer::InnerVlanStore::BindResult::Outcome::Bound) {
                    ++bound;
                    return;
                }
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(bound.load(), 5);
        QCOMPARE(tdb->scalar(QStringLiteral("select count(DISTINCT ID) from OLT where SITE='POOL-OLT'")), QStringLiteral("5"));
    }

    void aFullServerIsABusyMessageAndTheDeskWorksAgain()
    {
        QVT_OPEN_POSTGRES(tdb);
        {
            // A desk login allowed two connections (a superuser would not be limited).
            Db admin = tdb->open();
            admin.exec(QStringLiteral("DROP ROLE IF EXISTS qvt_busy_desk"));
            // A connection limit of 2 lets two sessions of this role in and turns the third away.
            admin.exec(QStringLiteral("CREATE ROLE qvt_busy_desk LOGIN CONNECTION LIMIT 2"));
        }
        DatabaseConfig config = tdb->factory().config();
        config.user = QStringLiteral("qvt_busy_desk");
        // One second, so the refused connection fails quickly.
        config.connectTimeoutSeconds = 1;
        ConnectionFactory desks(config);
        {
            // Two colleagues hold the only connections.
            Db first = desks.open(), second = desks.open();
            first.exec(QStringLiteral("select 1"));
            second.exec(QStringLiteral("select 1"));
            Db third = desks.open();
            QString message;
            try {
                // The test expects the refusal to surface as a DbError from exec, carrying the
                // busy message.
                third.exec(QStringLiteral("select 1"));
            } catch (const DbError &e) {
                message = e.message();
            }
            QCOMPARE(message, QStringLiteral("THE DATABASE SERVER IS BUSY, PLEASE TRY AGAIN."));
        }
        // first, second and third have gone out of scope before this call, so the following open
        // must reach the server afresh.
        desks.closeIdle();
        {
            Db again = desks.open();
            QCOMPARE(again.requireFirstRow(QStringLiteral("select 2")).text(0), QStringLiteral("2"));
        }
        desks.closeIdle();
        // Waits up to 5 seconds until no session of the role is listed, so none remains when the
        // role is dropped.
        QTRY_VERIFY_WITH_TIMEOUT(tdb->scalar(QStringLiteral("select count(*) from pg_stat_activity where usename='qvt_busy_desk'")) == "0", 5000);
        tdb->open().exec(QStringLiteral("DROP ROLE qvt_busy_desk"));
    }

    void anIdleDeskHoldsNoServerConnection()
    {
        QVT_OPEN_POSTGRES(tdb);
        DatabaseConfig config = tdb->factory().config();
        // Two seconds lets the idle connection be closed well within the 5-second wait below.
        config.idleSeconds = 2;
        ConnectionFactory desk(config);
        // The watcher's own session is left out of the count by its backend pid.
        const QString app = QStringLiteral("select count(*) from pg_stat_activity where datname=? and pid<>pg_backend_pid()");
        // One watching connection for the whole test: a new one for each look would leave the
        // server process of the one before still listed for a moment as it ends.
        ConnectionFactory admin(tdb->factory().config());
        Db watcher = admin.open();
        auto serverConnections = [&] { return watcher.requireFirstRow(app, {config.catalog}).value(0).toInt(); };
        // Idle connections of the test database's own factory are closed so they do not add to the
        // count.
        tdb->factory().closeIdle();
        for (int i = 0; i < 3; ++i) {
            Db a = desk.open();
            a.exec(QStringLiteral("select 1"));
        }
        // After three actions one after another, the count must settle at one server connection
        // within 1.5 seconds, not three.
        QTRY_COMPARE_WITH_TIMEOUT(serverConnections(), 1, 1500); // one kept for the next action
        QTRY_COMPARE_WITH_TIMEOUT(serverConnections(), 0, 5000);
        Db later = desk.open();
        // After its connection has been closed for idleness, the desk still works on the next
        // open.
        QCOMPARE(later.requireFirstRow(QStringLiteral("select 3")).text(0), QStringLiteral("3"));
    }
};

QVT_TEST_MAIN(TestPooled)
#include "tst_pooled.moc"
