// The ONU screens on large networks: the status report's counts (word by word along the index
// for a service, one aggregate statement for a circle or SSA) beside the aggregate statement
// alone and beside reading the status and policy of every customer into the program and classifying
// them there, and the ONU screen's whole SEARCH beside its statements run directly on the
// engine (one open connection, plain QSqlQuery). On SQLite and, with QVT_TEST_POSTGRES_URL,
// on PostgreSQL.
//
// Sizes: QVT_BENCH_CUSTOMERS (default "10000,1000000"), customers in every account state.
// SQLite networks are kept in QVT_BENCH_CACHE (default: <temp>/qvt-bench-cache); PostgreSQL
// networks are generated per run. Results: --benchmark_out=bench/results/onu.json
#include "admin/Generate.h"
#include "data/DateTexts.h"
#include "data/Db.h"
#include "screens/onu/OnuRules.h"
#include "screens/onu/OnuStore.h"
#include "screens/onu/StatusStore.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include "GeneratedNetwork.h"
#include "RawQuery.h"

#include <benchmark/benchmark.h>

using namespace qvt;
using namespace qvt::onu;

namespace {

admin::GenerateOptions options(int customers)
{
    admin::GenerateOptions o;
    o.customers = customers;
    o.complaintsPerCustomer = 0;
    o.accountStates = true;
    return o;
}

enum class Engine { Sqlite, Postgres };

constexpr int kCustomersPerSite = 200; // as the generator places them

const data::ConnectionFactory *network(Engine engine, int customers)
{
    if (engine == Engine::Sqlite)
        return &bench::generatedNetwork(QStringLiteral("onu-v2"), options(customers));
    return bench::generatedPostgresNetwork(QStringLiteral("qvt_bench_onu"), options(customers));
}

// The customers the status report counts, as the operator chooses them.
enum class Scope { Ftth, NotFtth, Circle, Ssa };

StatusCounts countThroughStore(StatusStore &store, Scope scope)
{
    switch (scope) {
    case Scope::Ftth: return store.countFtth(StatusStore::Ftth::Only);
    case Scope::NotFtth: return store.countFtth(StatusStore::Ftth::AllBut);
    case Scope::Circle: return store.countCircle(QStringLiteral("ANDHRA PRADESH"), QStringLiteral("FTTH"));
    case Scope::Ssa: return store.countSsa(QStringLiteral("ANDHRA PRADESH"), QStringLiteral("ANDHRA PRADESH SSA01"), QStringLiteral("FTTH"));
    }
    return {};
}

QString scopeCondition(Scope scope)
{
    switch (scope) {
    case Scope::Ftth: return QStringLiteral("service='FTTH'");
    case Scope::NotFtth: return QStringLiteral("service<>'FTTH'");
    case Scope::Circle: return QStringLiteral("circle='ANDHRA PRADESH' AND SERVICE='FTTH'");
    case Scope::Ssa: return QStringLiteral("circle='ANDHRA PRADESH' AND SSA='ANDHRA PRADESH SSA01' AND SERVICE='FTTH'");
    }
    return {};
}

bool skipped(benchmark::State &state, const data::ConnectionFactory *f)
{
    if (f)
        return false;
    state.SkipWithError("QVT_TEST_POSTGRES_URL is not set (scripts/postgres.sh starts a server)");
    return true;
}

// The count as the status report runs it: the action's connection, the one statement.
void BM_StatusCounts(benchmark::State &state, Engine engine, int customers, Scope scope)
{
    const data::ConnectionFactory *f = network(engine, customers);
    if (skipped(state, f))
        return;
    StatusCounts c;
    for (auto _ : state) {
        data::Db db = f->open();
        StatusStore store(db);
        c = countThroughStore(store, scope);
        benchmark::DoNotOptimize(c);
    }
    state.counters["all"] = double(c.all);
    state.counters["active"] = double(c.active);
    state.counters["suspended"] = double(c.suspended);
    state.counters["deleted"] = double(c.deleted);
}

// The alternative: every customer's status and policy read into the program and classified there.
void BM_StatusRowsInProgram(benchmark::State &state, Engine engine, int customers, Scope scope)
{
    const data::ConnectionFactory *f = network(engine, customers);
    if (skipped(state, f))
        return;
    qint64 all = 0;
    for (auto _ : state) {
        data::Db db = f->open();
        StatusCounts c;
        QSqlQuery q = db.cursor(QStringLiteral("select STATUS,POLICY from cdata where ") + scopeCondition(scope));
        while (q.next()) {
            ++c.all;
            if (classifyAccount(q.value(0), q.value(1)) == AccountState::Active)
                ++c.active;
        }
        all = c.all;
        benchmark::DoNotOptimize(c);
    }
    state.counters["all"] = double(all);
}

// The counting statement alone on an open connection (plain QSqlQuery).
// The counts as one grouping statement, run directly: how the circle and SSA scopes count (and
// every scope on SQL Server); the service scopes go word by word along the index instead.
void BM_StatusCountsRaw(benchmark::State &state, Engine engine, int customers, Scope scope)
{
    const data::ConnectionFactory *f = network(engine, customers);
    if (skipped(state, f))
        return;
    data::Db db = f->open();
    const QString groups = scope == Scope::Ftth || scope == Scope::NotFtth ? QStringLiteral("service") : QStringLiteral("service, circle, ssa");
    const QString sql = db.engine().translate(StatusStore::countStatement(db.engine(), scopeCondition(scope), groups));
    for (auto _ : state) {
        QSqlQuery q(db.connection());
        q.setForwardOnly(true);
        if (!q.exec(sql) || !q.next())
            qFatal("count failed");
        benchmark::DoNotOptimize(q.value(0));
    }
}

// The search key of the i-th search, of customers spread over the table: the customer id, or
// the telephone number as the desk types it, with its leading "0" and dashes (looked up as
// typed and without the "0").
QString searchKey(int i, int customers)
{
    const int c = int((qint64(i) * 7919 + 13) % customers);
    if (i % 2)
        return admin::generatedCustomerId(c);
    const QString phone = admin::generatedIndicator(c);
    return phone.left(3) + u'-' + phone.mid(3, 4) + u'-' + phone.mid(7);
}

// The ONU screen's SEARCH through its store: the action's connection, the customer, his
// inner-VLAN row, his site, the NGN providers.
void BM_OnuSearch(benchmark::State &state, Engine engine, int customers)
{
    const data::ConnectionFactory *f = network(engine, customers);
    if (skipped(state, f))
        return;
    int i = 0;
    for (auto _ : state) {
        data::Db db = f->open();
        OnuStore store(db);
        const SearchKeys keys = searchKeys(searchKey(i++, customers));
        const auto customer = store.findCustomer(keys.typed, keys.withoutLeadingZero);
        if (!customer)
            qFatal("customer not found");
        benchmark::DoNotOptimize(store.oltRow(customer->id));
        benchmark::DoNotOptimize(store.site(customer->ap));
        benchmark::DoNotOptimize(store.network().ngnProviders());
    }
}

// The same four statements run directly on one open connection.
void BM_OnuSearchRaw(benchmark::State &state, Engine engine, int customers)
{
    const data::ConnectionFactory *f = network(engine, customers);
    if (skipped(state, f))
        return;
    data::Db db = f->open();
    int i = 0;
    for (auto _ : state) {
        const int c = int((qint64(i) * 7919 + 13) % customers);
        const SearchKeys keys = searchKeys(searchKey(i++, customers));
        bench::rawQuery(db.connection(), db.engine(), QStringLiteral("select * FROM CDATA WHERE ID IN (?,?) or indicator IN (?,?)"),
                        {keys.typed, keys.withoutLeadingZero, keys.typed, keys.withoutLeadingZero});
        bench::rawQuery(db.connection(), db.engine(), QStringLiteral("select MAC, IN_VLAN FROM OLT WHERE ID=?"), {admin::generatedCustomerId(c)});
        bench::rawQuery(db.connection(), db.engine(), QStringLiteral("select ip, LIVE FROM af_site WHERE site=?"),
                        {admin::generatedSiteName(c / kCustomersPerSite)});
        bench::rawQuery(db.connection(), db.engine(), QStringLiteral("select distinct ngn_provider FROM NGN"), {});
    }
}

} // namespace

