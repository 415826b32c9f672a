/*
 * Shows network figures for a period, optionally narrowed to a circle and SSA: three grids
 * (availability, by SSA, by engineer) and three charts (outages per day, complaints logged and
 * closed per day, lowest availability). showFigures is the one path to a redraw. It checks the
 * period boxes, builds the filter, reads every figure from NocStore at once, fills the grids and
 * redraws each chart on an emptied QChart. The worst chart is built from the first grid's top
 * rows, so it follows that grid's order. Hovering a bar or point shows its figures; charts save as
 * pictures and the shown grid exports.
 */
#include "screens/noc/NocDashboard.h"

#include "data/ActionError.h"
#include "data/DateTexts.h"
#include "data/ResultTable.h"
#include "ports/Clock.h"
#include "ports/FormNames.h"
#include "ports/Settings.h"
#include "ports/SpreadsheetExporter.h"
#include "ports/Titles.h"
#include "screens/noc/ChartTexts.h"
#include "screens/noc/NocFigures.h"
#include "ui/FormKeys.h"
#include "ui/PeriodBoxes.h"
#include "ui/XlsxExporter.h"
#include "ui_NocDashboard.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QStandardPaths>
#include <QToolTip>

#include <cmath>

namespace qvt {

namespace {

// The list entry meaning no filter; filter() turns it, in any letter case, into an empty string.
const QString kAll = QStringLiteral("ALL");
// How far back from now the period boxes start when the screen opens.
constexpr int kDefaultDays = 30;
// How many of the availability grid's first rows the worst chart shows as bars.
constexpr int kWorstCount = 10;

// "13-Nov-26 TO 13-Dec-26": the days a chart covers, kept on one line of a wrapped title.
QString periodText(const QList<QDate> &days)
{
    // A non-breaking blank, which wrappedTitle never breaks at, so the period stays whole on one
    // line.
    const QChar keepTogether(0x00A0);
    return days.isEmpty() ? QString()
                          : data::formatShortDate(days.first()) + keepTogether + QStringLiteral("TO") + keepTogether
            + data::formatShortDate(days.last());
}

// Every day the period touches, in order.
QList<QDate> daysOf(const NocStore::Period &period)
{
    QList<QDate> days;
    // The end is exclusive, so one second back finds the last day touched: a period ending 13-Dec
    // 00:00 ends on 12-Dec, one ending 13-Dec 00:01 includes 13-Dec.
    const QDate last = period.end.addSecs(-1).date();
    for (QDate d = period.start.date(); d <= last; d = d.addDays(1))
        days << d;
    return days;
}

// The count of each day, 0 for days without a row.
QList<int> countsOn(const QList<QDate> &days, const std::vector<NocStore::DayCount> &counts)
{
    // A day that appears twice keeps its later count; days outside the period are never looked up,
    // so they drop out.
    QMap<QDate, int> byDay;
    for (const auto &c : counts)
        byDay.insert(c.day, c.count);
    QList<int> out;
    for (const QDate &d : days)
        out << byDay.value(d, 0);
    return out;
}

// Empties a chart for new series: its series and axes go.
QChart *freshChart(QChartView *view, const QString &title)
{
    // The view's chart is reused on every redraw, so setFittedTitle hooks the resize only once per
    // chart.
    QChart *chart = view->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        // removeAxis hands the axis back to the caller, so it is deleted here; removeAllSeries
        // already deleted the series and their sets.
        chart->removeAxis(axis);
        delete axis;
    }
    charts::setFittedTitle(chart, title);
    return chart;
}

// A count axis from 0 with ticks at whole numbers (1, 2, 5, 10, 20, 50, ... apart, five steps
// at most): a tick between two whole numbers would be labelled as one of them.
QValueAxis *countAxis(int largest)
{
    auto *axis = new QValueAxis;
    // A largest of zero or less still gets an axis from 0 to 1.
    largest = qMax(1, largest);
    int interval = 1;
    // The interval steps through 1, 2, 5, 10, 20, 50, ... until five intervals cover largest: for
    // 37, 5 x 5 = 25 falls short and 5 x 10 = 50 covers it, so the interval is 10.
    for (int scale = 1; largest > 5 * interval; scale *= 10) {
        for (int m : {1, 2, 5}) {
            interval = m * scale;
            if (largest <= 5 * interval)
                break;
        }
    }
    // Rounded up to a whole number of intervals: 37 gives 4 steps and an axis from 0 to 40.
    const int steps = (largest + interval - 1) / interval;
    axis->setRange(0, steps * interval);
    axis->setTickType(QValueAxis::TicksDynamic);
    // Anchored at 0 so every tick falls on a multiple of the interval.
    axis->setTickAnchor(0);
    axis->setTickInterval(interval);
    axis->setLabelFormat(QStringLiteral("%d"));
    return axis;
}

} // namespace

