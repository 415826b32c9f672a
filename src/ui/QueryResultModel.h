#pragma once

#include "data/ResultTable.h"
#include "data/Store.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QVariantList>

#include <functional>
#include <memory>

namespace qvt {
namespace data { class ConnectionFactory; class Db; class RowsAfterReader; }

// Rows of a result that a reader takes in turn without a grid keeping them (the spreadsheet
// export). Used on the thread that made it.
class RowStream {
public:
    virtual ~RowStream() = default;
    // Appends up to maxRows further rows to the table, every cell as the grid shows it;
    // returns how many, 0 at the end. Throws DbError when the database fails.
    virtual int read(ResultTable &into, int maxRows) = 0;
};

// The rows of one query result, every cell as text, read-only. The header row holds the
// column names as the database returns them.
//
// A large result is read as the view needs it: bind() reads the first rows; the whole result
// is counted with one SQL COUNT once they show (the next turn of the event loop, after the
// action; at once when dataRowCount() is asked first), and counted() tells the number. The
// model holds no connection between batches (a shared server has few to give): each further
// batch (canFetchMore / fetchMore) takes a connection, reads the rows that come after the last
// row the model holds, by the statement's sort columns and unique key (data::rowsAfter), and
// gives the connection back. Rows other desks insert, close or move meanwhile therefore never
// show twice, and a row that stays in the result is never passed over. fetchAll() keeps one
// connection for the whole rest. Every row read stays in the model. A statement without such
// an order (data::Statement::order) is read whole at bind(): its further rows could not be
// found again.
//
// An export takes the rows not read yet with unreadRows() instead of reading them into the
// model: the rows after the last one the model holds, read the same way on a connection of its
// own; the model reads no rows while the export has them.
class QueryResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryResultModel(QObject *parent = nullptr);
    ~QueryResultModel() override;

    // How a result is read: a large one as the view needs it (the first batch and a count of
    // the whole, by the database); a result known to stay small (one row per access point,
    // SSA or engineer) whole at once, without the count, and no connection is kept for it.
    enum class Reading { AsShown, Whole };

    // Replaces the content with the result of the statement (SQL Server form, every value
    // bound). Throws DbError (ProgramError when a sort column is not in the result); the model
    // then keeps what it showed before.
    void bind(data::Db &db, const data::Statement &statement, Reading reading = Reading::AsShown);
    // A statement without an order of its rows: read whole.
    void bind(data::Db &db, const QString &sql, const QVariantList &params, Reading reading = Reading::AsShown)
    {
        bind(db, data::Statement{sql, params, {}}, reading);
    }
    // Shows a result data::readWhole() read, as bind(..., Reading::Whole) shows it; the statement
    // stays with the model as bind() keeps it.
    void show(std::shared_ptr<ResultTable> table, const data::ConnectionFactory &factory, const data::Statement &statement);
    // Every data row of the result, including rows not yet fetched for display. A count still
    // to come is made now (on a connection of its own).
    int dataRowCount() const;
    // Whether the count of the result is still to come (counted() will tell it).
    bool counting() const { return m_countPending; }

    // Reads the next batch of rows; false when none remain. Throws DbError when the database
    // fails (the rows read so far stay; no more are read).
    bool fetchBatch();
    // Reads every row still unread; throws as fetchBatch().
    void fetchAll();
    // The rows read so far. After fetchAll() the whole result; it stays valid (and unchanged)
    // when the model is bound again. Rows are appended only on the model's thread, and none
    // while a stream of unreadRows() lives.
    std::shared_ptr<const ResultTable> table() const;
    // The rows after the last one of table(), for a reader that does not keep them in the
    // model (the export); null when every row is read. Throws DbError.
    std::unique_ptr<RowStream> unreadRows();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    // Rows read per batch.
    static constexpr int kBatchRows = 500;

    // The background of a data row, from the row's cells (an invalid colour: none). Kept
    // across bindings; the view repaints at once.
    using RowColour = std::function<QColor(const ResultTable &table, int row)>;
    void setRowColour(RowColour colour);

signals:
    // Reading further rows failed; the rows read so far stay and no more are read.
    void fetchFailed(const QString &message);
    // The number of data rows of the result is known (at bind() for a result read whole or
    // within its first batch, later for a large one) or changed (every row read).
    void counted(int dataRows);

private:
    // The rows read for a binding become the content; `more`: the result goes on after them,
    // whose last row has the sort values `last`.
    void take(std::shared_ptr<ResultTable> table, const data::ConnectionFactory &factory, const data::Statement &statement,
              const QVariantList &last, bool more);
    // The count still to come, made now; the rows read stand for it when it fails.
    void countNow();
    void setTotal(int total);

    std::shared_ptr<ResultTable> m_table;
    std::shared_ptr<data::RowsAfterReader> m_reader; // held from batch to batch by fetchAll() only
    std::weak_ptr<void> m_lent;   // the token of the unreadRows() stream that reads on meanwhile
    bool m_more = false;          // rows may remain after the table
    bool m_readingAll = false;    // fetchAll() keeps its reader from batch to batch
    // The statement, to read on after the rows held (the factory of the binding is the
    // program's, which outlives every grid), and the sort values of the last row held.
    const data::ConnectionFactory *m_factory = nullptr;
    data::Statement m_statement;
    QVariantList m_last;
    RowColour m_rowColour;
    int m_shown = 0; // rows the view knows of; the table may hold a batch more for a moment
    int m_total = 0;
    bool m_countPending = false;
    quint64 m_binding = 0; // which bind() a count that was put off belongs to
};

} // namespace qvt
