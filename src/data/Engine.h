#pragma once

#include "data/DatabaseConfig.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <utility>

class QSqlDatabase;
class QSqlError;

namespace qvt::data {

class Db;

// What differs between the database engines the program runs on (SQLite, PostgreSQL, SQL
// Server). One object per engine, without state, shared by every thread; each engine overrides
// only what it does differently. Statements are written once, in SQL Server form ([bracketed
// names], TOP n) with ? for every value, and translate() maps them for the engine connected.
class Engine {
public:
    virtual ~Engine() = default;

    static const Engine &of(Backend backend);

    virtual Backend backend() const = 0;
    // The URL scheme and the name in messages: "sqlite", "postgresql", "mssql".
    virtual QString name() const = 0;
    // The server's port when the URL names none (0 for a file).
    virtual int defaultPort() const { return 0; }

    // ---- connection set-up
    // The Qt database driver.
    virtual QString driverName() const = 0;
    // Names the database, server, login and connection options on a new connection. Throws
    // DbError when the connection must not be made (an SQLite file that does not exist).
    virtual void configure(QSqlDatabase &db, const DatabaseConfig &config, bool allowCreate) const = 0;
    // Statements run once on every new connection.
    virtual QStringList sessionStatements() const { return {}; }
    // The network socket of an open connection, for the statement time limit (-1: none, the
    // engine keeps its own limit).
    virtual int socketOf(const QSqlDatabase &db) const;

    // ---- statements
    // The statement in this engine's form.
    virtual QString translate(const QString &sqlServerSql) const { return sqlServerSql; }
    // "<column> + ?" appending a text parameter to a text column (NULL counts as empty).
    virtual QString appendText(const QString &column) const;
    // The insert with the new identity value returned as the single row of its result; an
    // empty text when the statement is no "INSERT ... VALUES(...)".
    virtual QString insertReturningId(const QString &insertSql, const QString &idColumn) const;
    // Starts a transaction that takes the write lock where the engine needs it at once.
    virtual QString beginTransaction() const { return QStringLiteral("BEGIN"); }
    // An SQL expression: whole calendar days from the date-time `from` to `to` (each a column,
    // a ? or another expression), counted by date alone: 23:59 to 00:01 the next day is 1.
    virtual QString calendarDaysBetween(const QString &from, const QString &to) const = 0;
    // An SQL expression: the minutes from the date-time `from` to `to`, with fractions.
    virtual QString minutesBetween(const QString &from, const QString &to) const = 0;
    // A derived table (in parentheses) of the distinct combinations of `columns` in `table`
    // whose first column is not NULL, read from an index that begins with these columns in
    // this order.
    virtual QString distinctKeys(const QString &table, const QStringList &columns) const;
    // A SELECT giving each row of `rows` (a table or derived table, named by `alias` in the
    // other pieces) that `where` keeps (a WHERE clause or empty), its `columns` (named with the
    // alias) and beside them the figures of that row: `figures` is a SELECT that refers to the
    // row through the alias and gives one row of `figureColumns` (NULLs where it finds
    // nothing). The figures are worked out once per row (a lateral join where the engine has
    // one). Result columns: the bare names of `columns`, then `figureColumns`.
    virtual QString withFiguresOfEachRow(const QString &rows, const QString &alias, const QStringList &columns, const QString &where,
                                         const QString &figures, const QStringList &figureColumns) const;
    // True when NULL sorts after every value in an ascending order (and first in a descending
    // one); false when it sorts before every value (SQLite, SQL Server).
    virtual bool sortsNullsLast() const { return false; }
    // An SQL expression: the calendar day of the date-time expression.
    virtual QString dayOf(const QString &expression) const { return QStringLiteral("CAST(%1 AS DATE)").arg(expression); }
    // An SQL expression: the server's clock, as a wall-clock date-time.
    virtual QString serverNow() const = 0;
    // An SQL condition: the text expression is the word byte for byte, with case and with
    // trailing blanks counting, although the schema compares texts without regard to case.
    // The word is a fixed piece of the program.
    virtual QString equalsExactly(const QString &expression, const QString &word) const = 0;
    // True when grouping rows also by the columns of the index that found them is cheaper than
    // grouping by the wanted values alone (SQLite: one pass in index order, no sorting).
    virtual bool groupsInIndexOrder() const { return false; }
    // True when a binary comparison (COLLATE Latin1_General_BIN2, as translated) tells texts
    // apart byte for byte, trailing blanks included: ranges and equality on such a column then
    // hold exactly the rows of one stored word (SQL Server pads the shorter text instead).
    virtual bool binaryComparesEveryByte() const { return true; }
    // The statement that drops the index of the table if there is one.
    virtual QString dropIndexIfExists(const QString &index, const QString &table) const
    {
        Q_UNUSED(table);
        return QStringLiteral("DROP INDEX IF EXISTS ") + index;
    }
    // The statement that refreshes the planner's statistics after a bulk load (empty: none).
    virtual QString refreshStatistics() const { return QStringLiteral("ANALYZE"); }

