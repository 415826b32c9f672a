// The NOC dashboard (Form19) as the operator uses it: the period boxes and their errors, the
// filters, the grids and counters, the charts (their series are the store's figures, a hover
// shows the figure), export and PNG saving.
#include "NocFixture.h"
#include "TestContext.h"
#include "WindowDriver.h"

#include "data/DateTexts.h"
#include "ports/Settings.h"
#include "screens/noc/NocDashboard.h"
#include "ui/ResultGrid.h"

#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChartView>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QBarSeries>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QFileInfo>
#include <QGraphicsTextItem>
#include <QtTest>

using namespace qvt;
using qvt::test::NocFixture;
using qvt::test::TestDatabase;

namespace {

// The clock of the tests' context: 5-Mar-22 15:07; the default period is the 30 days before.
const QDateTime kNow(QDate(2022, 3, 5), QTime(15, 7));

// Two circles with an SSA each, thirteen access points with outages and three complaints.
struct Outages {
    explicit Outages(TestDatabase &db)
    {
        db.insertRows(QStringLiteral("circle"), {QStringLiteral("circle")}, {{QStringLiteral("DELHI")}, {QStringLiteral("PUNJAB")}});
        db.insertRows(QStringLiteral("ssa"), {QStringLiteral("SSA"), QStringLiteral("circle")},
                      {{QStringLiteral("NORTH DELHI"), QStringLiteral("DELHI")}, {QStringLiteral("AMRITSAR"), QStringLiteral("PUNJAB")}});
        // Twelve access points in Delhi, AP-k down k hours three days ago; one in Punjab still down for 6 hours;
        // one outage of AP-1 with its up_time before its down_time.
        for (int k = 1; k <= 12; ++k)
            NocFixture::addOutage(db, QStringLiteral("AP-%1").arg(k, 2, 10, QLatin1Char('0')), kNow.addDays(-3), kNow.addDays(-3).addSecs(3600 * k));
        NocFixture::addOutage(db, QStringLiteral("ASR-1"), kNow.addSecs(-6 * 3600), QDateTime(), QStringLiteral("PUNJAB"), QStringLiteral("AMRITSAR"));
        NocFixture::addOutage(db, QStringLiteral("AP-01"), kNow.addDays(-2), kNow.addDays(-2).addSecs(-60));
        // Open complaints 2 h and 30 h old, one closed yesterday.
        NocFixture::addComplaint(db, kNow.addSecs(-2 * 3600), QStringLiteral("OPEN"), data::complaintNotClosedDate());
        NocFixture::addComplaint(db, kNow.addSecs(-30 * 3600), QStringLiteral("NEW"), data::complaintNotClosedDate(), QStringLiteral("AMRITSAR"),
                                 QStringLiteral("ENG P"), QStringLiteral("PUNJAB"));
        NocFixture::addComplaint(db, kNow.addDays(-2), QStringLiteral("CLOSED"), kNow.addDays(-1));
    }
};

struct Dashboard : test::ScreenFixture<NocDashboard, Outages> {
    explicit Dashboard(const std::function<void(test::TestContext &)> &prepare = {}) : ScreenFixture(prepare) {}

    QChart *chart(const char *name) const { return get<QChartView>(QLatin1String(name))->chart(); }
    QList<double> barValues(const char *name) const
    {
        const auto *series = qobject_cast<QAbstractBarSeries *>(chart(name)->series().first());
        QList<double> out;
        for (int i = 0; i < series->barSets().first()->count(); ++i)
            out << series->barSets().first()->at(i);
        return out;
    }
    ResultGrid *grid(const char *name) const { return get<ResultGrid>(QLatin1String(name)); }
    // The store's figures for the period and filter on the screen.
    template <class Fn>
    auto figures(Fn fn) const
    {
        data::Db conn = db->open();
        NocStore store(conn);
        return fn(store);
    }
};

// The texts a chart draws (title, axis labels), one line each: line breaks and non-breaking
// blanks read as blanks.
QStringList drawnTexts(const QChart *chart)
{
    QStringList out;
    QList<QGraphicsItem *> items = chart->childItems();
    while (!items.isEmpty()) {
        QGraphicsItem *item = items.takeFirst();
        items += item->childItems();
        if (auto *text = qgraphicsitem_cast<QGraphicsTextItem *>(item); text && text->isVisible()) {
            QString t = text->toPlainText();
            for (QChar c : {QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator), QChar(u'\n'), QChar(0x00A0)})
                t.replace(c, u' ');
            out << t.simplified();
        }
    }
    return out;
}

