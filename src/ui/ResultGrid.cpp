#include "ui/ResultGrid.h"

#include "data/Db.h"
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

struct QueryResultModel::Cursor {
    std::unique_ptr<data::Db> db;
    std::unique_ptr<QSqlQuery> query;
    std::shared_ptr<const QStringList> names;
    std::vector<ResultTable::Kind> kinds;
    std::vector<bool> dateNamed; // columns whose text values are date-times
    ~Cursor()
    {
        query.reset(); // before its connection
        db.reset();
    }
};

namespace {

using Cursor = QueryResultModel::Cursor;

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

// The statement as a forward-only cursor on the given connection. A connection taken for the
// cursor alone goes with it (own); the action's connection is only used.
std::shared_ptr<Cursor> openCursor(data::Db &db, std::unique_ptr<data::Db> own, const QString &sql, const QVariantList &params)
{
    auto cursor = std::make_shared<Cursor>();
    cursor->db = std::move(own);
    cursor->query = std::make_unique<QSqlQuery>(db.cursor(sql, params));
    const QSqlRecord record = cursor->query->record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i) {
        names << record.fieldName(i);
        cursor->kinds.push_back(kindOf(record.field(i)));
    }
    cursor->names = std::make_shared<const QStringList>(names);
    return cursor;
}

// The statement on a connection taken for the cursor alone.
std::shared_ptr<Cursor> openOwnCursor(const data::ConnectionFactory &factory, const QString &sql, const QVariantList &params)
{
    auto own = std::make_unique<data::Db>(factory.open());
    data::Db &db = *own;
    return openCursor(db, std::move(own), sql, params);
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
        ++read;
    }
    if (read < maxRows && q.lastError().isValid())
        throw DbError(QStringLiteral("Reading the rows of the grid failed: %1").arg(q.lastError().text()));
    return read;
}

// Up to maxRows rows of the statement on the connection (read tells how many), the cursor
// closed before anything else runs on the connection.
std::shared_ptr<ResultTable> readFirstRows(data::Db &db, const QString &sql, const QVariantList &params, int maxRows, int &read)
{
    std::shared_ptr<Cursor> cursor = openCursor(db, nullptr, sql, params);
    auto table = std::make_shared<ResultTable>(*cursor->names, cursor->kinds);
    read = readRows(*cursor, *table, maxRows);
    return table;
}

// The rows a model gave away: its cursor, read on by someone else. The model reads no rows
// while the stream lives (its token tells it so).
class CursorStream final : public RowStream {
public:
    explicit CursorStream(std::shared_ptr<Cursor> cursor) : m_cursor(std::move(cursor)) {}

    int read(ResultTable &into, int maxRows) override
    {
        if (!m_cursor || maxRows <= 0)
            return 0;
        const int n = readRows(*m_cursor, into, maxRows);
        if (n < maxRows)
            m_cursor.reset(); // at the end: the connection goes back at once
        return n;
    }

    // Alive as long as the stream is.
    std::weak_ptr<void> token() const { return m_token; }

private:
    std::shared_ptr<Cursor> m_cursor;
    std::shared_ptr<int> m_token = std::make_shared<int>(0);
};

} // namespace

QueryResultModel::QueryResultModel(QObject *parent) : QAbstractTableModel(parent), m_table(std::make_shared<ResultTable>()) {}
QueryResultModel::~QueryResultModel() = default;

void QueryResultModel::bind(data::Db &db, const QString &sql, const QVariantList &params, Reading reading)
{
    // The first rows are read on the action's own connection.
    const int batch = reading == Reading::Whole ? std::numeric_limits<int>::max() : kBatchRows;
    int first = 0;
    auto table = readFirstRows(db, sql, params, batch, first);
    take(std::move(table), db.factory(), sql, params, first == batch);
}

std::shared_ptr<ResultTable> QueryResultModel::readWhole(data::Db &db, const QString &sql, const QVariantList &params)
{
    int read = 0;
    return readFirstRows(db, sql, params, std::numeric_limits<int>::max(), read);
}

void QueryResultModel::show(std::shared_ptr<ResultTable> table, const data::ConnectionFactory &factory, const QString &sql,
                            const QVariantList &params)
{
    take(std::move(table), factory, sql, params, false);
}

