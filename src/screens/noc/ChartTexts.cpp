#include "screens/noc/ChartTexts.h"

#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QFontMetricsF>
#include <QLocale>
#include <QStringList>

namespace qvt::charts {

namespace {

const char *const kTitleProperty = "qvtTitle";
const char *const kTitleFollowsProperty = "qvtTitleFollowsSize";
const char *const kLabelledProperty = "qvtLabelledDays";

// What the chart keeps free on either side of an axis label (a little more than it does).
constexpr qreal kLabelPadding = 5;

// The room the chart's layout gives its title: the chart less its margins and a little more
// for the layout's own edges.
constexpr qreal kTitleEdges = 8;

void fitTitle(QChart *chart)
{
    const QString title = chart->property(kTitleProperty).toString();
    const QMargins margins = chart->margins();
    const qreal width = chart->size().width() - margins.left() - margins.right() - kTitleEdges;
    // Before the chart has a size there is nothing to fit to: one line until it has one.
    chart->setTitle(width > 0 ? wrappedTitle(title, chart->titleFont(), width) : title.toHtmlEscaped());
}

void labelDays(QCategoryAxis *axis, const QList<QDate> &days, const QChart *chart)
{
    const QRectF plot = chart->plotArea();
    if (days.isEmpty() || plot.width() <= 0)
        return;
    const QFontMetricsF metrics(axis->labelsFont());
    qreal widest = 0;
    for (const QDate &day : days)
        widest = qMax(widest, metrics.horizontalAdvance(dayLabel(day, days)));
    const int count = int(days.size());
    const int step = dayLabelStep(count, plot.width(), widest + 2 * kLabelPadding + metrics.horizontalAdvance(u' '));
    // A label stands centred under its day; the chart leaves out one that would stick out of
    // its edges, so the first and last labelled days are those whose labels fit inside.
    const QMargins margins = chart->margins();
    const qreal leftRoom = plot.left() - margins.left() - kLabelPadding;
    const qreal rightRoom = chart->size().width() - margins.right() - kLabelPadding - plot.right();
    const qreal perDay = plot.width() / count;
    int from = 0;
    while (from < count - 1 && (from + 0.5) * perDay + leftRoom < widest / 2)
        ++from;
    int to = count - 1;
    while (to > from && (count - to - 0.5) * perDay + rightRoom < widest / 2)
        --to;
    const QList<int> labelled = [&] {
        QList<int> out;
        for (int i = from; i <= to; i += step)
            out << i;
        return out;
    }();
    if (axis->property(kLabelledProperty).value<QList<int>>() == labelled)
        return;
    axis->setProperty(kLabelledProperty, QVariant::fromValue(labelled));
    for (const QString &label : axis->categoriesLabels())
        axis->remove(label);
    for (int i : labelled)
        axis->append(dayLabel(days.at(i), days), i);
}

} // namespace

QString wrappedTitle(const QString &title, const QFont &font, qreal width)
{
    const QFontMetricsF metrics(font);
    QStringList lines;
    QString line;
    for (const QString &word : title.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
            line = longer;
        } else {
            lines << line;
            line = word;
        }
    }
    if (!line.isEmpty())
        lines << line;
    for (QString &l : lines)
        l = l.toHtmlEscaped();
    return lines.join(QStringLiteral("<br>"));
}

void setFittedTitle(QChart *chart, const QString &title)
{
    chart->setProperty(kTitleProperty, title);
    if (!chart->property(kTitleFollowsProperty).toBool()) {
        chart->setProperty(kTitleFollowsProperty, true);
        QObject::connect(chart, &QGraphicsWidget::geometryChanged, chart, [chart] { fitTitle(chart); });
    }
    fitTitle(chart);
}

QString dayLabel(const QDate &day, const QList<QDate> &days)
{
    const bool overAYear = !days.isEmpty() && days.first().daysTo(days.last()) >= 365;
    return QLocale::c().toString(day, overAYear ? QStringLiteral("d-MMM-yy") : QStringLiteral("d-MMM"));
}

int dayLabelStep(int dayCount, qreal width, qreal labelWidth)
{
    if (dayCount <= 1 || labelWidth <= 0)
        return 1;
    // The chart gives every label an equal share of the axis, one share more than there are
    // labels, and cuts a label wider than its share.
    const auto fits = [&](int step) { return ((dayCount + step - 1) / step + 1) * labelWidth <= width; };
    for (int step : {1, 2, 3, 7, 14, 21, 28})
        if (fits(step))
            return step;
    for (int step = 30; step < dayCount; step += 30)
        if (fits(step))
            return step;
    return dayCount;
}

QCategoryAxis *dayAxis(QChart *chart, const QList<QDate> &days)
{
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(-0.5);
    axis->setRange(-0.5, qMax(qsizetype(1), days.size()) - 0.5);
    axis->setGridLineVisible(false);
    labelDays(axis, days, chart);
    // Labels change the axis's height, which the chart lays out again: thinned after that
    // layout, not inside it.
    QObject::connect(chart, &QChart::plotAreaChanged, axis, [axis, days, chart] { labelDays(axis, days, chart); }, Qt::QueuedConnection);
    return axis;
}

} // namespace qvt::charts