// "" when the day axis of the chart is labelled, with fewer labels than days and none
// overlapping the next, else what is wrong.
QString dayAxisProblems(QChart *chart, int days)
{
    const auto axes = chart->axes(Qt::Horizontal);
    auto *x = axes.isEmpty() ? nullptr : qobject_cast<QCategoryAxis *>(axes.first());
    if (!x || !x->isVisible() || !x->labelsVisible())
        return QStringLiteral("no day labels");
    const QStringList labels = x->categoriesLabels();
    if (labels.size() < 2 || labels.size() >= days)
        return QStringLiteral("%1 labels for %2 days: %3").arg(labels.size()).arg(days).arg(labels.join(u' '));
    const QFontMetricsF metrics(x->labelsFont());
    QAbstractSeries *series = chart->series().first();
    for (int i = 1; i < labels.size(); ++i) {
        const qreal from = chart->mapToPosition(QPointF(x->endValue(labels.at(i - 1)), 0), series).x();
        const qreal to = chart->mapToPosition(QPointF(x->endValue(labels.at(i)), 0), series).x();
        const qreal room = (metrics.horizontalAdvance(labels.at(i - 1)) + metrics.horizontalAdvance(labels.at(i))) / 2;
        if (to - from < room)
            return QStringLiteral("%1 and %2 overlap (%3 px apart, %4 px needed)").arg(labels.at(i - 1), labels.at(i)).arg(to - from).arg(room);
    }
    // Every label is drawn.
    const QStringList drawn = drawnTexts(chart);
    for (const QString &label : labels) {
        if (!drawn.contains(label))
            return QStringLiteral("%1 is not drawn (drawn: %2)").arg(label, drawn.join(QStringLiteral(" | ")));
    }
    return {};
}

} // namespace

class TestNocDashboard : public QObject {
    Q_OBJECT
private slots:
    void init() { test::failOnUnexpectedWarnings(); }

    void opensOnTheLastThirtyDays()
    {
        Dashboard d;
        QCOMPARE(d.w->objectName(), QStringLiteral("Form19"));
        QCOMPARE(d.w->windowTitle(), QStringLiteral("NOC DASHBOARD"));
        const QString m = d.mismatches({{"Text1", "3-Feb-22 3:07 PM"}, {"Text2", "5-Mar-22 3:07 PM"}, {"Combo1", "ALL"}, {"Combo2", "ALL"},
                                        {"Label4", "PAST TARGET (24 H): 1"},
                                        {"Label3", "DATA ERRORS: 1 OUTAGES WITH UP TIME BEFORE DOWN TIME, LEFT OUT OF THE FIGURES"}});
        QVERIFY2(m.isEmpty(), qPrintable(m));
        QCOMPARE(d.entries("Combo1"), QStringList({"ALL", "DELHI", "PUNJAB"}));
        // Worst first: AP-12 (12 h) down to AP-06 and the open ASR-1 (6 h each: Delhi first), then AP-05.
        const QStringList equipment = d.gridColumn(2);
        QCOMPARE(equipment.size(), 13);
        QCOMPARE(equipment.mid(0, 9), QStringList({"AP-12", "AP-11", "AP-10", "AP-09", "AP-08", "AP-07", "AP-06", "ASR-1", "AP-05"}));
        QCOMPARE(d.gridColumn(4).first(), QStringLiteral("1"));
        QCOMPARE(d.grid("MSHFlexGrid2")->dataRowCount(), 2);
        QCOMPARE(d.grid("MSHFlexGrid3")->dataRowCount(), 2);
    }

