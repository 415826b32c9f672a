#include "ui/QueryResultModel.h"

#include "data/Db.h"
#include "data/ResultReader.h"

#include <QTimer>

#include <limits>

namespace qvt {

namespace {

// The rows a model gave away, read on by someone else. The model reads no rows while the
// stream lives (its token tells it so).
class RowsAfterStream final : public RowStream {
public:
    explicit RowsAfterStream(std::shared_ptr<data::RowsAfterReader> rows) : m_rows(std::move(rows)) {}

    int read(ResultTable &into, int maxRows) override
    {
        if (!m_rows || maxRows <= 0)
            return 0;
        const int n = m_rows->read(into, maxRows);
        if (n < maxRows)
            m_rows.reset(); // at the end: the connection goes back at once
        return n;
    }

    // Alive as long as the stream is.
    std::weak_ptr<void> token() const { return m_token; }

private:
    std::shared_ptr<data::RowsAfterReader> m_rows;
    std::shared_ptr<int> m_token = std::make_shared<int>(0);
};

} // namespace

QueryResultModel::QueryResultModel(QObject *parent) : QAbstractTableModel(parent), m_table(std::make_shared<ResultTable>()) {}
QueryResultModel::~QueryResultModel() = default;

void QueryResultModel::bind(data::Db &db, const data::Statement &statement, Reading reading)
{
    // The first rows are read on the action's own connection. A result without an order of its
    // rows is read whole: the rows after those held could not be found again.
    const bool byKey = reading == Reading::AsShown && !statement.order.isEmpty();
    const int batch = byKey ? kBatchRows : std::numeric_limits<int>::max();
    data::FirstRows first = data::readFirstRows(db, statement.sql, statement.params, byKey ? statement.order : QList<data::SortColumn>(), batch);
    const bool more = first.read == batch;
    take(std::move(first.table), db.factory(), statement, more ? first.last : QVariantList(), more);
}

void QueryResultModel::show(std::shared_ptr<ResultTable> table, const data::ConnectionFactory &factory, const data::Statement &statement)
{
    take(std::move(table), factory, statement, {}, false);
}

void QueryResultModel::take(std::shared_ptr<ResultTable> table, const data::ConnectionFactory &factory, const data::Statement &statement,
                            const QVariantList &last, bool more)
{
    // The grid keeps no connection while its window stays open: further rows are read later on
    // a connection taken for the batch, after the last row held.
    beginResetModel();
    m_reader = nullptr;
    m_table = std::move(table);
    m_shown = m_table->rowCount();
    m_total = m_shown;
    m_lent.reset();
    m_more = more;
    m_factory = &factory;
    m_statement = statement;
    m_last = last;
    m_countPending = more;
    const quint64 binding = ++m_binding;
    endResetModel();
    if (!more) {
        emit counted(m_total);
        return;
    }
    // The count of a large result is put off until its first rows show (counting a million
    // rows takes longer than reading the first batch), and until the action has ended: it
    // runs on a connection of its own and must see what the action wrote.
    QTimer::singleShot(0, this, [this, binding] {
        if (binding == m_binding && m_countPending)
            countNow();
    });
}

void QueryResultModel::countNow()
{
    m_countPending = false;
    int total = m_shown;
    QString failure;
    try {
        data::Db db = m_factory->open();
        total = data::countRows(db, m_statement);
    } catch (const ActionError &e) {
        failure = e.message();
        total = m_shown;
    }
    // Rows read meanwhile count too (the result may have changed since).
    setTotal(qMax(total, m_shown));
    if (!failure.isEmpty())
        emit fetchFailed(failure);
}

void QueryResultModel::setTotal(int total)
{
    m_countPending = false;
    m_total = total;
    emit counted(m_total);
}

std::unique_ptr<RowStream> QueryResultModel::unreadRows()
{
    if (!m_lent.expired())
        throw ActionError(QStringLiteral("The rows of this grid are being exported already."));
    if (!m_more || !m_factory) {
        setTotal(m_shown);
        return nullptr;
    }
    // The rows after the last one held, as the next batch would read them.
    std::shared_ptr<data::RowsAfterReader> rows = m_reader ? std::move(m_reader) : std::make_shared<data::RowsAfterReader>(*m_factory, m_statement, m_last);
    auto stream = std::make_unique<RowsAfterStream>(std::move(rows));
    m_lent = stream->token();
    return stream;
}

int QueryResultModel::dataRowCount() const
{
    if (m_countPending)
        const_cast<QueryResultModel *>(this)->countNow();
    return m_total;
}

std::shared_ptr<const ResultTable> QueryResultModel::table() const { return m_table; }

int QueryResultModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_shown; }
int QueryResultModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_table->columnCount(); }

bool QueryResultModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && (m_reader != nullptr || (m_more && m_lent.expired()));
}

bool QueryResultModel::fetchBatch()
{
    if (!m_reader) {
        if (!m_more || !m_factory)
            return false;
        if (!m_lent.expired())
            return false; // an export reads the rest now; the table must not change meanwhile
        try {
            m_reader = std::make_shared<data::RowsAfterReader>(*m_factory, m_statement, m_last);
        } catch (const DbError &) {
            m_more = false;
            setTotal(m_shown);
            throw;
        }
    }
    int read = 0;
    try {
        // The table takes the rows at once; the view learns of them in one step after.
        read = m_reader->read(*m_table, kBatchRows);
    } catch (const DbError &) {
        m_reader.reset();
        m_more = false;
        // Rows of a batch that failed half way are shown too: they were read.
        if (m_table->rowCount() > m_shown) {
            beginInsertRows({}, m_shown, m_table->rowCount() - 1);
            m_shown = m_table->rowCount();
            endInsertRows();
        }
        setTotal(m_shown);
        throw;
    }
    m_last = m_reader->last();
    if (read > 0) {
        beginInsertRows({}, m_shown, m_shown + read - 1);
        m_shown += read;
        endInsertRows();
    }
    if (read < kBatchRows) {
        m_reader.reset();
        m_more = false;
        setTotal(m_shown);
        return false;
    }
    // Rows remain: the connection goes back until the view asks for the next batch (fetchAll()
    // reads on with it).
    if (!m_readingAll)
        m_reader.reset();
    return true;
}

void QueryResultModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid())
        return;
    // Called from the view, outside any action: nothing may escape into the event loop.
    try {
        fetchBatch();
    } catch (const ActionError &e) {
        emit fetchFailed(e.message());
    }
}

void QueryResultModel::fetchAll()
{
    // One connection for the whole rest, given back at the end.
    m_readingAll = true;
    try {
        while (fetchBatch()) {
        }
    } catch (...) {
        m_readingAll = false;
        throw;
    }
    m_readingAll = false;
    m_reader.reset();
}

QVariant QueryResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown || index.column() >= m_table->columnCount())
        return {};
    if (role == Qt::BackgroundRole && m_rowColour) {
        const QColor colour = m_rowColour(*m_table, index.row());
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    // The tooltip shows a cell whole where its column cuts it.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    return m_table->cell(index.row(), index.column());
}

void QueryResultModel::setRowColour(RowColour colour)
{
    m_rowColour = std::move(colour);
    if (m_shown > 0)
        emit dataChanged(index(0, 0), index(m_shown - 1, columnCount() - 1), {Qt::BackgroundRole});
}

QVariant QueryResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= m_table->columnCount())
        return {};
    return m_table->header().at(section);
}

} // namespace qvt
