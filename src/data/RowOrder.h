#pragma once

#include "data/Store.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace qvt::data {

class Engine;

// " ORDER BY pending DESC, ID DESC": the ORDER BY of the sort columns, in SQL Server form.
QString orderByClause(const QList<SortColumn> &order);

// A condition on the rows of a result, in SQL Server form with a ? for every value.
struct Condition {
    QString sql;
    QVariantList params;
};

// The rows that come after the row whose sort values are `last` (one per sort column), in the
// order, as conditions whose rows follow one another: every row of the first comes before every
// row of the second, and so on, and together they hold every row after `last`. A reader reads
// each in turn, ordered, and has read on exactly after `last`: no row twice, none passed over,
// whatever was written before or after it meanwhile. Each condition is one range of an index
// over the sort columns (equal values on the columns before, a range on one; the expanded form,
// since SQL Server compares no row values and the directions may differ), so that the engine
// finds its first row at once. NULLs count where the engine sorts them (the last column is a
// unique key, so no two rows have equal sort values).
QList<Condition> rowsAfter(const QList<SortColumn> &order, const QVariantList &last, const Engine &engine);

// The statement that reads the rows of `statement` that `condition` keeps, in the order of
// `statement` (an ordered() one): its own WHERE stays as it is, in a derived table.
Statement rowsOf(const Statement &statement, const Condition &condition);

// The position of the sort column among the result's columns (named as the database returns
// them, without regard to case), or -1.
int positionOf(const SortColumn &column, const QStringList &resultColumns);

} // namespace qvt::data