    // The charts show exactly the store's figures for the period on the screen.
    void chartSeriesAreTheFigures()
    {
        Dashboard d;
        const NocStore::Period period{kNow.addDays(-30), kNow};
        const auto worst = d.figures([&](NocStore &s) { return s.availabilityRows(period, {}, 10); });
        QList<double> expectedWorst;
        for (auto it = worst.rbegin(); it != worst.rend(); ++it)
            expectedWorst << it->availability;
        QCOMPARE(d.barValues("Chart3"), expectedWorst);
        QCOMPARE(expectedWorst.last(), 98.333); // AP-12 on top: 12 h of 30 days, to three places

        // 31 days are touched: 3-Feb to 5-Mar; outages on 2-Mar (12) and 5-Mar (1).
        const QList<double> outages = d.barValues("Chart1");
        QCOMPARE(outages.size(), 31);
        QCOMPARE(outages.at(27), 12.0);
        QCOMPARE(outages.at(30), 1.0);
        QCOMPARE(std::accumulate(outages.begin(), outages.end(), 0.0), 13.0);

        const auto lines = d.chart("Chart2")->series();
        QCOMPARE(lines.size(), 2);
        const auto points = [&](int i) { return qobject_cast<QLineSeries *>(lines.at(i))->points(); };
        QCOMPARE(points(0).size(), 31);
        QCOMPARE(points(0).at(27), QPointF(27, 0));
        QCOMPARE(points(0).at(28), QPointF(28, 1)); // logged 3-Mar (the closed one)
        QCOMPARE(points(0).at(29), QPointF(29, 1)); // logged 4-Mar (30 h ago)
        QCOMPARE(points(0).at(30), QPointF(30, 1));
        QCOMPARE(points(1).at(29), QPointF(29, 1)); // closed 4-Mar
        QCOMPARE(points(1).at(30), QPointF(30, 0));

        // A hover shows the figure.
        auto *set = qobject_cast<QAbstractBarSeries *>(d.chart("Chart1")->series().first())->barSets().first();
        emit set->hovered(true, 27);
        QCOMPARE(d.shown("Label5"), QStringLiteral("2-Mar-22: 12 OUTAGES"));
        emit qobject_cast<QLineSeries *>(lines.at(1))->hovered(QPointF(29.2, 1), true);
        QCOMPARE(d.shown("Label5"), QStringLiteral("4-Mar-22: 1 LOGGED, 1 CLOSED"));
        auto *worstSet = qobject_cast<QAbstractBarSeries *>(d.chart("Chart3")->series().first())->barSets().first();
        emit worstSet->hovered(true, 9);
        QCOMPARE(d.shown("Label5"), QStringLiteral("AP-12 (DELHI / NORTH DELHI): 98.333 %, 1 OUTAGES, MTTR 720.0 MIN"));
    }

    void filtersNarrowEveryFigure()
    {
        Dashboard d;
        QVERIFY(d.choose("Combo1", QStringLiteral("PUNJAB")));
        QCOMPARE(d.entries("Combo2"), QStringList({"ALL", "AMRITSAR"}));
        QCOMPARE(d.gridColumn(2), QStringList{"ASR-1"});
        QCOMPARE(d.shown("Label4"), QStringLiteral("PAST TARGET (24 H): 1"));
        QCOMPARE(d.shown("Label3"), QString());
        QCOMPARE(d.barValues("Chart3"), QList<double>{99.167});
        QVERIFY(d.choose("Combo2", QStringLiteral("AMRITSAR")));
        QCOMPARE(d.gridColumn(2), QStringList{"ASR-1"});
        QVERIFY(d.choose("Combo1", QStringLiteral("ALL")));
        QCOMPARE(d.gridColumn(2).size(), 13);
        // The period: only the last day.
        d.type("Text1", QStringLiteral("2022-03-05 00:00:00"));
        d.click("Command1");
        QCOMPARE(d.gridColumn(2).first(), QStringLiteral("ASR-1"));
        QCOMPARE(d.barValues("Chart1"), QList<double>{1.0});
    }

