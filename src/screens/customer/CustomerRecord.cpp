/*
 * Registers a new customer and reserves the network resources the customer will use. Combo choices
 * cascade from circle to SSA and engineers, and from service to OLT sites; choosing a site
 * proposes a free inner VLAN, records it in m_proposal and enables SUBMIT. The directory and
 * portal lookups fill the identity fields and m_lookup, and the NGN rule, the web phone and the
 * access point tool all read m_lookup later. SUBMIT collects the form into a NewCustomer and hands
 * it to CustomerStore::registerCustomer, whose outcome picks the message shown. Page tools run
 * under startPageWait, so only one page wait runs at a time.
 */
#include "screens/customer/CustomerRecord.h"

#include "net/BrowserView.h"
#include "net/OltWeb.h"
#include "net/UrlText.h"
#include "ports/Clock.h"
#include "ports/Launcher.h"
#include "ports/Settings.h"
#include "ports/Titles.h"
#include "screens/common/NetworkDirectory.h"
#include "screens/common/NumberRules.h"
#include "screens/customer/CustomerStore.h"
#include "screens/customer/ResourcePools.h"
#include "ui/FormKeys.h"
#include "ui_CustomerRecord.h"

namespace qvt::customer {

CustomerRecord::CustomerRecord(AppContext &context, QWidget *parent)
    : Screen(context, parent), ui(std::make_unique<Ui::CustomerRecord>())
{
    ui->setupUi(this);
    ui::prepareList(ui->Combo2, QStringLiteral("SELECT CIRCLE"));
    ui::prepareList(ui->Combo1, QStringLiteral("SELECT SSA"));
    ui::prepareList(ui->Combo3, QStringLiteral("SERVICE"));
    ui::prepareList(ui->Combo4, QStringLiteral("NA"));
    ui::prepareList(ui->Combo6);
    ui::prepareList(ui->Combo5);
    ui::prepareList(ui->Combo7);
    ui::enterMovesFocus({ui->Text1, ui->Text2, ui->Text3, ui->Text4, ui->Text5, ui->Combo1});
    // The panes show white until their first page, so the operator sees where pages appear.
    for (QWidget *pane : {ui->WebBrowser1, ui->WebBrowser2}) {
        pane->setAutoFillBackground(true);
        pane->setBackgroundRole(QPalette::Base);
    }
    // m_pages takes the directory, portal and OLT pages; m_macPages is used only for the MAC
    // lookup.
    m_pages = m_ctx.browsers.create(ui->WebBrowser1);
    m_macPages = m_ctx.browsers.create(ui->WebBrowser2);

    connect(ui->Combo2, &QComboBox::activated, this, &CustomerRecord::chooseCircle);
    connect(ui->Combo1, &QComboBox::activated, this, &CustomerRecord::chooseSsa);
    connect(ui->Combo3, &QComboBox::activated, this, &CustomerRecord::chooseService);
    connect(ui->Combo4, &QComboBox::activated, this, &CustomerRecord::chooseSite);
    connect(ui->Combo5, &QComboBox::activated, this, &CustomerRecord::chooseEngineer);
    connect(ui->Combo7, &QComboBox::activated, this, &CustomerRecord::chooseNgnProvider);
    ui::onFocusLost(ui->Text5, [this] { lookUpMac(); });
    connect(ui->Command4, &QPushButton::clicked, this, &CustomerRecord::clearIdentity);
    connect(ui->Command1, &QPushButton::clicked, this, &CustomerRecord::submit);
    connect(ui->Command5, &QPushButton::clicked, this, &CustomerRecord::checkLdap);
    connect(ui->Command7, &QPushButton::clicked, this, &CustomerRecord::checkMtnl);
    connect(ui->Command2, &QPushButton::clicked, this, &CustomerRecord::checkVlan);
    connect(ui->Command6, &QPushButton::clicked, this, &CustomerRecord::openOlt);
    connect(ui->Label17, &ui::ClickableLabel::clicked, this, &CustomerRecord::openOltConsole);
    connect(ui->Label16, &ui::ClickableLabel::clicked, this, &CustomerRecord::callCustomer);
    connect(ui->Command3, &QPushButton::clicked, this, &CustomerRecord::openAccessPoint);

    ui->Label11->setText(QStringLiteral("YOU ARE LOGIN AS ") + m_ctx.session.UserName);
    // SUBMIT stays off until a site is chosen, and it is turned off again after a successful
    // registration.
    ui->Command1->setEnabled(false);
    loadLists();
}

CustomerRecord::~CustomerRecord() = default;

CustomerRecord::Wait CustomerRecord::startPageWait()
{
    return startWait({ui->Command5, ui->Command7, ui->Command2, ui->Command6});
}

void CustomerRecord::loadLists()
{
    ui::addEntries(ui->Combo3, {QStringLiteral("FTTH"), QStringLiteral("AF"), QStringLiteral("MTNL")});
    act<NetworkDirectory>([&](NetworkDirectory &network) {
        ui::addEntries(ui->Combo2, network.circles());
        ui::addEntries(ui->Combo7, network.ngnProviders());
    });
}

// ------------------------------------------------------------------------------- cascade

void CustomerRecord::chooseCircle()
{
    act<NetworkDirectory>([&](NetworkDirectory &network) {
        ui::clearList(ui->Combo1);
        ui::addEntries(ui->Combo1, network.ssas(ui->Combo2->currentText(), NetworkDirectory::Trim::Yes));
    });
}

void CustomerRecord::chooseSsa()
{
    act<CustomerStore>([&](CustomerStore &store) {
        // Engineers depend on both the circle and the SSA boxes as they stand now.
        const QStringList engineers = store.engineers(ui->Combo2->currentText(), ui->Combo1->currentText());
        ui::clearList(ui->Combo5);
        ui::addEntries(ui->Combo5, engineers);
    });
}

void CustomerRecord::chooseService()
{
    act<NetworkDirectory>([&](NetworkDirectory &network) {
        ui::clearList(ui->Combo4);
        ui::addEntries(ui->Combo4, network.oltSites(ui->Combo2->currentText(), ui->Combo1->currentText(),
                                                    ui->Combo3->currentText()));
    });
}

// Combo6 and m_proposal are cleared before the store is asked, so a site without a free VLAN keeps
// neither an inner VLAN nor a proposal from an earlier site.
bool CustomerRecord::proposeFreeVlan(CustomerStore &store)
{
    const QString site = ui->Combo4->currentText();
    const auto proposal = store.freeVlan(site);
    ui::clearList(ui->Combo6);
    m_proposal.reset();
    if (!proposal)
        return false;
    ui->Label14->setText(proposal->outerVlan);
    ui::setListText(ui->Combo6, proposal->innerVlan);
    // The site is recorded together with both VLANs, so formContents can tell whether the form
    // still shows exactly this proposal.
    m_proposal = Proposal{site, proposal->outerVlan, proposal->innerVlan};
    return true;
}

void CustomerRecord::chooseSite()
{
    act<CustomerStore>([&](CustomerStore &store) {
        proposeFreeVlan(store);
        const auto address = store.siteAddress(ui->Combo4->currentText());
        if (address)
            ui->Label17->setText(*address);
        // OPEN AP reaches the access point of the site chosen now, never one of an earlier site.
        m_lookup.strApIP = address.value_or(QString());
        // SUBMIT is enabled whether or not a free VLAN was found; the store then reports a missing
        // VLAN as NoSuchVlan.
        ui->Command1->setEnabled(true);
    });
}

void CustomerRecord::chooseEngineer()
{
    // Text6 takes the last ten characters of the chosen engineer entry, and the cluster is then
    // looked up from Text6, not from the full entry.
    ui->Text6->setText(lastChars(ui->Combo5->currentText(), 10));
    act<CustomerStore>([&](CustomerStore &store) { ui->Text7->setText(store.clusterOfEngineer(ui->Text6->text())); });
}

void CustomerRecord::chooseNgnProvider()
{
    NgnInputs in{ui->Combo7->currentText(), ui->Combo3->currentText(), ui->Combo4->currentText(), m_lookup.strLdapPhone,
                 std::nullopt};
    // If this step does not run, ngnRowText stays nullopt and the rule works without the
    // provider's row.
    skip<CustomerStore>([&](CustomerStore &store) { in.ngnRowText = store.ngnRowText(in.provider, ui->Combo2->currentText()); });
    const VoipTexts texts = ngnProviderRule(in, NgnAccounts::fromSettings(m_ctx.settings));
    // Text8 is overwritten only when the rule yields a SIP text; the account and Wi-Fi boxes are
    // always replaced.
    if (texts.sip)
        ui->Text8->setText(*texts.sip);
    ui->Text9->setText(texts.account);
    ui->Text10->setText(texts.wifi);
}

void CustomerRecord::lookUpMac()
{
    // Not in the middle of another page wait: the operator leaves the box again afterwards.
    const auto wait = startPageWait();
    if (!wait)
        return;
    // The typed MAC is rewritten and shown in the box before the lookup, so the operator sees the
    // form that is actually searched.
    QString mac = net::rewriteTypedMac(ui->Text5->text());
    ui->Text5->setText(mac);
    net::LookUpOnuMac(*m_macPages, m_ctx.messages, m_ctx.settings, ui->Label17->text(), mac);
    ui->Text5->setText(mac);
}

void CustomerRecord::clearIdentity()
{
    ui->Text1->clear();
    ui->Text4->clear();
    ui::setListText(ui->Combo2, QString());
    ui::setListText(ui->Combo1, QString());
}

// -------------------------------------------------------------------------------- SUBMIT

NewCustomer CustomerRecord::formContents() const
{
    NewCustomer c;
    c.userId = ui->Text1->text();
    c.name = ui->Text2->text();
    c.mobile = ui->Text3->text();
    c.address = ui->Text4->text();
    c.mac = ui->Text5->text();
    c.circle = ui->Combo2->currentText();
    c.ssa = ui->Combo1->currentText();
    c.service = ui->Combo3->currentText();
    c.site = ui->Combo4->currentText();
    c.outerVlan = ui->Label14->text();
    c.innerVlan = ui->Combo6->currentText();
    c.engineer = ui->Combo5->currentText();
    c.cluster = ui->Text7->text();
    c.sip = ui->Text8->text();
    c.account = ui->Text9->text();
    c.wifi = ui->Text10->text();
    c.lookup = m_lookup;
    // The site's own proposal may give way to its next free VLAN when another desk takes it
    // first; a VLAN the operator typed over is registered as typed, or not at all.
    c.nextFreeIfTaken = m_proposal && m_proposal->site == c.site && m_proposal->outerVlan == c.outerVlan
                        && m_proposal->innerVlan == c.innerVlan;
    return c;
}

void CustomerRecord::submit()
{
    using Outcome = RegistrationResult::Outcome;
    const NewCustomer c = formContents();
    RegistrationResult r;
    // When act reports that the step did not run, no outcome exists and the screen shows nothing.
    if (!act<CustomerStore>([&](CustomerStore &store) { r = store.registerCustomer(c, m_ctx.clock.now().date()); }))
        return;
    switch (r.outcome) {
    case Outcome::MissingData:
        m_ctx.messages.info(titles::Zaru, QStringLiteral("PLEASE INSERT ALL THE DATA"));
        break;
    case Outcome::MobileNotDigits:
        m_ctx.messages.info(titles::Zaru, kMobileDigitsOnly);
        break;
    case Outcome::ReservedId:
        m_ctx.messages.info(titles::Zaru, QStringLiteral("\"NA\" MARKS A FREE INNER VLAN AND CANNOT BE A USER ID"));
        break;
    case Outcome::DuplicateCustomer:
        // One message is shown for each duplicate row the store reports.
        for (int i = 0; i < r.duplicateRows; ++i)
            m_ctx.messages.info(titles::Zaru, QStringLiteral("RECORD ALREADY INSERTED IN CDATA"));
        break;
    case Outcome::IdHoldsVlan:
        ui::setListText(ui->Combo6, r.heldInnerVlan);
        m_ctx.messages.info(titles::QvtOltInnerVlan, QStringLiteral("ID ALREADY PRESENT INNER VLAN DB"));
        break;
    case Outcome::MacBound:
        // The holder of the MAC is written into Text4.
        ui->Text4->setText(r.holder);
        m_ctx.messages.info(titles::QvtOltInnerVlan, QStringLiteral("THIS MAC ALREADY BINDED WITH ") + r.holder);
        break;
    case Outcome::VlanTaken:
        // An empty holder means no customer is named for the VLAN, so the message says another
        // desk took it just now.
        explainUnboundVlan(c, r.holder.isEmpty()
                                  ? QStringLiteral("INNER VLAN %1 OF %2 WAS JUST TAKEN BY ANOTHER DESK.").arg(c.innerVlan, c.site)
                                  : QStringLiteral("INNER VLAN %1 OF %2 IS ALREADY GIVEN TO %3.").arg(c.innerVlan, c.site, r.holder));
        break;
    case Outcome::NoSuchVlan:
        explainUnboundVlan(c, c.innerVlan.isEmpty()
                                  ? QStringLiteral("NO FREE INNER VLAN OF %1 WAS PROPOSED.").arg(c.site)
                                  : QStringLiteral("%1 HAS NO INNER VLAN %2 ON OUTER VLAN %3.").arg(c.site, c.innerVlan, c.outerVlan));
        break;
    case Outcome::Registered:
        // The screen shows the VLANs stored, which differ from the proposal when another desk
        // took it meanwhile.
        ui->Label14->setText(r.outerVlan);
        ui::setListText(ui->Combo6, r.innerVlan);
        m_proposal.reset();
        m_ctx.messages.show(QString(), QStringLiteral("DATA SUBMITTED SUCCESSFULY"), Messages::Icon::None);
        // With a proposal of outer 100, inner 5, and a stored inner 6, the second message names
        // both VLANs. It is shown only when the stored pair differs from the pair submitted.
        if (r.outerVlan != c.outerVlan || r.innerVlan != c.innerVlan)
            m_ctx.messages.info(titles::QvtOltInnerVlan,
                                QStringLiteral("INNER VLAN %1 OF %2 WAS TAKEN BY ANOTHER DESK MEANWHILE. THE CUSTOMER WAS "
                                               "GIVEN INNER VLAN %3 ON OUTER VLAN %4.")
                                    .arg(c.innerVlan, c.site, r.innerVlan, r.outerVlan));
        // SUBMIT stays off until the next site choice, so a second press cannot register the same
        // form again.
        ui->Command1->setEnabled(false);
        break;
    }
}

// The customer was not stored because the inner VLAN could not be bound: say why, and propose
// the site's next free inner VLAN for the next press of SUBMIT.
void CustomerRecord::explainUnboundVlan(const NewCustomer &customer, const QString &why)
{
    bool proposed = false;
    // Without the database the explanation stands alone; the next site choice proposes again.
    const bool looked = skip<CustomerStore>([&](CustomerStore &store) { proposed = proposeFreeVlan(store); });
    QString next;
    if (looked)
        next = proposed ? QStringLiteral(" INNER VLAN %1 IS NOW PROPOSED: PRESS SUBMIT AGAIN.").arg(ui->Combo6->currentText())
                        : QStringLiteral(" %1 HAS NO FREE INNER VLAN LEFT.").arg(customer.site);
    m_ctx.messages.info(titles::QvtOltInnerVlan, why + QStringLiteral(" NOTHING WAS SAVED.") + next);
}

// ------------------------------------------------------------------------- network tools

std::optional<QString> CustomerRecord::submitLookup(const QString &address, const SettingKey &hostSetting,
                                                    const QString &field, int formLength, const QString &service)
{
    // An empty address stops before any wait starts, and the message names the setting key to fill
    // in.
    if (address.isEmpty()) {
        m_ctx.messages.show(titles::QvtCrm,
                            QStringLiteral("%1 ADDRESS IS NOT SET (SETTING %2).").arg(service, QString::fromLatin1(hostSetting.key)),
                            Messages::Icon::Warning);
        return std::nullopt;
    }
    // If another page wait is running, the lookup returns none without a message.
    const auto wait = startPageWait();
    if (!wait)
        return std::nullopt;
    // Load and submit failures are reported with the error's text; the wait below has its own
    // message naming the timeout setting.
    try {
        m_pages->loadAndWait(net::encodedUrl(address));
        m_pages->submitForm({{field, ui->Text1->text()}});
    } catch (const NetError &e) {
        m_ctx.messages.show(titles::QvtCrm, QStringLiteral("%1 PAGE COULD NOT BE OPENED: %2").arg(service, e.message()),
                            Messages::Icon::Warning);
        return std::nullopt;
    }
    try {
        // The lookup form itself has formLength characters; the answer replaces it.
        m_pages->waitWhile([formLength](const QString &text) { return text.size() == formLength; });
    } catch (const NetError &) {
        m_ctx.messages.show(titles::QvtCrm,
                            QStringLiteral("%1 DID NOT ANSWER WITHIN %2 SECONDS.")
                                .arg(service)
                                .arg(m_ctx.settings.number(keys::PageWaitSeconds)),
                            Messages::Icon::Warning);
        return std::nullopt;
    }
    return m_pages->bodyText();
}

void CustomerRecord::checkLdap()
{
    // The site list, Text4 and the LDAP mark are reset before the lookup, so a failed or empty
    // lookup leaves them reset rather than holding an earlier customer's values.
    ui::clearList(ui->Combo4);
    ui->Text4->setText(QStringLiteral("NA"));
    m_lookup.strLdapMark = QStringLiteral("0");

    const auto body = submitLookup(directoryPageAddress(m_ctx.settings.text(keys::LdapLookupHost)), keys::LdapLookupHost,
                                   QStringLiteral("UserName"), 227, QStringLiteral("THE DIRECTORY"));
    if (!body)
        return;
    const DirectoryAnswer answer = readDirectoryAnswer(*body);
    if (answer.userNotFound) {
        m_ctx.messages.info(titles::QvtCrm, QStringLiteral("USER NOT FOUND"));
        return;
    }
    // Only the parts the answer contains overwrite the form or m_lookup; the others keep their
    // earlier values.
    if (answer.userId)
        ui->Text1->setText(*answer.userId);
    if (answer.phone)
        m_lookup.strLdapPhone = *answer.phone;
    if (answer.value)
        m_lookup.numLdapValue = *answer.value;
    if (answer.status)
        m_lookup.strLdapStatus = *answer.status;
    if (answer.ssa)
        ui::setListText(ui->Combo1, *answer.ssa);
    if (answer.circle)
        ui::setListText(ui->Combo2, *answer.circle);
    // The service comes from the user id box as it stands after the answer, which may have just
    // replaced it.
    const QString service = serviceForUserId(ui->Text1->text());
    ui::setListText(ui->Combo3, service);

    // Sites and engineers are rebuilt for the circle and SSA the answer may have selected; each
    // list is refilled in its own step.
    skip<CustomerStore>([&](CustomerStore &store) {
        skipStep([&] {
            const QStringList sites = store.network().oltSites(ui->Combo2->currentText(), ui->Combo1->currentText(), service);
            ui::clearList(ui->Combo4);
            ui::addEntries(ui->Combo4, sites);
        });
        skipStep([&] {
            const QStringList engineers = store.engineers(ui->Combo2->currentText(), ui->Combo1->currentText());
            ui::clearList(ui->Combo5);
            ui::addEntries(ui->Combo5, engineers);
        });
    });
}

void CustomerRecord::checkMtnl()
{
    // The portal's answer stays in the view for the operator; the screen takes nothing from it
    // and goes on whether or not it came.
    submitLookup(portalPageAddress(m_ctx.settings.text(keys::RegistrationPortalHost)), keys::RegistrationPortalHost,
                 QStringLiteral("telno"), 82, QStringLiteral("THE REGISTRATION PORTAL"));

    // The portal's result is ignored, so these values are set even when the page failed.
    ui::setListText(ui->Combo2, QStringLiteral("DELHI"));
    ui::clearList(ui->Combo1);
    skip<NetworkDirectory>([&](NetworkDirectory &network) {
        ui::addEntries(ui->Combo1, network.ssas(ui->Combo2->currentText(), NetworkDirectory::Trim::Yes));
    });
    m_lookup.strLdapStatus = QStringLiteral("ACTIVE");
    // The phone is the user id with "11" in front, so a user id of 23456789 gives 1123456789.
    m_lookup.strLdapPhone = QStringLiteral("11") + ui->Text1->text();
}

void CustomerRecord::checkVlan()
{
    // Shows the VLAN check page for the site address in Label17 and the inner VLAN in Combo6,
    // without starting a page wait.
    skip([&] {
        m_pages->show(net::oltPageUrl(m_ctx.settings, net::OltPage::VlanCheck, ui->Label17->text(),
                                      {ui->Combo6->currentText()}));
    });
}

void CustomerRecord::openOlt()
{
    const auto wait = startPageWait();
    if (!wait)
        return;
    // The login is guarded by the page wait, so the other page tools stay off while it runs.
    net::LoginOltConsole(*m_pages, m_ctx.settings, ui->Label17->text());
}

void CustomerRecord::openOltConsole()
{
    act([&] { m_ctx.launcher.openUrl(net::oltConsoleUrl(ui->Label17->text())); });
}

void CustomerRecord::callCustomer()
{
    act([&] {
        // The phone comes from m_lookup, which is filled only by checkLdap or checkMtnl.
        m_ctx.launcher.openUrl(net::webPhoneUrl(m_ctx.settings, net::WebPhoneScreen::Customer, m_lookup.strLdapPhone));
    });
}

void CustomerRecord::openAccessPoint()
{
    // strApIP is empty until a site with a known address is chosen, so the tool is not started
    // without a target.
    if (m_lookup.strApIP.isEmpty()) {
        m_ctx.messages.info(titles::Qvt, QStringLiteral("AP NOT UPDATED IN CRM"));
        return;
    }
    act([&] {
        // The access point address, then the user and password settings, are passed as the
        // program's arguments, in that order.
        m_ctx.launcher.startProgram(m_ctx.settings.text(keys::RouterToolCommand),
                                    {m_lookup.strApIP, m_ctx.settings.text(keys::RouterToolUser),
                                     m_ctx.settings.text(keys::RouterToolPassword)});
    });
}

} // namespace qvt::customer
