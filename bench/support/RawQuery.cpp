/*
 * Runs statements directly on a Qt connection for the baselines: the SQL is translated for the
 * engine, date-time parameters are converted to the engine's bindable form, and every value of
 * each row is read so the fetch cost is measured. Raw's destructor closes and unregisters its
 * connection.
 */
#include "RawQuery.h"


#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

namespace qvt::bench {

Raw::~Raw()
{
    const QString name = conn.connectionName();
    conn.close();
    // The member handle is cleared before removeDatabase, since Qt warns about removing a
    // connection that a QSqlDatabase still refers to.
    conn = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

int rawQuery(QSqlDatabase &conn, const data::Engine &engine, const QString &sql, const QVariantList &params, int maxRows)
{
    QSqlQuery q(conn);
    // Forward-only stops the driver from caching rows for backward navigation.
    q.setForwardOnly(true);
    q.prepare(engine.translate(sql));
    for (const QVariant &p : params)
        q.addBindValue(p.typeId() == QMetaType::QDateTime ? engine.bindableDateTime(p.toDateTime()) : p);
    if (!q.exec())
        qFatal("raw statement failed: %s", qPrintable(sql));
    int rows = 0;
    const int n = q.record().count();
    // The limit is tested before next(), so no row beyond maxRows is fetched.
    while (rows < maxRows && q.next()) {
        for (int c = 0; c < n; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++rows;
    }
    return rows;
}

} // namespace qvt::bench
