/*
 * Edits one tunnel row of the bts table for the fault desk. A row arrives either through fill or
 * by walking circle, SSA, BNG and free address; the walk puts that address's tunnel id in Text1
 * and remembers it in m_pickedFree. updateSite writes the row with updateIfFree while Text1 still
 * holds that picked id, and with a plain update otherwise. It clears m_pickedFree once a row has
 * changed.
 */
#include "screens/faults/EquipmentDirectory.h"

#include "ports/Titles.h"
#include "screens/faults/DirectoryTexts.h"
#include "ui/FormKeys.h"
#include "ui_EquipmentDirectory.h"

namespace qvt {

EquipmentDirectory::EquipmentDirectory(AppContext &context, QWidget *parent)
    : Screen(context, parent), ui(std::make_unique<Ui::EquipmentDirectory>())
{
    ui->setupUi(this);
    for (QComboBox *combo : {ui->Combo1, ui->Combo2, ui->Combo3, ui->Combo4, ui->Combo5, ui->Combo6, ui->Combo7, ui->Combo8, ui->Combo9})
        ui::prepareList(combo);
    ui::enterMovesFocus({ui->Text1, ui->Text2, ui->Text3, ui->Text4, ui->Text5, ui->Text6});

    connect(ui->Combo1, &QComboBox::activated, this, &EquipmentDirectory::circleChosen);
    connect(ui->Combo2, &QComboBox::activated, this, &EquipmentDirectory::ssaChosen);
    connect(ui->Combo3, &QComboBox::activated, this, &EquipmentDirectory::bngChosen);
    connect(ui->Combo4, &QComboBox::activated, this, &EquipmentDirectory::addressChosen);
    connect(ui->Command1, &QPushButton::clicked, this, &EquipmentDirectory::updateSite);

    // Window load: the fixed lists, then the circles.
    ui::addEntries(ui->Combo9, {QStringLiteral("DIRECT FROM ZARU PORT"), QStringLiteral("VIA ZARU TX MEDIA"),
                                QStringLiteral("QVT WIRELESS P2P"), QStringLiteral("ZARU FTTH")});
    ui::addEntries(ui->Combo8, {QStringLiteral("FE ELECTRICAL"), QStringLiteral("FE OPTICAL"), QStringLiteral("GE ELECTRICAL"),
                                QStringLiteral("GE OPTICAL")});
    ui::addEntries(ui->Combo7, {QStringLiteral("OCLAN"), QStringLiteral("DSLAM"), QStringLiteral("TYRE-1"), QStringLiteral("TYRE-2"),
                                QStringLiteral("ONU/OLT")});
    ui::addEntries(ui->Combo6, {QStringLiteral("ACTIVE"), QStringLiteral("INACTIVE")});
    ui::addEntries(ui->Combo5, {QStringLiteral("AP SECTOR"), QStringLiteral("ROUTER"), QStringLiteral("P2P"), QStringLiteral("AP OMNI")});
    // Only the circles come from the database at load; SSAs, BNGs and addresses are loaded as the
    // list above each one is chosen.
    act<EquipmentStore>([&](EquipmentStore &store) {
        ui::addEntries(ui->Combo1, store.network().circles(NetworkDirectory::Trim::Yes));
    });
}

EquipmentDirectory::~EquipmentDirectory() = default;

void EquipmentDirectory::fill(const EquipmentStore::Tunnel &t)
{
    // A filled tunnel is not a pick from the free list, so updateSite will use the plain update.
    m_pickedFree.clear();
    ui->Text1->setText(t.id.trimmed());
    ui::setListText(ui->Combo1, t.circle.trimmed());
    ui::setListText(ui->Combo2, t.ssa.trimmed());
    ui->Text3->setText(t.ssid.trimmed());
    ui::setListText(ui->Combo3, t.bng.trimmed());
    ui::setListText(ui->Combo4, t.ip.trimmed());
    ui->Text2->setText(t.siteName.trimmed());
    ui::setListText(ui->Combo5, t.equipmentType.trimmed());
    ui::setListText(ui->Combo6, t.status.trimmed());
    ui::setListText(ui->Combo7, t.zaruEq.trimmed());
    ui->Text5->setText(t.zaruIp.trimmed());
    ui->Text6->setText(t.zaruPort.trimmed());
    ui::setListText(ui->Combo8, t.zaruPortType.trimmed());
    ui::setListText(ui->Combo9, t.lmmp.trimmed());
    // Circle, BNG and IP are shown but never read back by updateSite, so changing those lists does
    // not move the row.
    ui->Text4->setText(t.users.trimmed());
}

void EquipmentDirectory::circleChosen()
{
    act<EquipmentStore>([&](EquipmentStore &store) {
        const QStringList ssas = store.network().ssas(ui->Combo1->currentText(), NetworkDirectory::Trim::Yes);
        ui::clearList(ui->Combo2);
        ui::addEntries(ui->Combo2, ssas);
    });
}

void EquipmentDirectory::ssaChosen()
{
    // The BNGs of the whole circle: the SSA does not narrow them.
    act<EquipmentStore>([&](EquipmentStore &store) {
        QStringList bngs = store.network().bngs(ui->Combo1->currentText());
        for (QString &bng : bngs)
            bng = bng.trimmed();
        ui::clearList(ui->Combo3);
        ui::addEntries(ui->Combo3, bngs);
    });
}

void EquipmentDirectory::bngChosen()
{
    act<EquipmentStore>([&](EquipmentStore &store) {
        // Filled from the rows of the BNG whose site name is NA.
        const QStringList addresses = store.freeAddresses(ui->Combo3->currentText());
        ui::clearList(ui->Combo4);
        ui::addEntries(ui->Combo4, addresses);
    });
}

void EquipmentDirectory::addressChosen()
{
    // Cleared first, so a choice with no matching tunnel leaves Text1 and the pick empty instead
    // of keeping the previous tunnel.
    ui->Text1->clear();
    m_pickedFree.clear();
    act<EquipmentStore>([&](EquipmentStore &store) {
        if (const auto id = store.tunnelAt(ui->Combo3->currentText(), ui->Combo4->currentText())) {
            ui->Text1->setText(id->trimmed());
            // Stored from Text1 after trimming, so updateSite's comparison with the trimmed Text1
            // matches while the box is left untouched.
            m_pickedFree = ui->Text1->text();
        }
    });
}

void EquipmentDirectory::updateSite()
{
    if (!m_ctx.messages.askYesNo(titles::QvtNoc, directory::kSure))
        return;
    EquipmentStore::Tunnel t;
    // Trimmed so that WHERE ID=? and the comparison with m_pickedFree both use the same form as
    // the picked id.
    t.id = ui->Text1->text().trimmed();
    t.ssa = ui->Combo2->currentText();
    t.users = ui->Text4->text();
    t.siteName = ui->Text2->text();
    t.ssid = ui->Text3->text();
    t.equipmentType = ui->Combo5->currentText();
    t.status = ui->Combo6->currentText();
    t.zaruEq = ui->Combo7->currentText();
    t.zaruIp = ui->Text5->text();
    t.zaruPort = ui->Text6->text();
    t.zaruPortType = ui->Combo8->currentText();
    t.lmmp = ui->Combo9->currentText();
    // If Text1 is edited to another id after a pick, the write becomes a plain update of that id.
    const bool picked = !m_pickedFree.isEmpty() && m_pickedFree == t.id;
    act<EquipmentStore>([&](EquipmentStore &store, ui::Reply &reply) {
        const int changed = picked ? store.updateIfFree(t) : store.update(t);
        // Zero rows on a picked tunnel means either the row now has a site or the row is gone. If
        // the row still exists, its current site name is reported; if it is gone, the generic
        // message below runs.
        if (changed == 0 && picked) {
            // Another desk gave the tunnel to a site after it was picked here.
            if (const auto now = store.tunnel(t.id)) {
                reply.info(titles::QvtNoc, QStringLiteral("TUNNEL ID ") + t.id + QStringLiteral(" IS ALREADY GIVEN TO SITE ")
                                               + now->siteName.trimmed() + QStringLiteral(": NOTHING WAS UPDATED"));
                return;
            }
        }
        // A failed pick keeps m_pickedFree, so a retry checks again that the tunnel is free.
        if (changed > 0)
            m_pickedFree.clear();
        // Reached on success, on a plain update that changed nothing, and on a picked tunnel whose
        // row is gone; zero rows gives NO EQUIPMENT WITH TUNNEL ID followed by the id.
        directory::replyUpdated(reply, changed, QStringLiteral("EQUIPMENT WITH TUNNEL ID ") + t.id);
    });
}

} // namespace qvt
