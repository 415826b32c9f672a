#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include <utility>

namespace qvt::data {

class Db;

// One column by which the rows of a statement are ordered.
struct SortColumn {
    QString name;            // a column of the result, in SQL Server form ("pending", "[FAULT ID]")
    bool descending = false;
    bool nullable = true;    // false: never NULL in the result (a table's key, or the WHERE rules it out)
};

// A statement with its bound values, for a reader that runs it later (a result grid).
struct Statement {
    Statement() = default;
    Statement(QString sql, QVariantList params = {}, QList<SortColumn> order = {})
        : sql(std::move(sql)), params(std::move(params)), order(std::move(order))
    {
    }

    QString sql; // SQL Server form, ? for every value; ends with the ORDER BY of `order` when one is given
    QVariantList params;
    // The order of the rows: the sort columns, the last of them a unique key of the rows, so
    // that a reader can go on after the last row it holds, whatever other desks write
    // meanwhile (a grid reads its further rows so). Empty: the rows have no such order, and a
    // grid reads them whole.
    QList<SortColumn> order;

    // The statement `sql` (which has no ORDER BY of its own) with the ORDER BY of `order`.
    static Statement ordered(const QString &sql, const QVariantList &params, const QList<SortColumn> &order);
    // The statement without the ORDER BY that ordered() appended.
    QString unordered() const;
};

// The base of a window's store: the window's statements as named functions, run on the
// connection of one action.
class Store {
public:
    explicit Store(Db &db) : m_db(db) {}
    // The action's connection, for a grid that shows a Statement of the store.
    Db &db() const { return m_db; }

protected:
    Db &m_db;
};

} // namespace qvt::data