    // At the window's smallest size and at a desk screen's (the window opens maximized), every
    // chart title shows whole (wrapped, not cut) and the day axes carry day labels, thinned so
    // that none overlaps the next; a saved picture is the chart as shown.
    void chartTextsFitTheWindow_data()
    {
        QTest::addColumn<QSize>("size"); // empty: the window's smallest
        QTest::newRow("smallest") << QSize();
        QTest::newRow("desk screen") << QSize(1366, 700);
    }
    void chartTextsFitTheWindow()
    {
        QFETCH(QSize, size);
        Dashboard d;
        // The warning about data errors takes a line of its own: the window still fits a desk's screen.
        QVERIFY(!d.shown("Label3").isEmpty());
        QVERIFY2(d.w->minimumSizeHint().width() <= 1366, qPrintable(QString::number(d.w->minimumSizeHint().width())));
        if (size.isEmpty())
            size = d.w->minimumSizeHint().expandedTo(d.w->minimumSize());
        d.w->resize(size);
        d.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.w.get()));
        QCOMPARE(d.w->size(), size);
        const QList<QPair<const char *, QString>> titles{{"Chart1", "OUTAGES PER DAY, 3-Feb-22 TO 5-Mar-22"},
                                                         {"Chart2", "COMPLAINTS LOGGED AND CLOSED PER DAY, 3-Feb-22 TO 5-Mar-22"},
                                                         {"Chart3", "LOWEST AVAILABILITY (%)"}};
        for (const auto &[name, title] : titles)
            QTRY_VERIFY2(drawnTexts(d.chart(name)).contains(title), qPrintable(QStringLiteral("%1 draws: %2").arg(QLatin1String(name), drawnTexts(d.chart(name)).join(QStringLiteral(" | ")))));
        for (const char *name : {"Chart1", "Chart2"}) {
            QTRY_VERIFY2(dayAxisProblems(d.chart(name), 31).isEmpty(), qPrintable(QLatin1String(name) + QStringLiteral(": ") + dayAxisProblems(d.chart(name), 31)));
            QCOMPARE(qobject_cast<QCategoryAxis *>(d.chart(name)->axes(Qt::Horizontal).first())->categoriesLabels().first(), QStringLiteral("3-Feb"));
        }
        // Counts of one a day are ticked at whole numbers (not 0, 0.2, ... each labelled "0").
        auto *counts = qobject_cast<QValueAxis *>(d.chart("Chart2")->axes(Qt::Vertical).first());
        QCOMPARE(counts->max(), 1.0);
        QCOMPARE(counts->tickInterval(), 1.0);

        const QString dir = qEnvironmentVariable("QVT_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            QVERIFY(d.w->grab().save(dir + QStringLiteral("/Form19-") + at + QStringLiteral(".png")));
            d.click("Command4");
            const QString saved = d.lastMessage().second.mid(22);
            const QString copy = dir + QStringLiteral("/Form19-saved-chart-") + at + QStringLiteral(".png");
            QFile::remove(copy);
            QVERIFY(QFile::copy(saved, copy));
            QFile::remove(saved);
        }
    }

    // A short period is labelled day by day as room allows, a long one more thinly, and one
    // of more than a year with the year in every label (a day of the month repeats).
    void periodsOfOtherLengthsAreLabelledToo_data()
    {
        QTest::addColumn<int>("days");       // the period's length, ending now
        QTest::addColumn<int>("touched");    // the days its charts show
        QTest::addColumn<QString>("form");   // every label's
        QTest::newRow("a week") << 7 << 8 << "^\\d{1,2}-[A-Z][a-z]{2}$";
        QTest::newRow("over a year") << 400 << 401 << "^\\d{1,2}-[A-Z][a-z]{2}-\\d\\d$";
    }
    void periodsOfOtherLengthsAreLabelledToo()
    {
        QFETCH(int, days);
        QFETCH(int, touched);
        QFETCH(QString, form);
        Dashboard d;
        d.w->resize(1366, 700);
        d.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.w.get()));
        d.w->showPeriod(kNow.addDays(-days), kNow);
        QCOMPARE(d.barValues("Chart1").size(), touched);
        QTRY_VERIFY2(dayAxisProblems(d.chart("Chart1"), touched).isEmpty(), qPrintable(dayAxisProblems(d.chart("Chart1"), touched)));
        const QStringList labels = qobject_cast<QCategoryAxis *>(d.chart("Chart1")->axes(Qt::Horizontal).first())->categoriesLabels();
        for (const QString &label : labels)
            QVERIFY2(QRegularExpression(form).match(label).hasMatch(), qPrintable(labels.join(u' ')));
        const QString dir = qEnvironmentVariable("QVT_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(d.w->grab().save(dir + QStringLiteral("/Form19-%1-days.png").arg(days)));
    }

    void targetFromTheSettings()
    {
        Dashboard d([](test::TestContext &t) { t.settings.set(keys::ComplaintTargetHours, QStringLiteral("1")); });
        QCOMPARE(d.shown("Label4"), QStringLiteral("PAST TARGET (1 H): 2"));
    }

    void aPeriodThatCannotBeReadChangesNothing_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("start no date") << "yesterday" << "5-Mar-22 3:7 PM"
                                       << "THE START OF THE PERIOD \"yesterday\" IS NOT A DATE AND TIME. TYPE IT AS 5-Mar-22 3:07 PM OR 2022-03-05 15:07:00." << "Text1";
        QTest::newRow("end empty") << "1-Mar-22" << ""
                                   << "THE END OF THE PERIOD \"\" IS NOT A DATE AND TIME. TYPE IT AS 5-Mar-22 3:07 PM OR 2022-03-05 15:07:00." << "Text2";
        QTest::newRow("end before start") << "5-Mar-22" << "4-Mar-22"
                                          << "THE START OF THE PERIOD MUST LIE BEFORE ITS END AND BEFORE NOW." << "Text1";
        QTest::newRow("all in the future") << "6-Mar-22" << "9-Mar-22"
                                           << "THE START OF THE PERIOD MUST LIE BEFORE ITS END AND BEFORE NOW." << "Text1";
    }
    void aPeriodThatCannotBeReadChangesNothing()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Dashboard d;
        d.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.w.get()));
        const QStringList before = d.gridColumn(2);
        d.type("Text1", start);
        d.type("Text2", end);
        d.click("Command1");
        QCOMPARE(d.lastMessage(), qMakePair(QStringLiteral("QVT NOC"), message));
        QCOMPARE(d.gridColumn(2), before);
        QCOMPARE(d.barValues("Chart1").size(), 31);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // The boxes keep what was typed.
        QCOMPARE(d.shown("Text1"), start);
    }

    void exportsTheShownGridAndSavesCharts()
    {
        Dashboard d;
        d.click("Command2");
        QCOMPARE(d.t.spreadsheets.exports.size(), 1);
        QCOMPARE(d.t.spreadsheets.exports.last().windowCaption, QStringLiteral("NOC DASHBOARD"));
        QCOMPARE(d.t.spreadsheets.exports.last().cells.first().mid(0, 4), QStringList({"CIRCLE", "SSA", "EQUIPMENT", "AVAILABILITY %"}));
        d.get<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(2);
        d.click("Command2");
        QCOMPARE(d.t.spreadsheets.exports.last().cells.first().first(), QStringLiteral("ENGINEER"));

        d.click("Command4");
        const auto [title, text] = d.lastMessage();
        QCOMPARE(title, QStringLiteral("QVT NOC"));
        QVERIFY2(text.startsWith(QStringLiteral("THE CHART IS SAVED AS ")), qPrintable(text));
        const QString path = text.mid(22);
        QVERIFY2(path.endsWith(QStringLiteral("NOC DASHBOARD COMPLAINTS PER DAY 2022-03-05 15.07.00.png")), qPrintable(path));
        QImage image(path);
        QVERIFY(!image.isNull());
        QVERIFY(image.width() > 100);
        // A second save at the same second does not overwrite the first.
        d.click("Command4");
        QVERIFY(d.lastMessage().second.endsWith(QStringLiteral(" (2).png")));
        QFile::remove(path);
        QFile::remove(d.lastMessage().second.mid(22));
    }
};

QVT_TEST_MAIN(TestNocDashboard)
#include "tst_nocdashboard.moc"
