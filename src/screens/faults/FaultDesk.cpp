/*
 * Runs the fault desk screen. The circle, SSA, site and equipment lists fill each other in turn
 * and end in the site's details and up/down colour. OPEN FAULT stores a fault whose history starts
 * with an opening entry, then reads the SSA's and circle's contacts and sends the notices. A
 * number typed in Text1 loads its fault when the box loses focus, and UPDATE and CLOSE append
 * entries to that stored history through FaultStore. Every notice that fails is gathered and shown
 * in one warning, and m_siteLive carries the site's up/down word from the store read to
 * showSiteState.
 */
#include "screens/faults/FaultDesk.h"

#include "data/DateTexts.h"
#include "net/Notifications.h"
#include "ports/Clock.h"
#include "ports/FormNames.h"
#include "ports/MachineIdentity.h"
#include "ports/ScreenRegistry.h"
#include "ports/Settings.h"
#include "ports/Titles.h"
#include "screens/common/Notices.h"
#include "screens/faults/CircleDirectory.h"
#include "screens/faults/EquipmentDirectory.h"
#include "screens/faults/SsaDirectory.h"
#include "screens/faults/TypedNumber.h"
#include "ui/FormKeys.h"
#include "ui/ResultGrid.h"
#include "ui/SiteState.h"
#include "ui_FaultDesk.h"

