#include "GeneratedNetwork.h"

#include "data/Schema.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <map>
#include <memory>

namespace qvt::bench {

namespace {

QString cacheFolder()
{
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
    auto &factory = networks[path];
    if (factory)
        return *factory;
    if (!QFile::exists(path)) {
        const QString building = path + QStringLiteral(".building");
        for (const QString &leftover : {building, building + QStringLiteral("-wal"), building + QStringLiteral("-shm")})
            QFile::remove(leftover);
        std::fprintf(stderr, "generating %d customers into %s\n", options.customers, qPrintable(path));
        {
            data::ConnectionFactory creating(sqliteFile(building), true);
            data::Db db = creating.open();
            data::schema::create(db);
            admin::generateNetwork(db, options, kGeneratedAt,
                                   [](const QString &line) { std::fprintf(stderr, "  %s\n", qPrintable(line)); });
            db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        QFile::rename(building, path);
    }
    factory = std::make_unique<data::ConnectionFactory>(sqliteFile(path));
    return *factory;
}

QList<int> benchmarkSizes()
{
    QList<int> out;
    for (const QString &s : qEnvironmentVariable("QVT_BENCH_CUSTOMERS", QStringLiteral("10000,1000000")).split(u',', Qt::SkipEmptyParts))
        out << s.trimmed().toInt();
    return out;
}

} // namespace qvt::bench
