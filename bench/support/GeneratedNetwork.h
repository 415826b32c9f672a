#pragma once

#include "admin/Generate.h"
#include "data/Db.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

namespace qvt::bench {

// The time every generated network is made at, so that its pending hours and dates repeat.
inline const QDateTime kGeneratedAt(QDate(2022, 3, 5), QTime(15, 7));

// A generated SQLite network, made once into QVT_BENCH_CACHE (default: <temp>/qvt-bench-cache)
// as <name>-<customers>.db and reused by later runs. The factory lives as long as the program.
const data::ConnectionFactory &generatedNetwork(const QString &name, const admin::GenerateOptions &options);

// A new database on the PostgreSQL server of QVT_TEST_POSTGRES_URL, with the program's schema,
// dropped again when the object goes. name: the database's name (letters, digits, _).
class ScratchPostgres {
public:
    explicit ScratchPostgres(const QString &name);
    ~ScratchPostgres();
    ScratchPostgres(const ScratchPostgres &) = delete;
    ScratchPostgres &operator=(const ScratchPostgres &) = delete;
    // True when QVT_TEST_POSTGRES_URL is set.
    static bool configured();
    const data::ConnectionFactory &factory() const { return *m_factory; }

private:
    data::DatabaseConfig m_server;
    QString m_name;
    std::unique_ptr<data::ConnectionFactory> m_factory;
};

// The sizes listed in the environment variable, comma-separated, or else in defaults.
QList<int> sizesFromEnvironment(const char *variable, const QString &defaults);

// The machine's load average over the last minute, -1 when it cannot be read.
double loadAverage();

} // namespace qvt::bench
