// Registration on a large network: the site choice (free inner VLAN proposal) and the whole
// SUBMIT on SQLite at 10,000, 100,000 and 1,000,000 customers (each with its inner-VLAN pool),
// and sixteen desks allocating at once on PostgreSQL and on one SQLite file.
//
//   bench_registration [--benchmark_out=FILE] [google benchmark options]
//
// Results go to bench/results/registration.json unless --benchmark_out names another file; the
// medians and their growth from the smallest to the largest network go to the same file with
// "-summary" before ".json". Generated SQLite networks are kept in the system's temporary
// folder (qvt-bench-cache) for the next run. The PostgreSQL run needs QVT_TEST_POSTGRES_URL
// (scripts/postgres.sh starts a server; bench/run_registration.sh does everything).
#include "admin/Generate.h"
#include "data/DateTexts.h"
#include "data/Db.h"
#include "data/Schema.h"
#include "screens/complaints/ComplaintStore.h"
#include "screens/customer/CustomerStore.h"

#include "GeneratedNetwork.h"
#include "MachineLoad.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <latch>
#include <map>
#include <mutex>
#include <thread>

using namespace qvt;
using namespace qvt::customer;

namespace {

using bench::kGeneratedAt;

constexpr int kSizes[] = {10000, 100000, 1000000};

// The generated network of this size, built once and kept in the cache folder.
const data::ConnectionFactory &network(int customers)
{
    admin::GenerateOptions options;
    options.customers = customers;
    options.complaintsPerCustomer = 0; // registration reads no complaints
    return bench::generatedNetwork(QStringLiteral("registration"), options);
}

NewCustomer newCustomer(const QString &id, const QString &site, const CustomerStore::VlanProposal &vlan, int n)
{
    NewCustomer c;
    c.userId = id;
    c.name = QStringLiteral("BENCH CUSTOMER");
    c.mobile = QStringLiteral("9800000000");
    c.address = QStringLiteral("ADDRESS");
    c.mac = QStringLiteral("BE:%1:%2:%3:%4:%5")
                .arg((n >> 24) & 255, 2, 16, QLatin1Char('0'))
                .arg((n >> 16) & 255, 2, 16, QLatin1Char('0'))
                .arg((n >> 8) & 255, 2, 16, QLatin1Char('0'))
                .arg(n & 255, 2, 16, QLatin1Char('0'))
                .arg(QCoreApplication::applicationPid() & 255, 2, 16, QLatin1Char('0'))
                .toUpper();
    c.circle = QStringLiteral("MP");
    c.ssa = QStringLiteral("SSA");
    c.service = QStringLiteral("FTTH");
    c.site = site;
    c.outerVlan = vlan.outerVlan;
    c.innerVlan = vlan.innerVlan;
    c.engineer = QStringLiteral("ENGINEER 9700000000");
    c.cluster = QStringLiteral("CLUSTER");
    return c;
}

QString benchId(int n) { return QStringLiteral("bench-%1-%2@ftth").arg(QCoreApplication::applicationPid()).arg(n); }

// The two statements of a site choice at a random site: the free inner VLAN proposal and the
// site's address.
void chooseRandomSite(CustomerStore &store, int sites, QRandomGenerator &random, benchmark::State &state)
{
    const QString site = admin::generatedSiteName(int(random.bounded(quint32(sites))));
    const auto proposal = store.freeVlan(site);
    const auto address = store.siteAddress(site);
    if (!proposal || !address)
        state.SkipWithError("site without a free VLAN or address");
    benchmark::DoNotOptimize(proposal);
}

// Site choice as the screen runs it: a Db per action (on the thread's kept connection).
void BM_SiteChoice(benchmark::State &state)
{
    const int customers = int(state.range(0));
    const auto &factory = network(customers);
    QRandomGenerator random(7);
    for (auto _ : state) {
        data::Db db = factory.open();
        CustomerStore store(db);
        chooseRandomSite(store, admin::generatedSiteCount(customers), random, state);
    }
    bench::recordLoad(state);
}

// The same statements on one Db held across iterations: how the statements themselves grow
// with the network, without what an action adds (taking the kept connection, its check).
void BM_SiteChoiceStatements(benchmark::State &state)
{
    const int customers = int(state.range(0));
    const auto &factory = network(customers);
    QRandomGenerator random(7);
    data::Db db = factory.open();
    CustomerStore store(db);
    for (auto _ : state)
        chooseRandomSite(store, admin::generatedSiteCount(customers), random, state);
    bench::recordLoad(state);
}

// Registers one new customer per iteration with the site's proposed VLAN and times the whole
// SUBMIT (checks, binding and the customer row in one transaction). Between iterations
// (untimed) the customer is removed again, so the network keeps its size. Cold: every SUBMIT
// opens a new connection (the idle limit closed the kept one before it).
void submitRepeatedly(benchmark::State &state, const data::ConnectionFactory &factory, int customers, bool cold = false)
{
    const int sites = admin::generatedSiteCount(customers);
    QRandomGenerator random(11);
    static int counter = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString site = admin::generatedSiteName(int(random.bounded(quint32(sites))));
        const int n = ++counter;
        const QString id = benchId(n);
        std::optional<CustomerStore::VlanProposal> proposal;
        {
            data::Db db = factory.open();
            proposal = CustomerStore(db).freeVlan(site);
        }
        if (!proposal) {
            state.SkipWithError("site without a free VLAN");
            break;
        }
        if (cold)
            factory.closeIdle();
        state.ResumeTiming();

        data::Db db = factory.open();
        const RegistrationResult r = CustomerStore(db).registerCustomer(newCustomer(id, site, *proposal, n), kGeneratedAt.date());

        state.PauseTiming();
        if (r.outcome != RegistrationResult::Outcome::Registered)
            state.SkipWithError("registration refused");
        db.transaction([&] {
            db.exec(QStringLiteral("delete from cdata where id=?"), {id});
            db.exec(QStringLiteral("update OLT set ID='NA', MAC='NA' where ID=?"), {id});
        });
        state.ResumeTiming();
    }
}

