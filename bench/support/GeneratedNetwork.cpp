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
    const QString path = cacheFolder() + QStringLiteral("/%1-%2.db").arg(name).arg(options.customers);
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

ScratchPostgres::ScratchPostgres(const QString &name)
    : m_server(*data::DatabaseConfig::fromUrl(qEnvironmentVariable("QVT_TEST_POSTGRES_URL"), nullptr)), m_name(name)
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
    data::Db db = m_factory->open();
    data::schema::create(db);
}

ScratchPostgres::~ScratchPostgres()
{
    m_factory.reset();
    data::ConnectionFactory admin(m_server);
    data::Db db = admin.open();
    db.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_name + QStringLiteral(" WITH (FORCE)"));
}

bool ScratchPostgres::configured() { return !qEnvironmentVariableIsEmpty("QVT_TEST_POSTGRES_URL"); }

QList<int> sizesFromEnvironment(const char *variable, const QString &defaults)
{
    QList<int> out;
    for (const QString &s : qEnvironmentVariable(variable, defaults).split(u',', Qt::SkipEmptyParts))
        out << s.trimmed().toInt();
    return out;
}

double loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.readAll().split(' ').value(0).toDouble();
}

} // namespace qvt::bench