NocDashboard::NocDashboard(AppContext &context, QWidget *parent)
    : Screen(context, parent), ui(std::make_unique<Ui::NocDashboard>())
{
    ui->setupUi(this);
    // Both lists start with ALL; the SSA list gets real entries only once circleChosen runs.
    ui::prepareList(ui->Combo1, kAll);
    ui::prepareList(ui->Combo2, kAll);
    ui::enterMovesFocus({ui->Text1, ui->Text2, ui->Combo1, ui->Combo2});
    for (QChartView *view : {ui->Chart1, ui->Chart2, ui->Chart3}) {
        view->setRenderHint(QPainter::Antialiasing);
        view->chart()->legend()->setAlignment(Qt::AlignBottom);
    }
    // Label3 carries the data-error note and is shown only when showFigures finds such errors.
    ui->Label3->setStyleSheet(QStringLiteral("color: #b00000;"));
    ui->Label3->hide();
    ui->splitter->setStretchFactor(0, 1);
    ui->splitter->setStretchFactor(1, 1);

    // activated is emitted on the user's choice, not on changes made by code.
    connect(ui->Combo1, &QComboBox::activated, this, &NocDashboard::circleChosen);
    connect(ui->Combo2, &QComboBox::activated, this, &NocDashboard::showFigures);
    connect(ui->Command1, &QPushButton::clicked, this, &NocDashboard::showFigures);
    connect(ui->Command2, &QPushButton::clicked, this, &NocDashboard::exportGrid);
    connect(ui->Command3, &QPushButton::clicked, this, [this] { saveChart(ui->Chart1, QStringLiteral("OUTAGES PER DAY")); });
    connect(ui->Command4, &QPushButton::clicked, this, [this] { saveChart(ui->Chart2, QStringLiteral("COMPLAINTS PER DAY")); });
    connect(ui->Command5, &QPushButton::clicked, this, [this] { saveChart(ui->Chart3, QStringLiteral("WORST AVAILABILITY")); });

    // Load: the last 30 days, every circle.
    const QDateTime now = m_ctx.clock.now();
    ui->Text1->setText(data::formatPeriodTime(now.addDays(-kDefaultDays)));
    ui->Text2->setText(data::formatPeriodTime(now));
    ui->MSHFlexGrid1->setColumnWidthTwips(2, 2400);
    // Only circles are filled here; the SSA list waits for a circle to be chosen.
    act<NocStore>([&](NocStore &store) { ui::addEntries(ui->Combo1, QStringList{kAll} + store.network().circles(NetworkDirectory::Trim::Yes)); });
    showFigures();
}

NocDashboard::~NocDashboard() = default;

// Lets another screen open the dashboard on its own period; the circle and SSA choices stay as
// they are.
void NocDashboard::showPeriod(const QDateTime &start, const QDateTime &end)
{
    ui->Text1->setText(data::formatPeriodTime(start));
    ui->Text2->setText(data::formatPeriodTime(end));
    showFigures();
}

NocStore::Filter NocDashboard::filter() const
{
    const auto chosen = [](const QComboBox *list) {
        const QString text = list->currentText().trimmed();
        // ALL in any letter case means no filter, and so does a blank box, whose trimmed text is
        // already empty.
        return text.compare(kAll, Qt::CaseInsensitive) == 0 ? QString() : text;
    };
    NocStore::Filter f{chosen(ui->Combo1), chosen(ui->Combo2)};
    // An SSA is dropped when no circle is chosen: circle ALL with an SSA still chosen reads every
    // circle.
    if (f.circle.isEmpty())
        f.ssa.clear(); // SSAs are chosen within a circle
    return f;
}

std::optional<NocStore::Period> NocDashboard::readPeriod()
{
    const auto ends = ui::readPeriod(m_ctx.messages, titles::QvtNoc, {ui->Text1, QStringLiteral("START OF THE PERIOD")},
                                     {ui->Text2, QStringLiteral("END OF THE PERIOD")},
                                     QStringLiteral("TYPE IT AS 5-Mar-22 3:07 PM OR 2022-03-05 15:07:00."));
    // Nothing comes back when a box cannot be read, and then nothing is drawn.
    if (!ends)
        return std::nullopt;
    // Nothing is known of the time after now: a period reaching into the future ends now.
    const NocStore::Period period{ends->first, qMin(ends->second, m_ctx.clock.now())};
    // This also catches a start after now, since the end was already cut to now: a start tomorrow
    // with an end next week leaves an end of now and a negative length.
    if (period.seconds() <= 0) {
        m_ctx.messages.info(titles::QvtNoc, QStringLiteral("THE START OF THE PERIOD MUST LIE BEFORE ITS END AND BEFORE NOW."));
        ui->Text1->setFocus();
        return std::nullopt;
    }
    return period;
}

