#include "screens/customer/VoipIpWindow.h"

#include "app/AppContext.h"
#include "data/Db.h"
#include "data/FailureModes.h"
#include "screens/customer/ResourcePools.h"
#include "screens/customer/VoipIpStore.h"
#include "ui/FormKeys.h"
#include "ui/Messages.h"
#include "ui/Teardown.h"
#include "ui_VoipIpWindow.h"

namespace qvt::customer {

namespace {
const QString kVoipTitle = QStringLiteral("QVT VOIP");
} // namespace

VoipIpWindow::VoipIpWindow(AppContext &context, QWidget *parent)
    : QWidget(parent), m_ctx(context), ui(std::make_unique<Ui::VoipIpWindow>())
{
    ui->setupUi(this);
    for (QComboBox *list : {ui->Combo1, ui->Combo2, ui->Combo3, ui->Combo4})
        ui::prepareList(list);

    connect(ui->Combo2, &QComboBox::activated, this, &VoipIpWindow::chooseCircle);
    connect(ui->Combo3, &QComboBox::activated, this, &VoipIpWindow::chooseBng);
    connect(ui->Command1, &QPushButton::clicked, this, &VoipIpWindow::assignAddress);
    connect(ui->Command2, &QPushButton::clicked, this, &VoipIpWindow::search);

    loadLists();
}

VoipIpWindow::~VoipIpWindow()
{
    ui::detachControls(*this);
}

void VoipIpWindow::loadLists()
{
    ui::addEntries(ui->Combo1, {QStringLiteral("FTTH"), QStringLiteral("BBOWIFI")});
    stopOnError(m_ctx.messages, [&] {
        data::Db db = m_ctx.database.open();
        ui::addEntries(ui->Combo2, circleList(db, true));
    });
}

void VoipIpWindow::chooseCircle()
{
    stopOnError(m_ctx.messages, [&] {
        ui::clearList(ui->Combo3);
        data::Db db = m_ctx.database.open();
        ui::addEntries(ui->Combo3, VoipIpStore(db).bngs(ui->Combo2->currentText(), ui->Combo1->currentText()));
    });
}

void VoipIpWindow::chooseBng()
{
    stopOnError(m_ctx.messages, [&] {
        ui::clearList(ui->Combo4);
        data::Db db = m_ctx.database.open();
        ui::addEntries(ui->Combo4, VoipIpStore(db).freeAddresses(ui->Combo1->currentText(), ui->Combo3->currentText()));
    });
}

std::optional<QString> VoipIpWindow::number()
{
    const QString n = ui->Text1->text();
    if (n.isEmpty()) {
        m_ctx.messages.info(kVoipTitle, QStringLiteral("PLEASE ENTER NUMBER"));
        return std::nullopt;
    }
    if (isFreeMarker(n)) {
        m_ctx.messages.info(kVoipTitle, QStringLiteral("\"NA\" MARKS A FREE VOICE IP AND CANNOT BE A NUMBER"));
        return std::nullopt;
    }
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
    if (!stopOnError(m_ctx.messages, [&] {
            data::Db db = m_ctx.database.open();
            a = VoipIpStore(db).assign(*n, address);
        }))
        return;
    switch (a.outcome) {
    case Outcome::Assigned:
        m_ctx.messages.info(kVoipTitle, QStringLiteral("VOICE IP UPDATED"));
        break;
    case Outcome::NumberHolds:
        ui::setListText(ui->Combo4, a.heldAddress);
        m_ctx.messages.info(kVoipTitle, QStringLiteral("ID ALREADY PRESENT"));
        break;
    case Outcome::AddressTaken:
        m_ctx.messages.info(kVoipTitle,
                            (a.holder.isEmpty()
                                 ? QStringLiteral("VOICE IP %1 WAS JUST TAKEN BY ANOTHER DESK.").arg(address)
                                 : QStringLiteral("VOICE IP %1 IS ALREADY GIVEN TO %2.").arg(address, a.holder))
                                + QStringLiteral(" NOTHING WAS CHANGED."));
        break;
    case Outcome::NotInPool:
        m_ctx.messages.info(kVoipTitle, address.isEmpty()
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
    stopOnError(m_ctx.messages, [&] {
        data::Db db = m_ctx.database.open();
        if (const auto address = VoipIpStore(db).addressOf(*n))
            ui::setListText(ui->Combo4, *address);
        else
            m_ctx.messages.info(kVoipTitle, QStringLiteral("NO VOICE IP IS GIVEN TO %1").arg(*n));
    });
}

} // namespace qvt::customer
