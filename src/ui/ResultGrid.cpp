#include "ui/ResultGrid.h"

#include "data/Db.h"
#include "data/RowOrder.h"
#include "data/DateTexts.h"
#include "data/Schema.h"
#include "data/VectorState.h"
#include "ui/ResultTable.h"
#include "ui/Screen.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <limits>

namespace qvt {

namespace {

// The position of the statement's last ORDER BY outside parentheses and quotes, or -1.
qsizetype topLevelOrderBy(const QString &sql)
{
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    qsizetype found = -1;
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'[') {
            quote = u']';
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && (c == u'o' || c == u'O')) {
            const auto m = orderBy.match(sql, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch())
                found = i;
        }
    }
    return found;
}

} // namespace

QString countStatement(const QString &sql, const data::Engine &engine)
{
    QString inner = sql.trimmed();
    while (inner.endsWith(u';'))
        inner.chop(1);
    static const QRegularExpression top(QStringLiteral("^\\s*select\\s+(distinct\\s+)?top\\s"), QRegularExpression::CaseInsensitiveOption);
    if (top.match(inner).hasMatch()) {
        // TOP becomes a LIMIT at the end of the inner statement on the other engines.
        inner = engine.translate(inner);
    } else {
        const qsizetype at = topLevelOrderBy(inner);
        if (at >= 0)
            inner.truncate(at);
    }
    return QStringLiteral("SELECT COUNT(*) FROM (") + inner + QStringLiteral(") AS counted");
}

namespace {

// An open statement: a forward-only cursor and what its columns are.
struct Cursor {
    std::unique_ptr<QSqlQuery> query;
    std::shared_ptr<const QStringList> names;
    std::vector<ResultTable::Kind> kinds;
    std::vector<bool> dateNamed; // columns whose text values are date-times
    std::vector<int> sortAt;     // the result columns of the statement's sort columns
    QVariantList last;           // their values in the last row read
};

// The kind of a result column's values, from its type. SQLite hands date-times back as text:
// their columns are known by name, as for every value read (data::Row).
ResultTable::Kind kindOf(const QSqlField &field)
{
    switch (field.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double: return ResultTable::Kind::Number;
    case QMetaType::QDateTime:
    case QMetaType::QDate: return ResultTable::Kind::DateTime;
    case QMetaType::QString:
        return data::schema::isDateTimeColumn(field.name()) ? ResultTable::Kind::DateTime : ResultTable::Kind::Text;
    default: return ResultTable::Kind::Text;
    }
}

// The statement as a forward-only cursor on the connection, which must outlive it. With an
// order, the cursor keeps the sort values of the last row it reads.
std::unique_ptr<Cursor> openCursor(data::Db &db, const QString &sql, const QVariantList &params,
                                   const QList<data::SortColumn> &order)
{
    auto cursor = std::make_unique<Cursor>();
    cursor->query = std::make_unique<QSqlQuery>(db.cursor(sql, params));
    const QSqlRecord record = cursor->query->record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i) {
        names << record.fieldName(i);
        cursor->kinds.push_back(kindOf(record.field(i)));
    }
    for (const data::SortColumn &column : order) {
        const int at = data::positionOf(column, names);
        if (at < 0)
            throw ProgramError(QStringLiteral("The grid's rows are ordered by %1, which the result does not have.").arg(column.name));
        cursor->sortAt.push_back(at);
        cursor->last << QVariant();
    }
    cursor->names = std::make_shared<const QStringList>(names);
    return cursor;
}

// Reads up to maxRows rows of the cursor into the table, every value as the program's text
// (date-times included, also where the database keeps them as text: as data::Row reads them).
int readRows(Cursor &cursor, ResultTable &table, int maxRows)
{
    QSqlQuery &q = *cursor.query;
    const int n = int(cursor.names->size());
    if (cursor.dateNamed.empty()) {
        for (const QString &name : *cursor.names)
            cursor.dateNamed.push_back(data::schema::isDateTimeColumn(name));
    }
    int read = 0;
    QStringList cells(n);
    while (read < maxRows && (data::clearWideVectorState(), q.next())) {
        for (int i = 0; i < n; ++i) {
            const QVariant value = q.value(i);
            if (cursor.dateNamed[i] && value.typeId() == QMetaType::QString && !value.isNull()) {
                const QString stored = value.toString();
                const QDateTime t = data::parseStoredDateTime(stored);
                cells[i] = t.isValid() ? data::formatStoredDateTime(t) : stored;
            } else {
                cells[i] = data::Row::toText(value);
            }
        }
        table.appendRow(cells);
        for (size_t k = 0; k < cursor.sortAt.size(); ++k)
            cursor.last[qsizetype(k)] = q.value(cursor.sortAt[k]);
        ++read;
    }
    if (read < maxRows && q.lastError().isValid())
        throw DbError(QStringLiteral("Reading the rows of the grid failed: %1").arg(q.lastError().text()));
    return read;
}

// The first rows of a statement on the action's connection: up to maxRows of them, and the
// sort values of the last one; the cursor is closed before anything else runs on the
// connection.
struct FirstRows {
    std::shared_ptr<ResultTable> table;
    int read = 0;
    QVariantList last;
};

FirstRows readFirstRows(data::Db &db, const QString &sql, const QVariantList &params, const QList<data::SortColumn> &order, int maxRows)
{
    const std::unique_ptr<Cursor> cursor = openCursor(db, sql, params, order);
    FirstRows first;
    first.table = std::make_shared<ResultTable>(*cursor->names, cursor->kinds);
    first.read = readRows(*cursor, *first.table, maxRows);
    first.last = cursor->last;
    return first;
}

} // namespace