void NocDashboard::circleChosen()
{
    // Empty for ALL, which leaves the SSA list holding ALL alone.
    const QString circle = filter().circle;
    act<NocStore>([&](NocStore &store) {
        ui::clearList(ui->Combo2);
        ui::addEntries(ui->Combo2, QStringList{kAll} + (circle.isEmpty() ? QStringList() : store.network().ssas(circle, NetworkDirectory::Trim::Yes)));
        ui::setListText(ui->Combo2, kAll);
    });
    // Redraws at once with SSA ALL under the new circle.
    showFigures();
}

void NocDashboard::showFigures()
{
    const auto period = readPeriod();
    if (!period)
        return;
    const NocStore::Filter f = filter();
    // The target in hours, from settings, goes into the age limits with the current time and
    // labels the past-target count.
    const int targetHours = m_ctx.settings.number(keys::ComplaintTargetHours);
    const NocStore::AgeLimits limits{m_ctx.clock.now(), targetHours};
    act<NocStore>([&](NocStore &store) {
        // One row per access point, SSA or engineer: read whole, each statement run once.
        const NocFigures figures = readNocFigures(store, *period, f, limits);
        const data::ConnectionFactory &factory = store.db().factory();
        ui->MSHFlexGrid1->show(figures.availability, factory, figures.availabilityStatement);
        ui->MSHFlexGrid2->show(figures.bySsa, factory, figures.bySsaStatement);
        ui->MSHFlexGrid3->show(figures.byEngineer, factory, figures.byEngineerStatement);
        ui->Label3->setText(figures.dataErrors == 0
                                ? QString()
                                : QStringLiteral("DATA ERRORS: %1 OUTAGES WITH UP TIME BEFORE DOWN TIME, LEFT OUT OF THE FIGURES").arg(figures.dataErrors));
        ui->Label3->setVisible(figures.dataErrors != 0); // a line of its own, there only when needed
        ui->Label4->setText(QStringLiteral("PAST TARGET (%1 H): %2").arg(targetHours).arg(figures.pastTarget));
        drawOutages(*period, figures.outages);
        drawComplaints(*period, figures.logged, figures.closed);
        // The chart's bars are the grid's first rows: the grid lists the worst first.
        const auto table = ui->MSHFlexGrid1->resultModel().table();
        std::vector<NocStore::Availability> worst;
        for (int row = 0; row < qMin(kWorstCount, table->rowCount()); ++row)
            worst.push_back(NocStore::availabilityFrom([&](int column) { return table->cell(row, column); }));
        drawWorst(worst);
    });
}

void NocDashboard::drawOutages(const NocStore::Period &period, const std::vector<NocStore::DayCount> &outages)
{
    const QList<QDate> days = daysOf(period);
    QChart *chart = freshChart(ui->Chart1, QStringLiteral("OUTAGES PER DAY, %1").arg(periodText(days)));
    const QList<int> counts = countsOn(days, outages);
    auto *set = new QBarSet(QStringLiteral("OUTAGES"));
    int largest = 0;
    // One bar per day, so a bar's index is the day index the hover handler maps back to a date.
    for (int i = 0; i < days.size(); ++i) {
        *set << counts.at(i);
        largest = qMax(largest, counts.at(i));
    }
    auto *series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    QCategoryAxis *x = charts::dayAxis(chart, days);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    QValueAxis *y = countAxis(largest);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    // The handler holds its own copies of days and counts; the set belongs to the series, so the
    // next freshChart deletes it along with this connection.
    connect(set, &QBarSet::hovered, this, [this, days, counts](bool on, int index) {
        if (on && index >= 0 && index < days.size())
            showHovered(QStringLiteral("%1: %2 OUTAGES").arg(data::formatShortDate(days.at(index))).arg(counts.at(index)));
    });
}

