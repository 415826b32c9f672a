/*
 * Runs the SLA board: a grid of outages filtered by status, circle, SSA or the server's previous
 * day. A number typed in Text1 loads that outage's RFO, party and IP, and CLOSE writes the RFO and
 * party chosen. The two period boxes, read as date-times, feed the repeated-down report and
 * optionally the dashboard, and the grid can be exported to a spreadsheet.
 */
#include "screens/faults/SlaBoard.h"

#include "data/DateTexts.h"
#include "ports/Clock.h"
#include "ports/FormNames.h"
#include "ports/ScreenRegistry.h"
#include "ports/Titles.h"
#include "screens/complaints/NocPerformanceWindow.h"
#include "screens/faults/TypedNumber.h"
#include "screens/noc/NocDashboard.h"
#include "ui/FormKeys.h"
#include "ui/PeriodBoxes.h"
#include "ui/ResultGrid.h"
#include "ui_SlaBoard.h"

namespace qvt {

namespace {

// Widths in twips for the grid's first eight columns, in order.
const int kColumnWidths[] = {800, 1500, 2000, 3500, 1800, 1800, 800, 1200};

} // namespace

SlaBoard::SlaBoard(AppContext &context, QWidget *parent) : Screen(context, parent), ui(std::make_unique<Ui::SlaBoard>())
{
    ui->setupUi(this);
    // Label1 shows the grid's row count.
    ui->MSHFlexGrid1->showCountIn(ui->Label1);
    // The filter lists carry captions; the RFO and party lists do not.
    ui::prepareList(ui->Combo3, QStringLiteral("STATUS"));
    ui::prepareList(ui->Combo4, QStringLiteral("CIRCLE"));
    ui::prepareList(ui->Combo6, QStringLiteral("SSA"));
    ui::prepareList(ui->Combo1);
    ui::prepareList(ui->Combo2);
    ui::prepareList(ui->Combo5, QStringLiteral("UP/DOWN TIME"));
    ui::enterMovesFocus({ui->Text1, ui->Text2, ui->Text3});
    ui::onClick(ui->Text1, [this] { ui->Text1->clear(); });
    ui::onFocusLost(ui->Text1, [this] { loadOutage(); });
    // Double-clicks fill the period boxes with the start and end of the previous day by this
    // computer's clock, unlike showDayBefore, which asks the server.
    ui::onDoubleClick(ui->Text2, [this] { ui->Text2->setText(data::formatDayStart(m_ctx.clock.now().date().addDays(-1))); });
    ui::onDoubleClick(ui->Text3, [this] { ui->Text3->setText(data::formatDayEnd(m_ctx.clock.now().date().addDays(-1))); });

    connect(ui->Combo3, &QComboBox::activated, this, &SlaBoard::statusChosen);
    connect(ui->Combo4, &QComboBox::activated, this, &SlaBoard::circleChosen);
    connect(ui->Combo6, &QComboBox::activated, this, &SlaBoard::ssaChosen);
    connect(ui->Command2, &QPushButton::clicked, this, &SlaBoard::showDayBefore);
    connect(ui->Command1, &QPushButton::clicked, this, &SlaBoard::closeOutage);
    connect(ui->Command3, &QPushButton::clicked, this, &SlaBoard::showRepeatedDown);
    connect(ui->Command5, &QPushButton::clicked, this, &SlaBoard::exportGrid);
    connect(ui->Command6, &QPushButton::clicked, this, &SlaBoard::showDashboard);

    // Board load.
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column)
        ui->MSHFlexGrid1->setColumnWidthTwips(column, kColumnWidths[column]);
    // At load the grid shows every outage not closed, with the reasons and circles listed; the
    // fixed lists below are filled even if this fails.
    act<SlaStore>([&](SlaStore &store) {
        refill(store, SlaStore::notClosed());
        ui::addEntries(ui->Combo1, store.reasons());
        ui::addEntries(ui->Combo4, store.network().circles(NetworkDirectory::Trim::Yes));
    });
    ui::addEntries(ui->Combo2, {QStringLiteral("ZARU"), QStringLiteral("QVT")});
    ui::addEntries(ui->Combo3, {QStringLiteral("OPEN"), QStringLiteral("RESOLVED"), QStringLiteral("CLOSED")});
    ui::addEntries(ui->Combo5, {QStringLiteral("UP_TIME"), QStringLiteral("DOWN_TIME")});
}

SlaBoard::~SlaBoard() = default;

void SlaBoard::refill(SlaStore &store, const data::Statement &statement)
{
    ui->MSHFlexGrid1->bind(store.db(), statement);
}

void SlaBoard::statusChosen()
{
    // The focus returns to the number box after each status filter.
    act<SlaStore>([&](SlaStore &store) { refill(store, SlaStore::withStatus(ui->Combo3->currentText())); });
    ui->Text1->setFocus();
}