namespace qvt {

namespace {

using ui::Reply;

// The choices of Combo5; the one chosen is written into the opening history entry after "FAULT: ".
const QStringList kFaultTypes = {QStringLiteral("SITE DOWN"), QStringLiteral("LINK FLAPPING"),
                                 QStringLiteral("BANDWIDTH ISSUE"), QStringLiteral("AP DOWN")};
// Widths in twips for the grid's first six columns, in column order; any further column keeps its
// default width.
const int kColumnWidths[] = {900, 2000, 2000, 2000, 5000, 1200};
const QString kCrLf = QStringLiteral("\r\n");
// loadFault ignores a number box that still holds this caption, so leaving the box untouched loads
// nothing.
const QString kFaultNumberCaption = QStringLiteral("ENTER FT"); // what the number box shows at load

// The typed text is trimmed here, so " 12 " gives "FT NUMBER 12 DOES NOT EXIST". It is used both
// for a number that cannot be read and for one that names no fault.
QString noSuchFault(const QString &numberText)
{
    return QStringLiteral("FT NUMBER ") + numberText.trimmed() + QStringLiteral(" DOES NOT EXIST");
}

// The tunnel id shown by Label3 ("OUTER VLAN : 301", "TUNNEL ID : 301"), trimmed.
QString tunnelIdOf(const QString &caption) { return caption.mid(12).trimmed(); }

// The entries of a fault's history: the opening one, then one per update and one for the
// closing, each of these after a line break.
QString openingEntry(const QDateTime &time, const QString &operatorName, const QString &type)
{
    // Unlike the later entries, the opening entry starts without a line break, so the history
    // begins on its first line, and its time is written with formatEventTime rather than
    // formatFaultHistoryTime.
    return data::formatEventTime(time) + QStringLiteral(" FAULT OPEN BY: ") + operatorName + kCrLf + QStringLiteral("FAULT: ") + type;
}
QString updateEntry(const QDateTime &time, const QString &operatorName, const QString &update)
{
    // The leading CRLF is needed because the store appends this text straight after the stored
    // history, so without it the entry would run on from the last line.
    return kCrLf + data::formatFaultHistoryTime(time) + QStringLiteral(" UPDATE BY ") + operatorName + kCrLf
        + QStringLiteral("UPDATE: ") + update;
}
QString closingEntry(const QDateTime &time, const QString &operatorName, const QString &resolution)
{
    return kCrLf + data::formatFaultHistoryTime(time) + QStringLiteral(" CLOSED BY ") + operatorName + kCrLf
        + QStringLiteral("UPDATE: ") + resolution;
}

// What the operator reads about a notice that could not be sent.
QString failedNotice(const net::Notice &notice)
{
    // The SMS and WhatsApp texts name the number the notice went to; the mail text names no
    // address.
    switch (notice.channel) {
    case net::Notice::Channel::Sms:
        return QStringLiteral("SMS TO ") + notice.to;
    case net::Notice::Channel::WhatsApp:
        return QStringLiteral("WHATSAPP TO ") + notice.to;
    case net::Notice::Channel::Mail:
        return QStringLiteral("E-MAIL");
    case net::Notice::Channel::ComplaintClosed: // not a fault's
        break;
    }
    // Reached for ComplaintClosed, which breaks out of the switch, and for any channel value the
    // switch does not list.
    return QStringLiteral("NOTICE TO ") + notice.to;
}

} // namespace

FaultDesk::FaultDesk(AppContext &context, QWidget *parent) : Screen(context, parent), ui(std::make_unique<Ui::FaultDesk>())
{
    ui->setupUi(this);
    // Label9 shows the grid's row count.
    ui->MSHFlexGrid1->showCountIn(ui->Label9);
    for (QComboBox *combo : {ui->Combo1, ui->Combo2, ui->Combo3, ui->Combo4, ui->Combo5})
        ui::prepareList(combo);
    // Enter in the number box moves the focus on to the update box; leaving the number box that
    // way also triggers the load below.
    ui::enterMovesFocus({ui->Text1, ui->Text2});
    ui::onFocusLost(ui->Text1, [this] { loadFault(); });
    // A click empties the number and the history shown, so a new number can be typed; the lists
    // and labels of the fault shown before stay until the next load or forgetFault.
    ui::onClick(ui->Text1, [this] {
        ui->Text1->clear();
        ui->Text3->clear();
    });

    // QComboBox::activated is emitted only when the user picks an entry, so the setListText calls
    // in loadFault fill the lists without setting off this cascade.
    connect(ui->Combo1, &QComboBox::activated, this, &FaultDesk::circleChosen);
    connect(ui->Combo2, &QComboBox::activated, this, &FaultDesk::ssaChosen);
    connect(ui->Combo3, &QComboBox::activated, this, &FaultDesk::siteChosen);
    connect(ui->Combo4, &QComboBox::activated, this, &FaultDesk::equipmentChosen);
    connect(ui->Command1, &QPushButton::clicked, this, &FaultDesk::openFault);
    connect(ui->Command2, &QPushButton::clicked, this, &FaultDesk::updateFault);
    connect(ui->Command4, &QPushButton::clicked, this, &FaultDesk::closeFault);
    // The caption labels of circle, SSA and equipment open their directory windows.
    connect(ui->Label5, &ui::ClickableLabel::clicked, this, &FaultDesk::openCircleDirectory);
    connect(ui->Label6, &ui::ClickableLabel::clicked, this, &FaultDesk::openSsaDirectory);
    connect(ui->Label8, &ui::ClickableLabel::clicked, this, &FaultDesk::openEquipmentDirectory);

    // Screen load.
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column)
        ui->MSHFlexGrid1->setColumnWidthTwips(column, kColumnWidths[column]);
    // At load the circles are listed and the grid shows every open fault, with the counter
    // following the rows.
    act<FaultStore>([&](FaultStore &store) {
        ui::addEntries(ui->Combo1, store.network().circles(NetworkDirectory::Trim::Yes));
        showFaults(store, FaultStore::openFaults(), true);
    });
    // Added outside the store action, so the fault types are listed even when the database cannot
    // be read.
    ui::addEntries(ui->Combo5, kFaultTypes);
}

FaultDesk::~FaultDesk() = default;

void FaultDesk::showFaults(FaultStore &store, const data::Statement &statement, bool count)
{
    // When count is false the counter is kept as it stood; openFault refreshes the grid that way.
    ui->MSHFlexGrid1->bind(store.db(), statement, ResultGrid::Reading::AsShown,
                           count ? ResultGrid::Counter::Follows : ResultGrid::Counter::Kept);
}

QString FaultDesk::operatorName(FaultStore &store)
{
    // The user logged in on this computer; where no CRM row holds its MAC (or it has none),
    // the user logged in in this program.
    const auto name = store.userAtMachine(m_ctx.machine.machineMac());
    // An empty name from CRM falls back to the session user just as a missing row does. The name
    // is also kept in m_operatorName.
    m_operatorName = name && !name->isEmpty() ? *name : m_ctx.session.UserName;
    return m_operatorName;
}

// ------------------------------------------------------------------------------ selection half

