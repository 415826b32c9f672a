#pragma once

#include "data/ActionError.h"
#include "data/ConnectionFactory.h"
#include "data/Engine.h"
#include "data/Row.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class QSqlError;
class QSqlQuery;

namespace qvt::data {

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

} // namespace qvt::data