int main(int argc, char **argv)
{
    qvt::data::settleLocalTimeZone();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const std::pair<Engine, const char *> engines[] = {{Engine::Sqlite, "sqlite"}, {Engine::Postgres, "postgresql"}};
    const std::pair<Scope, const char *> scopes[] = {{Scope::Ftth, "ftth"}, {Scope::NotFtth, "not_ftth"}, {Scope::Circle, "circle"}, {Scope::Ssa, "ssa"}};
    auto add = [](const std::string &name, auto fn, benchmark::TimeUnit unit) {
        benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(unit)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
    };
    for (const auto &[engine, engineName] : engines) {
        for (int n : bench::customerCounts()) {
            const std::string s = std::string("/") + engineName + "/" + std::to_string(n);
            const Engine e = engine;
            for (const auto &[scope, scopeName] : scopes) {
                const Scope sc = scope;
                add(std::string("StatusCounts_") + scopeName + s, [e, n, sc](benchmark::State &st) { BM_StatusCounts(st, e, n, sc); }, benchmark::kMillisecond);
                add(std::string("StatusCountsRaw_") + scopeName + s, [e, n, sc](benchmark::State &st) { BM_StatusCountsRaw(st, e, n, sc); }, benchmark::kMillisecond);
            }
            add("StatusRowsInProgram_ftth" + s, [e, n](benchmark::State &st) { BM_StatusRowsInProgram(st, e, n, Scope::Ftth); }, benchmark::kMillisecond);
            add("OnuSearch" + s, [e, n](benchmark::State &st) { BM_OnuSearch(st, e, n); }, benchmark::kMicrosecond);
            add("OnuSearchRaw" + s, [e, n](benchmark::State &st) { BM_OnuSearchRaw(st, e, n); }, benchmark::kMicrosecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
