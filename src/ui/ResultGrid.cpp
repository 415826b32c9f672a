#include "ui/ResultGrid.h"

#include "ui/Screen.h"

#include <QHeaderView>

namespace qvt {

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

void ResultGrid::bind(data::Db &db, const data::Statement &statement, Reading reading, Counter counter)
{
    m_counterFollows = counter == Counter::Follows;
    m_model->bind(db, statement, reading);
}

void ResultGrid::show(std::shared_ptr<ResultTable> table, const data::ConnectionFactory &factory, const data::Statement &statement)
{
    m_counterFollows = true;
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
    connect(m_model, &QueryResultModel::counted, label, [this, label](int dataRows) {
        if (m_counterFollows)
            label->setText(rowCounterText(dataRows));
    });
}

QString rowCounterText(int dataRows) { return QStringLiteral("OPEN FAULT: ") + QString::number(dataRows); }

} // namespace qvt