// SUBMIT on the SQLite networks.
void BM_Submit(benchmark::State &state)
{
    const int customers = int(state.range(0));
    submitRepeatedly(state, network(customers), customers);
    bench::recordLoad(state);
}

// A PostgreSQL network, generated once per run in a new database on the server of
// QVT_TEST_POSTGRES_URL and dropped again at the end of the run.
class PostgresNetwork {
public:
    static PostgresNetwork *get(int customers)
    {
        auto &n = all()[customers];
        if (!n && !qEnvironmentVariableIsEmpty("QVT_TEST_POSTGRES_URL"))
            n.reset(new PostgresNetwork(customers));
        return n.get();
    }
    static void dropAll() { all().clear(); }

    const data::ConnectionFactory &factory() const { return *m_factory; }

    ~PostgresNetwork()
    {
        data::ConnectionFactory admin(m_server);
        data::Db db = admin.open();
        db.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_name + QStringLiteral(" WITH (FORCE)"));
    }

private:
    static std::map<int, std::unique_ptr<PostgresNetwork>> &all()
    {
        static std::map<int, std::unique_ptr<PostgresNetwork>> networks;
        return networks;
    }

    explicit PostgresNetwork(int customers)
        : m_server(*data::DatabaseConfig::fromUrl(qEnvironmentVariable("QVT_TEST_POSTGRES_URL"), nullptr)),
          m_name(QStringLiteral("qvt_bench_registration_%1").arg(customers))
    {
        {
            data::ConnectionFactory admin(m_server);
            data::Db db = admin.open();
            db.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_name + QStringLiteral(" WITH (FORCE)"));
            db.exec(QStringLiteral("CREATE DATABASE ") + m_name);
        }
        data::DatabaseConfig config = m_server;
        config.catalog = m_name;
        m_factory = std::make_unique<data::ConnectionFactory>(config);
        fprintf(stderr, "generating %d customers on PostgreSQL\n", customers);
        data::Db db = m_factory->open();
        data::schema::create(db);
        admin::GenerateOptions options;
        options.customers = customers;
        options.complaintsPerCustomer = 0;
        admin::generateNetwork(db, options, kGeneratedAt);
    }

    data::DatabaseConfig m_server;
    QString m_name;
    std::unique_ptr<data::ConnectionFactory> m_factory;
};

