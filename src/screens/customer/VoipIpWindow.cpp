/*
 * Drives the VoIP IP screen. The service and circle lists narrow to BNGs, and the chosen BNG
 * narrows to its free addresses. The typed number is checked before VoipIpStore assigns or looks
 * up an address, and each outcome of an assignment becomes one message.
 */
#include "screens/customer/VoipIpWindow.h"

#include "ports/Titles.h"
#include "screens/common/NetworkDirectory.h"
#include "screens/common/NumberRules.h"
#include "screens/customer/ResourcePools.h"
#include "screens/customer/VoipIpStore.h"
#include "ui/FormKeys.h"
#include "ui_VoipIpWindow.h"

namespace qvt::customer {

VoipIpWindow::VoipIpWindow(AppContext &context, QWidget *parent)
    : Screen(context, parent), ui(std::make_unique<Ui::VoipIpWindow>())
{
    ui->setupUi(this);
    for (QComboBox *list : {ui->Combo1, ui->Combo2, ui->Combo3, ui->Combo4})
        ui::prepareList(list);

    connect(ui->Combo2, &QComboBox::activated, this, &VoipIpWindow::chooseCircle);
    connect(ui->Combo3, &QComboBox::activated, this, &VoipIpWindow::chooseBng);
    connect(ui->Command1, &QPushButton::clicked, this, &VoipIpWindow::assignAddress);
    connect(ui->Command2, &QPushButton::clicked, this, &VoipIpWindow::search);

    // The lists are filled once, at construction; BNGs and addresses are loaded only as the
    // operator makes choices.
    loadLists();
}

VoipIpWindow::~VoipIpWindow() = default;

void VoipIpWindow::loadLists()
{
    ui::addEntries(ui->Combo1, {QStringLiteral("FTTH"), QStringLiteral("BBOWIFI")});
    act<NetworkDirectory>([&](NetworkDirectory &network) {
        ui::addEntries(ui->Combo2, network.circles(NetworkDirectory::Trim::Yes));
    });
}

void VoipIpWindow::chooseCircle()
{
    act<VoipIpStore>([&](VoipIpStore &store) {
        ui::clearList(ui->Combo3);
        // The circle comes from Combo2 and the service from Combo1, in the store's argument order.
        ui::addEntries(ui->Combo3, store.bngs(ui->Combo2->currentText(), ui->Combo1->currentText()));
    });
}

void VoipIpWindow::chooseBng()
{
    act<VoipIpStore>([&](VoipIpStore &store) {
        ui::clearList(ui->Combo4);
        // The free addresses depend on the service and the BNG, not on the circle.
        ui::addEntries(ui->Combo4, store.freeAddresses(ui->Combo1->currentText(), ui->Combo3->currentText()));
    });
}

std::optional<QString> VoipIpWindow::number()
{
    const QString n = ui->Text1->text();
    // Only a truly empty box stops here; a box holding only blanks goes on to the later checks.
    if (n.isEmpty()) {
        m_ctx.messages.info(titles::QvtVoip, QStringLiteral("PLEASE ENTER NUMBER"));
        return std::nullopt;
    }
    if (isFreeMarker(n)) {
        m_ctx.messages.info(titles::QvtVoip, QStringLiteral("\"NA\" MARKS A FREE VOICE IP AND CANNOT BE A NUMBER"));
        return std::nullopt;
    }
    // A number that is not one could never be freed again from any screen.
    if (!isDigitsOnly(n.trimmed())) {
        m_ctx.messages.info(titles::QvtVoip, kNumberDigitsOnly);
        return std::nullopt;
    }
    // The number is returned untrimmed, as typed, even though the digit test ran on its trimmed
    // form.
    return n;
}

void VoipIpWindow::assignAddress()
{
    using Outcome = VoipIpStore::Assignment::Outcome;
    const auto n = number();
    if (!n)
        return;
    const QString address = ui->Combo4->currentText();
    VoipIpStore::Assignment a;
    // A false return from act ends here, and no outcome message is shown.
    if (!act<VoipIpStore>([&](VoipIpStore &store) { a = store.assign(*n, address); }))
        return;
    switch (a.outcome) {
    case Outcome::Assigned:
        m_ctx.messages.info(titles::QvtVoip, QStringLiteral("VOICE IP UPDATED"));
        break;
    case Outcome::NumberHolds:
        // Shows the address the number already holds, as stored.
        ui::setListText(ui->Combo4, a.heldAddress);
        m_ctx.messages.info(titles::QvtVoip, QStringLiteral("ID ALREADY PRESENT"));
        break;
    case Outcome::AddressTaken:
        // An empty holder means every matching row read as free after the failed update.
        m_ctx.messages.info(titles::QvtVoip,
                            (a.holder.isEmpty()
                                 ? QStringLiteral("VOICE IP %1 WAS JUST TAKEN BY ANOTHER DESK.").arg(address)
                                 : QStringLiteral("VOICE IP %1 IS ALREADY GIVEN TO %2.").arg(address, a.holder))
                                + QStringLiteral(" NOTHING WAS CHANGED."));
        break;
    case Outcome::NotInPool:
        // NotInPool with no address chosen is reported as a missing selection rather than a
        // missing row.
        m_ctx.messages.info(titles::QvtVoip, address.isEmpty()
                                            ? QStringLiteral("PLEASE SELECT THE IP ADDRESS")
                                            : QStringLiteral("VOICE IP %1 IS NOT IN THE POOL. NOTHING WAS CHANGED.").arg(address));
        break;
    }
}

void VoipIpWindow::search()
{
    const auto n = number();
    if (!n)
        return;
    // This callback also receives the Reply, which is used for the not-found message.
    act<VoipIpStore>([&](VoipIpStore &store, ui::Reply &reply) {
        if (const auto address = store.addressOf(*n))
            ui::setListText(ui->Combo4, *address);
        else
            reply.info(titles::QvtVoip, QStringLiteral("NO VOICE IP IS GIVEN TO %1").arg(*n));
    });
}

} // namespace qvt::customer