void NocDashboard::drawComplaints(const NocStore::Period &period, const std::vector<NocStore::DayCount> &logged,
                                  const std::vector<NocStore::DayCount> &closed)
{
    const QList<QDate> days = daysOf(period);
    QChart *chart = freshChart(ui->Chart2, QStringLiteral("COMPLAINTS LOGGED AND CLOSED PER DAY, %1").arg(periodText(days)));
    const QList<int> in = countsOn(days, logged);
    const QList<int> out = countsOn(days, closed);
    auto *loggedSeries = new QLineSeries;
    loggedSeries->setName(QStringLiteral("LOGGED"));
    auto *closedSeries = new QLineSeries;
    closedSeries->setName(QStringLiteral("CLOSED"));
    int largest = 0;
    for (int i = 0; i < days.size(); ++i) {
        // A point's x is its day index, matching the category axis, which puts day i at value i.
        loggedSeries->append(i, in.at(i));
        closedSeries->append(i, out.at(i));
        largest = qMax(largest, qMax(in.at(i), out.at(i)));
    }
    QCategoryAxis *x = charts::dayAxis(chart, days);
    chart->addAxis(x, Qt::AlignBottom);
    QValueAxis *y = countAxis(largest);
    chart->addAxis(y, Qt::AlignLeft);
    for (QLineSeries *series : {loggedSeries, closedSeries}) {
        series->setPointsVisible(true);
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
        connect(series, &QLineSeries::hovered, this, [this, days, in, out](const QPointF &point, bool on) {
            // A hover can land between points, so x is rounded to the nearest day: 3.4 gives day
            // 3.
            const int index = int(std::lround(point.x()));
            if (on && index >= 0 && index < days.size())
                showHovered(QStringLiteral("%1: %2 LOGGED, %3 CLOSED").arg(data::formatShortDate(days.at(index))).arg(in.at(index)).arg(out.at(index)));
        });
    }
}

void NocDashboard::drawWorst(const std::vector<NocStore::Availability> &worst)
{
    QChart *chart = freshChart(ui->Chart3, QStringLiteral("LOWEST AVAILABILITY (%)"));
    chart->legend()->setVisible(false);
    auto *set = new QBarSet(QStringLiteral("AVAILABILITY %"));
    QStringList labels;
    // Starting at 100 means an empty list leaves the axis at 99 to 100.
    double lowest = 100;
    // Horizontal bars grow upwards from the first category: the worst goes last, on top.
    for (auto it = worst.rbegin(); it != worst.rend(); ++it) {
        *set << it->availability;
        labels << it->equipment;
        lowest = qMin(lowest, it->availability);
    }
    auto *series = new QHorizontalBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto *y = new QBarCategoryAxis;
    y->append(labels);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    auto *x = new QValueAxis;
    // The axis starts one below the lowest whole percent and never below 0: a lowest of 97.6 gives
    // 96 to 100.
    x->setRange(qMax(0.0, std::floor(lowest) - 1), 100);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    // Kept in the same reversed order as the bars, so a hovered index finds the matching row.
    std::vector<NocStore::Availability> shown(worst.rbegin(), worst.rend());
    connect(set, &QBarSet::hovered, this, [this, shown](bool on, int index) {
        if (on && index >= 0 && index < int(shown.size())) {
            const auto &a = shown.at(size_t(index));
            showHovered(QStringLiteral("%1 (%2 / %3): %4 %, %5 OUTAGES, MTTR %6 MIN")
                            .arg(a.equipment, a.circle, a.ssa)
                            .arg(a.availability, 0, 'f', 3)
                            .arg(a.outages)
                            .arg(a.mttrMinutes, 0, 'f', 1));
        }
    });
}

void NocDashboard::showHovered(const QString &text)
{
    ui->Label5->setText(text);
    // Label5 keeps the text after the tooltip fades.
    QToolTip::showText(QCursor::pos(), text, this);
}

void NocDashboard::exportGrid()
{
    ResultGrid *grids[] = {ui->MSHFlexGrid1, ui->MSHFlexGrid2, ui->MSHFlexGrid3};
    // The shown tab picks the grid; an index outside 0 to 2 is clamped, so -1 with no tab chosen
    // gives the first grid.
    ResultGrid *grid = grids[qBound(0, ui->SSTab1->currentIndex(), 2)];
    exportToSpreadsheet(grid->resultModel());
}

void NocDashboard::saveChart(QChartView *view, const QString &what)
{
    act([&](ui::Reply &reply) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The file path is asked for under the Documents folder, built from the window title, the
        // chart's name and the current time.
        const QString path = reserveExportFile(folder, windowTitle() + u' ' + what, m_ctx.clock.now(), QStringLiteral("png"));
        if (!view->grab().save(path, "PNG")) {
            // On a failed save, whatever sits at the reserved path is removed before the error is
            // raised.
            QFile::remove(path);
            throw ActionError(QStringLiteral("The chart could not be saved as %1.").arg(QDir::toNativeSeparators(path)));
        }
        reply.info(titles::QvtNoc, QStringLiteral("THE CHART IS SAVED AS %1").arg(QDir::toNativeSeparators(path)));
    });
}

} // namespace qvt