void FaultDesk::circleChosen()
{
    // A circle refills only the SSA list and filters the grid to that circle; the site and
    // equipment lists keep their old entries.
    act<FaultStore>([&](FaultStore &store) {
        const QString circle = ui->Combo1->currentText();
        const QStringList ssas = store.network().ssas(circle, NetworkDirectory::Trim::Yes);
        ui::clearList(ui->Combo2);
        ui::addEntries(ui->Combo2, ssas);
        showFaults(store, FaultStore::openFaultsOfCircle(circle), true);
    });
}

void FaultDesk::ssaChosen()
{
    act<FaultStore>([&](FaultStore &store) {
        const QString ssa = ui->Combo2->currentText();
        // accessSites is not asked to trim, so the site names are trimmed here before they are
        // listed.
        QStringList sites = store.network().accessSites(ui->Combo1->currentText(), ssa);
        for (QString &site : sites)
            site = site.trimmed();
        ui::clearList(ui->Combo3);
        ui::addEntries(ui->Combo3, sites);
        showFaults(store, FaultStore::openFaultsOfSsa(ssa), true);
    });
}

void FaultDesk::siteChosen()
{
    // The equipment list and the three detail labels are emptied before the store is read, so a
    // failed read leaves no details of the previous site. Label10 is not cleared here.
    ui::clearList(ui->Combo4);
    for (QLabel *label : {ui->Label1, ui->Label2, ui->Label3})
        label->clear();
    act<FaultStore>([&](FaultStore &store) {
        ui::addEntries(ui->Combo4, store.equipmentEntries(ui->Combo1->currentText(), ui->Combo2->currentText(),
                                                          ui->Combo3->currentText()));
    });
}

void FaultDesk::equipmentChosen()
{
    const bool done = act<FaultStore>([&](FaultStore &store) {
        // The details come from the site's last af_site row, whatever its status and whichever
        // equipment entry was picked; only circle, SSA and site are matched.
        const auto site = store.siteDetails(ui->Combo1->currentText(), ui->Combo2->currentText(), ui->Combo3->currentText());
        if (!site)
            return;
        ui->Label1->setText(QStringLiteral("SERVICE: ") + site->service.trimmed());
        ui->Label2->setText(QStringLiteral("IP: ") + site->ip.trimmed());
        // The caption prefix matters: tunnelIdOf cuts 12 characters, so "OUTER VLAN : 301" gives "
        // 301" and then "301" after trimming.
        ui->Label3->setText(QStringLiteral("OUTER VLAN : ") + site->vlan.trimmed());
        ui->Label10->setText(site->users);
        m_siteLive = site->live.trimmed();
    });
    // The site's colour is set only when the store action went through.
    if (done)
        ui::showSiteState(ui->Label3, m_siteLive);
}

void FaultDesk::openFault()
{
    // All three action buttons are held for the length of the action; with no wait started nothing
    // runs.
    const auto wait = startWait({ui->Command1, ui->Command2, ui->Command4});
    if (!wait)
        return;
    const QString circle = ui->Combo1->currentText();
    const QString ssa = ui->Combo2->currentText();
    const QString site = ui->Combo3->currentText();
    const QString type = ui->Combo5->currentText();
    // Read from the caption, so the id is empty while no site details are shown, as siteChosen
    // clears Label3.
    const QString tunnelId = tunnelIdOf(ui->Label3->text());
    const QString users = ui->Label10->text();
    // The time is read once, so the opening entry and the stored open time are the same instant.
    const QDateTime opened = data::eventTime(m_ctx.clock.now());

    qint64 number = 0;
    FaultStore::Contacts contacts;
    bool haveContacts = false;
    const bool stored = act<FaultStore>([&](FaultStore &store, Reply &reply) {
        // The equipment text is only checked for being filled; it is not stored with the fault.
        if (circle.isEmpty() || ssa.isEmpty() || site.isEmpty() || ui->Combo4->currentText().isEmpty() || type.isEmpty()) {
            reply.info(titles::Zaru, QStringLiteral("PLEASE FILL ALL THE DATA"));
        } else if (tunnelId.isEmpty()) {
            // No equipment row was chosen (or its text was typed): the fault would have no tunnel.
            reply.info(titles::Zaru, QStringLiteral("PLEASE CHOOSE THE EQUIPMENT FROM THE LIST: THE SITE SHOWS NO TUNNEL ID"));
        } else {
            FaultStore::NewFault f;
            f.circle = circle;
            f.ssa = ssa;
            f.site = site;
            // operatorName also records who signed this entry in m_operatorName.
            f.history = openingEntry(opened, operatorName(store), type);
            f.opened = opened;
            f.tunnelId = tunnelId;
            f.users = users;
            number = store.open(f);
            reply.info(titles::Zaru, QStringLiteral("Fault Submitted Successfully with FT No") + QString::number(number));
            // The fault is already stored here, so a failed contacts read must not undo it;
            // skipStep returns false and the failure is reported after the action.
            haveContacts = skipStep([&] { contacts = store.contacts(ssa, circle); });
        }
        // The grid is refreshed on every branch, even after a validation message, with the counter
        // kept; a failed refresh is skipped.
        skipStep([&] { showFaults(store, FaultStore::openFaults(), false); });
    });
    // number stays 0 when validation stopped the store, so no notices go out for a fault never
    // written.
    if (!stored || number == 0)
        return;
    const QString done = QStringLiteral("FAULT ") + QString::number(number) + QStringLiteral(" IS STORED");
    if (!haveContacts) {
        reportFailures(done, {QStringLiteral("READING THE CONTACTS OF SSA ") + ssa + QStringLiteral(" (NO ONE WAS TOLD)")});
        return;
    }
    // The reminder question comes only once the contacts are in hand, since without them nothing
    // would be sent.
    const bool remindZaru = askReminder();
    const OpenedFault fault{{circle, ssa, site}, number, type, opened, users};
    reportFailures(done, announce(faultOpenedNotices(fault, contacts, remindZaru, mailSettings(keys::FaultOpenCcList))));
}