// The rows of an ordered statement after a given row, on a connection of its own: the parts
// data::rowsAfter() names, each read in order to its end before the next.
class QueryResultModel::RowsAfter {
public:
    // Opens the first part at once (throws DbError).
    RowsAfter(const data::ConnectionFactory &factory, const data::Statement &statement, const QVariantList &last)
        : m_db(factory.open()), m_statement(statement), m_last(last)
    {
        m_parts = data::rowsAfter(statement.order, last, m_db.engine());
        openNext();
    }

    // Appends up to maxRows further rows; fewer only at the end of the rows.
    int read(ResultTable &into, int maxRows)
    {
        int got = 0;
        while (got < maxRows && m_cursor) {
            const int n = readRows(*m_cursor, into, maxRows - got);
            if (n > 0)
                m_last = m_cursor->last;
            got += n;
            if (got < maxRows)
                openNext(); // this part is read to its end
        }
        return got;
    }

    // The sort values of the last row read (of the row it started after, before any).
    const QVariantList &last() const { return m_last; }

private:
    void openNext()
    {
        m_cursor.reset();
        if (m_next >= m_parts.size())
            return;
        const data::Statement part = data::rowsOf(m_statement, m_parts.at(m_next++));
        m_cursor = openCursor(m_db, part.sql, part.params, part.order);
    }

    data::Db m_db; // before the cursor, which goes first
    data::Statement m_statement;
    QList<data::Condition> m_parts;
    qsizetype m_next = 0;
    std::unique_ptr<Cursor> m_cursor;
    QVariantList m_last;
};

namespace {

using RowsAfter = QueryResultModel::RowsAfter;

// The rows a model gave away, read on by someone else. The model reads no rows while the
// stream lives (its token tells it so).
class RowsAfterStream final : public RowStream {
public:
    explicit RowsAfterStream(std::shared_ptr<RowsAfter> rows) : m_rows(std::move(rows)) {}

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
    std::shared_ptr<RowsAfter> m_rows;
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
    FirstRows first = readFirstRows(db, statement.sql, statement.params, byKey ? statement.order : QList<data::SortColumn>(), batch);
    const bool more = first.read == batch;
    take(std::move(first.table), db.factory(), statement, more ? first.last : QVariantList(), more);
}

std::shared_ptr<ResultTable> QueryResultModel::readWhole(data::Db &db, const QString &sql, const QVariantList &params)
{
    return readFirstRows(db, sql, params, {}, std::numeric_limits<int>::max()).table;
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
        try {
            total = db.firstRow(countStatement(m_statement.sql, db.engine()), m_statement.params)->text(0).toInt();
        } catch (const DbError &) {
            // A statement the engine cannot count as a derived table (unnamed or repeated
            // columns on SQL Server): the rows are counted by stepping through them.
            QSqlQuery walk = db.cursor(m_statement.sql, m_statement.params);
            total = 0;
            while (walk.next())
                ++total;
            if (walk.lastError().isValid())
                throw DbError(QStringLiteral("Counting the rows of the grid failed: %1").arg(walk.lastError().text()));
        }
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
    std::shared_ptr<RowsAfter> rows = m_reader ? std::move(m_reader) : std::make_shared<RowsAfter>(*m_factory, m_statement, m_last);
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
            m_reader = std::make_shared<RowsAfter>(*m_factory, m_statement, m_last);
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

ResultGrid::ResultGrid(QWidget *parent) : QTableView(parent), m_model(new QueryResultModel(this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setWordWrap(false);
    verticalHeader()->hide();
    // Row heights are fixed: nothing measures the rows, however many there are.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setAlternatingRowColors(true);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ResultGrid::applyWidths);
    // Rows read on as the view scrolls, or a count made after the action, fail outside any
    // action: the window says so (the rows read so far stay).
    connect(m_model, &QueryResultModel::fetchFailed, this, [this](const QString &message) {
        for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
            if (auto *screen = qobject_cast<ui::Screen *>(w)) {
                screen->showFailure(message);
                return;
            }
        }
        qWarning("%s", qPrintable(message));
    });
}

void ResultGrid::bind(data::Db &db, const data::Statement &statement, Reading reading)
{
    m_model->bind(db, statement, reading);
}

void ResultGrid::show(std::shared_ptr<ResultTable> table, const data::ConnectionFactory &factory, const data::Statement &statement)
{
    m_model->show(std::move(table), factory, statement);
}

void ResultGrid::setColumnWidthTwips(int column, int twips)
{
    m_widthsTwips.insert(column, twips);
    setColumnWidth(column, qRound(twips * logicalDpiX() / 1440.0));
}

void ResultGrid::applyWidths()
{
    // A column is as wide as what it shows (the rows read so far), so that a mobile number or
    // a date is never cut, and at least its given width; a long text stops at about 40
    // characters (the rest shows in the cell's tooltip and the export).
    const int longest = fontMetrics().averageCharWidth() * 40;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const auto given = m_widthsTwips.constFind(column);
        const int contents = qMin(qMax(sizeHintForColumn(column), horizontalHeader()->sectionSizeHint(column)), longest);
        setColumnWidth(column, given != m_widthsTwips.cend() ? qMax(contents, qRound(*given * logicalDpiX() / 1440.0)) : contents);
    }
}

void ResultGrid::showCountIn(QLabel *label)
{
    connect(m_model, &QueryResultModel::counted, label, [label](int dataRows) { label->setText(rowCounterText(dataRows)); });
}

QString rowCounterText(int dataRows) { return QStringLiteral("OPEN FAULT: ") + QString::number(dataRows); }

} // namespace qvt
