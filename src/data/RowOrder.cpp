#include "data/RowOrder.h"

#include "data/ActionError.h"
#include "data/Engine.h"

#include <functional>
#include <vector>

namespace qvt::data {

QString orderByClause(const QList<SortColumn> &order)
{
    if (order.isEmpty())
        return {};
    QStringList terms;
    for (const SortColumn &c : order)
        terms << (c.descending ? c.name + QStringLiteral(" DESC") : c.name);
    return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

Statement Statement::ordered(const QString &sql, const QVariantList &params, const QList<SortColumn> &order)
{
    return {sql + orderByClause(order), params, order};
}

QString Statement::unordered() const
{
    const QString clause = orderByClause(order);
    if (!sql.endsWith(clause))
        throw ProgramError(QStringLiteral("The statement \"%1\" does not end with the ORDER BY of its sort columns.").arg(sql));
    return sql.chopped(clause.size());
}

namespace {

// One part of the rows after the last row: a range on one sort column (the columns before it
// equal to the last row's), or where that column's NULLs are.
struct Part {
    int column = 0;
    bool range = false; // else `test` says which rows of the column
    QString test;
};

} // namespace

QList<Condition> rowsAfter(const QList<SortColumn> &order, const QVariantList &last, const Engine &engine)
{
    if (order.isEmpty() || last.size() != order.size())
        throw ProgramError(QStringLiteral("The rows after a row cannot be found without every sort value of that row."));
    const int n = int(order.size());
    // The rows after the last one are, in order: those equal to it on every column but the
    // key and after it on the key; then those equal on every column before the one but last,
    // after it on that one; ... and last those after it on the first column. Within a
    // nullable column, its NULLs come before or after its values, as the engine sorts them.
    std::vector<Part> parts;
    for (int i = n - 1; i >= 0; --i) {
        const SortColumn &c = order.at(i);
        const bool nullsAfterValues = engine.sortsNullsLast() != c.descending;
        if (last.at(i).isNull()) {
            // Among the NULLs nothing comes after the key's last value but the values, when
            // they come after the NULLs.
            if (!nullsAfterValues)
                parts.push_back({i, false, c.name + QStringLiteral(" IS NOT NULL")});
        } else {
            parts.push_back({i, true, {}});
            if (nullsAfterValues && c.nullable)
                parts.push_back({i, false, c.name + QStringLiteral(" IS NULL")});
        }
    }

    // Equal to the last row on the columns before `column`.
    const auto equalBefore = [&](int column, QStringList &terms, QVariantList &params) {
        for (int j = 0; j < column; ++j) {
            if (last.at(j).isNull()) {
                terms << order.at(j).name + QStringLiteral(" IS NULL");
            } else {
                terms << order.at(j).name + QStringLiteral("=?");
                params << last.at(j);
            }
        }
    };
    // Ranges on the columns first..deepest, one after the other in the order, as one range of
    // an index: c >= v AND (c > v OR <the range of the next column>).
    const std::function<QString(int, int, QVariantList &)> ranges = [&](int first, int deepest, QVariantList &params) {
        const SortColumn &c = order.at(first);
        const QString after = c.descending ? QStringLiteral("<") : QStringLiteral(">");
        if (first == deepest) {
            params << last.at(first);
            return c.name + after + QStringLiteral("?");
        }
        params << last.at(first) << last.at(first);
        const QString rest = ranges(first + 1, deepest, params);
        return c.name + after + QStringLiteral("=? AND (") + c.name + after + QStringLiteral("? OR ") + rest + u')';
    };

    QList<Condition> out;
    for (size_t p = 0; p < parts.size();) {
        Condition condition;
        QStringList terms;
        if (parts[p].range) {
            // Ranges on neighbouring columns, one right after the other, make one range.
            const int deepest = parts[p].column;
            size_t q = p;
            while (q + 1 < parts.size() && parts[q + 1].range && parts[q + 1].column == parts[q].column - 1)
                ++q;
            const int first = parts[q].column;
            equalBefore(first, terms, condition.params);
            terms << ranges(first, deepest, condition.params);
            p = q + 1;
        } else {
            equalBefore(parts[p].column, terms, condition.params);
            terms << parts[p].test;
            ++p;
        }
        condition.sql = terms.join(QStringLiteral(" AND "));
        out << condition;
    }
    return out;
}

Statement rowsOf(const Statement &statement, const Condition &condition)
{
    return {QStringLiteral("SELECT * FROM (") + statement.unordered() + QStringLiteral(") AS continued WHERE ") + condition.sql
                + orderByClause(statement.order),
            statement.params + condition.params, statement.order};
}

int positionOf(const SortColumn &column, const QStringList &resultColumns)
{
    QString name = column.name;
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2);
    for (int i = 0; i < resultColumns.size(); ++i) {
        if (resultColumns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace qvt::data
