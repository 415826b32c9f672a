/*
 * A window for binding a customer id and ONU MAC to a free inner VLAN of an OLT site, looking up
 * that binding, changing its MAC and releasing it. The lists fill in order: the circle gives the
 * SSAs, choosing a service fills the sites from circle, SSA and service, and choosing a site lists
 * its free inner VLANs and sets the outer VLAN and SN labels. Each button first reads the id
 * through userId(), then calls InnerVlanStore through act, and shows an outcome message only when
 * act returns true. A bind takes its outer VLAN from Label6, not from a list.
 */
#include "screens/customer/InnerVlanWindow.h"

#include "ports/Settings.h"
#include "ports/Titles.h"
#include "screens/common/NetworkDirectory.h"
#include "screens/customer/InnerVlanStore.h"
#include "screens/customer/RadioScript.h"
#include "screens/customer/ResourcePools.h"
#include "ui/FormKeys.h"
#include "ui_InnerVlanWindow.h"

namespace qvt::customer {

InnerVlanWindow::InnerVlanWindow(AppContext &context, QWidget *parent)
    : Screen(context, parent), ui(std::make_unique<Ui::InnerVlanWindow>())
{
    ui->setupUi(this);
    for (QComboBox *list : {ui->Combo1, ui->Combo2, ui->Combo3, ui->Combo4})
        ui::prepareList(list);
    ui::prepareList(ui->Combo5, QStringLiteral("Combo5"));
    // A typewriter-style font for the radio script that search writes into Text3.
    QFont script(QStringLiteral("Monospace"));
    script.setStyleHint(QFont::TypeWriter);
    ui->Text3->setFont(script);

    connect(ui->Combo1, &QComboBox::activated, this, &InnerVlanWindow::chooseCircle);
    connect(ui->Combo2, &QComboBox::activated, this, &InnerVlanWindow::chooseSsa);
    connect(ui->Combo5, &QComboBox::activated, this, &InnerVlanWindow::chooseService);
    connect(ui->Combo3, &QComboBox::activated, this, &InnerVlanWindow::chooseSite);
    connect(ui->Command1, &QPushButton::clicked, this, &InnerVlanWindow::bindVlan);
    connect(ui->Command2, &QPushButton::clicked, this, &InnerVlanWindow::search);
    connect(ui->Command3, &QPushButton::clicked, this, &InnerVlanWindow::changeMac);
    connect(ui->Command4, &QPushButton::clicked, this, &InnerVlanWindow::releaseVlan);
    connect(ui->Command5, &QPushButton::clicked, this, &InnerVlanWindow::clearFields);

    loadLists();
}

InnerVlanWindow::~InnerVlanWindow() = default;

void InnerVlanWindow::loadLists()
{
    // The service list is fixed to three names. Only the circles come from the database here, and
    // the other lists fill as choices are made.
    ui::addEntries(ui->Combo5, {QStringLiteral("FTTH"), QStringLiteral("AF"), QStringLiteral("MTNL")});
    act<NetworkDirectory>([&](NetworkDirectory &network) { ui::addEntries(ui->Combo1, network.circles()); });
}

void InnerVlanWindow::chooseCircle()
{
    act<NetworkDirectory>([&](NetworkDirectory &network) {
        ui::clearList(ui->Combo2);
        // Trimmed as on the registration screen: SSA names stored with blanks must still find their sites.
        ui::addEntries(ui->Combo2, network.ssas(ui->Combo1->currentText(), NetworkDirectory::Trim::Yes));
    });
}

// Choosing an SSA only empties the site list, because sites also depend on the service and are
// filled when a service is chosen.
void InnerVlanWindow::chooseSsa() { ui::clearList(ui->Combo3); }

void InnerVlanWindow::chooseService()
{
    act<NetworkDirectory>([&](NetworkDirectory &network) {
        ui::clearList(ui->Combo3);
        // Sites are filtered by whatever circle and SSA texts the lists show at that moment.
        ui::addEntries(ui->Combo3, network.oltSites(ui->Combo1->currentText(), ui->Combo2->currentText(),
                                                    ui->Combo5->currentText()));
    });
}

void InnerVlanWindow::chooseSite()
{
    act<InnerVlanStore>([&](InnerVlanStore &store) {
        ui::clearList(ui->Combo4);
        QStringList innerVlans;
        // The labels are overwritten for each row, so they end up showing the last free row's
        // outer VLAN and SN. A site without free rows leaves the earlier values in place.
        for (const InnerVlanStore::FreeRow &row : store.freeRows(ui->Combo3->currentText())) {
            ui->Label6->setText(row.outerVlan);
            ui->Label9->setText(row.sn);
            innerVlans << row.innerVlan;
        }
        ui::addEntries(ui->Combo4, innerVlans);
    });
}

std::optional<QString> InnerVlanWindow::userId()
{
    const QString id = ui->Text1->text();
    // The id is used as typed, without trimming. An empty id or the free marker stops every button
    // before any database call.
    if (id.isEmpty()) {
        m_ctx.messages.info(QString(), QStringLiteral("PLEASE ENTER USER ID"));
        return std::nullopt;
    }
    if (isFreeMarker(id)) {
        m_ctx.messages.info(QString(), QStringLiteral("\"NA\" MARKS A FREE INNER VLAN AND CANNOT BE A USER ID"));
        return std::nullopt;
    }
    return id;
}

void InnerVlanWindow::bindVlan()
{
    using Outcome = InnerVlanStore::BindResult::Outcome;
    const auto id = userId();
    if (!id)
        return;
    const QString mac = ui->Text2->text();
    // The outer VLAN comes from the label that chooseSite or search last set. If it does not match
    // the chosen inner VLAN on that site, the bind ends as NoSuchRow.
    const QString outerVlan = ui->Label6->text();
    const QString innerVlan = ui->Combo4->currentText();
    const QString site = ui->Combo3->currentText();
    InnerVlanStore::BindResult r;
    // When act returns false, no outcome message is shown here.
    if (!act<InnerVlanStore>([&](InnerVlanStore &store) { r = store.bind(*id, mac, outerVlan, innerVlan, site); }))
        return;
    switch (r.outcome) {
    case Outcome::Bound:
        m_ctx.messages.info(titles::QvtOltInnerVlan, QStringLiteral("INNER VLAN UPDATED"));
        break;
    case Outcome::IdPresent:
        // The inner VLAN list is moved to the VLAN the id already holds, so the operator sees it.
        ui::setListText(ui->Combo4, r.heldInnerVlan);
        m_ctx.messages.info(titles::QvtOltInnerVlan, QStringLiteral("ID ALREADY PRESENT"));
        break;
    case Outcome::HeldByOther:
        m_ctx.messages.info(titles::QvtOltInnerVlan,
                            (r.holder.isEmpty()
                                 ? QStringLiteral("INNER VLAN %1 OF %2 WAS JUST TAKEN BY ANOTHER DESK.").arg(innerVlan, site)
                                 : QStringLiteral("INNER VLAN %1 OF %2 IS ALREADY GIVEN TO %3.").arg(innerVlan, site, r.holder))
                                + QStringLiteral(" NOTHING WAS CHANGED."));
        break;
    case Outcome::NoSuchRow:
        m_ctx.messages.info(titles::QvtOltInnerVlan, QStringLiteral("%1 HAS NO INNER VLAN %2 ON OUTER VLAN %3. NOTHING WAS CHANGED.")
                                                 .arg(site, innerVlan, outerVlan));
        break;
    }
}

void InnerVlanWindow::search()
{
    const auto id = userId();
    if (!id)
        return;
    QString telephone;
    act<InnerVlanStore>([&](InnerVlanStore &store, ui::Reply &reply) {
        const auto b = store.bindingOf(*id);
        if (!b) {
            // The lists still show an earlier customer's VLAN: no script may be made of it.
            ui->Text3->clear();
            reply.info(titles::QvtOltInnerVlan, QStringLiteral("NO CUSTOMER %1 HOLDS AN INNER VLAN. NO SCRIPT WAS MADE.").arg(*id));
            return;
        }
        ui::setListText(ui->Combo1, b->circle);
        ui::setListText(ui->Combo2, b->ssa);
        ui::setListText(ui->Combo3, b->site);
        ui::setListText(ui->Combo4, b->innerVlan);
        ui::setListText(ui->Combo5, b->service);
        ui->Text2->setText(b->mac);
        // Text1 takes the stored id, and the telephone lookup below uses that rather than the
        // typed id.
        ui->Text1->setText(b->id);
        ui->Label6->setText(b->outerVlan);
        telephone = store.telephoneOf(ui->Text1->text()).value_or(QString());
        // The script is built from the inner VLAN list's text after it was set to the bound VLAN.
        // Both radio passwords are read from the settings on each search, and a missing telephone
        // gives an empty one.
        ui->Text3->setPlainText(radioScript(ui->Combo4->currentText(), telephone,
                                            m_ctx.settings.text(keys::RadioCpeOpsPassword),
                                            m_ctx.settings.text(keys::RadioAdminPassword)));
    });
}

void InnerVlanWindow::changeMac()
{
    const auto id = userId();
    if (!id)
        return;
    int rows = 0;
    // The MAC is written as typed, even when empty, to every row bound to the id.
    if (!act<InnerVlanStore>([&](InnerVlanStore &store) { rows = store.changeMac(*id, ui->Text2->text()); }))
        return;
    m_ctx.messages.info(titles::QvtFtth, rows > 0 ? QStringLiteral("MAC UPDATED")
                                             : QStringLiteral("NO INNER VLAN IS BOUND TO %1. NOTHING WAS CHANGED.").arg(*id));
}

void InnerVlanWindow::releaseVlan()
{
    const auto id = userId();
    if (!id)
        return;
    // The confirmation comes before any database call, so answering no changes nothing.
    if (!m_ctx.messages.askYesNo(titles::QvtNoc, QStringLiteral("ARE YOU SURE TO UPDATE")))
        return;
    int rows = 0;
    if (!act<InnerVlanStore>([&](InnerVlanStore &store) { rows = store.release(*id); }))
        return;
    // A zero row count means no row carried this id, and the message says so.
    m_ctx.messages.info(titles::QvtFtth, rows > 0 ? QStringLiteral("VLAN RELEASED")
                                             : QStringLiteral("NO INNER VLAN IS BOUND TO %1. NOTHING WAS CHANGED.").arg(*id));
}

void InnerVlanWindow::clearFields()
{
    for (QComboBox *list : {ui->Combo1, ui->Combo2, ui->Combo3, ui->Combo4, ui->Combo5})
        ui::setListText(list, QString());
    ui->Text1->clear();
    ui->Text2->clear();
    ui->Text3->clear();
    // Focus returns to the id field so the next customer can be typed at once.
    ui->Text1->setFocus();
}

} // namespace qvt::customer
