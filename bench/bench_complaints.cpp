// The complaint windows on a large SQLite network: the whole "Search User" action, loading a
// complaint by number, the open-complaint board's load and filters until the first rows show,
// and NOC PERFORMANCE over a month; each beside the same statements run directly on the
// engine (one open connection, plain QSqlQuery).
//
// Sizes: QVT_BENCH_CUSTOMERS (default "10000,1000000"), two complaints per customer, 5% open.
// The generated databases are kept in QVT_BENCH_CACHE (default: <temp>/qvt-bench-cache) and
// reused by later runs. Results: --benchmark_out=bench/results/complaints.json
#include "admin/Generate.h"
#include "data/DateTexts.h"
#include "data/Db.h"
#include "data/ResultReader.h"
#include "data/Schema.h"
#include "screens/complaints/ComplaintStore.h"
#include "ui/QueryResultModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include "GeneratedNetwork.h"
#include "MachineLoad.h"
#include "RawQuery.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

using namespace qvt;
using bench::Raw;
using bench::rawQuery;

namespace {

const QDateTime kNow = bench::kGeneratedAt;

// The generated network of this size, made once and cached.
const data::ConnectionFactory &network(int customers)
{
    return bench::generatedNetwork(QStringLiteral("complaints-v2"), {customers, 2, 0.05, 20221213});
}

// The search key of the i-th search: id, indicator, BA or mobile in turn, of customers spread
// over the whole table.
QString searchKey(int i, int customers)
{
    const int c = int((qint64(i) * 7919 + 13) % customers);
    switch (i % 4) {
    case 0: return admin::generatedCustomerId(c).toLower();
    case 1: return admin::generatedIndicator(c);
    case 2: return admin::generatedBa(c).toLower();
    default: return QStringLiteral("9%1").arg(800000000 + c);
    }
}

QString circleOf(int i) { return i % 2 ? QStringLiteral("DELHI") : QStringLiteral("PUNJAB"); }

// --------------------------------------------------------------------------- the actions

// "Search User": the store calls the desk makes, on the action's own connection.
void searchUser(const data::ConnectionFactory &f, const QString &key, QueryResultModel &history)
{
    data::Db db = f.open();
    ComplaintStore store(db);
    const auto customer = store.findCustomer(key);
    if (!customer)
        return;
    const QString id = customer->id.trimmed();
    benchmark::DoNotOptimize(store.network().engineersOfCluster(customer->circle.trimmed(), customer->cluster.trimmed()));
    benchmark::DoNotOptimize(store.site(customer->ap.trimmed()));
    benchmark::DoNotOptimize(store.openComplaintOf(id));
    const auto q = ComplaintStore::complaintHistory(id);
    history.bind(db, q);
    benchmark::DoNotOptimize(store.onuMac(id));
}

void searchUserRaw(Raw &raw, const QString &key)
{
    QSqlQuery q(raw.conn);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select * from cdata where id=? OR indicator=? OR BA=? OR MOBILE=? and status='active'"));
    for (int i = 0; i < 4; ++i)
        q.addBindValue(key);
    q.exec();
    QString id, circle, cluster, ap;
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    const int iCluster = rec.indexOf(QStringLiteral("CLUSTER")), iAp = rec.indexOf(QStringLiteral("AP"));
    while (q.next()) {
        for (int c = 0; c < n; ++c)
            benchmark::DoNotOptimize(q.value(c));
        id = q.value(0).toString().trimmed();
        circle = q.value(5).toString().trimmed();
        cluster = q.value(iCluster).toString().trimmed();
        ap = q.value(iAp).toString().trimmed();
    }
    if (id.isEmpty())
        return;
    rawQuery(raw.conn, raw.engine, QStringLiteral("select * from FE where circle=? and CLUSTER=?"), {circle, cluster});
    rawQuery(raw.conn, raw.engine, QStringLiteral("SELECT IP,LIVE FROM af_site WHERE site=?"), {ap});
    rawQuery(raw.conn, raw.engine, QStringLiteral("select * from complain WHERE [User ID]=? AND STATUS<>'CLOSED'"), {id});
    rawQuery(raw.conn, raw.engine, ComplaintStore::complaintHistory(id).sql, {id});
    rawQuery(raw.conn, raw.engine, QStringLiteral("select * from olt WHERE ID=?"), {id});
}

// Loading a complaint by number: the complaint, the customer's history, the engineer list.
void loadComplaint(const data::ConnectionFactory &f, const QString &number, QueryResultModel &history)
{
    data::Db db = f.open();
    ComplaintStore store(db);
    const auto c = store.complaint(number);
    if (!c)
        return;
    const auto q = ComplaintStore::complaintHistory(c->userId.trimmed());
    history.bind(db, q);
    benchmark::DoNotOptimize(store.network().engineersOfCluster(c->circle, c->ssa));
}

void loadComplaintRaw(Raw &raw, const QString &number)
{
    QSqlQuery q(raw.conn);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select * from complain WHERE ID=?"));
    q.addBindValue(number.toLongLong());
    q.exec();
    QString user, circle, ssa;
    while (q.next()) {
        for (int c = 0; c < 18; ++c)
            benchmark::DoNotOptimize(q.value(c));
        user = q.value(12).toString().trimmed();
        circle = q.value(13).toString();
        ssa = q.value(7).toString();
    }
    rawQuery(raw.conn, raw.engine, ComplaintStore::complaintHistory(user).sql, {user});
    rawQuery(raw.conn, raw.engine, QStringLiteral("select * from FE where circle=? and CLUSTER=?"), {circle, ssa});
}

// The board's statements, as the board runs them.
struct BoardCase {
    const char *name;
    std::function<ComplaintStore::GridQuery(int i)> query;
    bool circleList = false; // the circle filter also fills the SSA list
    bool circles = false;    // the load also fills the circle list
};

const std::vector<BoardCase> &boardCases()
{
    static const std::vector<BoardCase> cases = {
        {"load", [](int) { return ComplaintStore::openComplaints(); }, false, true},
        {"circle", [](int i) { return ComplaintStore::openComplaintsOfCircle(circleOf(i)); }, true, false},
        {"ssa", [](int i) { return ComplaintStore::openComplaintsOfSsa(circleOf(i) + QStringLiteral(" SSA01"), circleOf(i)); }},
        {"status_open", [](int) { return ComplaintStore::complaintsWithStatus(QStringLiteral("OPEN")); }},
        {"status_closed", [](int) { return ComplaintStore::complaintsWithStatus(QStringLiteral("CLOSED")); }},
        {"service_af", [](int) { return ComplaintStore::openComplaintsOfService(QStringLiteral("AF")); }},
    };
    return cases;
}

// ------------------------------------------------------------------------------ benchmarks

void BM_SearchUser(benchmark::State &state, int customers)
{
    const auto &f = network(customers);
    QueryResultModel history;
    int i = 0;
    for (auto _ : state)
        searchUser(f, searchKey(i++, customers), history);
    state.counters["customers"] = customers;
}

// What the data layer adds to an action: taking the thread's kept connection, translating,
// binding and reading one row into a Row; beside it the same statement on one open connection.
void BM_ActionConnection(benchmark::State &state, int customers)
{
    const auto &f = network(customers);
    for (auto _ : state) {
        data::Db db = f.open();
        benchmark::DoNotOptimize(db.firstRow(QStringLiteral("select circle from circle where circle=?"), {QStringLiteral("DELHI")}));
    }
    state.counters["customers"] = customers;
}

void BM_ActionConnectionRaw(benchmark::State &state, int customers)
{
    Raw raw(network(customers));
    for (auto _ : state)
        rawQuery(raw.conn, raw.engine, QStringLiteral("select circle from circle where circle=?"), {QStringLiteral("DELHI")}, 1);
    state.counters["customers"] = customers;
}

void BM_SearchUserRaw(benchmark::State &state, int customers)
{
    Raw raw(network(customers));
    int i = 0;
    for (auto _ : state)
        searchUserRaw(raw, searchKey(i++, customers));
    state.counters["customers"] = customers;
}

void BM_LoadComplaint(benchmark::State &state, int customers)
{
    const auto &f = network(customers);
    QueryResultModel history;
    int i = 0;
    for (auto _ : state)
        loadComplaint(f, QString::number(1 + (qint64(i++) * 104729) % (2LL * customers)), history);
    state.counters["customers"] = customers;
}

void BM_LoadComplaintRaw(benchmark::State &state, int customers)
{
    Raw raw(network(customers));
    int i = 0;
    for (auto _ : state)
        loadComplaintRaw(raw, QString::number(1 + (qint64(i++) * 104729) % (2LL * customers)));
    state.counters["customers"] = customers;
}

// Binds the board's grid (first rows and counter) as the board does.
void BM_Board(benchmark::State &state, int customers, const BoardCase &c)
{
    const auto &f = network(customers);
    QueryResultModel grid;
    int i = 0;
    int rows = 0;
    for (auto _ : state) {
        data::Db db = f.open();
        ComplaintStore store(db);
        if (c.circles)
            benchmark::DoNotOptimize(store.network().circles(NetworkDirectory::Trim::Yes));
        const auto q = c.query(i);
        grid.bind(db, q);
        if (c.circleList)
            benchmark::DoNotOptimize(store.network().clusters(circleOf(i)));
        rows = grid.dataRowCount();
        ++i;
    }
    state.counters["rows"] = rows;
    state.counters["customers"] = customers;
}

// The same statements on the engine: the lists the action fills, the grid's first batch and,
// when the batch is full, the count of the whole result, as the grid reads them.
void BM_BoardRaw(benchmark::State &state, int customers, const BoardCase &c)
{
    Raw raw(network(customers));
    int i = 0;
    int rows = 0;
    for (auto _ : state) {
        if (c.circles)
            rawQuery(raw.conn, raw.engine, QStringLiteral("select circle from circle"), {});
        const auto q = c.query(i);
        rows = rawQuery(raw.conn, raw.engine, q.sql, q.params, QueryResultModel::kBatchRows);
        if (rows == QueryResultModel::kBatchRows)
            rawQuery(raw.conn, raw.engine, data::countStatement(q.sql, raw.engine), q.params);
        if (c.circleList)
            rawQuery(raw.conn, raw.engine, QStringLiteral("select DISTINCT CLUSTER from FE where circle=?"), {circleOf(i)});
        ++i;
    }
    state.counters["rows"] = rows;
    state.counters["customers"] = customers;
}

void BM_NocPerformance(benchmark::State &state, int customers)
{
    const auto &f = network(customers);
    const QDateTime start = kNow.addDays(-30), end = kNow;
    QueryResultModel grid;
    for (auto _ : state) {
        data::Db db = f.open();
        ComplaintStore store(db);
        const auto q = ComplaintStore::closersInRange(start, end);
        grid.bind(db, q);
        benchmark::DoNotOptimize(store.loggedInRange(start, end));
        benchmark::DoNotOptimize(store.closedInRange(start, end));
        benchmark::DoNotOptimize(store.openLoggedBefore(start));
    }
    state.counters["customers"] = customers;
}

void BM_NocPerformanceRaw(benchmark::State &state, int customers)
{
    Raw raw(network(customers));
    const QDateTime start = kNow.addDays(-30), end = kNow;
    for (auto _ : state) {
        rawQuery(raw.conn, raw.engine, ComplaintStore::closersInRange(start, end).sql, {start, end});
        rawQuery(raw.conn, raw.engine, QStringLiteral("select count(id) from complain where [issue DATE] between ? AND ?"), {start, end});
        rawQuery(raw.conn, raw.engine, QStringLiteral("select count(id) from complain where [CLOSE DATE] between ? AND ?"), {start, end});
        rawQuery(raw.conn, raw.engine, QStringLiteral("select count(id) from complain where [ISSUE DATE] < ? AND STATUS<>'CLOSED'"), {start});
    }
    state.counters["customers"] = customers;
}

} // namespace

