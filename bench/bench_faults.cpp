// The fault desk and the SLA board on a large SQLite network: each step of the fault desk's
// cascade, loading a fault by number, the desk's load; the SLA board's load and filters until
// the first rows show (and, _Counted, until the counter beside the grid shows too), SUBMIT,
// and REPEATED DOWN AP over a month; each beside the same
// statements run directly on the engine (one open connection, plain QSqlQuery).
//
// Sizes: QVT_BENCH_CUSTOMERS (default "10000,1000000"), one site per 50 customers, faults a
// fifth of the customers (one in forty of them open), outages as many as customers over the
// last year. The generated databases are kept in QVT_BENCH_CACHE and reused.
// Results: --benchmark_out=bench/results/faults.json
#include "admin/Generate.h"
#include "data/DateTexts.h"
#include "data/Db.h"
#include "screens/faults/FaultStore.h"
#include "screens/faults/SlaStore.h"
#include "ui/QueryResultModel.h"

#include <QCoreApplication>

#include "GeneratedNetwork.h"
#include "MachineLoad.h"
#include "RawQuery.h"

#include <benchmark/benchmark.h>

using namespace qvt;
using bench::Raw;
using bench::rawQuery;

namespace {

const QDateTime kNow = bench::kGeneratedAt;
constexpr int kFirstRows = 100;

admin::GenerateOptions options(int customers)
{
    admin::GenerateOptions o;
    o.customers = customers;
    o.complaintsPerCustomer = 0;
    o.customersPerSite = 50;
    o.faults = customers / 5;
    o.openFaults = customers / 200;
    o.outages = customers;
    return o;
}

const data::ConnectionFactory &network(int customers) { return bench::generatedNetwork(QStringLiteral("faults-v1"), options(customers)); }

int sites(int customers) { return admin::generatedSiteCount(customers, 50); }
// The i-th site looked at: spread over the whole network.
int siteOf(int i, int customers) { return int((qint64(i) * 7919 + 13) % sites(customers)); }

void setCounters(benchmark::State &state, int customers)
{
    state.counters["customers"] = customers;
}

// ------------------------------------------------------------------------- fault desk

enum class Step { Circle, Ssa, Site, Equipment };

// One cascade step as the desk runs it: the action's connection, the lists, and for the circle
// and SSA steps the grid of their open faults with its counter.
void cascadeStep(const data::ConnectionFactory &f, Step step, int s, QueryResultModel &grid)
{
    data::Db db = f.open();
    FaultStore store(db);
    const QString circle = admin::generatedCircle(s), ssa = admin::generatedSsa(s), site = admin::generatedSiteName(s);
    switch (step) {
    case Step::Circle: {
        benchmark::DoNotOptimize(store.network().ssas(circle, NetworkDirectory::Trim::Yes));
        const auto q = FaultStore::openFaultsOfCircle(circle);
        grid.bind(db, q);
        benchmark::DoNotOptimize(grid.rowCount());
        break;
    }
    case Step::Ssa: {
        benchmark::DoNotOptimize(store.network().accessSites(circle, ssa));
        const auto q = FaultStore::openFaultsOfSsa(ssa);
        grid.bind(db, q);
        benchmark::DoNotOptimize(grid.rowCount());
        break;
    }
    case Step::Site: benchmark::DoNotOptimize(store.equipmentEntries(circle, ssa, site)); break;
    case Step::Equipment: benchmark::DoNotOptimize(store.siteDetails(circle, ssa, site)); break;
    }
}

void cascadeStepRaw(Raw &raw, Step step, int s)
{
    const QString circle = admin::generatedCircle(s), ssa = admin::generatedSsa(s), site = admin::generatedSiteName(s);
    switch (step) {
    case Step::Circle:
        rawQuery(raw.conn, raw.engine, QStringLiteral("select SSA from ssa where circle=?"), {circle});
        rawQuery(raw.conn, raw.engine, FaultStore::openFaultsOfCircle(circle).sql, {circle}, kFirstRows);
        break;
    case Step::Ssa:
        rawQuery(raw.conn, raw.engine, QStringLiteral("select distinct site from af_site where circle=? and ssa=? and status<>'INACTIVE'"),
                 {circle, ssa});
        rawQuery(raw.conn, raw.engine, FaultStore::openFaultsOfSsa(ssa).sql, {ssa}, kFirstRows);
        break;
    case Step::Site:
        rawQuery(raw.conn, raw.engine, QStringLiteral("select site from af_site where circle=? and ssa=? and site=? and status='ACTIVE'"),
                 {circle, ssa, site});
        break;
    case Step::Equipment:
        rawQuery(raw.conn, raw.engine, QStringLiteral("select * from af_site where circle=? and ssa=? and site=?"), {circle, ssa, site});
        break;
    }
}

void BM_Cascade(benchmark::State &state, int customers, Step step)
{
    const auto &f = network(customers);
    QueryResultModel grid;
    int i = 0;
    for (auto _ : state)
        cascadeStep(f, step, siteOf(i++, customers), grid);
    setCounters(state, customers);
}

void BM_CascadeRaw(benchmark::State &state, int customers, Step step)
{
    Raw raw(network(customers));
    int i = 0;
    for (auto _ : state)
        cascadeStepRaw(raw, step, siteOf(i++, customers));
    setCounters(state, customers);
}

// Loading a fault by its number: the fault and its equipment's tunnel.
void BM_LoadFault(benchmark::State &state, int customers)
{
    const auto &f = network(customers);
    const qint64 faults = options(customers).faults;
    int i = 0;
    for (auto _ : state) {
        data::Db db = f.open();
        FaultStore store(db);
        const auto fault = store.fault(1 + (qint64(i++) * 104729) % faults);
        if (fault)
            benchmark::DoNotOptimize(store.tunnel(fault->tunnelId.trimmed()));
    }
    setCounters(state, customers);
}

void BM_LoadFaultRaw(benchmark::State &state, int customers)
{
    Raw raw(network(customers));
    const qint64 faults = options(customers).faults;
    int i = 0;
    for (auto _ : state) {
        const qint64 n = 1 + (qint64(i) * 104729) % faults;
        rawQuery(raw.conn, raw.engine, QStringLiteral("select * from bts_fault where [fault id]=?"), {n});
        rawQuery(raw.conn, raw.engine, QStringLiteral("select * from BTS where id=?"), {QString::number(100 + siteOf(i++, customers))});
    }
    setCounters(state, customers);
}

// The desk's load: the circle list and every open fault, until the first rows show.
void BM_DeskLoad(benchmark::State &state, int customers)
{
    const auto &f = network(customers);
    QueryResultModel grid;
    int rows = 0;
    for (auto _ : state) {
        data::Db db = f.open();
        FaultStore store(db);
        benchmark::DoNotOptimize(store.network().circles(NetworkDirectory::Trim::Yes));
        const auto q = FaultStore::openFaults();
        grid.bind(db, q);
        rows = grid.rowCount();
    }
    state.counters["rows"] = rows;
    setCounters(state, customers);
}

// --------------------------------------------------------------------------- SLA board

struct SlaCase {
    const char *name;
    std::function<data::Statement(int i)> query;
    bool lists = false; // the load also fills the reason and circle lists
};

const std::vector<SlaCase> &slaCases()
{
    static const std::vector<SlaCase> cases = {
        {"load", [](int) { return SlaStore::notClosed(); }, true},
        {"status_resolved", [](int) { return SlaStore::withStatus(QStringLiteral("RESOLVED")); }},
        {"status_closed", [](int) { return SlaStore::withStatus(QStringLiteral("CLOSED")); }},
        {"circle_closed", [](int i) { return SlaStore::withStatusInCircle(QStringLiteral("CLOSED"), admin::generatedCircle(i)); }},
        {"ssa_closed",
         [](int i) { return SlaStore::withStatusInSsa(QStringLiteral("CLOSED"), admin::generatedCircle(i), admin::generatedSsa(i)); }},
        {"submit", [](int) { return SlaStore::dayBefore(kNow.date()); }},
    };
    return cases;
}

// Until the first rows show, or (counted) until the counter beside the grid shows too: the
// count of a large result runs after its first rows show.
void BM_Sla(benchmark::State &state, int customers, const SlaCase &c, bool counted)
{
    const auto &f = network(customers);
    QueryResultModel grid;
    int i = 0, rows = 0;
    const bool submit = QLatin1String(c.name) == QLatin1String("submit");
    for (auto _ : state) {
        {
            data::Db db = f.open();
            SlaStore store(db);
            if (submit)
                benchmark::DoNotOptimize(store.serverNow()); // the day is the server's (the network's is fixed below)
            const auto q = c.query(i++);
            grid.bind(db, q);
            if (c.lists) {
                benchmark::DoNotOptimize(store.reasons());
                benchmark::DoNotOptimize(store.network().circles(NetworkDirectory::Trim::Yes));
            }
        }
        rows = counted ? grid.dataRowCount() : grid.rowCount();
    }
    state.counters["rows"] = rows;
    setCounters(state, customers);
}

void BM_SlaRaw(benchmark::State &state, int customers, const SlaCase &c)
{
    Raw raw(network(customers));
    int i = 0;
    for (auto _ : state) {
        const auto q = c.query(i++);
        rawQuery(raw.conn, raw.engine, q.sql, q.params, kFirstRows);
    }
    setCounters(state, customers);
}

// REPEATED DOWN AP over the month before the network's day: every row, as Form6 reads it.
void BM_RepeatedDownMonth(benchmark::State &state, int customers)
{
    const auto &f = network(customers);
    QueryResultModel grid;
    int rows = 0;
    for (auto _ : state) {
        data::Db db = f.open();
        const auto q = SlaStore::repeatedDown(kNow.addDays(-30), kNow);
        grid.bind(db, q.sql, q.params, QueryResultModel::Reading::Whole);
        rows = grid.dataRowCount();
    }
    state.counters["rows"] = rows;
    setCounters(state, customers);
}

void BM_RepeatedDownMonthRaw(benchmark::State &state, int customers)
{
    Raw raw(network(customers));
    for (auto _ : state) {
        const auto q = SlaStore::repeatedDown(kNow.addDays(-30), kNow);
        rawQuery(raw.conn, raw.engine, q.sql, q.params);
    }
    setCounters(state, customers);
}

} // namespace

