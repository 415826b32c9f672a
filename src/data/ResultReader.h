#pragma once

#include "data/Db.h"
#include "data/ResultTable.h"
#include "data/RowOrder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

class QSqlQuery;

namespace qvt::data {

// A statement's rows read forward into a table, every value as the program's text (date-times
// included, also where the database keeps them as text: as Row reads them). Each column's kind
// comes from the type of the result column; SQLite hands date-times back as text, so their
// columns are known by name, as for every value read (Row).
class ResultCursor {
public:
    // Runs the statement on the connection, which must outlive the cursor. With an order, the
    // cursor keeps the sort values of the last row it reads. Throws DbError (ProgramError when
    // a sort column is not in the result).
    ResultCursor(Db &db, const QString &sql, const QVariantList &params, const QList<SortColumn> &order = {});
    ~ResultCursor();
    ResultCursor(const ResultCursor &) = delete;
    ResultCursor &operator=(const ResultCursor &) = delete;

    // A table with the result's column names and kinds, and no rows yet.
    std::shared_ptr<ResultTable> emptyTable() const;
    // Appends up to maxRows further rows to the table; returns how many, fewer only at the end
    // of the result. Throws DbError.
    int read(ResultTable &into, int maxRows);
    // The sort values of the last row read (nothing read: NULLs).
    const QVariantList &last() const { return m_last; }

private:
    std::unique_ptr<QSqlQuery> m_query;
    QStringList m_names;
    std::vector<ResultTable::Kind> m_kinds;
    std::vector<bool> m_dateNamed; // columns whose text values are date-times
    std::vector<int> m_sortAt;     // the result columns of the statement's sort columns
    QVariantList m_last;           // their values in the last row read
};

// The first rows of a statement: up to maxRows of them, and the sort values of the last one.
// The cursor is closed before anything else runs on the connection.
struct FirstRows {
    std::shared_ptr<ResultTable> table;
    int read = 0;
    QVariantList last;
};
FirstRows readFirstRows(Db &db, const QString &sql, const QVariantList &params, const QList<SortColumn> &order, int maxRows);

// The whole result of the statement, read on the connection given, on any thread (a window
// that reads several results at once shows them on its own thread). Throws DbError.
std::shared_ptr<ResultTable> readWhole(Db &db, const QString &sql, const QVariantList &params);

// The rows of an ordered statement after a given row, on a connection of its own: the parts
// rowsAfter() names, each read in order to its end before the next.
class RowsAfterReader {
public:
    // Takes a connection and opens the first part at once (throws DbError).
    RowsAfterReader(const ConnectionFactory &factory, const Statement &statement, const QVariantList &last);
    ~RowsAfterReader();

    // Appends up to maxRows further rows; fewer only at the end of the rows.
    int read(ResultTable &into, int maxRows);
    // The sort values of the last row read (of the row it started after, before any).
    const QVariantList &last() const { return m_last; }

private:
    void openNext();

    Db m_db; // before the cursor, which goes first
    Statement m_statement;
    QList<Condition> m_parts;
    qsizetype m_next = 0;
    std::unique_ptr<ResultCursor> m_cursor;
    QVariantList m_last;
};

// The statement (SQL Server form) that counts the rows of a query. The order of the rows does
// not change their number, so a top-level ORDER BY is left out (SQL Server refuses it in a
// derived table, and SQLite would sort every row just to count them); with TOP it stays.
QString countStatement(const QString &sqlServerSql, const Engine &engine);

// The number of rows of the statement's result, on the connection given: by its count
// statement, or, where the engine cannot count it as a derived table (unnamed or repeated
// columns on SQL Server), by stepping through its rows. Throws DbError.
int countRows(Db &db, const Statement &statement);

} // namespace qvt::data