// The whole SUBMIT of one desk on PostgreSQL (no other desk at work).
void BM_SubmitPostgres(benchmark::State &state)
{
    PostgresNetwork *network = PostgresNetwork::get(int(state.range(0)));
    if (!network) {
        state.SkipWithError("QVT_TEST_POSTGRES_URL is not set (bench/run_registration.sh starts a server)");
        return;
    }
    submitRepeatedly(state, network->factory(), int(state.range(0)));
    bench::recordLoad(state);
}

// What the connection policy costs one desk that works without pause on PostgreSQL: SUBMIT and
// a customer search on the connection kept from its previous action (kept = 1, warm), and on a
// new connection each time (kept = 0, cold: the idle limit had closed the kept one).
void BM_PolicyPostgres(benchmark::State &state)
{
    constexpr int kCustomers = 100000;
    PostgresNetwork *network = PostgresNetwork::get(kCustomers);
    if (!network) {
        state.SkipWithError("QVT_TEST_POSTGRES_URL is not set (bench/run_registration.sh starts a server)");
        return;
    }
    const bool search = state.range(0) != 0;
    const bool cold = state.range(1) == 0;
    const data::ConnectionFactory desk(network->factory().config());
    if (!search) {
        submitRepeatedly(state, desk, kCustomers, cold);
    } else {
        QRandomGenerator random(13);
        for (auto _ : state) {
            if (cold) {
                state.PauseTiming();
                desk.closeIdle();
                state.ResumeTiming();
            }
            data::Db db = desk.open();
            const QString id = admin::generatedCustomerId(int(random.bounded(quint32(kCustomers))));
            const auto found = ComplaintStore(db).findCustomer(id);
            if (!found)
                state.SkipWithError("customer not found");
        }
    }
    bench::recordLoad(state);
}

// A copy of the generated SQLite network for a run that changes it (the cached file stays as
// generated), removed at the end of the program.
const data::ConnectionFactory &sqliteCopy(int customers)
{
    static std::map<int, std::unique_ptr<data::ConnectionFactory>> copies;
    static QTemporaryDir dir;
    auto &f = copies[customers];
    if (!f) {
        data::DatabaseConfig config = network(customers).config();
        const QString copy = dir.filePath(QStringLiteral("desks-%1.db").arg(customers));
        QFile::copy(config.path, copy);
        config.path = copy;
        f = std::make_unique<data::ConnectionFactory>(config);
    }
    return *f;
}