bool FaultDesk::askReminder()
{
    // REMINDER ZARU chooses the answer that Enter gives.
    return m_ctx.messages.askWithDefault(titles::QvtNoc, QStringLiteral("SEND REMINDER TO ZARU"), ui->Check1->isChecked());
}

FaultMailSettings FaultDesk::mailSettings(const SettingKey &ccList) const
{
    return {m_ctx.settings.text(ccList), m_ctx.settings.text(keys::NocPhoneList)};
}

QStringList FaultDesk::announce(const QList<net::Notice> &notices)
{
    // The gateways are built on each call from the current settings, HTTP client and mailer.
    net::Notifications gateways(m_ctx.settings, m_ctx.http, m_ctx.mailer);
    QStringList failed;
    for (const net::Notice &notice : notices) {
        // A mail with neither a recipient nor a copy address is listed as failed without being
        // sent.
        if (notice.channel == net::Notice::Channel::Mail && notice.to.isEmpty() && notice.cc.isEmpty())
            failed << QStringLiteral("E-MAIL (NO ADDRESS TO SEND IT TO)");
        else if (!skip([&] { gateways.send(notice); }))
            failed << failedNotice(notice);
    }
    return failed;
}

void FaultDesk::reportFailures(const QString &done, const QStringList &failed)
{
    // A run with no failures shows no message.
    if (failed.isEmpty())
        return;
    m_ctx.messages.show(titles::QvtNoc, done + QStringLiteral(", BUT THESE NOTIFICATIONS FAILED: ") + failed.join(QStringLiteral(", ")),
                        Messages::Icon::Warning);
}

// ------------------------------------------------------------------------------ follow-up half

