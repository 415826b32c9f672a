#include "screens/complaints/NocPerformanceWindow.h"

#include "app/AppContext.h"
#include "data/FailureModes.h"
#include "ui/Teardown.h"
#include "ui/SpreadsheetExporter.h"
#include "ui_NocPerformanceWindow.h"

namespace qvt {

NocPerformanceWindow::NocPerformanceWindow(AppContext &context, QWidget *parent)
    : QWidget(parent), m_ctx(context), ui(std::make_unique<Ui::NocPerformanceWindow>())
{
    ui->setupUi(this);

    connect(ui->Command1, &QPushButton::clicked, this, &NocPerformanceWindow::exportGrid);

    ui->MSHFlexGrid1->setColumnWidthTwips(0, 4000);
}

NocPerformanceWindow::~NocPerformanceWindow()
{
    ui::detachControls(*this);
}

void NocPerformanceWindow::bindGrid(data::Db &db, const QString &sql, const QVariantList &params)
{
    ui->MSHFlexGrid1->bind(db, sql, params);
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
    stopOnError(m_ctx.messages, [&] { m_ctx.spreadsheets.exportGrid(ui->MSHFlexGrid1->resultModel(), objectName()); });
}

} // namespace qvt
