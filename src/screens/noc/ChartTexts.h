#pragma once

#include <QDate>
#include <QList>
#include <QString>

class QChart;
class QCategoryAxis;
class QFont;

// The texts of the dashboard's charts fitted to the room a chart has on the screen (and in a
// saved picture): a title wrapped onto lines instead of cut, and a day axis labelled at every
// day that leaves room between its labels.
namespace qvt::charts {

// The title as rich text of lines that fit the width in the font, broken only at blanks (a
// non-breaking blank keeps its words together; a word wider than the width stands alone).
QString wrappedTitle(const QString &title, const QFont &font, qreal width);

// The title of the chart, wrapped to its width now and again whenever the chart is resized.
void setFittedTitle(QChart *chart, const QString &title);

// A day's label under the axis: "3-Feb", with the year ("3-Feb-22") when the period spans
// more than a year (the label would name two days otherwise).
QString dayLabel(const QDate &day, const QList<QDate> &days);

// Every how many days a label is drawn so that labels of labelWidth (their gap included) fit
// the axis's width whole: 1, 2, 3 or 7 days, whole weeks up to four, then months of 30 days
// (one label when even that does not fit).
int dayLabelStep(int dayCount, qreal width, qreal labelWidth);

// A horizontal axis over the days (day i at the value i, from -0.5 to the last day + 0.5, as
// bars stand on their categories), labelled at every dayLabelStep-th day from the first whose
// label fits inside the chart; labelled anew whenever the chart's plot area changes.
QCategoryAxis *dayAxis(QChart *chart, const QList<QDate> &days);

} // namespace qvt::charts
