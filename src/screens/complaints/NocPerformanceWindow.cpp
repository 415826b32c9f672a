#include "screens/complaints/NocPerformanceWindow.h"

#include "ports/ScreenRegistry.h"
#include "ui/ResultGrid.h"
#include "ui_NocPerformanceWindow.h"

#include <QHeaderView>
#include <QScreen>
#include <QStyle>

namespace qvt {

NocPerformanceWindow::NocPerformanceWindow(AppContext &context, QWidget *parent)
    : Screen(context, parent), ui(std::make_unique<Ui::NocPerformanceWindow>())
{
    ui->setupUi(this);

    connect(ui->Command1, &QPushButton::clicked, this, &NocPerformanceWindow::exportGrid);

    ui->MSHFlexGrid1->setColumnWidthTwips(0, 4000);
    // A label shows only while it has a text: a report without them starts with its grid.
    for (QLabel *label : {ui->Label1, ui->Label2, ui->Label3})
        label->setVisible(!label->text().isEmpty());
}

NocPerformanceWindow::~NocPerformanceWindow() = default;

void NocPerformanceWindow::bindGrid(data::Db &db, const data::Statement &statement)
{
    // Its reports are groups (a row per site or engineer): counting them apart would run the
    // whole grouping a second time, and a row per group is few enough to be read at once.
    ui->MSHFlexGrid1->bind(db, statement, ResultGrid::Reading::Whole);
    fitToGrid();
}

void NocPerformanceWindow::fitToGrid()
{
    const ResultGrid &grid = *ui->MSHFlexGrid1;
    const QMargins margins = layout()->contentsMargins();
    const int needed = grid.horizontalHeader()->length() + 2 * grid.frameWidth()
        + grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid) + margins.left() + margins.right();
    int wanted = needed;
    if (const QScreen *screen = this->screen())
        wanted = qMin(needed, screen->availableGeometry().width() - (frameGeometry().width() - width()));
    if (wanted <= width())
        return;
    resize(wanted, height());
    if (isWindow() && isVisible())
        centreOnScreen(this);
}

ResultGrid &NocPerformanceWindow::grid() { return *ui->MSHFlexGrid1; }

void NocPerformanceWindow::setLabelText(int number, const QString &text)
{
    QLabel *labels[] = {ui->Label1, ui->Label2, ui->Label3};
    if (number >= 1 && number <= 3) {
        labels[number - 1]->setText(text);
        labels[number - 1]->setVisible(!text.isEmpty());
    }
}

void NocPerformanceWindow::exportGrid()
{
    exportToSpreadsheet(ui->MSHFlexGrid1->resultModel());
}

} // namespace qvt