void QueryResultModel::take(std::shared_ptr<ResultTable> table, const data::ConnectionFactory &factory, const QString &sql,
                            const QVariantList &params, bool more)
{
    // The grid keeps no connection while its window stays open: further rows are read later on
    // a connection taken for the batch, the statement run again past the rows held.
    beginResetModel();
    m_cursor = nullptr;
    m_table = std::move(table);
    m_shown = m_table->rowCount();
    m_total = m_shown;
    m_lent.reset();
    m_unreadLent = more;
    m_factory = &factory;
    m_sql = sql;
    m_params = params;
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
            total = db.firstRow(countStatement(m_sql, db.engine()), m_params)->text(0).toInt();
        } catch (const DbError &) {
            // A statement the engine cannot count as a derived table (unnamed or repeated
            // columns on SQL Server): the rows are counted by stepping through them.
            QSqlQuery walk = db.cursor(m_sql, m_params);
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

void QueryResultModel::closeCursor() { m_cursor.reset(); }

std::shared_ptr<QueryResultModel::Cursor> QueryResultModel::takeCursor()
{
    if (m_cursor)
        return std::move(m_cursor);
    if (!m_unreadLent || !m_lent.expired() || !m_factory)
        return nullptr;
    // No cursor is kept between batches (and an export may have taken one): the statement
    // again, past the rows held here.
    m_unreadLent = false;
    std::shared_ptr<Cursor> cursor = openOwnCursor(*m_factory, m_sql, m_params);
    for (int skipped = 0; skipped < m_table->rowCount(); ++skipped) {
        if (!cursor->query->next()) {
            if (cursor->query->lastError().isValid())
                throw DbError(QStringLiteral("Reading the rows of the grid failed: %1").arg(cursor->query->lastError().text()));
            return nullptr; // the result has no rows after these any more
        }
    }
    return cursor;
}

std::unique_ptr<RowStream> QueryResultModel::unreadRows()
{
    if (!m_lent.expired())
        throw ActionError(QStringLiteral("The rows of this grid are being exported already."));
    std::shared_ptr<Cursor> cursor = takeCursor();
    if (!cursor) {
        setTotal(m_shown);
        return nullptr;
    }
    auto stream = std::make_unique<CursorStream>(std::move(cursor));
    m_lent = stream->token();
    m_unreadLent = true;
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
    return !parent.isValid() && (m_cursor != nullptr || (m_unreadLent && m_lent.expired()));
}

bool QueryResultModel::fetchBatch()
{
    if (!m_cursor && m_unreadLent) {
        if (!m_lent.expired())
            return false; // an export reads the rest now; the table must not change meanwhile
        try {
            m_cursor = takeCursor();
        } catch (const DbError &) {
            setTotal(m_shown);
            throw;
        }
        if (!m_cursor)
            setTotal(m_shown);
    }
    if (!m_cursor)
        return false;
    int read = 0;
    try {
        // The table takes the rows at once; the view learns of them in one step after.
        read = readRows(*m_cursor, *m_table, kBatchRows);
    } catch (const DbError &) {
        closeCursor();
        // Rows of a batch that failed half way are shown too: they were read.
        if (m_table->rowCount() > m_shown) {
            beginInsertRows({}, m_shown, m_table->rowCount() - 1);
            m_shown = m_table->rowCount();
            endInsertRows();
        }
        setTotal(m_shown);
        throw;
    }
    if (read > 0) {
        beginInsertRows({}, m_shown, m_shown + read - 1);
        m_shown += read;
        endInsertRows();
    }
    if (read < kBatchRows) {
        closeCursor();
        setTotal(m_shown);
        return false;
    }
    if (!m_readingAll) {
        // Rows remain: the connection goes back until the view asks for the next batch.
        closeCursor();
        m_unreadLent = true;
    }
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
    // One cursor for the whole rest, given back at the end.
    m_readingAll = true;
    try {
        while (fetchBatch()) {
        }
    } catch (...) {
        m_readingAll = false;
        throw;
    }
    m_readingAll = false;
    if (m_cursor) {
        closeCursor();
        m_unreadLent = true;
    }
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

void ResultGrid::bind(data::Db &db, const QString &sql, const QVariantList &params, Reading reading)
{
    m_model->bind(db, sql, params, reading);
}

void ResultGrid::show(std::shared_ptr<ResultTable> table, const data::ConnectionFactory &factory, const data::Statement &statement)
{
    m_model->show(std::move(table), factory, statement.sql, statement.params);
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
