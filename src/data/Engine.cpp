#include "data/Engine.h"

#include "data/Db.h"

#include <QCryptographicHash>
#include <QDir>
#include <QtEndian>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>

#include <algorithm>
#include <vector>

namespace qvt::data {

namespace {

// The columns named with a table's alias: "p.circle".
QStringList qualified(const QString &alias, const QStringList &columns)
{
    QStringList out;
    for (const QString &c : columns)
        out << alias + u'.' + c;
    return out;
}

// "SELECT [DISTINCT] TOP n ..." becomes "SELECT [DISTINCT] ... LIMIT n".
QString topToLimit(const QString &sql)
{
    static const QRegularExpression top(QStringLiteral("^(\\s*select\\s+(?:distinct\\s+)?)top\\s+(\\d+)\\s+"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = top.match(sql);
    if (!m.hasMatch())
        return sql;
    QString body = m.captured(1) + sql.mid(m.capturedEnd(0));
    while (body.endsWith(u' ') || body.endsWith(u';'))
        body.chop(1);
    return body + QStringLiteral(" LIMIT ") + m.captured(2);
}

// [Name] -> "name" outside string literals (PostgreSQL folds unquoted names to lower case
// and the schema is created in lower case, so a quoted name must be lower case too).
QString quoteBracketsForPostgres(const QString &sql)
{
    QString out;
    out.reserve(sql.size());
    bool inString = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (inString) {
            out += c;
            if (c == u'\'')
                inString = false;
            continue;
        }
        if (c == u'\'') {
            inString = true;
            out += c;
        } else if (c == u'[') {
            const qsizetype end = sql.indexOf(u']', i + 1);
            if (end < 0) {
                out += c;
                continue;
            }
            out += u'"';
            out += sql.mid(i + 1, end - i - 1).toLower();
            out += u'"';
            i = end;
        } else {
            out += c;
        }
    }
    return out;
}

// "COLLATE Latin1_General_BIN2" (an exact, binary comparison on SQL Server) as the engine's
// binary collation.
QString binaryCollation(const QString &sql, QLatin1String collation)
{
    static const QRegularExpression bin(QStringLiteral("\\bCOLLATE\\s+Latin1_General_BIN2\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (!sql.contains(QLatin1String("BIN2"), Qt::CaseInsensitive))
        return sql;
    QString out = sql;
    out.replace(bin, QStringLiteral("COLLATE ") + collation);
    return out;
}

// "FROM t WITH (UPDLOCK)": inside a transaction, the rows read are locked for it (waiting for
// other transactions that hold them); "WITH (UPDLOCK, READPAST)": rows other transactions hold
// are passed over. PostgreSQL says so at the end of the statement (postgres); SQLite needs
// nothing, its write transaction holds the whole file.
QString rowLockHint(const QString &sql, bool postgres)
{
    static const QRegularExpression hint(QStringLiteral("\\s+WITH\\s*\\(\\s*UPDLOCK\\s*(,\\s*READPAST\\s*)?\\)"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (!sql.contains(QLatin1String("UPDLOCK"), Qt::CaseInsensitive))
        return sql;
    const auto m = hint.match(sql);
    if (!m.hasMatch())
        return sql;
    QString out = sql;
    out.remove(m.capturedStart(0), m.capturedLength(0));
    if (!postgres)
        return out;
    return out + (m.capturedLength(1) > 0 ? QStringLiteral(" FOR UPDATE SKIP LOCKED") : QStringLiteral(" FOR UPDATE"));
}

// Statements are fixed texts of the program, so a small per-thread cache keeps the
// translation off the hot path.
template <typename Translate>
QString cachedTranslation(QHash<QString, QString> &cache, const QString &sql, Translate translate)
{
    auto it = cache.constFind(sql);
    if (it != cache.constEnd())
        return *it;
    const QString out = translate(sql);
    cache.insert(sql, out);
    return out;
}

// ------------------------------------------------------------------------------------ SQLite

// "PRAGMA journal_mode=WAL" answers with the mode in effect afterwards: the old one where the
// file could not be switched (read-only, or a file system without shared memory).
QString switchedToWal(Db &db)
{
    return db.requireFirstRow(QStringLiteral("PRAGMA journal_mode=WAL")).text(0).toLower();
}

class SqliteEngine final : public Engine {
public:
    Backend backend() const override { return Backend::Sqlite; }
    QString name() const override { return QStringLiteral("sqlite"); }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }

    void configure(QSqlDatabase &db, const DatabaseConfig &c, bool allowCreate) const override
    {
        if (allowCreate)
            QDir().mkpath(QFileInfo(c.path).absolutePath());
        else if (!QFileInfo::exists(c.path))
            throw DbError(QStringLiteral("The database file %1 does not exist. Create it with "
                                         "\"qvt-crm-admin init\".")
                              .arg(c.path));
        db.setDatabaseName(c.path);
        // A desk waits for another desk's write at most as long as for a connection.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(c.connectTimeoutSeconds * 1000));
    }
    QStringList sessionStatements() const override { return {QStringLiteral("PRAGMA synchronous=NORMAL")}; }

    QString translate(const QString &sql) const override
    {
        thread_local QHash<QString, QString> cache;
        return cachedTranslation(cache, sql,
                                 [](const QString &s) { return rowLockHint(binaryCollation(topToLimit(s), QLatin1String("BINARY")), false); });
    }
    // A transaction that reads and then writes must hold the write lock from its start.
    QString beginTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString calendarDaysBetween(const QString &from, const QString &to) const override
    {
        return QStringLiteral("CAST(julianday(date(%2)) - julianday(date(%1)) AS INTEGER)").arg(from, to);
    }
    QString minutesBetween(const QString &from, const QString &to) const override
    {
        return QStringLiteral("((julianday(%2) - julianday(%1)) * 1440.0)").arg(from, to);
    }
    // Date-times are ISO text: the day is the text "yyyy-mm-dd".
    QString dayOf(const QString &expression) const override { return QStringLiteral("date(%1)").arg(expression); }
    QString serverNow() const override { return QStringLiteral("datetime('now', 'localtime')"); }
    QString equalsExactly(const QString &expression, const QString &word) const override
    {
        return expression + QStringLiteral(" COLLATE BINARY = '") + word + u'\'';
    }
    bool groupsInIndexOrder() const override { return true; }
    // No lateral join: one correlated subquery per row gives the figures as a JSON array (a
    // subquery gives one value). The OFFSET keeps SQLite from copying that subquery into each
    // place that takes a figure from the array.
    QString withFiguresOfEachRow(const QString &rows, const QString &alias, const QStringList &columns, const QString &where,
                                 const QString &figures, const QStringList &figureColumns) const override
    {
        QStringList taken = columns;
        for (qsizetype i = 0; i < figureColumns.size(); ++i)
            taken << QStringLiteral("json_extract(figures, '$[%1]') AS %2").arg(i).arg(figureColumns.at(i));
        return QStringLiteral("SELECT %1 FROM (SELECT %2, (SELECT json_array(%3) FROM (%4) f) AS figures FROM %5 %6 %7 LIMIT -1 OFFSET 0) each_row")
            .arg(taken.join(QStringLiteral(", ")), qualified(alias, columns).join(QStringLiteral(", ")), figureColumns.join(QStringLiteral(", ")),
                 figures, rows, alias, where);
    }

    // SQLite keeps date-times as ISO text; this form sorts and compares correctly.
    QVariant bindableDateTime(const QDateTime &time) const override
    {
        return QLocale::c().toString(time, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }

    // A write transaction already holds the whole database.
    void holdHashedKey(Db &, int, qint32) const override {}

    QString journalMode(Db &db) const override
    {
        return db.requireFirstRow(QStringLiteral("PRAGMA journal_mode")).text(0).toLower();
    }
    QString switchToWriteAheadLog(Db &db, bool waitForOthers) const override
    {
        const QString mode = journalMode(db);
        if (mode == QLatin1String("wal"))
            return mode;
        if (waitForOthers)
            return switchedToWal(db);
        // The switch needs the file to itself: asked once, without the connection's wait for
        // other desks, which is set back afterwards.
        const int wait = db.requireFirstRow(QStringLiteral("PRAGMA busy_timeout")).value(0).toInt();
        db.firstRow(QStringLiteral("PRAGMA busy_timeout=0"));
        QString now = mode;
        try {
            now = switchedToWal(db);
        } catch (const DbError &) {
            // Another desk has the file open: it stays as it is for now.
        }
        db.firstRow(QStringLiteral("PRAGMA busy_timeout=") + QString::number(wait));
        return now;
    }

    QString schemaResource() const override { return QStringLiteral(":/schema/sqlite.sql"); }

    bool isProgramFault(const QSqlError &error) const override
    {
        // SQLITE_ERROR covers both a statement it cannot compile and a few run-time failures:
        // only the former are the program's.
        if (error.nativeErrorCode() != QLatin1String("1"))
            return false;
        static const QRegularExpression compile(
            QStringLiteral("no such (column|table|function)|syntax error|has no column named|ambiguous column name|"
                           "wrong number of arguments|incomplete input|unrecognized token"),
            QRegularExpression::CaseInsensitiveOption);
        return compile.match(error.databaseText()).hasMatch();
    }
    bool isBusy(const QSqlError &error) const override
    {
        const QString code = error.nativeErrorCode();
        return code == QLatin1String("5") || code == QLatin1String("6");
    }
};

// -------------------------------------------------------------------------------- PostgreSQL

class PostgresEngine final : public Engine {
public:
    Backend backend() const override { return Backend::PostgreSql; }
    QString name() const override { return QStringLiteral("postgresql"); }
    int defaultPort() const override { return 5432; }
    QString driverName() const override { return QStringLiteral("QPSQL"); }

    void configure(QSqlDatabase &db, const DatabaseConfig &c, bool) const override
    {
        db.setHostName(c.host);
        db.setPort(c.port);
        db.setDatabaseName(c.catalog);
        db.setUserName(c.user);
        db.setPassword(c.password);
        // Keep-alive probes find a vanished server on a kept connection; a statement whose
        // answer does not come in time is cut by the statement time limit (see Db).
        db.setConnectOptions(QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=30;"
                                            "keepalives_interval=5;keepalives_count=3;tcp_user_timeout=%2")
                                 .arg(c.connectTimeoutSeconds)
                                 .arg(qMax(c.statementTimeoutSeconds, c.connectTimeoutSeconds) * 1000));
    }
    int socketOf(const QSqlDatabase &db) const override
    {
        const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
        // The driver's handle is a PGconn*, named after the typedef or the struct behind it.
        if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
            return -1;
        PGconn *conn = *static_cast<PGconn *const *>(handle.data());
        return conn ? PQsocket(conn) : -1;
    }
    // No session settings: behind a pooler in transaction mode they would land on whichever
    // server connection ran them. Date-times are timestamps without zone, bound as wall-clock
    // texts (see bindableDateTime()), so the session's time zone plays no part.
    bool bindsInText() const override { return true; }
    bool sortsNullsLast() const override { return true; }
    // One probe of the index per combination (a skip over it) instead of hashing every row
    // under the case-blind collation.
    QString distinctKeys(const QString &table, const QStringList &columns) const override
    {
        const QString list = columns.join(QStringLiteral(", "));
        return QStringLiteral("(WITH RECURSIVE keys AS ("
                              "(SELECT %1 FROM %2 WHERE %3 IS NOT NULL ORDER BY %1 LIMIT 1) "
                              "UNION ALL SELECT %4 FROM keys k CROSS JOIN LATERAL "
                              "(SELECT %5 FROM %2 o WHERE (%5) > (%6) AND o.%3 IS NOT NULL ORDER BY %5 LIMIT 1) n) "
                              "SELECT %1 FROM keys)")
            .arg(list, table, columns.first(), qualified(QStringLiteral("n"), columns).join(QStringLiteral(", ")),
                 qualified(QStringLiteral("o"), columns).join(QStringLiteral(", ")), qualified(QStringLiteral("k"), columns).join(QStringLiteral(", ")));
    }

    bool isServerFull(const QSqlError &error) const override
    {
        // 53300 too many connections (server or database limit); the pooler's own refusals.
        static const QRegularExpression full(
            QStringLiteral("too many clients|too many connections|remaining connection slots are reserved|"
                           "no more connections allowed|query_wait_timeout|pgbouncer cannot connect to server"),
            QRegularExpression::CaseInsensitiveOption);
        return error.nativeErrorCode() == QLatin1String("53300") || full.match(error.databaseText()).hasMatch()
               || full.match(error.driverText()).hasMatch();
    }

    QString openFailureReason(const QSqlError &error, const DatabaseConfig &config) const override
    {
        // libpq says 'connection to server at "host" (address), port N failed: <reason>', with
        // hints on further lines, and "timeout expired" when the connect time limit ran out.
        QString text = error.databaseText().trimmed();
        if (text.isEmpty())
            text = error.driverText().trimmed();
        if (text.contains(QLatin1String("timeout expired")))
            return QStringLiteral("the server did not answer within %1 seconds").arg(qMax(config.connectTimeoutSeconds, 2));
        if (text.contains(QLatin1String("Connection refused")))
            return QStringLiteral("the server refused the connection (it is not running, or not on this port)");
        static const QRegularExpression prefix(QStringLiteral("^.*\\bport \\d+ failed:\\s*"));
        text = text.section(u'\n', 0, 0).remove(prefix).trimmed();
        if (text.startsWith(QLatin1String("FATAL:")))
            text = text.mid(6).trimmed();
        return text;
    }

    QString translate(const QString &sql) const override
    {
        thread_local QHash<QString, QString> cache;
        return cachedTranslation(cache, sql, [](const QString &s) {
            return rowLockHint(binaryCollation(quoteBracketsForPostgres(topToLimit(s)), QLatin1String("\"C\"")), true);
        });
    }
    QString calendarDaysBetween(const QString &from, const QString &to) const override
    {
        return QStringLiteral("(CAST(%2 AS date) - CAST(%1 AS date))").arg(from, to);
    }
    QString minutesBetween(const QString &from, const QString &to) const override
    {
        return QStringLiteral("(EXTRACT(EPOCH FROM (%2 - %1)) / 60.0)").arg(from, to);
    }
    // The server's own zone is that of its log (the session's may be anything a pooler left).
    QString serverNow() const override
    {
        return QStringLiteral("CAST(now() AT TIME ZONE current_setting('log_timezone') AS timestamp)");
    }
    QString equalsExactly(const QString &expression, const QString &word) const override
    {
        return expression + QStringLiteral(" COLLATE \"C\" = '") + word + u'\'';
    }

    // Timestamps without zone hold the wall-clock fields as written.
    QVariant bindableDateTime(const QDateTime &time) const override
    {
        return QLocale::c().toString(time, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }

    void holdHashedKey(Db &db, int kind, qint32 key) const override
    {
        db.firstRow(QStringLiteral("SELECT 1 FROM pg_advisory_xact_lock(?, ?)"), {kind, key});
    }
    void holdHashedKeys(Db &db, const QList<std::pair<int, qint32>> &keys) const override
    {
        // The select list is evaluated from left to right: the locks are taken in order.
        QStringList calls;
        QVariantList params;
        for (const auto &[kind, key] : keys) {
            calls << QStringLiteral("pg_advisory_xact_lock(?, ?)");
            params << kind << key;
        }
        if (!calls.isEmpty())
            db.firstRow(QStringLiteral("SELECT ") + calls.join(QStringLiteral(", ")), params);
    }

    QString schemaResource() const override { return QStringLiteral(":/schema/postgresql.sql"); }

    void insertExplicitIdentity(Db &db, const QString &table, const QString &column,
                                const std::function<void()> &insertRows) const override
    {
        insertRows();
        // The sequence goes on after the highest number written.
        db.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), (SELECT COALESCE(MAX(%2), 1) FROM %1))")
                    .arg(table, column),
                {table, column});
    }

    bool isProgramFault(const QSqlError &error) const override
    {
        // SQLSTATE class 42: syntax error or access rule violation; a missing right is the
        // deployment's, not the program's.
        const QString state = error.nativeErrorCode();
        return state.startsWith(QLatin1String("42")) && state != QLatin1String("42501");
    }
};

// -------------------------------------------------------------------------------- SQL Server

// ODBC attribute values in braces; a closing brace is doubled.
QString odbcBraced(const QString &value)
{
    QString v = value;
    v.replace(u'}', QStringLiteral("}}"));
    return u'{' + v + u'}';
}

class SqlServerEngine final : public Engine {
public:
    Backend backend() const override { return Backend::SqlServer; }
    QString name() const override { return QStringLiteral("mssql"); }
    int defaultPort() const override { return 1433; }
    QString driverName() const override { return QStringLiteral("QODBC"); }

    void configure(QSqlDatabase &db, const DatabaseConfig &c, bool) const override
    {
        db.setDatabaseName(QStringLiteral("DRIVER=%1;SERVER=%2;PORT=%3;DATABASE=%4;UID=%5;PWD=%6;"
                                          "TDS_Version=7.4;ClientCharset=UTF-8;LoginTimeout=%7")
                               .arg(odbcBraced(c.odbcDriver), odbcBraced(c.host))
                               .arg(c.port)
                               .arg(odbcBraced(c.catalog), odbcBraced(c.user), odbcBraced(c.password))
                               .arg(c.connectTimeoutSeconds));
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1")
                                 .arg(c.connectTimeoutSeconds));
    }

    QString appendText(const QString &column) const override
    {
        // A long text parameter reaches SQL Server as ntext, which + cannot take: cast it.
        return QStringLiteral("ISNULL(%1, N'') + CAST(? AS NVARCHAR(MAX))").arg(column);
    }
    QString insertReturningId(const QString &insertSql, const QString &idColumn) const override
    {
        // OUTPUT INSERTED straight to the client fails on tables with triggers, and @@IDENTITY
        // is wrong with them: collect the value in a table variable instead.
        static const QRegularExpression values(QStringLiteral("\\)\\s*values\\s*\\("),
                                               QRegularExpression::CaseInsensitiveOption);
        const auto m = values.match(insertSql);
        if (!m.hasMatch())
            return {};
        QString out = QStringLiteral("SET NOCOUNT ON; DECLARE @new_ids TABLE(id INT); ");
        out += insertSql.left(m.capturedStart(0) + 1);
        out += QStringLiteral(" OUTPUT INSERTED.%1 INTO @new_ids ").arg(idColumn);
        out += insertSql.mid(m.capturedStart(0) + 1);
        out += QStringLiteral("; SELECT id FROM @new_ids;");
        return out;
    }
    QString beginTransaction() const override { return QStringLiteral("BEGIN TRANSACTION"); }
    QString dropIndexIfExists(const QString &index, const QString &table) const override
    {
        return QStringLiteral("DROP INDEX IF EXISTS %1 ON %2").arg(index, table);
    }
    QString calendarDaysBetween(const QString &from, const QString &to) const override
    {
        return QStringLiteral("DATEDIFF(day, %1, %2)").arg(from, to);
    }
    QString minutesBetween(const QString &from, const QString &to) const override
    {
        return QStringLiteral("(DATEDIFF(second, %1, %2) / 60.0)").arg(from, to);
    }
    QString serverNow() const override { return QStringLiteral("GETDATE()"); }
    QString equalsExactly(const QString &expression, const QString &word) const override
    {
        // SQL Server pads the shorter text with blanks before comparing, whatever the
        // collation: the lengths are compared too.
        return u'(' + expression + QStringLiteral(" COLLATE Latin1_General_BIN2 = N'") + word + QStringLiteral("' AND DATALENGTH(")
            + expression + QStringLiteral(") = DATALENGTH(N'") + word + QStringLiteral("'))");
    }
    QString refreshStatistics() const override { return {}; }
    QString withFiguresOfEachRow(const QString &rows, const QString &alias, const QStringList &columns, const QString &where,
                                 const QString &figures, const QStringList &figureColumns) const override
    {
        const QStringList out = qualified(alias, columns) + qualified(QStringLiteral("figures"), figureColumns);
        return QStringLiteral("SELECT %1 FROM %2 %3 OUTER APPLY (%4) figures %5").arg(out.join(QStringLiteral(", ")), rows, alias, figures, where);
    }
    bool binaryComparesEveryByte() const override { return false; }

    QString typedForValues(const QString &sql, const QVariantList &params) const override
    {
        // The ODBC driver sends a text of more than 127 UTF-16 units (more than 254 bytes)
        // as ntext (text where it does not speak Unicode), which =, <> and IN refuse: such a
        // value is cast back to nvarchar where the statement takes it.
        std::vector<QString> casts(size_t(params.size()));
        bool any = false;
        for (qsizetype i = 0; i < params.size(); ++i) {
            const QVariant &p = params.at(i);
            if (p.typeId() != QMetaType::QString)
                continue;
            const QString text = p.toString();
            if (text.size() <= 127 && (text.size() <= 254 / 3 || text.toUtf8().size() <= 254))
                continue;
            casts[size_t(i)] = text.size() <= 4000 ? QStringLiteral("CAST(? AS NVARCHAR(4000))")
                                                   : QStringLiteral("CAST(? AS NVARCHAR(MAX))");
            any = true;
        }
        if (!any)
            return sql;
        return replacePlaceholders(sql, [&](qsizetype n) {
            return n < params.size() && !casts[size_t(n)].isEmpty() ? casts[size_t(n)] : QStringLiteral("?");
        });
    }

    QVariant bindableDateTime(const QDateTime &time) const override { return QDateTime(time.date(), time.time()); }

    void holdHashedKey(Db &db, int kind, qint32 key) const override
    {
        // sp_getapplock reports a time-out or a deadlock in its return value, not as an error.
        const auto result = db.firstRow(
            QStringLiteral("SET NOCOUNT ON; DECLARE @result INT; EXEC @result = sp_getapplock @Resource = ?, "
                           "@LockMode = 'Exclusive', @LockOwner = 'Transaction', @LockTimeout = 10000; "
                           "SELECT @result AS result"),
            {QStringLiteral("qvt-allocation-%1-%2").arg(kind).arg(key)});
        bool ok = false;
        const int code = result ? result->value(0).toInt(&ok) : -999;
        if (!ok || code < 0)
            throw DbError(code == -1 ? QStringLiteral("Another desk is working on the same customer; the lock was not "
                                                      "granted within 10 seconds. Please try again.")
                                     : QStringLiteral("The database did not grant the allocation lock (code %1). "
                                                      "Please try again.")
                                           .arg(code));
    }

    QString schemaResource() const override { return QStringLiteral(":/schema/sqlserver.sql"); }

    void insertExplicitIdentity(Db &db, const QString &table, const QString &,
                                const std::function<void()> &insertRows) const override
    {
        db.exec(QStringLiteral("SET IDENTITY_INSERT %1 ON").arg(table));
        insertRows();
        db.exec(QStringLiteral("SET IDENTITY_INSERT %1 OFF").arg(table));
    }

    QString databaseCollationQuery() const override
    {
        return QStringLiteral("SELECT CAST(DATABASEPROPERTYEX(DB_NAME(), 'Collation') AS NVARCHAR(128))");
    }
    bool collationComparesCase(const QString &collation) const override
    {
        // The name lists the collation's properties between underscores: CS compares with
        // case (CI without), BIN and BIN2 compare code points.
        static const QStringList withCase = {QStringLiteral("CS"), QStringLiteral("BIN"), QStringLiteral("BIN2")};
        const QStringList parts = collation.trimmed().split(u'_', Qt::SkipEmptyParts);
        return std::any_of(parts.begin(), parts.end(),
                           [](const QString &part) { return withCase.contains(part, Qt::CaseInsensitive); });
    }

    bool isProgramFault(const QSqlError &error) const override
    {
        // Native errors: 102/156 syntax, 207 unknown column, 208 unknown object, 4104 unknown
        // multi-part name; or the ODBC states for unknown table and column.
        static const QStringList codes = {QStringLiteral("102"), QStringLiteral("156"), QStringLiteral("207"),
                                          QStringLiteral("208"), QStringLiteral("4104"), QStringLiteral("42S02"),
                                          QStringLiteral("42S22")};
        for (const QString &part : error.nativeErrorCode().split(u';', Qt::SkipEmptyParts)) {
            if (codes.contains(part.trimmed()))
                return true;
        }
        return false;
    }
};

} // namespace

const Engine &Engine::of(Backend backend)
{
    static const SqliteEngine sqlite;
    static const PostgresEngine postgres;
    static const SqlServerEngine sqlServer;
    switch (backend) {
    case Backend::Sqlite: return sqlite;
    case Backend::PostgreSql: return postgres;
    case Backend::SqlServer: return sqlServer;
    }
    return sqlite;
}

QString replacePlaceholders(const QString &sql, const std::function<QString(qsizetype)> &replacement)
{
    QString out;
    out.reserve(sql.size() + 16);
    qsizetype next = 0;
    QChar closing;
    for (const QChar c : sql) {
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
        } else if (c == u'\'' || c == u'"') {
            closing = c;
        } else if (c == u'[') {
            closing = u']';
        } else if (c == u'?') {
            out += replacement(next++);
            continue;
        }
        out += c;
    }
    return out;
}

QString Engine::appendText(const QString &column) const { return QStringLiteral("COALESCE(%1, '') || ?").arg(column); }

QString Engine::distinctKeys(const QString &table, const QStringList &columns) const
{
    return QStringLiteral("(SELECT DISTINCT %1 FROM %2 WHERE %3 IS NOT NULL)").arg(columns.join(QStringLiteral(", ")), table, columns.first());
}

QString Engine::withFiguresOfEachRow(const QString &rows, const QString &alias, const QStringList &columns, const QString &where,
                                     const QString &figures, const QStringList &figureColumns) const
{
    return QStringLiteral("SELECT %1, %2 FROM %3 %4 LEFT JOIN LATERAL (%5) figures ON 1=1 %6")
        .arg(qualified(alias, columns).join(QStringLiteral(", ")), qualified(QStringLiteral("figures"), figureColumns).join(QStringLiteral(", ")),
             rows, alias, figures, where);
}

QString Engine::insertReturningId(const QString &insertSql, const QString &idColumn) const
{
    return insertSql + QStringLiteral(" RETURNING ") + idColumn;
}

void Engine::insertExplicitIdentity(Db &, const QString &, const QString &, const std::function<void()> &insertRows) const
{
    insertRows();
}

namespace {

// Every desk must derive the same lock from the same key: a fixed hash, not qHash.
qint32 keyDigest(const QString &value)
{
    const QByteArray digest = QCryptographicHash::hash(value.trimmed().toCaseFolded().toUtf8(), QCryptographicHash::Sha1);
    return qFromBigEndian<qint32>(digest.constData());
}

} // namespace

void Engine::holdKey(Db &db, int kind, const QString &value) const { holdHashedKey(db, kind, keyDigest(value)); }

void Engine::holdKeys(Db &db, const QList<std::pair<int, QString>> &keys) const
{
    QList<std::pair<int, qint32>> hashed;
    for (const auto &[kind, value] : keys)
        hashed.append({kind, keyDigest(value)});
    holdHashedKeys(db, hashed);
}

void Engine::holdHashedKeys(Db &db, const QList<std::pair<int, qint32>> &keys) const
{
    for (const auto &[kind, key] : keys)
        holdHashedKey(db, kind, key);
}

bool Engine::isBusy(const QSqlError &) const { return false; }

bool Engine::isServerFull(const QSqlError &) const { return false; }

QString Engine::openFailureReason(const QSqlError &, const DatabaseConfig &) const { return {}; }

int Engine::socketOf(const QSqlDatabase &) const { return -1; }

} // namespace qvt::data
