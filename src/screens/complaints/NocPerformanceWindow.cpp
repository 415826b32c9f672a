#include "screens/complaints/NocPerformanceWindow.h"

#include "ui_NocPerformanceWindow.h"

namespace qvt {

NocPerformanceWindow::NocPerformanceWindow(AppContext &context, QWidget *parent)
    : Screen(context, parent), ui(std::make_unique<Ui::NocPerformanceWindow>())
{
    ui->setupUi(this);

    connect(ui->Command1, &QPushButton::clicked, this, &NocPerformanceWindow::exportGrid);

    ui->MSHFlexGrid1->setColumnWidthTwips(0, 4000);
}

NocPerformanceWindow::~NocPerformanceWindow() = default;

void NocPerformanceWindow::bindGrid(data::Db &db, const data::Statement &statement)
{
    // Its reports are groups (a row per site or engineer): counting them apart would run the
    // whole grouping a second time, and a row per group is few enough to be read at once.
    ui->MSHFlexGrid1->bind(db, statement, ResultGrid::Reading::Whole);
}

ResultGrid &NocPerformanceWindow::grid() { return *ui->MSHFlexGrid1; }

void NocPerformanceWindow::setLabelText(int number, const QString &text)
{
    QLabel *labels[] = {ui->Label1, ui->Label2, ui->Label3};
    if (number >= 1 && number <= 3)
        labels[number - 1]->setText(text);
}

void NocPerformanceWindow::exportGrid()
{
    exportToSpreadsheet(ui->MSHFlexGrid1->resultModel());
}

} // namespace qvt
