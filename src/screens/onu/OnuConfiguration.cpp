/*
 * Drives the ONU configuration screen. A search by customer id or telephone number fills the boxes
 * and labels from OnuStore. The other buttons read those boxes back, either to build OLT page
 * addresses for the shared page pane or to write corrected VoIP, Wi-Fi and MAC values.
 * forgetCustomer runs before each search, so no value of an earlier customer stays beside a new
 * one. m_strIndicator keeps the found customer's telephone number for the SIP account proposal and
 * the web phone. The OnuRules helpers split, join and check the "/"-joined columns.
 */
#include "screens/onu/OnuConfiguration.h"

#include "net/BrowserView.h"
#include "net/OltWeb.h"
#include "ports/Launcher.h"
#include "ports/Settings.h"
#include "ports/Titles.h"
#include "screens/customer/ResourcePools.h"
#include "screens/onu/OnuRules.h"
#include "ui/FormKeys.h"
#include "ui_OnuConfiguration.h"

namespace qvt::onu {

namespace {

using ui::Reply;

// Shown under the Kova title by configureWifi and storeWifi when the Wi-Fi password has fewer than
// eight characters.
const QString kPasswordTooShort = QStringLiteral("PASSWORD MUST BE MINIMUM 8 CHARACTER");

QString noSuchCustomer(const QString &id) { return QStringLiteral("CUSTOMER ID ") + id + QStringLiteral(" DOES NOT EXIST"); }

// Refusal for a value that stands before the "/" of a joined column; with a "/" of its own, the
// next search would split the stored value in the wrong place.
QString slashRefused(const QString &what)
{
    return QStringLiteral("THE ") + what + QStringLiteral(" MUST NOT CONTAIN \"/\": IT IS STORED JOINED TO THE NEXT VALUE BY \"/\"");
}

} // namespace

OnuConfiguration::OnuConfiguration(AppContext &context, QWidget *parent)
    : Screen(context, parent), ui(std::make_unique<Ui::OnuConfiguration>())
{
    ui->setupUi(this);
    ui::prepareList(ui->Combo1);
    // Enter moves on through the boxes in this order, from the search box to the Wi-Fi password.
    ui::enterMovesFocus({ui->Text1, ui->Text10, ui->Text2, ui->Text3, ui->Combo1, ui->Text4, ui->Text5, ui->Text6,
                         ui->Text7, ui->Text8, ui->Text9});
    // The pane shows white until its first page, so the operator sees where pages appear.
    ui->WebBrowser1->setAutoFillBackground(true);
    ui->WebBrowser1->setBackgroundRole(QPalette::Base);
    // The page pane wraps WebBrowser1; every OLT page of this screen is shown through m_view.
    m_view = m_ctx.browsers.create(ui->WebBrowser1);
    // The broadband password starts as the configured default, the same value forgetCustomer puts
    // back after each search.
    ui->Text2->setText(m_ctx.settings.text(keys::DefaultBroadbandPassword));

    connect(ui->Command1, &QPushButton::clicked, this, &OnuConfiguration::searchCustomer);
    connect(ui->Combo1, &QComboBox::activated, this, &OnuConfiguration::providerChosen);
    connect(ui->Command15, &QPushButton::clicked, this, &OnuConfiguration::clearScreen);
    connect(ui->Label1, &ui::ClickableLabel::clicked, this, &OnuConfiguration::showUsage);
    connect(ui->Label3, &ui::ClickableLabel::clicked, this, &OnuConfiguration::logInToOlt);
    connect(ui->Label6, &ui::ClickableLabel::clicked, this, &OnuConfiguration::openOltConsole);
    connect(ui->Label7, &ui::ClickableLabel::clicked, this, &OnuConfiguration::checkVlan);
    // Each page button passes itself as the control handed to startWait.
    connect(ui->Command2, &QPushButton::clicked, this, [this] { showOnuPage(net::OltPage::OnuStatus, ui->Command2); });
    connect(ui->Command3, &QPushButton::clicked, this, [this] { showOnuPage(net::OltPage::OnuWanStatus, ui->Command3); });
    connect(ui->Command6, &QPushButton::clicked, this, [this] { showOnuPage(net::OltPage::OnuPhoneStatus, ui->Command6); });
    connect(ui->Command9, &QPushButton::clicked, this, [this] { showOnuPage(net::OltPage::OnuWifiStatus, ui->Command9); });
    connect(ui->Command11, &QPushButton::clicked, this, [this] { showOnuPage(net::OltPage::OnuOffline, ui->Command11); });
    connect(ui->Command12, &QPushButton::clicked, this, [this] { showOnuPage(net::OltPage::OnuRestart, ui->Command12); });
    // Reset goes through resetOnu, which asks first, instead of straight to showOnuPage.
    connect(ui->Command13, &QPushButton::clicked, this, &OnuConfiguration::resetOnu);
    connect(ui->Command4, &QPushButton::clicked, this, &OnuConfiguration::configureBroadband);
    connect(ui->Command7, &QPushButton::clicked, this, &OnuConfiguration::configureVoice);
    connect(ui->Command10, &QPushButton::clicked, this, &OnuConfiguration::configureWifi);
    connect(ui->Label16, &ui::ClickableLabel::clicked, this, &OnuConfiguration::configureSecondWifi);
    connect(ui->Command5, &QPushButton::clicked, this, &OnuConfiguration::storeVoice);
    connect(ui->Command8, &QPushButton::clicked, this, &OnuConfiguration::storeWifi);
    connect(ui->Command14, &QPushButton::clicked, this, &OnuConfiguration::storeMac);
    connect(ui->Command16, &QPushButton::clicked, this, &OnuConfiguration::dialCustomer);
}

OnuConfiguration::~OnuConfiguration() = default;

// ------------------------------------------------------------------------ search and display

void OnuConfiguration::forgetCustomer()
{
    // The telephone number is dropped too, so providerChosen and dialCustomer never use an earlier
    // customer's number.
    m_strIndicator.clear();
    for (QLabel *value : std::initializer_list<QLabel *>{ui->Label5, ui->Label8, ui->Label9, ui->Label2, ui->Label3, ui->Label6, ui->Label7})
        value->clear();
    for (QLineEdit *box : {ui->Text10, ui->Text4, ui->Text5, ui->Text6, ui->Text7, ui->Text8, ui->Text9})
        box->clear();
    // Password and MTU go back to their defaults rather than to empty: the values broadbandFor
    // gives every customer who is not MTNL.
    ui->Text2->setText(m_ctx.settings.text(keys::DefaultBroadbandPassword));
    ui->Text3->setText(kDefaultMtu);
}

void OnuConfiguration::showCustomer(const OnuStore::Customer &c)
{
    m_strIndicator = c.indicator;
    ui->Text1->setText(c.id);
    ui->Label2->setText(c.ap);
    ui->Label8->setText(c.circle);
    ui->Label9->setText(c.ssa);
    // The current box texts are the fallback, and forgetCustomer has just emptied them. So a NULL
    // column leaves both boxes empty, and a value without "/" such as "8899" fills only the second
    // box (here the SIP password).
    const PairBoxes account = splitPair(c.otc, {ui->Text6->text(), ui->Text7->text()});
    ui->Text6->setText(account.first);
    ui->Text7->setText(account.second);
    ui->Label5->setText(c.name);
    // Text5 gets the part before "/" (SIP domain) and Text4 the part after it (VoIP VLAN).
    const PairBoxes sip = splitPair(c.nasIp, {ui->Text5->text(), ui->Text4->text()});
    ui->Text5->setText(sip.first);
    ui->Text4->setText(sip.second);
    const PairBoxes wifi = splitPair(c.cpeType, {ui->Text8->text(), ui->Text9->text()});
    ui->Text8->setText(wifi.first);
    ui->Text9->setText(wifi.second);
    // Example: service " MTNL " with BA "123" gives password "123" and MTU "1480"; any other
    // service gives the configured default and "0833".
    const Broadband broadband = broadbandFor(c.service, c.ba, m_ctx.settings.text(keys::DefaultBroadbandPassword));
    ui->Text2->setText(broadband.password);
    ui->Text3->setText(broadband.mtu);
}

void OnuConfiguration::searchCustomer()
{
    // Example: "0 11-2345" gives typed "0112345" and "112345". Input "0", or only blanks and
    // dashes, leaves the second key empty and is refused.
    const SearchKeys keys = searchKeys(ui->Text1->text());
    if (keys.withoutLeadingZero.isEmpty()) {
        ui->Text1->clear();
        m_ctx.messages.info(titles::QvtFtth, QStringLiteral("PLEASE ENTER THE CUSTOMER ID OR TELEPHONE NUMBER"));
        ui->Text1->setFocus();
        return;
    }
    const QString key = keys.typed;
    // The box shows the key with dashes and blanks removed; showCustomer later replaces it with
    // the stored id.
    ui->Text1->setText(key);
    ui::clearList(ui->Combo1);
    // Nothing of the last customer stays, whatever this search finds: no action can mix two.
    forgetCustomer();
    act<OnuStore>([&](OnuStore &store, Reply &reply) {
        const auto customer = store.findCustomer(keys.typed, keys.withoutLeadingZero);
        if (customer) {
            showCustomer(*customer);
            // Text1 now holds the found customer's id, not the typed telephone number, so the OLT
            // row is looked up by id.
            if (const auto olt = store.oltRow(ui->Text1->text())) {
                ui->Text10->setText(olt->mac);
                ui->Label7->setText(olt->innerVlan);
            }
            // Label2 holds the customer's AP, the access site whose OLT address and live state go
            // into Label3 and Label6.
            if (const auto site = store.site(ui->Label2->text())) {
                ui->Label3->setText(site->ip);
                ui->Label6->setText(site->live);
            }
        } else {
            reply.info(titles::QvtFtth, QStringLiteral("NO CUSTOMER FOUND FOR ") + key);
        }
        // The provider list is filled whether or not a customer was found.
        ui::addEntries(ui->Combo1, store.network().ngnProviders());
    });
}

void OnuConfiguration::providerChosen()
{
    const QString provider = ui->Combo1->currentText();
    const bool done = act<OnuStore>([&](OnuStore &store) {
        // The NGN settings depend on the provider and on the customer's circle in Label8. When the
        // pair has no row, the SIP domain and VoIP VLAN boxes keep their values.
        if (const auto ngn = store.network().ngnSettings(provider, ui->Label8->text())) {
            ui->Text5->setText(ngn->sipDomain);
            ui->Text4->setText(ngn->voipVlan);
        }
    });
    // When act reports false, the SIP user and password boxes are left untouched.
    if (!done)
        return;
    // Example, number "1123456789": provider "CDOT" gives user "911123456789". Another provider
    // gives "+911123456789" and the configured prefix followed by "6789". With no customer found,
    // the number is empty.
    const SipAccount account = sipAccountFor(provider, m_strIndicator, SipAccountSettings::fromSettings(m_ctx.settings));
    ui->Text6->setText(account.user);
    ui->Text7->setText(account.password);
}

void OnuConfiguration::clearScreen()
{
    // Unlike forgetCustomer, this leaves the broadband password and MTU boxes with their current
    // values.
    for (QLineEdit *box : {ui->Text1, ui->Text4, ui->Text5, ui->Text6, ui->Text7, ui->Text8, ui->Text9, ui->Text10})
        box->clear();
    ui::setListText(ui->Combo1, QString());
    for (QLabel *value : std::initializer_list<QLabel *>{ui->Label7, ui->Label3, ui->Label6, ui->Label8, ui->Label9})
        value->clear();
    ui->Text1->setFocus();
}

void OnuConfiguration::showUsage()
{
    // Without a wait, the click does nothing, and a page still loading keeps on.
    const auto wait = startWait({ui->Label1});
    if (!wait)
        return;
    // The usage page for the ONU with the MAC in Text10, on the OLT whose address is in Label3.
    act([&] { m_view->loadAndWait(net::oltPageUrl(m_ctx.settings, net::OltPage::Usage, ui->Label3->text(), {ui->Text10->text()})); });
}

void OnuConfiguration::logInToOlt()
{
    const auto wait = startWait({ui->Label3});
    if (!wait)
        return;
    // Logs in to the management pages of the OLT at Label3, inside the page pane.
    net::LoginOltConsole(*m_view, m_ctx.settings, ui->Label3->text());
}

void OnuConfiguration::openOltConsole()
{
    // The console opens through the launcher, outside the pane, so it takes no wait.
    act([&] { m_ctx.launcher.openUrl(net::oltConsoleUrl(ui->Label3->text())); });
}

void OnuConfiguration::checkVlan()
{
    const auto wait = startWait();
    if (!wait)
        return;
    // The VLAN check is keyed by the inner VLAN in Label7, not by the MAC.
    skip([&] { m_view->show(net::oltPageUrl(m_ctx.settings, net::OltPage::VlanCheck, ui->Label3->text(), {ui->Label7->text()})); });
}

// ------------------------------------------------------------------------------------- pages

void OnuConfiguration::showOnuPage(net::OltPage page, QWidget *control)
{
    // A page still loading into the pane (usage, console login) is not cut short.
    const auto wait = startWait({control});
    if (!wait)
        return;
    // Each ONU page is addressed by the OLT in Label3 and the ONU's MAC in Text10.
    skip([&] { m_view->show(net::oltPageUrl(m_ctx.settings, page, ui->Label3->text(), {ui->Text10->text()})); });
}

void OnuConfiguration::resetOnu()
{
    // A reset cannot be undone on the device, and its button sits right below REBOOT ONU: asked
    // first, No by default.
    if (!m_ctx.messages.askWithDefault(titles::QvtFtth, QStringLiteral("RESET THE ONU OF ") + ui->Text1->text().trimmed() + u'?',
                                       false))
        return;
    // The reset page is reached only after a Yes.
    showOnuPage(net::OltPage::OnuReset, ui->Command13);
}

void OnuConfiguration::configureBroadband()
{
    const auto wait = startWait({ui->Command4});
    if (!wait)
        return;
    skip([&] {
        // Page arguments in order: MAC, customer id, inner VLAN, broadband password, MTU.
        m_view->show(net::oltPageUrl(m_ctx.settings, net::OltPage::OnuWanConfig, ui->Label3->text(),
                                     {ui->Text10->text(), ui->Text1->text(), ui->Label7->text(), ui->Text2->text(), ui->Text3->text()}));
    });
}

void OnuConfiguration::configureVoice()
{
    const auto wait = startWait({ui->Command7});
    if (!wait)
        return;
    // The page gets the SIP user with "k" for "+"; the box keeps its "+".
    skip([&] {
        // Page arguments in order: MAC, VoIP VLAN, SIP password, SIP domain, SIP user.
        m_view->show(net::oltPageUrl(m_ctx.settings, net::OltPage::OnuPhoneConfig, ui->Label3->text(),
                                     {ui->Text10->text(), ui->Text4->text(), ui->Text7->text(), ui->Text5->text(), ui->Text6->text()}));
    });
}

QString OnuConfiguration::sendableWifiName()
{
    // Example: "My Home Net" becomes "My-Home-Net" in the box, so the name that is sent and stored
    // is the one shown.
    ui->Text8->setText(wifiNameToSend(ui->Text8->text()));
    return ui->Text8->text();
}

void OnuConfiguration::configureWifi()
{
    const auto wait = startWait({ui->Command10});
    if (!wait)
        return;
    // The password is checked before the name is converted, so a refusal leaves the name box as
    // typed.
    if (!wifiPasswordLongEnough(ui->Text9->text())) {
        m_ctx.messages.info(titles::Kova, kPasswordTooShort);
        return;
    }
    const QString name = sendableWifiName();
    skip([&] {
        m_view->show(net::oltPageUrl(m_ctx.settings, net::OltPage::OnuWifiConfig, ui->Label3->text(),
                                     {ui->Text10->text(), name, ui->Text9->text()}));
    });
}

void OnuConfiguration::configureSecondWifi()
{
    const auto wait = startWait();
    if (!wait)
        return;
    // Same name conversion and password as configureWifi, sent to the OnuWifiConfig5 page.
    const QString name = sendableWifiName();
    skip([&] {
        m_view->show(net::oltPageUrl(m_ctx.settings, net::OltPage::OnuWifiConfig5, ui->Label3->text(),
                                     {ui->Text10->text(), name, ui->Text9->text()}));
    });
}

// ---------------------------------------------------------------------------- record updates

bool OnuConfiguration::customerIdUsable(const QString &id)
{
    // The box can hold anything typed. Only a blank id is refused here; an unknown id shows up
    // later, when the update changes no row.
    if (id.trimmed().isEmpty()) {
        m_ctx.messages.info(titles::QvtFtth, QStringLiteral("PLEASE SEARCH THE CUSTOMER FIRST"));
        return false;
    }
    // "NA" marks the free rows of the inner-VLAN pool: it names no customer.
    if (customer::isFreeMarker(id)) {
        m_ctx.messages.info(titles::QvtFtth, QStringLiteral("\"") + id + QStringLiteral("\" IS NOT A CUSTOMER ID"));
        return false;
    }
    return true;
}

void OnuConfiguration::storeVoice()
{
    const QString id = ui->Text1->text();
    if (!customerIdUsable(id))
        return;
    // Only the first value of each pair is checked. Example: "a/b" joined with "100" gives
    // "a/b/100", which the next search would split into "a" and "b/100".
    if (!pairSplitsBack(ui->Text5->text())) {
        m_ctx.messages.info(titles::QvtFtth, slashRefused(QStringLiteral("SIP DOMAIN")));
        return;
    }
    if (!pairSplitsBack(ui->Text6->text())) {
        m_ctx.messages.info(titles::QvtFtth, slashRefused(QStringLiteral("SIP USER")));
        return;
    }
    // nas_ip keeps the SIP domain first and the VoIP VLAN second, and otc keeps the SIP user then
    // the password, matching the split in showCustomer.
    const QString nasIp = joinPair(ui->Text5->text(), ui->Text4->text());
    const QString otc = joinPair(ui->Text6->text(), ui->Text7->text());
    act<OnuStore>([&](OnuStore &store, Reply &reply) {
        // No row changed means no customer has this id.
        const bool stored = store.storeVoice(id, nasIp, otc) > 0;
        reply.info(titles::QvtFtth, stored ? QStringLiteral("VOIP DETAILS UPDATED") : noSuchCustomer(id));
    });
}

void OnuConfiguration::storeWifi()
{
    // The name is converted before any check, so the box shows blanks turned into "-" even when
    // the store is then refused.
    const QString name = sendableWifiName();
    const QString password = ui->Text9->text();
    if (!wifiPasswordLongEnough(password)) {
        m_ctx.messages.info(titles::Kova, kPasswordTooShort);
        return;
    }
    const QString id = ui->Text1->text();
    if (!customerIdUsable(id))
        return;
    if (!pairSplitsBack(name)) {
        m_ctx.messages.info(titles::QvtFtth, slashRefused(QStringLiteral("WIFI NAME")));
        return;
    }
    act<OnuStore>([&](OnuStore &store, Reply &reply) {
        const bool stored = store.storeWifi(id, joinPair(name, password)) > 0;
        reply.info(titles::QvtFtth, stored ? QStringLiteral("WIFI DETAILS UPDATED") : noSuchCustomer(id));
    });
}

void OnuConfiguration::storeMac()
{
    const QString id = ui->Text1->text();
    if (!customerIdUsable(id))
        return;
    // An empty MAC or "NA" is written without checking other customers.
    const QString mac = ui->Text10->text();
    act<OnuStore>([&](OnuStore &store, Reply &reply) {
        using Outcome = OnuStore::MacUpdate::Outcome;
        const OnuStore::MacUpdate r = store.storeMac(id, mac);
        switch (r.outcome) {
        case Outcome::Stored: reply.info(titles::QvtFtth, QStringLiteral("MAC UPDATED")); break;
        case Outcome::HeldByOther:
            reply.info(titles::QvtFtth, QStringLiteral("MAC ") + mac + QStringLiteral(" IS ALREADY BOUND TO CUSTOMER ") + r.holder);
            break;
        // The update matched no OLT row for this id.
        case Outcome::NoInnerVlan:
            reply.info(titles::QvtFtth, QStringLiteral("CUSTOMER ID ") + id + QStringLiteral(" HAS NO INNER VLAN: MAC NOT UPDATED"));
            break;
        }
    });
}

void OnuConfiguration::dialCustomer()
{
    // Calls the number of the last customer found, not whatever the search box holds now.
    act([&] { m_ctx.launcher.openUrl(net::webPhoneUrl(m_ctx.settings, net::WebPhoneScreen::Onu, m_strIndicator)); });
}

} // namespace qvt::onu
