#pragma once

#include "data/ActionError.h"
#include "data/DatabaseConfig.h"
#include "data/Engine.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSqlError;
class QSqlQuery;

namespace qvt::data {

// One row of a result, kept after the connection is closed. Columns are reached by position
// (counting from 0 in the order of the query) or by name, ignoring case. Values are used as
// text; a date-time shows as "M/d/yyyy h:mm:ss AM/PM", a NULL as empty text.
class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const QStringList> names, QVector<QVariant> values);

    int size() const { return int(m_values.size()); }
    const QStringList &names() const;

    QVariant value(int position) const;
    QVariant value(QStringView name) const;
    QString text(int position) const;
    QString text(QStringView name) const;
    QString trimmed(int position) const { return text(position).trimmed(); }
    QString trimmed(QStringView name) const { return text(name).trimmed(); }
    QDateTime dateTime(int position) const;
    QDateTime dateTime(QStringView name) const;

    // The text form of any value read from the database.
    static QString toText(const QVariant &value);

private:
    int indexOf(QStringView name) const;

    std::shared_ptr<const QStringList> m_names;
    QVector<QVariant> m_values;
};

class ConnectionFactory;

// The connection of one user action: opened at the first statement, given back when the
// object goes. A connection that cannot be opened fails every later statement of the same
// action at once, so a skip-on-error action with the server down does not wait once per step.
// Every value is a bound parameter; statements are in SQL Server form (see Engine).
//
// A statement the database rejects as written, or a column a result does not have, throws
// ProgramError; an outage (no connection, connection lost, time-out, lock, read-only) throws
// DbError.
class Db {
public:
    explicit Db(const ConnectionFactory &factory);
    Db(Db &&other) noexcept;
    Db &operator=(Db &&) = delete;
    Db(const Db &) = delete;
    ~Db();

    const Engine &engine() const { return *m_engine; }
    const ConnectionFactory &factory() const { return *m_factory; }

    // Runs an insert, update or delete; returns the number of rows it changed.
    int exec(const QString &sql, const QVariantList &params = {});

    // Every row, in result order.
    std::vector<Row> rows(const QString &sql, const QVariantList &params = {});
    // Calls fn for each row in turn without keeping them.
    void each(const QString &sql, const QVariantList &params, const std::function<void(const Row &)> &fn);
    // List fill: one column of every row, in row order (trimmed when asked).
    QStringList column(const QString &sql, const QVariantList &params = {}, int position = 0, bool trim = false);
    // Last row wins: the last row of the result, or nothing for an empty result.
    std::optional<Row> lastRow(const QString &sql, const QVariantList &params = {});
    // The first row, or nothing for an empty result.
    std::optional<Row> firstRow(const QString &sql, const QVariantList &params = {});
    // The first row; an empty result fails the step like a read past the last row.
    Row requireFirstRow(const QString &sql, const QVariantList &params = {});
    // Existence test.
    bool exists(const QString &sql, const QVariantList &params = {});

    // Runs an "INSERT INTO t(...) VALUES(...)" and returns the identity value it created. The
    // number is returned only once the row is stored: outside a transaction the insert runs in
    // one of its own whose commit is checked (a failing commit throws DbError); inside one, the
    // statement runs to its end and the commit of that transaction decides.
    qint64 insertReturningId(const QString &insertSql, const QVariantList &params, const QString &idColumn);

    // Runs fn in one transaction (SQLite takes the write lock at the start); commits when fn
    // returns, rolls back and rethrows when it throws or the commit fails. A transaction
    // inside another is a ProgramError (an inner COMMIT would commit the outer work).
    void transaction(const std::function<void()> &fn);

    // The open connection itself, for the few users that need a QSqlQuery of their own.
    QSqlDatabase &connection();

    // The statement as a forward-only cursor on this connection, for readers that fetch a
    // large result bit by bit (the result grid). The query must go before this Db does.
    QSqlQuery cursor(const QString &sql, const QVariantList &params = {});

private:
    QSqlQuery run(const QString &sql, const QVariantList &params);
    // The insert with its new number as its result, read and run to its end.
    qint64 insertedId(const QString &sql, const QVariantList &params);
    bool execute(QSqlQuery &q, const QString &text, const QVariantList &params);
    bool executeUnwatched(QSqlQuery &q, const QString &text, const QVariantList &params);
    // A value as this engine binds it: date-times as the engine stores them, an unset one as NULL.
    QVariant bindable(const QVariant &value) const;
    [[noreturn]] void fail(const QString &what, const QSqlError &error);

    const ConnectionFactory *m_factory;
    const Engine *m_engine;
    QString m_name;
    QSqlDatabase m_db;
    bool m_opened = false;
    bool m_reused = false;      // the connection was kept open from an earlier action
    bool m_proven = false;      // a statement has run on it in this action
    bool m_failed = false;      // a statement failed: the connection is not kept
    bool m_timedOut = false;    // the last statement ran past the time limit and was cut
    int m_transactions = 0;
    std::optional<QString> m_openError;
};

// Opens connections to the configured database; safe to use from any thread (each Db has a
// connection of its own, in the thread that uses it).
//
// A connection given back by an action stays open for the next action of the same thread
// for a while (DatabaseConfig::idleSeconds, at most kIdlePerThread of them): opening costs a
// round trip and, on PostgreSQL, the start of a server process (several milliseconds), which
// would otherwise be paid by every click. Many desks share one server, so an idle desk holds
// at most one connection, and none once the idle time is over (a timer of the thread closes
// it where the thread runs an event loop; elsewhere the next action does). A kept connection
// that turns out dead is replaced at its first statement; one on which a statement failed is
// closed.
//
// A server (or pooler) without a free connection is asked again for up to the connect time
// limit; then the action ends with the busy message, never the server's own text.
class ConnectionFactory {
public:
    static constexpr int kIdlePerThread = 1;

    explicit ConnectionFactory(DatabaseConfig config, bool allowCreate = false);
    ~ConnectionFactory();
    ConnectionFactory(const ConnectionFactory &) = delete;
    ConnectionFactory &operator=(const ConnectionFactory &) = delete;

    const DatabaseConfig &config() const { return m_config; }
    Backend backend() const { return m_config.backend; }
    const Engine &engine() const { return Engine::of(m_config.backend); }
    Db open() const { return Db(*this); }

    // Opens a new named Qt connection; throws DbError with a message free of secrets.
    QSqlDatabase openConnection(const QString &name) const;

    // A kept connection of this thread (its name), or an empty text when there is none.
    QString takeIdle() const;
    // Keeps an open connection for a later action of this thread, or closes it.
    void giveBack(const QString &name, bool keep) const;
    // Closes the kept connections of this thread.
    void closeIdle() const;

private:
    DatabaseConfig m_config;
    bool m_allowCreate;
    quint64 m_id;
};

// A fresh connection name, unique within the process.
QString newConnectionName(const QString &prefix);

} // namespace qvt::data
