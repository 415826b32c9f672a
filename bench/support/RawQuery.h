#pragma once

#include "data/Db.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <limits>

namespace qvt::bench {

// A plain connection of the engine, for the baselines: the same statements run directly.
struct Raw {
    QSqlDatabase conn;
    const data::Engine &engine;
    explicit Raw(const data::ConnectionFactory &f)
        : conn(f.openConnection(data::newConnectionName(QStringLiteral("raw")))), engine(data::Engine::of(f.backend()))
    {
    }
    explicit Raw(QSqlDatabase db, data::Backend backend = data::Backend::Sqlite) : conn(std::move(db)), engine(data::Engine::of(backend)) {}
    ~Raw();
    Raw(const Raw &) = delete;
    Raw &operator=(const Raw &) = delete;
};

// Runs one statement on the open connection and reads every value of `maxRows` rows.
int rawQuery(QSqlDatabase &conn, const data::Engine &engine, const QString &sql, const QVariantList &params,
             int maxRows = std::numeric_limits<int>::max());

} // namespace qvt::bench