void FaultDesk::loadFault()
{
    // The focus also leaves the box when the window closes: a box that was on the screen and
    // is not any more loads nothing and says nothing.
    if (ui->Text1->testAttribute(Qt::WA_WState_Created) && !ui->Text1->isVisible())
        return;
    // Trimmed before the checks, so a box holding only spaces counts as empty.
    const QString numberText = ui->Text1->text().trimmed();
    // An empty box (after a click into it) or its own caption names no fault: nothing to say.
    if (numberText.isEmpty() || numberText == kFaultNumberCaption)
        return;
    const auto number = typedNumber(numberText);
    std::optional<FaultStore::Fault> fault;
    // An unreadable number, such as "abc", skips the store and leaves done true and fault empty,
    // so it ends in forgetFault and the "does not exist" message.
    const bool done = !number || act<FaultStore>([&](FaultStore &store) {
        fault = store.fault(*number);
        if (!fault)
            return;
        ui::setListText(ui->Combo1, fault->circle.trimmed());
        ui::setListText(ui->Combo2, fault->ssa.trimmed());
        ui::setListText(ui->Combo3, fault->site.trimmed());
        ui->Text3->setPlainText(fault->history.trimmed());
        ui->Label3->setText(QStringLiteral("TUNNEL ID : ") + fault->tunnelId.trimmed());
        // The equipment shown is this fault's, or none: never the one of a fault shown before.
        const auto tunnel = store.tunnel(fault->tunnelId.trimmed());
        m_siteLive = tunnel ? tunnel->live.trimmed() : QString();
        ui::setListText(ui->Combo4, tunnel ? tunnel->ssid.trimmed() : QString());
        ui->Label1->setText(QStringLiteral("BNG: ") + (tunnel ? tunnel->bng.trimmed() : QString()));
        ui->Label2->setText(QStringLiteral("IP: ") + (tunnel ? tunnel->ip.trimmed() : QString()));
    });
    // If the read failed, the screen keeps whatever it showed.
    if (!done)
        return;
    if (!fault) {
        // Nothing of the fault shown before may stay beside a number that names none: an
        // update typed next would be read against the wrong site.
        forgetFault();
        m_ctx.messages.info(titles::QvtNoc, noSuchFault(numberText));
        return;
    }
    // Only a found fault gets its site colour.
    ui::showSiteState(ui->Label3, m_siteLive);
}

void FaultDesk::forgetFault()
{
    for (QComboBox *list : {ui->Combo1, ui->Combo2, ui->Combo3, ui->Combo4})
        ui::setListText(list, QString());
    for (QLabel *label : {ui->Label1, ui->Label2, ui->Label3, ui->Label10})
        label->clear();
    // The default palette removes the colour that showSiteState set on Label3.
    ui->Label3->setPalette(QPalette()); // neither up nor down
    ui->Text3->clear();
    m_siteLive.clear();
}

void FaultDesk::updateFault()
{
    const auto wait = startWait({ui->Command1, ui->Command2, ui->Command4});
    if (!wait)
        return;
    const QString numberText = ui->Text1->text().trimmed();
    // The update text is not trimmed, so text made only of spaces passes the check below.
    const QString update = ui->Text2->text();
    if (numberText.isEmpty() || update.isEmpty()) {
        m_ctx.messages.info(titles::QvtNoc, QStringLiteral("PLEASE ENTER FT NUMBER AND UPDATE"));
        return;
    }
    const auto number = typedNumber(numberText);
    if (!number) {
        m_ctx.messages.info(titles::QvtNoc, noSuchFault(numberText));
        return;
    }
    std::optional<FaultStore::Fault> fault;
    int downTime = 0;
    FaultStore::Contacts contacts;
    bool haveContacts = false;
    const bool done = act<FaultStore>([&](FaultStore &store, Reply &reply) {
        fault = store.fault(*number);
        if (!fault) {
            reply.info(titles::QvtNoc, noSuchFault(numberText));
            return;
        }
        // Thrown before appendUpdate, so the stored history and down time stay untouched when the
        // issue date is unreadable.
        if (!fault->issued.isValid())
            throw DbError(QStringLiteral("The issue date of fault %1 cannot be read; nothing was written.").arg(numberText));
        const QDateTime now = data::eventTime(m_ctx.clock.now());
        // The down time is the hours from the stored issue time to now, as pendingHours counts
        // them, and it replaces the stored value on each update.
        downTime = data::pendingHours(fault->issued, now);
        // Zero rows changed means the fault is gone since it was read; resetting fault keeps the
        // code after the action from sending any notice.
        if (store.appendUpdate(*number, updateEntry(now, operatorName(store), update), downTime) == 0) {
            fault.reset();
            reply.info(titles::QvtNoc, noSuchFault(numberText));
            return;
        }
        // The history is read back so the box shows the stored text with the new entry appended.
        if (const auto stored = store.fault(*number))
            ui->Text3->setPlainText(stored->history.trimmed());
        // The contacts are those of the fault's own SSA and circle, not of whatever the lists
        // show.
        haveContacts = skipStep([&] { contacts = store.contacts(fault->ssa.trimmed(), fault->circle.trimmed()); });
    });
    if (!done || !fault)
        return;
    const QString updated = QStringLiteral("FAULT ") + QString::number(*number) + QStringLiteral(" IS UPDATED");
    // The notice describes the fault as stored, trimmed, whatever the lists hold.
    const FaultPlace place{fault->circle.trimmed(), fault->ssa.trimmed(), fault->site.trimmed()};
    if (!haveContacts) {
        reportFailures(updated, {QStringLiteral("READING THE CONTACTS OF SSA ") + place.ssa + QStringLiteral(" (NO ONE WAS TOLD)")});
        return;
    }
    const bool remindZaru = askReminder();
    const UpdatedFault change{place, *number, update, downTime};
    reportFailures(updated, announce(faultUpdatedNotices(change, contacts, remindZaru, mailSettings(keys::FaultUpdateCcList))));
}

