// The NOC dashboard for a 30-day period, complete: the three grids read whole and shown, the
// data-error and past-target counts, the three day counts (the worst ten come from the
// availability grid), as one action: the availability on a second connection meanwhile.
//
// SQLite: networks of the generator (qvt-crm-admin generate --outages), cached in
// QVT_BENCH_CACHE. PostgreSQL (with QVT_TEST_POSTGRES_URL): the same sizes, filled in the
// server with generate_series (single-row inserts of millions of rows would take the whole
// run), in a database dropped again at the end. Each result carries the machine's load.
//
// Sizes: QVT_BENCH_NOC_OUTAGES (default "10000,1000000"); complaints are 2 per outage at
// the large size (2,000,000 with 1,000,000 outages) and 20,000 at 10,000 outages.
#include "GeneratedNetwork.h"
#include "MachineLoad.h"

#include "data/DateTexts.h"
#include "data/Db.h"
#include "data/Schema.h"
#include "screens/noc/NocFigures.h"
#include "screens/noc/NocStore.h"
#include "ui/QueryResultModel.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

using namespace qvt;

namespace {

const NocStore::Period kPeriod{bench::kGeneratedAt.addDays(-30), bench::kGeneratedAt};

// Customers and complaints per customer for a size: 2 complaints per outage, the outages on
// 2,000 access sites at the large size.
admin::GenerateOptions optionsFor(int outages)
{
    admin::GenerateOptions o;
    o.outages = outages;
    o.customers = qMax(10000, outages / 10);
    o.customersPerSite = qMax(1, o.customers / 2000);
    o.complaintsPerCustomer = qMax(2, 2 * outages / o.customers);
    return o;
}

// The dashboard's figures as the window reads and shows them: the figures of one action (the
// availability on a second connection at once), the grids given their rows.
void showDashboard(const data::ConnectionFactory &factory)
{
    data::Db db = factory.open();
    NocStore store(db);
    const NocStore::Filter all;
    const NocStore::AgeLimits limits{bench::kGeneratedAt, 24};
    const NocFigures figures = readNocFigures(store, kPeriod, all, limits);
    QueryResultModel availability, bySsa, byEngineer;
    availability.show(figures.availability, factory, figures.availabilityStatement);
    bySsa.show(figures.bySsa, factory, figures.bySsaStatement);
    byEngineer.show(figures.byEngineer, factory, figures.byEngineerStatement);
    benchmark::DoNotOptimize(figures.outages.size() + figures.logged.size() + figures.closed.size());
    if (availability.dataRowCount() == 0)
        throw std::runtime_error("no access point listed");
}

void run(benchmark::State &state, const data::ConnectionFactory &factory)
{
    for (auto _ : state)
        showDashboard(factory);
    bench::recordLoad(state);
}

// A PostgreSQL database of the size: a small generated network, its outages and complaints
// filled by the server itself (generate_series), as single-row inserts of millions of rows
// would take the whole run. nullptr without a server.
const data::ConnectionFactory *postgresNetwork(int outages)
{
    static std::map<int, const data::ConnectionFactory *> filled;
    if (auto it = filled.find(outages); it != filled.end())
        return it->second;
    admin::GenerateOptions small;
    small.customers = 10;
    small.complaintsPerCustomer = 0;
    const data::ConnectionFactory *factory = bench::generatedPostgresNetwork(QStringLiteral("noc_%1").arg(outages), small);
    filled[outages] = factory;
    if (!factory)
        return nullptr;
    const admin::GenerateOptions o = optionsFor(outages);
    std::fprintf(stderr, "filling PostgreSQL with %d outages and %d complaints\n", outages, o.customers * o.complaintsPerCustomer);
    // Filling millions of rows takes longer than a desk's statement may.
    data::DatabaseConfig filling = factory->config();
    filling.statementTimeoutSeconds = 3600;
    data::ConnectionFactory filler(filling);
    data::Db db = filler.open();
    // The shapes of the generator: 2,000 access points in 20 circles of 15 SSAs, outages over
    // the last year (one in twenty lasting hours), complaints over two years, 5% open, each
    // pending the hours it has been (or was) open, as the generator makes them.
    // Every fixed text is bound like any value; ? casts where the server must know the type.
    const QString circle = QStringLiteral("CIRCLE "), ssa = QStringLiteral(" SSA");
    db.exec(QStringLiteral(
                "INSERT INTO olt_status(status,circle,ssa,equipment,down_time,up_time,rfo,on_the_part_of,ip) "
                "SELECT ?, ?::text || (ap % 20), ?::text || (ap % 20) || ?::text || ((ap / 20) % 15), ?::text || ap, d, "
                "d + make_interval(mins => (CASE WHEN random() < 0.05 THEN 360 + random() * 1080 ELSE 2 + random() * 120 END)::int), "
                "?, ?, ? FROM (SELECT (random() * 1999)::int AS ap, "
                "?::timestamp - make_interval(secs => random() * 365 * 86400) AS d FROM generate_series(1, ?)) g"),
            {QStringLiteral("CLOSED"), circle, circle, ssa, QStringLiteral("AP-"), QStringLiteral("POWER FAILURE"), QStringLiteral("QVT"),
             QStringLiteral("10.200.0.1"), bench::kGeneratedAt, outages});
    db.exec(QStringLiteral("UPDATE olt_status SET up_time = NULL, status = ? WHERE up_time > ?"), {QStringLiteral("OPEN"), bench::kGeneratedAt});
    db.exec(QStringLiteral(
                "INSERT INTO complain(name,mobile,\"issue date\",description,status,\"close date\",ssa,fe,\"fe mob\",pending,address,\"user id\",circle,ap,ne,cat,srv) "
                "SELECT ?::text || i, ?, d, ?, CASE WHEN o THEN ? ELSE ? END, "
                "CASE WHEN o THEN ?::timestamp ELSE c END, "
                "?::text || (i % 20) || ?::text || ((i / 20) % 15), ?::text || (i % 300), ?, "
                "(EXTRACT(EPOCH FROM (CASE WHEN o THEN ?::timestamp ELSE c END) - d) / 3600)::int, ?, ?::text || i, "
                "?::text || (i % 20), ?, ?, ?, ? "
                "FROM (SELECT i, d, o, d + make_interval(secs => (1 + random() * 95) * 3600) AS c FROM "
                "(SELECT i, ?::timestamp - make_interval(secs => random() * 730 * 86400) AS d, random() < 0.05 AS o "
                "FROM generate_series(1, ?) i) r) g"),
            {QStringLiteral("CUSTOMER "), QStringLiteral("9800000000"), QStringLiteral("SPEED ISSUE"), QStringLiteral("OPEN"),
             QStringLiteral("CLOSED"), data::complaintNotClosedDate(), circle, ssa, QStringLiteral("ENGINEER "),
             QStringLiteral("9700000000"), bench::kGeneratedAt, QStringLiteral("House"), QStringLiteral("cust"), circle, QStringLiteral("SITE"),
             QStringLiteral("DESK"), QStringLiteral("NA"), QStringLiteral("FTTH"), bench::kGeneratedAt,
             o.customers * o.complaintsPerCustomer});
    QSqlQuery vacuum(db.connection());
    if (!vacuum.exec(QStringLiteral("VACUUM ANALYZE")))
        std::fprintf(stderr, "VACUUM ANALYZE failed\n");
    return factory;
}

} // namespace

int main(int argc, char **argv)
{
    qvt::data::settleLocalTimeZone();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (const QString &size : qEnvironmentVariable("QVT_BENCH_NOC_OUTAGES", QStringLiteral("10000,1000000")).split(u',', Qt::SkipEmptyParts)) {
        const int n = size.trimmed().toInt();
        const std::string s = std::to_string(n);
        benchmark::RegisterBenchmark(("NocDashboard_Sqlite/" + s).c_str(), [n](benchmark::State &st) {
            run(st, bench::generatedNetwork(QStringLiteral("noc-%1").arg(n), optionsFor(n)));
        })->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("NocDashboard_Postgres/" + s).c_str(), [n](benchmark::State &st) {
            const data::ConnectionFactory *network = postgresNetwork(n);
            if (!network) {
                st.SkipWithError("QVT_TEST_POSTGRES_URL is not set (scripts/postgres.sh starts a server)");
                return;
            }
            run(st, *network);
        })->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