int main(int argc, char **argv)
{
    qvt::data::settleLocalTimeZone();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const std::pair<const char *, Step> steps[] = {{"circle", Step::Circle}, {"ssa", Step::Ssa}, {"site", Step::Site}, {"equipment", Step::Equipment}};
    for (int n : bench::customerCounts()) {
        const std::string s = std::to_string(n);
        auto add = [](const std::string &name, auto fn) { bench::registerMeasured(name, fn); };
        for (const auto &[name, step] : steps) {
            const Step st = step;
            add(std::string("Cascade_") + name + "/" + s, [n, st](benchmark::State &state) { BM_Cascade(state, n, st); });
            add(std::string("Cascade_") + name + "_Raw/" + s, [n, st](benchmark::State &state) { BM_CascadeRaw(state, n, st); });
        }
        add("LoadFault/" + s, [n](benchmark::State &st) { BM_LoadFault(st, n); });
        add("LoadFaultRaw/" + s, [n](benchmark::State &st) { BM_LoadFaultRaw(st, n); });
        add("DeskLoad/" + s, [n](benchmark::State &st) { BM_DeskLoad(st, n); });
        for (const SlaCase &c : slaCases()) {
            add(std::string("Sla_") + c.name + "/" + s, [n, &c](benchmark::State &st) { BM_Sla(st, n, c, false); });
            add(std::string("Sla_") + c.name + "_Counted/" + s, [n, &c](benchmark::State &st) { BM_Sla(st, n, c, true); });
            add(std::string("Sla_") + c.name + "_Raw/" + s, [n, &c](benchmark::State &st) { BM_SlaRaw(st, n, c); });
        }
        add("RepeatedDownMonth/" + s, [n](benchmark::State &st) { BM_RepeatedDownMonth(st, n); });
        add("RepeatedDownMonthRaw/" + s, [n](benchmark::State &st) { BM_RepeatedDownMonthRaw(st, n); });
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
