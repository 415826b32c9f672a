/*
 * Runs the complaint desk window: the customer half finds a customer and fills the form, the
 * complaint half loads, submits, updates and closes complaints, and further buttons maintain the
 * customer row, its VoIP address and its access point. Each action reads the widgets, does its
 * database work inside act or skip with a ComplaintStore or NetworkDirectory, and writes the
 * results back. Between actions, state lives in the widgets plus m_siteIp, filled by the customer
 * search, and m_policyKey, filled when a policy page is asked. A one-second timer keeps the clock
 * field current until the window closes.
 */
#include "screens/complaints/ComplaintDesk.h"

#include "data/DateTexts.h"
#include "net/BrowserView.h"
#include "net/Notifications.h"
#include "net/UrlText.h"
#include "ports/Clock.h"
#include "ports/FormNames.h"
#include "ports/Launcher.h"
#include "ports/ScreenRegistry.h"
#include "ports/Settings.h"
#include "ports/Titles.h"
#include "screens/common/Notices.h"
#include "screens/common/NumberRules.h"
#include "ui/FormKeys.h"
#include "ui/SiteState.h"
#include "ui_ComplaintDesk.h"

#include <QCloseEvent>
#include <QPointer>
#include <QTimer>

namespace qvt {

namespace {

// The entries of the complaint type list, in this order; the chosen text is stored as the new
// complaint's type.
const QStringList kComplaintTypes = {
    QStringLiteral("SIGNAL WEAK"),        QStringLiteral("DDOS"),          QStringLiteral("SPEED ISSUE"),
    QStringLiteral("SITE  DOWN"),         QStringLiteral("NO INTERNET ACCESS"), QStringLiteral("ODU PROBLEM"),
    QStringLiteral("BILLING ISSUE"),      QStringLiteral("DEVICE NOT CONNECTED"), QStringLiteral("PHONE NOT WORKING"),
};
// The category list; choosing WIRE DOWN also marks the customer's outage record when updating, and
// the chosen category goes with each update and close.
const QStringList kCategories = {QStringLiteral("SITE DOWN"), QStringLiteral("WIRE DOWN"), QStringLiteral("BILLING ISSUE"),
                                 QStringLiteral("VOIP ISSUE"), QStringLiteral("OTHER")};

using ui::Reply;

// Blank number text asks for a number; otherwise the trimmed number is named, so " 12 " gives
// "COMPLAIN NUMBER 12 DOES NOT EXIST".
QString noSuchComplaint(const QString &numberText)
{
    if (numberText.trimmed().isEmpty())
        return QStringLiteral("PLEASE ENTER THE COMPLAIN NUMBER");
    return QStringLiteral("COMPLAIN NUMBER ") + numberText.trimmed() + QStringLiteral(" DOES NOT EXIST");
}

QString alreadyClosed(const QString &numberText)
{
    return QStringLiteral("COMPLAIN NUMBER ") + numberText.trimmed() + QStringLiteral(" IS ALREADY CLOSED");
}

QString noSuchCustomer(const QString &customerId)
{
    // A blank id means no customer was searched, for example when customer maintenance runs on an
    // empty form.
    if (customerId.trimmed().isEmpty())
        return QStringLiteral("PLEASE SEARCH THE CUSTOMER FIRST");
    return QStringLiteral("CUSTOMER ID ") + customerId.trimmed() + QStringLiteral(" DOES NOT EXIST");
}

// The blocks appended to a complaint's description by an update and by the close.
QString updateBlock(const QDateTime &time, const QString &user, const QString &remark)
{
    // Both blocks begin with "@" and the event time, so each update or close appended to the
    // description starts a new "@"-marked entry naming the desk's user.
    return QStringLiteral("@") + data::formatEventTime(time) + QStringLiteral(" Update by: ") + user + QStringLiteral("@Update: ") + remark;
}
QString closeBlock(const QDateTime &time, const QString &user)
{
    return QStringLiteral("@") + data::formatEventTime(time) + QStringLiteral(" Closed by: ") + user;
}

// Whole hours from the complaint's logging to now; a complaint without a readable issue
// date cannot be given any.
int pendingSince(const ComplaintStore::Complaint &complaint, const QDateTime &now)
{
    // The throw happens while the arguments of appendUpdate or close are evaluated, before either
    // is called, so nothing is written with a guessed pending time.
    if (!complaint.issued.isValid())
        throw DbError(QStringLiteral("The issue date of complain number %1 cannot be read.").arg(complaint.number));
    return data::pendingHours(complaint.issued, now);
}

} // namespace

ComplaintDesk::ComplaintDesk(AppContext &context, QWidget *parent)
    : Screen(context, parent), ui(std::make_unique<Ui::ComplaintDesk>()), m_clock(new QTimer(this))
{
    // setupUi must run first: every line below reaches widgets it creates.
    ui->setupUi(this);
    m_clock->setObjectName(QStringLiteral("Timer1"));
    // 1000 ms, so tickClock rewrites the clock field once a second.
    m_clock->setInterval(1000);
    ui->WebBrowser1->setAttribute(Qt::WA_StyledBackground); // the pane shows its frame before the first page
    // The browser view is made over the WebBrowser1 pane; the policy pages load into it.
    m_view = m_ctx.browsers.create(ui->WebBrowser1);

    for (QComboBox *combo : {ui->Combo1, ui->Combo2, ui->Combo3, ui->Combo4, ui->Combo5, ui->Combo6, ui->Combo7})
        ui::prepareList(combo);
    // Enter moves focus on from the customer id and complaint number fields; leaving the number
    // field loads that complaint, so Enter after a number loads it.
    ui::enterMovesFocus({ui->Text1, ui->Text6});
    ui::onFocusLost(ui->Text6, [this] { loadComplaint(); });
    ui::onDoubleClick(ui->Text10, [this] { stampRemark(); });

    connect(ui->Command8, &QPushButton::clicked, this, &ComplaintDesk::searchCustomer);
    connect(ui->Combo4, &QComboBox::activated, this, &ComplaintDesk::circleChosen);
    connect(ui->Combo5, &QComboBox::activated, this, &ComplaintDesk::ssaChosen);
    connect(ui->Combo7, &QComboBox::activated, this, &ComplaintDesk::engineerChosen);
    connect(ui->Combo3, &QComboBox::activated, this, &ComplaintDesk::complaintEngineerChosen);
    connect(ui->Command1, &QPushButton::clicked, this, &ComplaintDesk::submitComplaint);
    connect(ui->Command2, &QPushButton::clicked, this, &ComplaintDesk::updateComplaint);
    connect(ui->Command3, &QPushButton::clicked, this, &ComplaintDesk::closeComplaint);
    connect(ui->Command5, &QPushButton::clicked, this, &ComplaintDesk::updateCustomer);
    connect(ui->Command10, &QPushButton::clicked, this, &ComplaintDesk::updateVoipAddress);
    connect(ui->Command4, &QPushButton::clicked, this, &ComplaintDesk::openAccessPoint);
    connect(ui->Label26, &ui::ClickableLabel::clicked, this, &ComplaintDesk::showPolicyPage);
    connect(ui->Label29, &ui::ClickableLabel::clicked, this, &ComplaintDesk::storeAccessPoint);
    connect(ui->Command6, &QPushButton::clicked, this, &ComplaintDesk::clearFields);
    connect(ui->Command7, &QPushButton::clicked, this, &ComplaintDesk::showOpenComplaints);
    connect(m_clock, &QTimer::timeout, this, &ComplaintDesk::tickClock);

    // Screen load.
    ui->Label13->setText(QStringLiteral("YOU ARE LOGIN AS ") + m_ctx.session.UserName);
    // Close stays off until a complaint is loaded or a customer's open complaint is shown.
    ui->Command3->setEnabled(false);
    ui->MSHFlexGrid1->setColumnWidthTwips(0, 1000);
    ui->MSHFlexGrid1->setColumnWidthTwips(1, 2500);
    ui::addEntries(ui->Combo6, {QStringLiteral("YES"), QStringLiteral("NO")});
    // The clock field shows the desk format at once; each tick afterwards writes the event-time
    // format instead.
    ui->Text11->setText(data::formatDeskClock(m_ctx.clock.now()));
    ui::addEntries(ui->Combo1, kComplaintTypes);
    ui::addEntries(ui->Combo2, kCategories);
    act<NetworkDirectory>([&](NetworkDirectory &network) {
        ui::addEntries(ui->Combo4, network.circles(NetworkDirectory::Trim::Yes));
    });
    // Started last, after the clock field has its first text.
    m_clock->start();
}

ComplaintDesk::~ComplaintDesk() = default;

void ComplaintDesk::closeEvent(QCloseEvent *event)
{
    // Stopping the timer keeps any further tick from writing to the closing window.
    m_clock->stop();
    QWidget::closeEvent(event);
}

// ------------------------------------------------------------------------------ customer half

void ComplaintDesk::searchCustomer()
{
    // The key is lowercased for the lookup; the not-found message quotes the text as typed.
    const QString key = ui->Text1->text().toLower();
    if (key.trimmed().isEmpty()) {
        m_ctx.messages.info(titles::QvtCrm, QStringLiteral("PLEASE ENTER A CUSTOMER ID, PHONE, BA OR MOBILE NUMBER"));
        return;
    }
    act<ComplaintStore>([&](ComplaintStore &store, Reply &reply) {
        const auto customer = store.findCustomer(key);
        if (!customer) {
            reply.info(titles::QvtCrm, QStringLiteral("NO CUSTOMER FOUND FOR ") + ui->Text1->text());
            return;
        }
        // The engineer list and the site IP are reset first, so a customer without a site row
        // cannot open the previous customer's access point.
        ui::clearList(ui->Combo7);
        m_siteIp.clear();
        // showCustomer writes the stored id back into Text1, so customerId read below is the
        // stored id, not the key typed.
        showCustomer(*customer);
        const QString customerId = ui->Text1->text();
        proposeEngineers(store.network().engineersOfCluster(ui->Combo4->currentText(), ui->Combo5->currentText()));
        // The site is looked up by the access point just shown; no site row leaves m_siteIp empty
        // and shows an empty live state.
        showSite(store.site(ui->Text18->text()));
        if (const auto open = store.openComplaintOf(customerId)) {
            showComplaint(*open, ComplaintShown::OpenOfCustomer);
            // The open complaint shown can be updated and closed from here.
            enableComplaintButtons(open->status);
        }
        // The history grid is bound whether or not an open complaint was found.
        ui->MSHFlexGrid1->bind(store.db(), ComplaintStore::complaintHistory(customerId));
        // The ONU MAC field is only written when a MAC is found; otherwise it keeps its previous
        // text.
        if (const auto mac = store.onuMac(customerId))
            ui->Text21->setText(*mac);
    });
}

// Every value is trimmed except the service label, whose text later picks between the router tool
// and the browser in openAccessPoint.
void ComplaintDesk::showCustomer(const ComplaintStore::Customer &c)
{
    ui->Text2->setText(c.name.trimmed());
    ui::setListText(ui->Combo5, c.cluster.trimmed());
    ui->Text4->setText(c.mobile.trimmed());
    ui->Text8->setText(c.address.trimmed());
    ui::setListText(ui->Combo4, c.circle.trimmed());
    ui->Label22->setText(c.service);
    ui->Text3->setText(c.ba.trimmed());
    ui->Label27->setText(c.policy.trimmed());
    ui->Text16->setText(c.cba.trimmed());
    ui->Text17->setText(c.email.trimmed());
    ui::setListText(ui->Combo6, c.paid.trimmed());
    // Replaces the typed search key with the stored id, which later actions read as the customer
    // id.
    ui->Text1->setText(c.id.trimmed());
    ui->Text18->setText(c.ap.trimmed());
    ui->Text19->setText(c.port.trimmed());
    ui->Text20->setText(c.otc.trimmed());
}

void ComplaintDesk::proposeEngineers(const std::vector<NetworkDirectory::Engineer> &engineers)
{
    // Each engineer overwrites the proposed name and mobile, so the last one in table order stays
    // in the fields; with no engineers the fields keep their text. The list gets the names
    // untrimmed.
    QStringList names;
    for (const auto &engineer : engineers) {
        ui->Text12->setText(engineer.name.trimmed());
        ui->Text13->setText(engineer.mobile.trimmed());
        names << engineer.name;
    }
    ui::addEntries(ui->Combo7, names);
}

void ComplaintDesk::showSite(const std::optional<ComplaintStore::Site> &site)
{
    // m_siteIp is only set here, never cleared; searchCustomer clears it before calling.
    if (site)
        m_siteIp = site->ip.trimmed();
    ui::showSiteState(ui->Text18, site ? site->live : QString());
}

void ComplaintDesk::showComplaint(const ComplaintStore::Complaint &c, ComplaintShown how)
{
    // Loaded comes from the complaint number field: values trimmed, the typed number kept, circle
    // and SSA set. The other two show values as stored and write the stored number into the number
    // field.
    const bool loaded = how == ComplaintShown::Loaded;
    const auto text = [loaded](const QString &value) { return loaded ? value.trimmed() : value; };
    if (!loaded)
        ui->Text6->setText(c.number); // a loaded complaint keeps its number as typed
    ui->Text7->setText(text(c.name));
    ui->Text9->setText(text(c.mobile));
    ui->Label7->setText(c.description.trimmed());
    ui::setListText(ui->Combo3, text(c.fe));
    ui->Text5->setText(text(c.feMobile));
    ui->Text8->setText(text(c.address));
    ui->Text14->setText(text(c.issueText));
    // Returning here leaves the user id, status label, circle and SSA as they were, so only the
    // complaint fields change when a submission is blocked.
    if (how == ComplaintShown::StoppingSubmission) {
        ui::setListText(ui->Combo2, c.status); // its status stands where the category goes
        return;
    }
    ui::setListText(ui->Combo2, text(c.cat));
    ui->Text15->setText(text(c.userId));
    ui->Label34->setText(c.status);
    if (loaded) {
        ui::setListText(ui->Combo4, c.circle);
        ui::setListText(ui->Combo5, c.ssa);
    }
}

void ComplaintDesk::circleChosen()
{
    act<NetworkDirectory>([&](NetworkDirectory &network) {
        // The SSA list is replaced, not added to, each time a circle is chosen.
        const QStringList ssas = network.ssas(ui->Combo4->currentText(), NetworkDirectory::Trim::Yes);
        ui::clearList(ui->Combo5);
        ui::addEntries(ui->Combo5, ssas);
    });
}

void ComplaintDesk::ssaChosen()
{
    ui->Text12->clear();
    ui->Text13->clear();
    act<ComplaintStore>([&](ComplaintStore &store) {
        // No office row leaves both fields empty, since they were cleared before the lookup.
        if (const auto office = store.office(ui->Combo5->currentText())) {
            ui->Text12->setText(office->manager);
            ui->Text13->setText(office->phone);
        }
    });
}

void ComplaintDesk::engineerChosen()
{
    act<NetworkDirectory>([&](NetworkDirectory &network) {
        const QString name = ui->Combo7->currentText();
        // Without a stored mobile, the proposed engineer's name and mobile stay as they were.
        if (const auto mobile = network.engineerMobile(ui->Combo4->currentText(), ui->Combo5->currentText(), name)) {
            ui->Text12->setText(name);
            ui->Text13->setText(mobile->trimmed());
        }
    });
}

// ----------------------------------------------------------------------------- complaint half

void ComplaintDesk::loadComplaint()
{
    // The complaint's engineer list is rebuilt on every load.
    ui::clearList(ui->Combo3);
    // Close is switched on before the load; only when act's result is true does
    // enableComplaintButtons set it again from the status shown.
    ui->Command3->setEnabled(true);
    const bool done = act<ComplaintStore>([&](ComplaintStore &store) {
        // An unknown number leaves the form as it was, and the history and engineer list then
        // follow whatever user id, circle and SSA are already shown.
        if (const auto c = store.complaint(ui->Text6->text()))
            showComplaint(*c, ComplaintShown::Loaded);
        ui->MSHFlexGrid1->bind(store.db(), ComplaintStore::complaintHistory(ui->Text15->text()));
        QStringList names;
        for (const auto &engineer : store.network().engineersOfCluster(ui->Combo4->currentText(), ui->Combo5->currentText()))
            names << engineer.name;
        ui::addEntries(ui->Combo3, names);
    });
    if (done)
        enableComplaintButtons(ui->Label34->text());
}

void ComplaintDesk::enableComplaintButtons(const QString &status)
{
    // A closed complaint is not closed again from the desk; an update reopens it.
    ui->Command2->setEnabled(true);
    ui->Command3->setEnabled(!ComplaintStore::isClosed(status));
}

void ComplaintDesk::showStoredComplaint(ComplaintStore &store, const QString &numberText)
{
    // Rereads the complaint after a write so the description and status show what the store now
    // holds; an unknown number changes nothing.
    if (const auto stored = store.complaint(numberText)) {
        ui->Label7->setText(stored->description.trimmed());
        ui->Label34->setText(stored->status);
    }
}

void ComplaintDesk::complaintEngineerChosen()
{
    act<NetworkDirectory>([&](NetworkDirectory &network) {
        if (const auto mobile = network.engineerMobile(ui->Combo4->currentText(), ui->Combo5->currentText(),
                                                       ui->Combo3->currentText()))
            ui->Text5->setText(mobile->trimmed());
    });
}

void ComplaintDesk::submitComplaint()
{
    act<ComplaintStore>([&](ComplaintStore &store, Reply &reply) {
        // The customer's open complaint, if any, is shown and stops the submission.
        if (const auto open = store.openComplaintOf(ui->Text1->text())) {
            showComplaint(*open, ComplaintShown::StoppingSubmission);
            reply.info(titles::Zaru, QStringLiteral(" HAS ALREADY AN OPEN COMPLAIN"));
            return;
        }
        // Any empty field among id, name, mobile, type, proposed engineer and mobile, circle and
        // SSA stops the submission; a field holding only blanks passes this check.
        const QStringList required = {ui->Text1->text(),  ui->Text2->text(),  ui->Text4->text(),
                                      ui->Combo1->currentText(), ui->Text12->text(), ui->Text13->text(),
                                      ui->Combo4->currentText(), ui->Combo5->currentText()};
        if (required.contains(QString())) {
            reply.info(titles::Zaru, QStringLiteral("PLEASE FILL ALL THE DATA"));
            return;
        }
        // Only the customer mobile is trimmed and checked for digits; the other values go in as
        // typed.
        const QString mobile = ui->Text4->text().trimmed();
        if (!isDigitsOnly(mobile)) {
            reply.info(titles::Zaru, kMobileDigitsOnly);
            return;
        }
        ComplaintStore::NewComplaint c;
        c.name = ui->Text2->text();
        c.mobile = mobile;
        // The issue time set here is what pendingSince later counts hours from.
        c.issued = data::eventTime(m_ctx.clock.now());
        c.type = ui->Combo1->currentText();
        c.ssa = ui->Combo5->currentText();
        c.fe = ui->Text12->text();
        c.feMobile = ui->Text13->text();
        c.address = ui->Text8->text();
        c.userId = ui->Text1->text();
        c.circle = ui->Combo4->currentText();
        c.ap = ui->Text18->text();
        c.loggedBy = m_ctx.session.UserName;
        c.service = ui->Label22->text();
        c.otc = ui->Text20->text();
        // submit returns the new complaint's number, shown both in Label16 and in the message.
        const QString number = QString::number(store.submit(c));
        ui->Label16->setText(number);
        reply.info(titles::Zaru, QStringLiteral("Complain Submitted Successfully with Complain No") + number);
    });
}

void ComplaintDesk::updateComplaint()
{
    const QString numberText = ui->Text6->text();
    const QString user = m_ctx.session.UserName;
    act<ComplaintStore>([&](ComplaintStore &store, Reply &reply) {
        if (ui->Text10->text().isEmpty()) {
            reply.info(titles::Qvt, QStringLiteral("PLEASE FILL UPDATE"));
        } else if (const auto c = store.complaint(numberText)) {
            const QDateTime now = data::eventTime(m_ctx.clock.now());
            const QString block = updateBlock(now, user, ui->Text10->text());
            // appendUpdate takes the number as a number, while the lookups use the text.
            const qint64 number = *ComplaintStore::complaintNumber(numberText);
            // A changed-row count of zero is reported as a missing complaint; the chosen category
            // goes with the update.
            if (store.appendUpdate(number, block, pendingSince(*c, now), ui->Combo2->currentText()) > 0) {
                showStoredComplaint(store, numberText);
                enableComplaintButtons(ui->Label34->text()); // a closed complaint is open again
                // The remark is in the history now; a second UPDATE must not add it again.
                ui->Text10->clear();
                reply.info(titles::QvtCrm, QStringLiteral("COMPLAINT UPDATED"));
            } else {
                reply.info(titles::QvtCrm, noSuchComplaint(numberText));
            }
        } else {
            reply.info(titles::QvtCrm, noSuchComplaint(numberText));
        }
        // A wire-down category marks the customer's outage record, whatever became of the update.
        if (ui->Combo2->currentText() == QLatin1String("WIRE DOWN"))
            store.markOffline(ui->Text15->text(), ui->Combo2->currentText());
    });
}

void ComplaintDesk::closeComplaint()
{
    const QString numberText = ui->Text6->text();
    const QString user = m_ctx.session.UserName;
    // Set only after a close that changed a row, so the notice and the success message follow only
    // a real close.
    bool closed = false;
    act<ComplaintStore>([&](ComplaintStore &store, Reply &reply) {
        const QDateTime now = data::eventTime(m_ctx.clock.now());
        const auto c = store.complaint(numberText);
        if (!c) {
            reply.info(titles::Qvt, noSuchComplaint(numberText));
            return;
        }
        // Checked after the lookup, so an unknown number is reported before a missing login.
        if (user.isEmpty()) {
            reply.info(titles::Qvt, QStringLiteral("YOU ARE NOT LOGIN PLEASE CLOSE WINDO AND LOGIN AGAIN"));
            return;
        }
        const QString block = closeBlock(now, user);
        const qint64 number = *ComplaintStore::complaintNumber(numberText);
        // The statement itself leaves a closed complaint alone: closed twice, by this desk or
        // by two desks at once, it keeps its first close date and the credit of who closed it.
        if (store.close(number, block, now, pendingSince(*c, now), user, ui->Combo2->currentText()) == 0) {
            // Shows the stored close block and status, so the operator sees who closed it first.
            showStoredComplaint(store, numberText);
            enableComplaintButtons(ui->Label34->text());
            reply.info(titles::Qvt, alreadyClosed(numberText));
            return;
        }
        showStoredComplaint(store, numberText);
        closed = true;
    });
    if (!closed)
        return;
    // The customer is told through the complaint-closed hook; the request is not waited for and
    // a hook that cannot be reached leaves the complaint closed. A complaint without a mobile
    // tells nobody.
    if (const auto notice = complaintClosedNotice(ui->Text9->text(), numberText))
        skip([&] { net::Notifications(m_ctx.settings, m_ctx.http, m_ctx.mailer).send(*notice); });
    m_ctx.messages.info(titles::Qvt, QStringLiteral("CLOSED SUCCESSFULLY"));
    // Both buttons turn off after a close; loading the complaint again turns update back on.
    ui->Command2->setEnabled(false);
    ui->Command3->setEnabled(false);
    ui->Text3->setFocus();
}

// ----------------------------------------------------------------------- customer maintenance

void ComplaintDesk::updateCustomer()
{
    // The mobile is checked before any database work, and the trimmed value is what is stored.
    const QString mobile = ui->Text4->text().trimmed();
    if (!isDigitsOnly(mobile)) {
        m_ctx.messages.info(titles::Zaru, kMobileDigitsOnly);
        return;
    }
    act<ComplaintStore>([&](ComplaintStore &store, Reply &reply) {
        // The values go in this order: id, access point, name, mobile, address, CBA, email and
        // paid; zero changed rows is reported as an unknown or unsearched customer.
        const int changed = store.updateCustomer({ui->Text1->text(), ui->Text18->text(), ui->Text2->text(), mobile,
                                                               ui->Text8->text(), ui->Text16->text(), ui->Text17->text(),
                                                               ui->Combo6->currentText()});
        reply.info(titles::Zaru, changed > 0 ? QStringLiteral("DATA UPDATED") : noSuchCustomer(ui->Text1->text()));
    });
}

void ComplaintDesk::updateVoipAddress()
{
    const QString address = ui->Text20->text();
    const QString customerId = ui->Text1->text().trimmed();
    act<ComplaintStore>([&](ComplaintStore &store, Reply &reply) {
        // Three outcomes: the address is free and gets assigned; it is held, and the holder is
        // named; or the assign changed nothing and nobody holds it, which is reported as no such
        // customer.
        auto holder = store.voipAddressHolder(address);
        if (!holder) {
            if (store.assignVoipAddress(customerId, address) > 0) {
                reply.info(titles::Zaru, QStringLiteral("DATA UPDATED"));
                return;
            }
            // Taken by another desk in the meantime, or no such customer.
            holder = store.voipAddressHolder(address);
            if (!holder) {
                reply.info(titles::Zaru, noSuchCustomer(customerId));
                return;
            }
        }
        reply.info(titles::QvtCrm, QStringLiteral("IP ALREADY IN USE FOR USER ") + *holder);
    });
}

void ComplaintDesk::openAccessPoint()
{
    // m_siteIp is only filled by a customer search that found a site row, so a desk with no such
    // search stops here.
    if (m_siteIp.isEmpty()) {
        m_ctx.messages.info(titles::Qvt, QStringLiteral("AP NOT UPDATED IN CRM"));
        return;
    }
    // Anything but FTTH goes to the router tool program, given the site IP, the user and the
    // password from the settings, in that order.
    if (ui->Label22->text().trimmed() != QLatin1String("FTTH")) {
        act([&] {
            const Settings &s = m_ctx.settings;
            m_ctx.launcher.startProgram(s.text(keys::RouterToolCommand),
                                        {m_siteIp, s.text(keys::RouterToolUser), s.text(keys::RouterToolPassword)});
        });
        return;
    }
    // StrictMode refuses malformed text instead of repairing it, and an address that leaves no
    // host is refused as well.
    const QUrl url(QStringLiteral("https://") + m_siteIp, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        m_ctx.messages.error(QStringLiteral("The access point's address \"%1\" is not a valid address.").arg(m_siteIp));
        return;
    }
    m_ctx.launcher.openUrl(url);
}

QUrl ComplaintDesk::policyPageUrl(const QString &host, const QString &page, const QString &customerId, const QString &nasIp)
{
    // Both query values go through queryValue before joining, and the whole text is encoded once;
    // host h, page ap.php, id 7 and NAS n give the base of h followed by /ap.php?bb=7&ip=n.
    return net::encodedUrl(net::baseAddress(host, QStringLiteral("http")) + u'/' + page + QStringLiteral("?bb=")
                           + net::queryValue(customerId) + QStringLiteral("&ip=") + net::queryValue(nasIp));
}

bool ComplaintDesk::loadPolicyPage(const QString &page)
{
    // The wait guard lives until this call returns; without one a page is still loading, and
    // nothing is asked.
    const auto wait = startWait();
    if (!wait)
        return false; // the pane is still waiting for the last page
    // When the customer has no row, the pages are asked with the last customer's values.
    skip<ComplaintStore>([&](ComplaintStore &store) {
        if (const auto key = store.policyKey(ui->Text1->text()))
            m_policyKey = *key;
    });
    // The PolicyHost setting wins; when it is blank, the database's host is used.
    QString host = m_ctx.settings.text(keys::PolicyHost).trimmed();
    if (host.isEmpty())
        host = m_ctx.database.config().host;
    if (host.isEmpty()) {
        m_ctx.messages.error(QStringLiteral("The host of the policy pages is not known: set %1 in the settings file.")
                                 .arg(QLatin1String(keys::PolicyHost.key)));
        return false;
    }
    const QUrl url = policyPageUrl(host, page, m_policyKey.id, m_policyKey.nasIp);
    // The result tells the caller whether the page finished loading.
    return act([&] { m_view->loadAndWait(url); });
}

void ComplaintDesk::showPolicyPage() { loadPolicyPage(QStringLiteral("policy.php")); }

void ComplaintDesk::storeAccessPoint()
{
    // A page that did not load must not be read: the pane may still show an older page.
    if (!loadPolicyPage(QStringLiteral("ap.php")))
        return;
    QString ap;
    // The body text of ap.php, trimmed, is taken as the access point.
    if (!act([&] { ap = m_view->bodyText().trimmed(); }))
        return;
    ui->Text18->setText(ap);
    // An empty body is shown as OFFLINE with no title and no icon, nothing is stored, and the
    // access point field is left empty.
    if (ap.isEmpty()) {
        m_ctx.messages.show(QString(), QStringLiteral("OFFLINE"), Messages::Icon::None);
        return;
    }
    act<ComplaintStore>([&](ComplaintStore &store, Reply &reply) {
        // Stored against the id the page was asked with, which is the last customer's when the
        // current one had no policy row.
        const bool stored = store.setAccessPoint(m_policyKey.id, ap) > 0;
        reply.info(titles::KestrelKova, stored ? QStringLiteral("AP UPDATED") : noSuchCustomer(m_policyKey.id));
    });
}

// ------------------------------------------------------------------------------------- desk

void ComplaintDesk::tickClock() { ui->Text11->setText(data::formatEventTime(m_ctx.clock.now())); }

void ComplaintDesk::stampRemark()
{
    // The stamp uses the stored date-time format, not the clock field's, and goes after whatever
    // is already typed.
    ui->Text10->setText(ui->Text10->text() + data::formatStoredDateTime(m_ctx.clock.now()));
    // The double-click goes on to select a word; the remark goes on after the stamp instead.
    QPointer<QLineEdit> remark = ui->Text10;
    // A zero delay runs after the double-click's own word selection; the QPointer skips the call
    // when the field is gone by then.
    QTimer::singleShot(0, this, [remark] {
        if (remark) {
            remark->deselect();
            remark->end(false);
        }
    });
}

void ComplaintDesk::clearFields()
{
    // Clears the customer and complaint fields and lists; the engineer list, port, ONU MAC,
    // submitted number, status label, m_siteIp and the buttons' states are left as they were.
    for (QLineEdit *box : {ui->Text1, ui->Text2})
        box->clear();
    ui::setListText(ui->Combo5, QString());
    for (QLineEdit *box : {ui->Text4, ui->Text12, ui->Text13})
        box->clear();
    ui::setListText(ui->Combo1, QString());
    ui->Text6->clear();
    ui->Text7->clear();
    ui::setListText(ui->Combo2, QString());
    ui->Text9->clear();
    ui->Text10->clear();
    ui::setListText(ui->Combo3, QString());
    for (QLineEdit *box : {ui->Text5, ui->Text8})
        box->clear();
    ui->Label7->clear();
    for (QLineEdit *box : {ui->Text14, ui->Text16, ui->Text17})
        box->clear();
    ui->Label22->clear();
    ui->Text3->clear();
    ui->Label27->clear();
    ui::setListText(ui->Combo6, QString());
    ui->Text18->clear();
    ui::setListText(ui->Combo4, QString());
    ui->Text20->clear();
    ui->Text15->clear();
}

void ComplaintDesk::showOpenComplaints()
{
    // This desk is closed by its form name before the board is opened.
    m_ctx.screens.close(forms::ComplaintDesk);
    m_ctx.screens.open(forms::OpenComplaintBoard);
}

} // namespace qvt
