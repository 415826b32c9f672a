/*
 * Reads query results into ResultTable objects for a grid, with every value turned into text.
 * ResultCursor steps through one open query and keeps the values of the sort columns of the last
 * row it read. readFirstRows and readWhole wrap a single cursor. RowsAfterReader continues after
 * such a remembered row by reading, one after the other, the parts that rowsAfter gives for the
 * statement's order. countRows counts a statement's rows as a derived table, and steps through the
 * rows instead when the engine rejects that.
 */
#include "data/ResultReader.h"

#include "data/DateTexts.h"
#include "data/Schema.h"
#include "data/VectorState.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <limits>

namespace qvt::data {

namespace {

// The kind of a result column's values, from its type.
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
        // A text value in a column whose name the schema marks as a date-time still counts as a
        // date-time, since the driver may hand date-times over as text.
        return schema::isDateTimeColumn(field.name()) ? ResultTable::Kind::DateTime : ResultTable::Kind::Text;
    default: return ResultTable::Kind::Text;
    }
}

// The position of the statement's last ORDER BY outside parentheses and quotes, or -1.
qsizetype topLevelOrderBy(const QString &sql)
{
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    // Each later match replaces the earlier one, so the last ORDER BY at depth 0 wins: in "SELECT
    // a FROM (SELECT b FROM t ORDER BY b) x ORDER BY a" only the second one counts.
    qsizetype found = -1;
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            // Inside quotes or brackets, everything up to the closing character is skipped; a
            // doubled '' closes and at once reopens, which gives the same result.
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
            // The match is anchored at i, and its leading \b fails when a letter comes before the
            // 'o', so "border by" is not taken for ORDER BY.
            const auto m = orderBy.match(sql, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch())
                found = i;
        }
    }
    return found;
}

} // namespace

// ------------------------------------------------------------------------------ ResultCursor

ResultCursor::ResultCursor(Db &db, const QString &sql, const QVariantList &params, const QList<SortColumn> &order)
    : m_query(std::make_unique<QSqlQuery>(db.cursor(sql, params)))
{
    const QSqlRecord record = m_query->record();
    for (int i = 0; i < record.count(); ++i) {
        m_names << record.fieldName(i);
        m_kinds.push_back(kindOf(record.field(i)));
        m_dateNamed.push_back(schema::isDateTimeColumn(record.fieldName(i)));
    }
    for (const SortColumn &column : order) {
        // Every sort column must be in the result; its position is then used to read the key of
        // each row.
        const int at = positionOf(column, m_names);
        if (at < 0)
            throw ProgramError(QStringLiteral("The grid's rows are ordered by %1, which the result does not have.").arg(column.name));
        m_sortAt.push_back(at);
        // One null per sort column until read fills them, so a cursor that reads no row reports
        // nulls as its last key.
        m_last << QVariant();
    }
}

ResultCursor::~ResultCursor() = default;

std::shared_ptr<ResultTable> ResultCursor::emptyTable() const { return std::make_shared<ResultTable>(m_names, m_kinds); }

int ResultCursor::read(ResultTable &into, int maxRows)
{
    QSqlQuery &q = *m_query;
    const int n = int(m_names.size());
    int read = 0;
    QStringList cells(n);
    while (read < maxRows && (clearWideVectorState(), q.next())) {
        for (int i = 0; i < n; ++i) {
            const QVariant value = q.value(i);
            // A stored date text is parsed and written again in the program's format; a text that
            // does not parse is shown as it is.
            if (m_dateNamed[i] && value.typeId() == QMetaType::QString && !value.isNull()) {
                const QString stored = value.toString();
                const QDateTime t = parseStoredDateTime(stored);
                cells[i] = t.isValid() ? formatStoredDateTime(t) : stored;
            } else {
                cells[i] = Row::toText(value);
            }
        }
        into.appendRow(cells);
        // After the loop, these hold the sort values of the last row appended.
        for (size_t k = 0; k < m_sortAt.size(); ++k)
            m_last[qsizetype(k)] = q.value(m_sortAt[k]);
        ++read;
    }
    // Fewer rows than asked means either the end of the rows or a failed fetch; only the error
    // tells the two apart.
    if (read < maxRows && q.lastError().isValid())
        throw DbError(QStringLiteral("Reading the rows of the grid failed: %1").arg(q.lastError().text()));
    return read;
}

