#pragma once

#include "admin/Generate.h"
#include "data/Db.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <limits>

namespace qvt::bench {

// The time every generated network is made at, so that its pending hours and dates repeat.
inline const QDateTime kGeneratedAt(QDate(2022, 3, 5), QTime(15, 7));

// A generated SQLite network, made once into QVT_BENCH_CACHE (default: <temp>/qvt-bench-cache)
// under a name made of every generator option and the schema version, and reused by later runs. The factory lives as long as the program.
const data::ConnectionFactory &generatedNetwork(const QString &name, const admin::GenerateOptions &options);

// The same network generated once per run into a new database <name>_<customers> on the
// PostgreSQL server of QVT_TEST_POSTGRES_URL (scripts/postgres.sh starts a throwaway one);
// nullptr when the variable is not set. The databases are dropped when the program ends.
const data::ConnectionFactory *generatedPostgresNetwork(const QString &name, const admin::GenerateOptions &options);

// The network sizes of a run: QVT_BENCH_CUSTOMERS, default "10000,1000000".
QList<int> customerCounts();

} // namespace qvt::bench
