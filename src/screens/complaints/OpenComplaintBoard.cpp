/*
 * Shows the complaints that are not closed in a grid, lets the operator narrow the grid by circle,
 * SSA, status or service, and looks up one complaint by its number or by the customer id. Each
 * filter binds the grid to a new statement from ComplaintStore, and the grid's row count is shown
 * in Label10. A row colour callback, installed once in the constructor, marks complaints older
 * than the target. NOC PERFORMANCE reads a start and end time, opens the report window, and fills
 * its grid and three labels with figures for that range.
 */
#include "screens/complaints/OpenComplaintBoard.h"

#include "data/DateTexts.h"
#include "data/ResultTable.h"
#include "ports/Clock.h"
#include "ports/FormNames.h"
#include "ports/ScreenRegistry.h"
#include "ports/Settings.h"
#include "ports/Titles.h"
#include "screens/complaints/NocPerformanceWindow.h"
#include "ui/FormKeys.h"
#include "ui/PeriodBoxes.h"
#include "ui_OpenComplaintBoard.h"

namespace qvt {

namespace {

// Grid column widths in twips; column 6 (close date) keeps the default width.
const int kColumnWidths[] = {800, 2000, 1200, 1200, 2000, 800, -1, 1200, 1200, 800, 1000, 3000, 2000, 2000};

// The background of a complaint open longer than the target.
const QColor kPastTarget(255, 196, 196);

} // namespace

// A row gets no colour when the header has no "issue date" or "status" column, or when its status
// trimmed is CLOSED in any case. Otherwise it is coloured only if the issue date parses and falls
// strictly before now minus targetHours. With targetHours 24 and now at 10:00 on day 2, an issue
// at 09:00 on day 1 is coloured. An issue at exactly 10:00 on day 1 is not.
QColor OpenComplaintBoard::rowColour(const ResultTable &table, int row, const QDateTime &now, int targetHours)
{
    const QStringList &header = table.header();
    // Column names match case-insensitively, and the first match wins; -1 means the column is
    // absent.
    const auto column = [&](QStringView name) {
        for (int i = 0; i < header.size(); ++i) {
            if (header.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    };
    const int issue = column(u"issue date");
    const int status = column(u"status");
    if (issue < 0 || status < 0 || table.cell(row, status).trimmed().compare(u"CLOSED", Qt::CaseInsensitive) == 0)
        return {};
    const QDateTime issued = data::parseStoredDateTime(table.cell(row, issue));
    // Past the target once the age exceeds it, as the NOC dashboard counts.
    if (issued.isValid() && issued < now.addSecs(-3600LL * targetHours))
        return kPastTarget;
    return {};
}

OpenComplaintBoard::OpenComplaintBoard(AppContext &context, QWidget *parent)
    : Screen(context, parent), ui(std::make_unique<Ui::OpenComplaintBoard>())
{
    ui->setupUi(this);
    ui->MSHFlexGrid1->showCountIn(ui->Label10);
    ui::prepareList(ui->Combo2, QStringLiteral("SELECT STATUS"));
    ui::prepareList(ui->Combo1, QStringLiteral("SELECT CIRCLE"));
    ui::prepareList(ui->Combo5);
    ui::prepareList(ui->Combo6, QStringLiteral("SERVICE"));
    ui::prepareList(ui->Combo4, QStringLiteral("SELECT ENGINEER"));
    ui::prepareList(ui->Combo3, QStringLiteral("SELECT STATUS"));
    ui::enterMovesFocus({ui->Text1, ui->Text2, ui->Combo2});
    ui::onFocusLost(ui->Text1, [this] { lookUpComplaint(); });
    ui::onFocusLost(ui->Text2, [this] { lookUpCustomer(); });
    // A double-click puts the current time into a range box, to be edited from there.
    for (QLineEdit *box : {ui->Text7, ui->Text5})
        ui::onDoubleClick(box, [this, box] { box->setText(data::formatEventTime(m_ctx.clock.now())); });

    connect(ui->Combo1, &QComboBox::activated, this, &OpenComplaintBoard::circleChosen);
    connect(ui->Combo5, &QComboBox::activated, this, &OpenComplaintBoard::ssaChosen);
    connect(ui->Combo2, &QComboBox::activated, this, &OpenComplaintBoard::statusChosen);
    connect(ui->Combo6, &QComboBox::activated, this, &OpenComplaintBoard::serviceChosen);
    connect(ui->Command1, &QPushButton::clicked, this, &OpenComplaintBoard::showNocPerformance);
    connect(ui->Command11, &QPushButton::clicked, this, &OpenComplaintBoard::exportGrid);
    connect(ui->Command2, &QPushButton::clicked, this, &OpenComplaintBoard::goBack);

    // Board load.
    ui::addEntries(ui->Combo6, {QStringLiteral("FTTH"), QStringLiteral("BBOWIFI"), QStringLiteral("AF"), QStringLiteral("MTNL")});
    ui::addEntries(ui->Combo3, {QStringLiteral("OPEN"), QStringLiteral("OPEN-FE"), QStringLiteral("SITE-DOWN")});
    ui::addEntries(ui->Combo2, {QStringLiteral("ALL"), QStringLiteral("CLOSED"), QStringLiteral("OPEN"), QStringLiteral("NEW"),
                                QStringLiteral("VOIP"), QStringLiteral("OPEN-FE")});
    // The target is read once, here, and captured by value, so a later change to the setting
    // applies only to a board built after it; the clock, by contrast, is read on every colouring
    // call.
    const int targetHours = m_ctx.settings.number(keys::ComplaintTargetHours);
    ui->MSHFlexGrid1->resultModel().setRowColour([this, targetHours](const ResultTable &table, int row) {
        return rowColour(table, row, m_ctx.clock.now(), targetHours);
    });
    // Only columns with a positive width are set; the others keep the grid's default width.
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column) {
        if (kColumnWidths[column] > 0)
            ui->MSHFlexGrid1->setColumnWidthTwips(column, kColumnWidths[column]);
    }
    // The circle list and the first fill of the grid run inside the same act step, so both depend
    // on the store being reachable.
    act<ComplaintStore>([&](ComplaintStore &store) {
        ui::addEntries(ui->Combo1, store.network().circles(NetworkDirectory::Trim::Yes));
        refill(store, ComplaintStore::openComplaints());
    });
}

OpenComplaintBoard::~OpenComplaintBoard() = default;

void OpenComplaintBoard::refill(ComplaintStore &store, const ComplaintStore::GridQuery &query)
{
    ui->MSHFlexGrid1->bind(store.db(), query);
}

// The grid is narrowed to the circle before the SSA list is rebuilt from that circle's clusters,
// and the list is cleared first so entries of an earlier circle do not remain.
void OpenComplaintBoard::circleChosen()
{
    act<ComplaintStore>([&](ComplaintStore &store) {
        const QString circle = ui->Combo1->currentText();
        ui->MSHFlexGrid1->bind(store.db(), ComplaintStore::openComplaintsOfCircle(circle));
        const QStringList clusters = store.network().clusters(circle);
        ui::clearList(ui->Combo5);
        ui::addEntries(ui->Combo5, clusters);
    });
}

void OpenComplaintBoard::ssaChosen()
{
    act<ComplaintStore>([&](ComplaintStore &store) {
        // The SSA is paired with the circle chosen at that moment, so a circle change without a
        // new SSA choice leaves the grid on the circle alone.
        refill(store, ComplaintStore::openComplaintsOfSsa(ui->Combo5->currentText(), ui->Combo1->currentText()));
    });
}

void OpenComplaintBoard::statusChosen()
{
    // The status is read before the store step, and any text other than ALL is passed to the store
    // as the status to match.
    const QString status = ui->Combo2->currentText();
    act<ComplaintStore>([&](ComplaintStore &store) {
        // "ALL" is every complaint that is not closed.
        refill(store, status == QLatin1String("ALL") ? ComplaintStore::openComplaints() : ComplaintStore::complaintsWithStatus(status));
    });
}

void OpenComplaintBoard::serviceChosen()
{
    skip<ComplaintStore>([&](ComplaintStore &store) {
        refill(store, ComplaintStore::openComplaintsOfService(ui->Combo6->currentText()));
    });
}

// Runs when Text1 loses focus; an unknown number returns without touching the fields, so they keep
// what they showed before.
void OpenComplaintBoard::lookUpComplaint()
{
    act<ComplaintStore>([&](ComplaintStore &store) {
        const auto c = store.complaint(ui->Text1->text());
        if (!c)
            return;
        ui->Label3->setText(c->name.trimmed());
        ui::setListText(ui->Combo3, c->status.trimmed());
        ui::setListText(ui->Combo4, c->fe.trimmed());
        ui->Text4->setText(c->feMobile.trimmed());
        ui->Text2->setText(c->userId.trimmed());
        ui->Label4->setText(c->mobile.trimmed());
        ui->Text6->setPlainText(c->description.trimmed());
        // Text3 is emptied for each complaint found, so text typed there for an earlier complaint
        // is not kept.
        ui->Text3->clear();
    });
}

// Fetches the customer's latest complaint when Text2 loses focus and fills Text1 with its number;
// unlike the lookup by number, only the status and number are trimmed here.
void OpenComplaintBoard::lookUpCustomer()
{
    act<ComplaintStore>([&](ComplaintStore &store) {
        const auto c = store.lastComplaintOf(ui->Text2->text());
        if (!c)
            return;
        ui->Label3->setText(c->name);
        ui::setListText(ui->Combo3, c->status.trimmed());
        ui::setListText(ui->Combo4, c->fe);
        ui->Text1->setText(c->number.trimmed());
        ui->Label4->setText(c->mobile);
        ui->Text4->setText(c->feMobile);
    });
}

void OpenComplaintBoard::showNocPerformance()
{
    // The range is read here, in the desk's own date formats, and bound as date-times.
    const auto range = ui::readPeriod(m_ctx.messages, titles::QvtCrm, {ui->Text7, QStringLiteral("START DATE")},
                                      {ui->Text5, QStringLiteral("END DATE")},
                                      QStringLiteral("TYPE IT AS 5-Mar-22 3:07 PM OR 2022-03-05 15:07:00, OR DOUBLE-CLICK "
                                                     "THE BOX FOR THE CURRENT TIME."));
    if (!range)
        return;
    // The report window is opened before any figure is read; if the opened screen is not a
    // NocPerformanceWindow, nothing is queried.
    auto *report = qobject_cast<NocPerformanceWindow *>(m_ctx.screens.open(forms::NocPerformance));
    if (!report)
        return;
    const QDateTime &start = range->first;
    const QDateTime &end = range->second;
    skip<ComplaintStore>([&](ComplaintStore &store) {
        // Each of the four fills is its own step, so the grid and each label are handled
        // separately.
        skipStep([&] { report->bindGrid(store.db(), ComplaintStore::closersInRange(start, end)); });
        skipStep([&] { report->setLabelText(1, QStringLiteral("TOTAL COMPLAIN LOGGED ") + store.loggedInRange(start, end)); });
        skipStep([&] { report->setLabelText(2, QStringLiteral("TOTAL COMPLAIN CLOSED ") + store.closedInRange(start, end)); });
        skipStep([&] {
            report->setLabelText(3, QStringLiteral("CARRY FORWARDED BY PREVIOUS DAY ") + store.openLoggedBefore(start));
        });
    });
}

void OpenComplaintBoard::exportGrid()
{
    exportToSpreadsheet(ui->MSHFlexGrid1->resultModel());
}

void OpenComplaintBoard::goBack()
{
    // This board is closed before the complaint desk is opened.
    m_ctx.screens.close(forms::OpenComplaintBoard);
    m_ctx.screens.open(forms::ComplaintDesk);
}

} // namespace qvt