    // ---- values
    // A date-time as this engine stores it: the wall-clock time of the desk, no time zone.
    virtual QVariant bindableDateTime(const QDateTime &time) const = 0;

    // ---- locks
    // Inside a transaction: waits until no other desk holds the key (kind, value), then holds
    // it until the transaction ends. Values compare without regard to case and surrounding
    // blanks. Throws DbError when the lock cannot be had.
    void holdKey(Db &db, int kind, const QString &value) const;
    // The same for several keys, taken in the order given (every caller names its kinds in one
    // fixed order, so that two desks never wait for each other), in one round trip where the
    // engine can.
    void holdKeys(Db &db, const QList<std::pair<int, QString>> &keys) const;

    // ---- the journal of a database file
    // Where the engine keeps a journal per database file (SQLite), the journal mode of the
    // database ("wal", "delete", ...); empty for a server, which keeps its own log.
    virtual QString journalMode(Db &db) const
    {
        (void)db;
        return {};
    }
    // Switches the database file to a write-ahead log, in which a connection reading and one
    // writing do not wait for each other, and returns the journal mode in effect afterwards
    // (empty for a server). Outside any transaction. Without waitForOthers it gives up at once
    // where another connection has the file open for reading or writing. Throws DbError when
    // the file cannot be asked.
    virtual QString switchToWriteAheadLog(Db &db, bool waitForOthers) const
    {
        (void)db;
        (void)waitForOthers;
        return {};
    }

    // ---- schema and bulk loads
    // The resource holding the CREATE statements of the schema.
    virtual QString schemaResource() const = 0;
    // Runs insertRows, which writes rows with explicit values in the identity column of the
    // table, and lets later inserts number after them. Inside a transaction.
    virtual void insertExplicitIdentity(Db &db, const QString &table, const QString &column,
                                        const std::function<void()> &insertRows) const;

    // ---- errors
    // True when the database rejected the statement as written (unknown table or column, bad
    // syntax): a fault of the program, not of the database or the network.
    virtual bool isProgramFault(const QSqlError &error) const = 0;
    // True when another connection holds the lock the statement needed (SQLite's busy file).
    virtual bool isBusy(const QSqlError &error) const;
    // True when the server or a pooler in front of it has no connection to give.
    virtual bool isServerFull(const QSqlError &error) const;
    // Why a new connection could not be opened, in the program's words where the driver's own
    // text names the server again or gives no reason; empty: the driver's text says it.
    virtual QString openFailureReason(const QSqlError &error, const DatabaseConfig &config) const;

    // True when values go into the statement text, escaped by the driver, rather than to a
    // server-side prepared statement (a named one outlives its transaction, which a pooler in
    // transaction mode does not allow).
    virtual bool bindsInText() const { return false; }
    // The statement (in this engine's form) as it is prepared for these values: where the
    // driver would send a value with a type the statement cannot use, the statement names the
    // type the value must have.
    virtual QString typedForValues(const QString &sql, const QVariantList &params) const
    {
        (void)params;
        return sql;
    }

    // ---- database checks
    // The statement whose single value names the collation the database compares names and
    // texts with; empty where the schema sets the comparison of each column itself.
    virtual QString databaseCollationQuery() const { return {}; }
    // True when that collation compares with regard to case.
    virtual bool collationComparesCase(const QString &collation) const
    {
        (void)collation;
        return false;
    }

protected:
    Engine() = default;
    // The lock itself, on the fixed 32-bit digest of the value that every desk derives alike.
    virtual void holdHashedKey(Db &db, int kind, qint32 key) const = 0;
    // Several of them in this order; by default one after the other.
    virtual void holdHashedKeys(Db &db, const QList<std::pair<int, qint32>> &keys) const;
};

// The statement with every ? outside quotes ('', "") and brackets ([]) replaced by what
// `replacement` gives for it (called with 0 for the first ?, 1 for the next ...).
QString replacePlaceholders(const QString &sql, const std::function<QString(qsizetype)> &replacement);

} // namespace qvt::data
