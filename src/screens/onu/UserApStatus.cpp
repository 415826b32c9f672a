/*
 * Builds the Form15 screen: three editable lists (circle, SSA, service), a grid of active sites
 * and six labels of customer counts. Choosing a circle refills the SSA list, then shows that
 * circle's sites and its counts for the service the service list shows. Choosing an SSA narrows
 * both to that SSA, and choosing a service shows the sites and counts of FTTH alone or of every
 * other service. Each choice reads through a StatusStore inside act, and the button exports the
 * grid's current result model.
 */
#include "screens/onu/UserApStatus.h"

#include "screens/onu/StatusStore.h"
#include "ui/FormKeys.h"
#include "ui_UserApStatus.h"

namespace qvt::onu {

namespace {

// Grid column widths in twips; column 6 (site name) keeps the grid's default width.
const int kColumnWidths[] = {800, 2500, 2500, 5000, 2000, 3000, -1, 1000};

} // namespace

UserApStatus::UserApStatus(AppContext &context, QWidget *parent)
    : Screen(context, parent), ui(std::make_unique<Ui::UserApStatus>())
{
    ui->setupUi(this);
    ui::prepareList(ui->Combo1, QStringLiteral("SELECT CIRCLE"));
    ui::prepareList(ui->Combo2, QStringLiteral("SELECT SSA"));
    ui::prepareList(ui->Combo3, QStringLiteral("SERVICE"));
    ui::enterMovesFocus({ui->Combo1, ui->Combo2, ui->Combo3});

    connect(ui->Combo1, &QComboBox::activated, this, &UserApStatus::circleChosen);
    connect(ui->Combo2, &QComboBox::activated, this, &UserApStatus::ssaChosen);
    connect(ui->Combo3, &QComboBox::activated, this, &UserApStatus::serviceChosen);
    connect(ui->Command1, &QPushButton::clicked, this, &UserApStatus::exportGrid);

    // Screen load.
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column) {
        // A width of zero or less (the -1 of column 6) is skipped, so that column keeps the grid's
        // default; the loop covers all eight entries, columns 0 to 7.
        if (kColumnWidths[column] > 0)
            ui->MSHFlexGrid1->setColumnWidthTwips(column, kColumnWidths[column]);
    }
    // addEntries puts back the text shown before, so "SERVICE" stays in the box until a service is
    // chosen.
    ui::addEntries(ui->Combo3, {QStringLiteral("FTTH"), QStringLiteral("BBOWIFI")});
    act<NetworkDirectory>([&](NetworkDirectory &network) {
        // The circles go in under the "SELECT CIRCLE" text, which addEntries leaves showing.
        ui::addEntries(ui->Combo1, network.circles(NetworkDirectory::Trim::Yes));
    });
}

UserApStatus::~UserApStatus() = default;

// The grid is handed the statement and the store's connection and reads the rows itself.
void UserApStatus::showSites(StatusStore &store, const data::Statement &sites) { ui->MSHFlexGrid1->bind(store.db(), sites); }

void UserApStatus::showCounts(const StatusCounts &counts)
{
    ui->Label4->setText(QStringLiteral("ACTIVE: ") + QString::number(counts.active));
    ui->Label3->setText(QStringLiteral("ALL USER: ") + QString::number(counts.all));
    ui->Label5->setText(QStringLiteral("INACTIVE: ") + QString::number(counts.inactive));
    ui->Label6->setText(QStringLiteral("SUSPENDED: ") + QString::number(counts.suspended));
    ui->Label7->setText(QStringLiteral("MFD: ") + QString::number(counts.markedForDeletion));
    ui->Label8->setText(QStringLiteral("DELETED: ") + QString::number(counts.deleted));
}

void UserApStatus::circleChosen()
{
    const QString circle = ui->Combo1->currentText();
    const QString service = ui->Combo3->currentText();
    act<StatusStore>([&](StatusStore &store) {
        // The SSAs are fetched first; the list is then cleared before it is refilled, so no SSA of
        // an earlier circle stays behind, and clearList also empties its text.
        const QStringList ssas = store.network().ssas(circle, NetworkDirectory::Trim::Yes);
        ui::clearList(ui->Combo2);
        ui::addEntries(ui->Combo2, ssas);
        // The sites of a circle take no service, while the counts use the service text read above.
        showSites(store, StatusStore::activeSitesOfCircle(circle));
        showCounts(store.countCircle(circle, service));
    });
}

void UserApStatus::ssaChosen()
{
    const QString circle = ui->Combo1->currentText();
    const QString ssa = ui->Combo2->currentText();
    const QString service = ui->Combo3->currentText();
    act<StatusStore>([&](StatusStore &store) {
        // The counts take the circle and the service as well as the SSA.
        showSites(store, StatusStore::activeSitesOfSsa(circle, ssa));
        showCounts(store.countSsa(circle, ssa, service));
    });
}

void UserApStatus::serviceChosen()
{
    // Only the exact text "FTTH" selects FTTH; any other text of the list (BBOWIFI, or a typed
    // one) takes the AllBut branch for both the sites and the counts.
    const bool ftth = ui->Combo3->currentText() == QLatin1String("FTTH");
    act<StatusStore>([&](StatusStore &store) {
        showSites(store, ftth ? StatusStore::activeOltSites() : StatusStore::activeSites());
        showCounts(store.countFtth(ftth ? StatusStore::Ftth::Only : StatusStore::Ftth::AllBut));
    });
}

void UserApStatus::exportGrid()
{
    // Exports whatever the grid holds, the result of the last choice made.
    exportToSpreadsheet(ui->MSHFlexGrid1->resultModel());
}

} // namespace qvt::onu