int main(int argc, char **argv)
{
    qvt::data::settleLocalTimeZone();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (int n : bench::customerCounts()) {
        const std::string s = std::to_string(n);
        auto add = [](const std::string &name, auto fn) { bench::registerMeasured(name, fn); };
        add("ActionConnection/" + s, [n](benchmark::State &st) { BM_ActionConnection(st, n); });
        add("ActionConnectionRaw/" + s, [n](benchmark::State &st) { BM_ActionConnectionRaw(st, n); });
        add("SearchUser/" + s, [n](benchmark::State &st) { BM_SearchUser(st, n); });
        add("SearchUserRaw/" + s, [n](benchmark::State &st) { BM_SearchUserRaw(st, n); });
        add("LoadComplaint/" + s, [n](benchmark::State &st) { BM_LoadComplaint(st, n); });
        add("LoadComplaintRaw/" + s, [n](benchmark::State &st) { BM_LoadComplaintRaw(st, n); });
        for (const BoardCase &c : boardCases()) {
            add(std::string("Board_") + c.name + "/" + s, [n, &c](benchmark::State &st) { BM_Board(st, n, c); });
            add(std::string("Board_") + c.name + "_Raw/" + s, [n, &c](benchmark::State &st) { BM_BoardRaw(st, n, c); });
        }
        add("NocPerformance/" + s, [n](benchmark::State &st) { BM_NocPerformance(st, n); });
        add("NocPerformanceRaw/" + s, [n](benchmark::State &st) { BM_NocPerformanceRaw(st, n); });
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