// Many desks, each on its own connection in its own thread, register customers until the free
// inner VLANs of their sites are gone (about 20 per site). On one site (contended = 1): all
// desks walk the same 48 sites in the same order, so they all work on the same site at once
// and propose the same free VLAN. On their own sites (contended = 0): each desk works through
// three sites of its own. Reports allocations per second and checks what every desk was told
// against what the database holds. Engine 0: SQLite (one file), 1: PostgreSQL.
void BM_Desks(benchmark::State &state)
{
    constexpr int kCustomers = 20000; // 100 sites
    constexpr int kSites = 48;
    const bool postgres = state.range(0) != 0;
    const int deskCount = int(state.range(1));
    const bool contended = state.range(2) != 0;
    const data::ConnectionFactory *factoryPtr = nullptr;
    if (postgres) {
        PostgresNetwork *network = PostgresNetwork::get(kCustomers);
        if (!network) {
            state.SkipWithError("QVT_TEST_POSTGRES_URL is not set (bench/run_registration.sh starts a server)");
            return;
        }
        factoryPtr = &network->factory();
    } else {
        factoryPtr = &sqliteCopy(kCustomers);
    }
    const data::ConnectionFactory &factory = *factoryPtr;
    // The contended run uses sites 0-47, the spread run sites 48-95.
    const int firstSite = contended ? 0 : kSites;
    const int sitesPerDesk = kSites / deskCount;
    auto sitesOfDesk = [&](int desk) {
        QStringList sites;
        for (int i = 0; i < (contended ? kSites : sitesPerDesk); ++i)
            sites << admin::generatedSiteName(firstSite + (contended ? i : desk * sitesPerDesk + i));
        return sites;
    };
    for (auto _ : state) {
        std::atomic<int> allocated{0};
        std::atomic<int> lostRaces{0};
        std::atomic<int> busy{0};      // SQLite: told another desk was writing, tried again
        std::atomic<int> nextTaken{0}; // registered with the next free VLAN after losing the proposal
        std::mutex failureMutex;
        QString firstFailure;
        auto noteFailure = [&](const QString &why) {
            std::lock_guard lock(failureMutex);
            if (firstFailure.isEmpty())
                firstFailure = why;
        };
        std::atomic<int> failures{0};
        std::latch start(deskCount);
        std::vector<QStringList> ids(deskCount);
        const auto begin = std::chrono::steady_clock::now();
        std::vector<std::thread> desks;
        for (int d = 0; d < deskCount; ++d) {
            desks.emplace_back([&, d] {
                start.arrive_and_wait();
                int n = 0;
                for (const QString &site : sitesOfDesk(d)) {
                    for (;;) {
                        try {
                            data::Db db = factory.open();
                            CustomerStore store(db);
                            const auto proposal = store.freeVlan(site);
                            if (!proposal)
                                break;
                            const QString id = QStringLiteral("desk%1-%2-%3@ftth").arg(contended).arg(d).arg(++n);
                            NewCustomer c = newCustomer(id, site, *proposal, (contended ? 5000000 : 0) + d * 100000 + n);
                            c.nextFreeIfTaken = true; // the desk registers with the site's proposal
                            const auto r = store.registerCustomer(c, kGeneratedAt.date());
                            if (r.outcome == RegistrationResult::Outcome::Registered && r.innerVlan != proposal->innerVlan)
                                ++nextTaken;
                            if (r.outcome == RegistrationResult::Outcome::Registered) {
                                ++allocated;
                                ids[d] << id;
                            } else if (r.outcome == RegistrationResult::Outcome::VlanTaken) {
                                ++lostRaces;
                            } else {
                                ++failures;
                                noteFailure(QStringLiteral("refused: outcome %1").arg(int(r.outcome)));
                                break;
                            }
                        } catch (const DbError &e) {
                            // Another desk held the SQLite file past the wait: the desk tries again.
                            if (e.message().contains(QStringLiteral("another desk is writing"))) {
                                ++busy;
                                continue;
                            }
                            ++failures;
                            noteFailure(e.message());
                            break;
                        } catch (const ActionError &e) {
                            ++failures;
                            noteFailure(e.message());
                            break;
                        }
                    }
                }
            });
        }
        for (auto &t : desks)
            t.join();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(seconds);

        // What every desk was told must be what the database holds: each customer it registered
        // has his row and exactly one inner VLAN, and no customer row came without being told.
        data::Db db = factory.open();
        auto count = [&](const QString &sql, const QVariantList &params = {}) {
            return db.requireFirstRow(sql, params).value(0).toInt();
        };
        int doubles = 0;
        int unstored = 0;
        int told = 0;
        for (const QStringList &deskIds : ids) {
            for (const QString &id : deskIds) {
                ++told;
                doubles += count(QStringLiteral("select count(*) from OLT where ID=?"), {id}) == 1 ? 0 : 1;
                unstored += count(QStringLiteral("select count(*) from cdata where id=?"), {id}) == 1 ? 0 : 1;
            }
        }
        static int toldBefore[2] = {0, 0}; // the earlier runs' customers stay in the network
        const int untold = count(QStringLiteral("select count(*) from cdata")) - kCustomers - toldBefore[postgres] - told;
        toldBefore[postgres] += told;
        int freeLeft = 0;
        for (int d = 0; d < deskCount; ++d)
            for (const QString &site : sitesOfDesk(d))
                freeLeft += count(QStringLiteral("select count(*) from OLT where SITE=? AND ID COLLATE Latin1_General_BIN2='NA'"), {site});
        if (contended)
            freeLeft /= deskCount; // every desk listed the same sites
        state.counters["allocations"] = allocated.load();
        state.counters["allocations_per_second"] = allocated.load() / seconds;
        state.counters["lost_races"] = lostRaces.load();
        state.counters["next_free_taken"] = nextTaken.load();
        state.counters["busy_retries"] = busy.load();
        state.counters["double_allocations"] = doubles;
        state.counters["customers_not_stored"] = unstored;
        state.counters["customers_stored_untold"] = untold;
        state.counters["free_vlans_left"] = freeLeft;
        state.counters["failures"] = failures.load();
        if (doubles || unstored || untold || failures || freeLeft) {
            // The counters of a failed run are not reported: say them here.
            std::fprintf(stderr, "allocations %d, double %d, not stored %d, untold %d, failures %d (first: %s), free left %d\n",
                         allocated.load(), doubles, unstored, untold, failures.load(), qPrintable(firstFailure), freeLeft);
            state.SkipWithError("an allocation went wrong: see the standard error");
        }
    }
    bench::recordLoad(state);
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (int n : kSizes)
        b->Arg(n);
}

