/*
 * Builds and caches benchmark databases. A SQLite network is made once per set of generator
 * options in a cache folder and reused by later runs. A PostgreSQL network is created once per run
 * when a server URL is given, and dropped at exit. Each builder keeps a function-static map from
 * its key to a factory, so repeated calls in one process return the same factory. The SQLite file
 * is written under a temporary name and renamed only after generation and a log checkpoint finish,
 * so an interrupted build never leaves a file under the final name.
 */
#include "GeneratedNetwork.h"

#include "data/DateTexts.h"
#include "data/Schema.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>
#include <map>
#include <memory>

namespace qvt::bench {

namespace {

QString cacheFolder()
{
    // The environment variable replaces the default folder under the system temp path; mkpath also
    // creates any missing parent folders.
    const QString dir = qEnvironmentVariable("QVT_BENCH_CACHE", QDir::tempPath() + QStringLiteral("/qvt-bench-cache"));
    QDir().mkpath(dir);
    return dir;
}

data::DatabaseConfig sqliteFile(const QString &path)
{
    data::DatabaseConfig c;
    c.backend = data::Backend::Sqlite;
    c.path = path;
    return c;
}

} // namespace

const data::ConnectionFactory &generatedNetwork(const QString &name, const admin::GenerateOptions &options)
{
    static std::map<QString, std::unique_ptr<data::ConnectionFactory>> networks;
    // Every generator option and the schema version are in the name: a network made with other
    // options is another file, never a stale one taken for this.
    const QString path = cacheFolder()
                         + QStringLiteral("/%1-%2c-%3cpc-%4open-seed%5-v%6.db")
                               .arg(name)
                               .arg(options.customers)
                               .arg(options.complaintsPerCustomer)
                               .arg(options.openShare, 0, 'g', 6)
                               .arg(options.seed)
                               .arg(data::schema::kCurrentVersion);
    // operator[] inserts an empty pointer for a new path; filling this reference below is what
    // makes later calls with the same options return the same factory.
    auto &factory = networks[path];
    if (factory)
        return *factory;
    if (!QFile::exists(path)) {
        // Leftovers of an interrupted build, the file and its SQLite write-ahead log and
        // shared-memory companions, are removed so generation starts on an empty database.
        const QString building = path + QStringLiteral(".building");
        for (const QString &leftover : {building, building + QStringLiteral("-wal"), building + QStringLiteral("-shm")})
            QFile::remove(leftover);
        std::fprintf(stderr, "generating %d customers into %s\n", options.customers, qPrintable(path));
        {
            // The true flag lets the factory create the new file, as createsFile does for the
            // admin commands; the enclosing block closes the connection before the rename.
            data::ConnectionFactory creating(sqliteFile(building), true);
            data::Db db = creating.open();
            data::schema::create(db);
            admin::generateNetwork(db, options, kGeneratedAt,
                                   [](const QString &line) { std::fprintf(stderr, "  %s\n", qPrintable(line)); });
            // The truncating checkpoint folds the write-ahead log into the main file, so the
            // renamed file holds every row without its -wal companion.
            db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        // A crash before this point leaves only the .building name, which the next run deletes.
        QFile::rename(building, path);
    }
    // No create flag here: the file exists by this point.
    factory = std::make_unique<data::ConnectionFactory>(sqliteFile(path));
    return *factory;
}

namespace {

// A database of the benchmark on the PostgreSQL server, dropped again when the program ends.
struct PostgresDatabase {
    data::DatabaseConfig server;
    std::unique_ptr<data::ConnectionFactory> factory;

    ~PostgresDatabase()
    {
        // The catalog name is read before the factory is reset, so its connections are released
        // before the DROP; WITH (FORCE) ends any sessions still open.
        const QString name = factory->config().catalog;
        factory.reset();
        data::ConnectionFactory admin(server);
        admin.open().exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name + QStringLiteral(" WITH (FORCE)"));
    }
};

} // namespace

const data::ConnectionFactory *generatedPostgresNetwork(const QString &name, const admin::GenerateOptions &options)
{
    static std::map<QString, std::unique_ptr<PostgresDatabase>> databases;
    // Dropped while the application object still lives: the database driver's own statics are
    // gone by the time function statics are destroyed.
    static const bool dropAtExit = (qAddPostRoutine([] { databases.clear(); }), true);
    Q_UNUSED(dropAtExit);
    const QString url = qEnvironmentVariable("QVT_TEST_POSTGRES_URL");
    if (url.isEmpty())
        return nullptr;
    // Only the name and customer count form the key, e.g. "bench" with 10000 customers gives
    // bench_10000, so other options with the same pair share one database within a run.
    const QString catalog = QStringLiteral("%1_%2").arg(name).arg(options.customers);
    auto &database = databases[catalog];
    if (database)
        return database->factory.get();
    database = std::make_unique<PostgresDatabase>();
    database->server = *data::DatabaseConfig::fromUrl(url, nullptr);
    {
        data::ConnectionFactory admin(database->server);
        data::Db db = admin.open();
        // Dropping first clears a database left behind by an earlier run that did not reach its
        // cleanup.
        db.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + catalog + QStringLiteral(" WITH (FORCE)"));
        db.exec(QStringLiteral("CREATE DATABASE ") + catalog);
    }
    data::DatabaseConfig config = database->server;
    config.catalog = catalog;
    database->factory = std::make_unique<data::ConnectionFactory>(config);
    std::fprintf(stderr, "generating %d customers on PostgreSQL into %s\n", options.customers, qPrintable(catalog));
    data::Db db = database->factory->open();
    data::schema::create(db);
    admin::generateNetwork(db, options, kGeneratedAt);
    // Index-only scans need the visibility map that a vacuum writes.
    QSqlQuery vacuum(db.connection());
    // A failed vacuum is only reported; the network is still returned.
    if (!vacuum.exec(QStringLiteral("VACUUM ANALYZE")))
        std::fprintf(stderr, "VACUUM ANALYZE failed\n");
    return database->factory.get();
}

QList<int> customerCounts()
{
    QList<int> out;
    // Empty entries are skipped, so "1000,,5000" gives {1000, 5000}; an entry that is not a number
    // becomes 0.
    for (const QString &s : qEnvironmentVariable("QVT_BENCH_CUSTOMERS", QStringLiteral("10000,1000000")).split(u',', Qt::SkipEmptyParts))
        out << s.trimmed().toInt();
    return out;
}

} // namespace qvt::bench