void FaultDesk::closeFault()
{
    const QString numberText = ui->Text1->text().trimmed();
    const QString resolution = ui->Text2->text();
    // Each early exit below reloads the open faults; skip keeps a failed reload from raising
    // anything further.
    auto reload = [&] { skip<FaultStore>([&](FaultStore &store) { showFaults(store, FaultStore::openFaults(), true); }); };
    if (numberText.isEmpty() || resolution.isEmpty()) {
        m_ctx.messages.info(titles::QvtNoc, QStringLiteral("PLEASE ENTER FT NUMBER AND RESOLUTION"));
        reload();
        return;
    }
    const auto number = typedNumber(numberText);
    bool exists = false;
    // With no readable number the store is not asked, exists stays false, and the "does not exist"
    // message follows.
    if (number)
        act<FaultStore>([&](FaultStore &store) { exists = store.fault(*number).has_value(); });
    if (!exists) {
        m_ctx.messages.info(titles::QvtNoc, noSuchFault(numberText));
        reload();
        return;
    }
    // Declining still reloads the grid, like the other exits.
    if (!m_ctx.messages.askYesNo(titles::QvtNoc, QStringLiteral("ARE YOU SURE TO CLOSE"))) {
        reload();
        return;
    }
    act<FaultStore>([&](FaultStore &store, Reply &reply) {
        const QDateTime now = data::eventTime(m_ctx.clock.now());
        // close appends the closing entry and sets CLOSED and the close time in one statement;
        // zero rows means the fault vanished after the check above.
        if (store.close(*number, closingEntry(now, operatorName(store), resolution), now) == 0)
            reply.info(titles::QvtNoc, noSuchFault(numberText));
        else if (const auto stored = store.fault(*number))
            ui->Text3->setPlainText(stored->history.trimmed());
        // Reloaded with the counter following; the closed fault leaves the list because its status
        // is now CLOSED.
        showFaults(store, FaultStore::openFaults(), true);
    });
}

// ---------------------------------------------------------------------------------- directories

void FaultDesk::openCircleDirectory()
{
    const QString circle = ui->Combo1->currentText();
    std::optional<CircleDirectoryStore::Circle> row;
    // A failed read opens no window; a circle with no row opens the window without filling it.
    if (!act<CircleDirectoryStore>([&](CircleDirectoryStore &store) { row = store.circle(circle); }))
        return;
    if (auto *window = qobject_cast<CircleDirectory *>(m_ctx.screens.open(forms::CircleDirectory)); window && row)
        window->fill(circle, *row);
}

void FaultDesk::openSsaDirectory()
{
    const QString circle = ui->Combo1->currentText();
    const QString ssa = ui->Combo2->currentText();
    std::optional<SsaDirectoryStore::Ssa> row;
    // The SSA row is looked up by SSA alone; the circle is only passed on to the window.
    if (!act<SsaDirectoryStore>([&](SsaDirectoryStore &store) { row = store.ssa(ssa); }))
        return;
    if (auto *window = qobject_cast<SsaDirectory *>(m_ctx.screens.open(forms::SsaDirectory)); window && row)
        window->fill(circle, ssa, *row);
}

void FaultDesk::openEquipmentDirectory()
{
    const QString tunnelId = tunnelIdOf(ui->Label3->text());
    std::optional<EquipmentStore::Tunnel> row;
    // Skip-on-error: the window opens even when the tunnel cannot be read.
    skip<EquipmentStore>([&](EquipmentStore &store) {
        // With no tunnel id shown the store is not queried, and the window opens empty.
        if (!tunnelId.isEmpty())
            row = store.tunnel(tunnelId);
    });
    if (auto *window = qobject_cast<EquipmentDirectory *>(m_ctx.screens.open(forms::EquipmentDirectory)); window && row)
        window->fill(*row);
}

} // namespace qvt