BENCHMARK(BM_SiteChoice)->Apply(sizes)->Iterations(2000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SiteChoiceStatements)->Apply(sizes)->Iterations(20000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Submit)->Apply(sizes)->Iterations(300)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SubmitPostgres)->Arg(100000)->Iterations(200)->Repetitions(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PolicyPostgres)->ArgNames({"search", "kept"})
    ->Args({0, 1})->Args({0, 0})->Args({1, 1})->Args({1, 0})
    ->Iterations(300)->Repetitions(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Desks)->ArgNames({"postgres", "desks", "contended"})
    ->Args({0, 16, 0})->Args({0, 16, 1})->Args({1, 16, 0})->Args({1, 16, 1})
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Keeps the medians of the runs for the summary.
class MedianKeeper : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medians; // "BM_Submit/10000" -> microseconds
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    qvt::data::settleLocalTimeZone();
    QCoreApplication app(argc, argv);
    std::vector<char *> args(argv, argv + argc);
    std::string out = std::string(QVT_SOURCE_DIR) + "/bench/results/registration.json";
    bool hasOut = false;
    for (char *a : args)
        hasOut = hasOut || std::string(a).rfind("--benchmark_out=", 0) == 0;
    std::string outArg = "--benchmark_out=" + out;
    if (!hasOut)
        args.push_back(outArg.data());
    else
        for (char *a : args)
            if (std::string(a).rfind("--benchmark_out=", 0) == 0)
                out = std::string(a).substr(16);
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    MedianKeeper display;
    benchmark::RunSpecifiedBenchmarks(&display);
    benchmark::Shutdown();
    PostgresNetwork::dropAll();

    QJsonObject summary;
    for (const char *name : {"BM_SiteChoice", "BM_SiteChoiceStatements", "BM_Submit"}) {
        QJsonObject entry;
        QJsonObject medians;
        double first = 0;
        double last = 0;
        for (const auto &[run, median] : display.medians) {
            if (run.rfind(std::string(name) + "/", 0) != 0)
                continue;
            const QString size = QString::fromStdString(run).section(u'/', 1, 1);
            medians.insert(size, median);
            if (size.toInt() == kSizes[0])
                first = median;
            if (size.toInt() == kSizes[std::size(kSizes) - 1])
                last = median;
        }
        if (medians.isEmpty())
            continue;
        entry.insert(QStringLiteral("median_microseconds_by_customers"), medians);
        if (first > 0 && last > 0)
            entry.insert(QStringLiteral("growth_10k_to_1m"), last / first);
        summary.insert(QString::fromLatin1(name), entry);
    }
    QString summaryPath = QString::fromStdString(out);
    summaryPath.replace(QRegularExpression(QStringLiteral("\\.json$")), QString());
    summaryPath += QStringLiteral("-summary.json");
    QFile file(summaryPath);
    if (!summary.isEmpty() && file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(summary).toJson());
    return 0;
}