// ---------------------------------------------------------------------- first rows, whole

FirstRows readFirstRows(Db &db, const QString &sql, const QVariantList &params, const QList<SortColumn> &order, int maxRows)
{
    ResultCursor cursor(db, sql, params, order);
    FirstRows first;
    first.table = cursor.emptyTable();
    first.read = cursor.read(*first.table, maxRows);
    first.last = cursor.last();
    return first;
}

std::shared_ptr<ResultTable> readWhole(Db &db, const QString &sql, const QVariantList &params)
{
    // With no order given there is no key to keep, and the largest int lets the cursor read every
    // row.
    return readFirstRows(db, sql, params, {}, std::numeric_limits<int>::max()).table;
}

// --------------------------------------------------------------------------- RowsAfterReader

RowsAfterReader::RowsAfterReader(const ConnectionFactory &factory, const Statement &statement, const QVariantList &last)
    : m_db(factory.open()), m_statement(statement), m_last(last)
{
    // The parts, in order, cover the rows after `last`; m_next counts how many of them have been
    // opened.
    m_parts = rowsAfter(statement.order, last, m_db.engine());
    openNext();
}

RowsAfterReader::~RowsAfterReader() = default;

int RowsAfterReader::read(ResultTable &into, int maxRows)
{
    int got = 0;
    while (got < maxRows && m_cursor) {
        const int n = m_cursor->read(into, maxRows - got);
        if (n > 0)
            m_last = m_cursor->last();
        got += n;
        // A part that gave fewer rows than asked is at its end, so the next part is opened; once
        // no part is left m_cursor stays null and the loop ends.
        if (got < maxRows)
            openNext(); // this part is read to its end
    }
    return got;
}

void RowsAfterReader::openNext()
{
    // The reset comes before the check, so that m_cursor is null after the last part.
    m_cursor.reset();
    if (m_next >= m_parts.size())
        return;
    const Statement part = rowsOf(m_statement, m_parts.at(m_next++));
    m_cursor = std::make_unique<ResultCursor>(m_db, part.sql, part.params, part.order);
}

// ------------------------------------------------------------------------------------ count

QString countStatement(const QString &sql, const Engine &engine)
{
    QString inner = sql.trimmed();
    while (inner.endsWith(u';'))
        inner.chop(1);
    static const QRegularExpression top(QStringLiteral("^\\s*select\\s+(distinct\\s+)?top\\s"), QRegularExpression::CaseInsensitiveOption);
    // With TOP, the ORDER BY decides which rows are kept, so it must stay. Without TOP it is cut
    // off, because a derived table needs no order: "SELECT a FROM t ORDER BY a;" becomes "SELECT
    // COUNT(*) FROM (SELECT a FROM t ) AS counted".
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

int countRows(Db &db, const Statement &statement)
{
    try {
        // The single cell is converted to int.
        return db.firstRow(countStatement(statement.sql, db.engine()), statement.params)->text(0).toInt();
    } catch (const DbError &) {
        // A statement the engine cannot count as a derived table: the rows are counted by
        // stepping through them.
        QSqlQuery walk = db.cursor(statement.sql, statement.params);
        int total = 0;
        while (walk.next())
            ++total;
        // The error is checked after stepping, because next() returns false both at the end of the
        // rows and when the fetch fails.
        if (walk.lastError().isValid())
            throw DbError(QStringLiteral("Counting the rows of the grid failed: %1").arg(walk.lastError().text()));
        return total;
    }
}

} // namespace qvt::data