void SlaBoard::circleChosen()
{
    const QString circle = ui->Combo4->currentText();
    act<SlaStore>([&](SlaStore &store) {
        // The circle filter keeps the status chosen; choosing a circle also refills the SSA list.
        refill(store, SlaStore::withStatusInCircle(ui->Combo3->currentText(), circle));
        const QStringList ssas = store.network().ssas(circle, NetworkDirectory::Trim::Yes);
        ui::clearList(ui->Combo6);
        ui::addEntries(ui->Combo6, ssas);
    });
}

void SlaBoard::ssaChosen()
{
    act<SlaStore>([&](SlaStore &store) {
        // The SSA filter combines the status, circle and SSA shown.
        refill(store, SlaStore::withStatusInSsa(ui->Combo3->currentText(), ui->Combo4->currentText(), ui->Combo6->currentText()));
    });
}

void SlaBoard::showDayBefore()
{
    // "Yesterday" is the server's: every desk sees the same day whatever its own clock says.
    act<SlaStore>([&](SlaStore &store) { refill(store, SlaStore::dayBefore(store.serverNow().date())); });
}

void SlaBoard::loadOutage()
{
    // An unreadable number does nothing; an unknown one leaves the RFO, party and IP of the outage
    // loaded before.
    const auto number = typedNumber(ui->Text1->text());
    if (!number)
        return;
    act<SlaStore>([&](SlaStore &store) {
        if (const auto outage = store.outage(*number)) {
            ui::setListText(ui->Combo1, outage->rfo);
            ui::setListText(ui->Combo2, outage->party);
            ui->Label2->setText(outage->ip);
        }
    });
}

void SlaBoard::closeOutage()
{
    const QString numberText = ui->Text1->text().trimmed();
    const QString rfo = ui->Combo1->currentText();
    const QString party = ui->Combo2->currentText();
    // RFO and party made only of spaces are refused, but the values are stored untrimmed.
    if (numberText.isEmpty() || rfo.trimmed().isEmpty() || party.trimmed().isEmpty()) {
        m_ctx.messages.info(titles::QvtNoc, QStringLiteral("PLEASE ENTER THE OUTAGE NUMBER, THE RFO AND ON THE PART OF"));
        ui->Text1->setFocus();
        return;
    }
    const auto number = typedNumber(numberText);
    act<SlaStore>([&](SlaStore &store, ui::Reply &reply) {
        // An unreadable number and a close that changes no row get the same message; the grid is
        // reloaded in both cases.
        if (!number || store.close(*number, rfo, party) == 0)
            reply.info(titles::QvtNoc, QStringLiteral("NO OUTAGE HAS THE NUMBER ") + numberText + QStringLiteral(": NOTHING WAS CLOSED"));
        refill(store, SlaStore::notClosed());
    });
    ui->Text1->setFocus();
}

std::optional<std::pair<QDateTime, QDateTime>> SlaBoard::boxPeriod()
{
    // The period is read here and bound as date-times.
    return ui::readPeriod(m_ctx.messages, titles::QvtNoc, {ui->Text2, QStringLiteral("START OF THE PERIOD")},
                          {ui->Text3, QStringLiteral("END OF THE PERIOD")},
                          QStringLiteral("TYPE IT AS 2022-03-04 00:00:01 OR 4-Mar-22 12:0 AM, OR DOUBLE-CLICK "
                                         "THE BOX FOR THE PREVIOUS DAY."));
}

void SlaBoard::showRepeatedDown()
{
    const auto period = boxPeriod();
    if (!period)
        return;
    // The report window is opened and its three labels emptied before the query runs.
    auto *report = qobject_cast<NocPerformanceWindow *>(m_ctx.screens.open(forms::NocPerformance));
    if (!report)
        return;
    for (int label = 1; label <= 3; ++label)
        report->setLabelText(label, QString());
    const bool shown = act<SlaStore>([&](SlaStore &store) { report->bindGrid(store.db(), SlaStore::repeatedDown(period->first, period->second)); });
    if (!shown)
        m_ctx.screens.close(forms::NocPerformance); // its rows are not the answer
}

void SlaBoard::showDashboard()
{
    // The dashboard over the board's period when one is typed, else over its own default.
    std::optional<std::pair<QDateTime, QDateTime>> period;
    // Typing in either box makes both be read; an unreadable period opens nothing.
    if (!ui->Text2->text().trimmed().isEmpty() || !ui->Text3->text().trimmed().isEmpty()) {
        period = boxPeriod();
        if (!period)
            return;
    }
    auto *dashboard = qobject_cast<NocDashboard *>(m_ctx.screens.open(forms::NocDashboard));
    // Without a period the dashboard keeps the period it shows by default.
    if (dashboard && period)
        dashboard->showPeriod(period->first, period->second);
}

void SlaBoard::exportGrid()
{
    // Exports the rows of the grid's result model.
    exportToSpreadsheet(ui->MSHFlexGrid1->resultModel());
}

} // namespace qvt
