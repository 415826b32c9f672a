// The ONU configuration screen (Form9): search, provider choice, CLEAR, the clickable
// captions, every OLT page it asks for (addresses with hostile values), the record updates and
// their refusals, DIAL; driven by control name on SQLite with the fakes.
#include "OnuFixture.h"
#include "TestContext.h"
#include "WindowDriver.h"

#include "ports/Settings.h"
#include "screens/onu/OnuConfiguration.h"
#include "ui/ClickableLabel.h"

#include <QUrlQuery>
#include <QtTest>

using namespace qvt;
using qvt::test::OnuFixture;
using qvt::test::TestContext;

namespace {

// Every page address expected below is this base followed by a path; the fixture stores the base
// as the OLT base address setting.
const QString kBase = QStringLiteral("http://olt.noc.example");

struct Onu : test::ScreenFixture<onu::OnuConfiguration, OnuFixture> {
    // The lambda fills the settings the screen reads: the OLT base for its pages, plus the SIP
    // server and extension that the DIAL address carries as wp_serveraddress and wp_username.
    Onu()
        : ScreenFixture([](TestContext &t) {
              t.settings.set(keys::OltServerBaseAddress, kBase);
              t.settings.set(keys::SipServerAddress, QStringLiteral("sip.noc.example"));
              t.settings.set(keys::WebPhoneExtensionOnu, QStringLiteral("205"));
          })
    {
    }

    // Types an id or telephone into Text1 and presses SEARCH; most tests call it first so that the
    // screen holds a customer.
    void search(const QString &key) const
    {
        type("Text1", key);
        click("Command1");
    }
    // Emits the caption's clicked signal directly, so a caption is driven the same way whether or
    // not the window is shown.
    void clickCaption(const QString &name) const { get<ui::ClickableLabel>(name)->clicked(); }
    // The fake browser view behind WebBrowser1; its shown, loaded and submitted lists record each
    // page in order, and onWait and failLoads steer how it loads.
    test::FakeBrowserView &pane() const { return *t.browsers.view(QStringLiteral("WebBrowser1")); }
    // The last address shown in the pane, as sent.
    QString lastShown() const { return pane().shown.isEmpty() ? QString() : pane().shown.last().toString(QUrl::FullyEncoded); }
    // The column name is pasted into the SQL text, so a name containing a blank must come
    // bracketed, as "[cpe type]"; only the id is bound.
    QString stored(const QString &column, const QString &id) const
    {
        return db->scalar(QStringLiteral("select %1 from cdata where id=?").arg(column), {id});
    }
};

// Builds a title and text pair in the order that lastMessage is compared with.
QPair<QString, QString> msg(const QString &title, const QString &text) { return qMakePair(title, text); }

// The broadband password box holds this value when no customer supplies one: at opening, and after
// a search that finds nobody.
const QString kDefaultPassword = QStringLiteral("Bb4u#qvt");

} // namespace

class TestOnuConfiguration : public QObject {
    Q_OBJECT
private slots:
    void init() { test::failOnUnexpectedWarnings(); }

    // Before any search, every caption and default is in place, Combo1 is empty, no message has
    // appeared and the browser pane exists.
    void opensWithItsCaptionsAndRunsNothing()
    {
        Onu d;
        QCOMPARE(d.w->objectName(), QStringLiteral("Form9"));
        QCOMPARE(d.w->windowTitle(), QStringLiteral("ONU CONFIGURATION"));
        const QString m = d.mismatches({
            {"Command1", "SEARCH"}, {"Command2", "CHECK ONU"}, {"Command15", "CLEAR"}, {"Command11", "CLEAR OFFLINE USER"},
            {"Command12", "REBOOT ONU"}, {"Command13", "RESET ONU"}, {"Label8", "CIRCLE"}, {"Label9", "SSA"},
            {"Label2", "OLT NAME"}, {"Label3", "OLT IP"}, {"Label6", "STATUS"}, {"Label1", "OLT + IP + status"},
            {"Label4", "ONU MAC + INNER VLAN"}, {"Label7", "VLAN"}, {"Text2", kDefaultPassword}, {"Text3", "0833"},
            {"Command14", "UPDATE"}, {"Command3", "CHECK"}, {"Command4", "CONFIGURE"}, {"Label10", "NGN PROVIDER"},
            {"Label11", "VOIP VLAN"}, {"Label12", "SIP DOMAIN"}, {"Label13", "SIP USER"}, {"Label14", "SIP PASSWORD"},
            {"Command5", "UPDATE"}, {"Command6", "CHECK"}, {"Command7", "CONFIGURE"}, {"Command16", "DIAL"},
            {"Label15", "WIFI NAME"}, {"Label16", "WIFI PASSWORD"}, {"Command8", "UPDATE"}, {"Command9", "CHECK"},
            {"Command10", "CONFIGURE"}, {"Text1", ""}, {"Label5", ""}});
        QVERIFY2(m.isEmpty(), qPrintable(m));
        QVERIFY(d.entries("Combo1").isEmpty());
        QVERIFY(d.t.messages.shown().isEmpty());
        QVERIFY(d.w->findChild<QWidget *>(QStringLiteral("WebBrowser1")));
    }

    void tabGoesInReadingOrder()
    {
        Onu d;
        // Focus moves only in an active window, so the form is shown and the test waits for it to
        // become active before tabbing.
        d.w->show();
        QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
        d.box("Text1")->setFocus();
        QStringList chain{QApplication::focusWidget()->objectName()};
        // Text1 plus 31 Tab presses give 32 names; Label1, Label3, Label6, Label7 and Label16 are
        // in the chain because the clickable captions take focus, while the other labels do not.
        for (int i = 0; i < 31; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            chain << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(chain, QStringList({"Text1", "Command1", "Command2", "Command15", "Command11", "Command12", "Command13", "Label1",
                                     "Label3", "Label6", "Text10", "Label7", "Command14", "Text2", "Text3", "Command3", "Command4",
                                     "Combo1", "Text4", "Text5", "Text6", "Text7", "Command5", "Command6", "Command7", "Command16",
                                     "Text8", "Label16", "Text9", "Command8", "Command9", "Command10"}));
    }

    // Three ways to reach the same customer; each one must fill the screen identically.
    void searchFillsTheScreen_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("customer id") << OnuFixture::ravi;
        QTest::newRow("id in other capitals") << "RAVI@FTTH";
        QTest::newRow("telephone with a zero, dashes and blanks") << "011-2700 1001";
    }
    void searchFillsTheScreen()
    {
        QFETCH(QString, input);
        Onu d;
        d.search(input);
        QVERIFY2(d.t.messages.shown().isEmpty(), qPrintable(d.t.messages.last())); // a found customer gets no message
        const QString m = d.mismatches({
            {"Text1", OnuFixture::ravi}, {"Label5", "RAVI SHARMA"}, {"Label8", "DELHI"}, {"Label9", "NORTH DELHI"},
            {"Label2", "ND-OLT-1"}, {"Label3", "10.1.1.1"}, {"Label6", "UP"}, {"Text10", OnuFixture::raviMac},
            {"Label7", "101"}, {"Text2", kDefaultPassword}, {"Text3", "0833"}, {"Text5", "ims.delhi"}, {"Text4", "3101"},
            {"Text6", "+911127001001"}, {"Text7", "Qz7k#1001"}, {"Text8", "QVT-ZARU-FTTH-1001"}, {"Text9", "40917253"}});
        QVERIFY2(m.isEmpty(), qPrintable(m));
        // Each provider once.
        QStringList providers = d.entries("Combo1");
        // Sorted because the test checks which providers appear, not their order.
        providers.sort();
        QCOMPARE(providers, QStringList({"CDOT", "UTSTER", "ZTE"}));
    }

    void mtnlCustomerAndPairsWithoutSlash()
    {
        Onu d;
        // Searching ravi first means any value left over from the previous customer would show in
        // the boxes checked next.
        d.search(OnuFixture::ravi);
        d.search(QStringLiteral("01123456789"));
        // " MTNL ": the BA and 1480. OTC without "/": all of it to the password, the user box
        // starts empty (nothing of ravi stays); NULL pairs leave their boxes empty.
        const QString m = d.mismatches({
            {"Text1", OnuFixture::mtnl}, {"Label5", "MOHAN LAL"}, {"Text2", "BA-MTNL-1"}, {"Text3", "1480"},
            {"Text6", ""}, {"Text7", "no-slash"}, {"Text4", ""}, {"Text5", ""}, {"Text8", ""}, {"Text9", ""},
            {"Label3", "10.3.3.1"}, {"Label6", "DOWN"}, {"Text10", OnuFixture::mtnlMac}, {"Label7", "102"}});
        QVERIFY2(m.isEmpty(), qPrintable(m));
    }

    void searchThatFindsNobodyLeavesNothingOfTheLastCustomer()
    {
        Onu d;
        d.search(OnuFixture::mtnl);
        // The input carries quotes and blanks; the message and Text1 show it with the blanks
        // removed, and no customer is found.
        d.search(QStringLiteral("x' OR '1'='1"));
        QCOMPARE(d.lastMessage(), msg(QStringLiteral("QVT FTTH"), QStringLiteral("NO CUSTOMER FOUND FOR x'OR'1'='1")));
        // Every customer field empties, the broadband boxes go back to their defaults, and the
        // provider list keeps its three entries.
        const QString m = d.mismatches({
            {"Text1", "x'OR'1'='1"}, {"Label5", ""}, {"Label8", ""}, {"Label9", ""}, {"Label2", ""}, {"Label3", ""},
            {"Label6", ""}, {"Text10", ""}, {"Label7", ""}, {"Text2", kDefaultPassword}, {"Text3", "0833"},
            {"Text4", ""}, {"Text5", ""}, {"Text6", ""}, {"Text7", ""}, {"Text8", ""}, {"Text9", ""}});
        QVERIFY2(m.isEmpty(), qPrintable(m));
        QCOMPARE(d.entries("Combo1").size(), 3);
        // DIAL calls nobody's number now.
        d.click("Command16");
        QVERIFY(d.t.launcher.urls.last().toString().endsWith(QStringLiteral("wp_callto=0")));
    }

    void emptyInputRunsNoQuery()
    {
        Onu d;
        d.search(OnuFixture::ravi);
        // Once its blanks, dash and zero are dropped, nothing is left, so this counts as no input:
        // the prompt appears and Text1 ends empty.
        d.search(QStringLiteral(" - 0"));
        QCOMPARE(d.lastMessage(), msg(QStringLiteral("QVT FTTH"), QStringLiteral("PLEASE ENTER THE CUSTOMER ID OR TELEPHONE NUMBER")));
        QCOMPARE(d.shown("Text1"), QString());
    }

    void unreachableDatabaseSaysSo()
    {
        Onu d;
        d.search(OnuFixture::ravi);
        // The first search succeeds, then the database becomes unreachable, so the second search
        // ends in exactly one error message.
        OnuFixture::makeUnreachable(*d.db);
        d.search(OnuFixture::ravi);
        QCOMPARE(d.t.messages.errors(), 1);
        // Nothing of the customer shown before stays beside the id typed.
        QCOMPARE(d.shown("Label5"), QString());
        QCOMPARE(d.shown("Text10"), QString());
    }

    void providerChoice_data()
    {
        // Each row gives the SIP domain, VOIP VLAN, user and password the boxes must show after
        // that provider is chosen for the DELHI customer.
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("vlan");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // The CDOT user drops the "+" that the ZTE and customer values carry.
        QTest::newRow("CDOT") << "CDOT" << "cdot.delhi" << "3103" << "911127001001" << "7316";
        QTest::newRow("ZTE") << "ZTE" << "ims.delhi" << "3101" << "+911127001001" << "Qz7k#1001";
        // No UTSTER row for DELHI: the SIP boxes keep the customer's values.
        QTest::newRow("UTSTER") << "UTSTER" << "ims.delhi" << "3101" << "+911127001001" << "5082";
    }
    void providerChoice()
    {
        QFETCH(QString, provider);
        QFETCH(QString, domain);
        QFETCH(QString, vlan);
        QFETCH(QString, user);
        QFETCH(QString, password);
        Onu d;
        d.search(OnuFixture::ravi);
        QVERIFY(d.choose("Combo1", provider));
        const QString m = d.mismatches({{"Text5", domain}, {"Text4", vlan}, {"Text6", user}, {"Text7", password}});
        QVERIFY2(m.isEmpty(), qPrintable(m));
    }

    void providerBeforeAnySearch()
    {
        Onu d;
        // No search has filled Combo1, so ZTE is added by hand.
        d.get<QComboBox>("Combo1")->addItem(QStringLiteral("ZTE"));
        QVERIFY(d.choose("Combo1", QStringLiteral("ZTE")));
        // With no customer loaded, ZTE still fills the user and password boxes, with values
        // shorter than the customer-based ones in providerChoice.
        QCOMPARE(d.shown("Text6"), QStringLiteral("+91"));
        QCOMPARE(d.shown("Text7"), QStringLiteral("Qz7k#"));
    }

    void clearKeepsBroadbandSiteAndName()
    {
        Onu d;
        d.search(OnuFixture::mtnl);
        // Command15 is CLEAR.
        d.click("Command15");
        // CLEAR empties the search, SIP, Wi-Fi and OLT fields, but keeps the broadband password
        // and MTU boxes, the OLT name and the customer name; the providers stay listed.
        const QString m = d.mismatches({
            {"Text1", ""}, {"Text4", ""}, {"Text5", ""}, {"Text6", ""}, {"Text7", ""}, {"Text8", ""}, {"Text9", ""},
            {"Text10", ""}, {"Combo1", ""}, {"Label7", ""}, {"Label3", ""}, {"Label6", ""}, {"Label8", ""}, {"Label9", ""},
            {"Text2", "BA-MTNL-1"}, {"Text3", "1480"}, {"Label2", "ASR-OLT-1"}, {"Label5", "MOHAN LAL"}});
        QVERIFY2(m.isEmpty(), qPrintable(m));
        QCOMPARE(d.entries("Combo1").size(), 3);
    }

    void pagesAskedWithTheShownValues_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("address");
        // The found customer's OLT address and ONU MAC, which most pages share.
        const QString ip = QStringLiteral("?ip=10.1.1.1&mac=CC:2D:E0:0C:11:5A");
        QTest::newRow("CHECK ONU") << "Command2" << "/olt/onu_status.php" + ip;
        QTest::newRow("broadband CHECK") << "Command3" << "/olt/onu_wan_status.php" + ip;
        QTest::newRow("voice CHECK") << "Command6" << "/olt/onu_phone_status.php" + ip;
        QTest::newRow("Wi-Fi CHECK") << "Command9" << "/olt/onu_wifi_status.php" + ip;
        // Clearing offline users sends only the OLT address.
        QTest::newRow("CLEAR OFFLINE USER") << "Command11" << "/olt/onu_offline.php?ip=10.1.1.1";
        QTest::newRow("REBOOT ONU") << "Command12" << "/olt/onu_restart.php" + ip;
        // The '#' in the broadband password shown on screen travels encoded as %23.
        QTest::newRow("broadband CONFIGURE") << "Command4"
                                             << "/olt/onu_wan_config.php" + ip + "&bb_id=ravi@ftth&bb_inner_vlan=101&bb_pas=Bb4u%23qvt&bb_mtu=0833";
        QTest::newRow("voice CONFIGURE: + becomes k") << "Command7"
                                                      << "/olt/onu_phone_config.php" + ip + "&voip_vlan=3101&pas=Qz7k%231001&sip=ims.delhi&phone=k911127001001";
        QTest::newRow("Wi-Fi CONFIGURE") << "Command10" << "/olt/onu_wifi_config.php" + ip + "&name=QVT-ZARU-FTTH-1001&pas=40917253";
        // The VLAN caption sends the customer's inner VLAN, 101, together with the OLT address.
        QTest::newRow("VLAN caption") << "Label7" << "/olt/vlan_check.php?ip=10.1.1.1&vlan=101";
        QTest::newRow("Wi-Fi password caption") << "Label16" << "/olt/onu_wifi_config5.php" + ip + "&name=QVT-ZARU-FTTH-1001&pas=40917253";
    }
    void pagesAskedWithTheShownValues()
    {
        QFETCH(QString, control);
        QFETCH(QString, address);
        Onu d;
        d.search(OnuFixture::ravi);
        // Captions are clickable labels, not buttons, so they are driven through their signal.
        if (control.startsWith(QLatin1String("Label")))
            d.clickCaption(control);
        else
            d.click(control);
        // The comparison uses the encoded form, so the %23 in the expected strings is checked
        // exactly as sent.
        QCOMPARE(d.lastShown(), kBase + address);
        QVERIFY(d.t.messages.shown().isEmpty());
        // The button is usable again at once.
        if (control.startsWith(QLatin1String("Command")))
            QVERIFY(d.button(control)->isEnabled());
    }

    // RESET ONU asks first, naming the customer, with No as the default; only Yes sends the
    // reset page. REBOOT ONU right above it does not ask.
    void resetAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void resetAsksFirst()
    {
        QFETCH(bool, yes);
        Onu d;
        d.search(OnuFixture::ravi);
        // REBOOT goes first to show that it sends without asking: no message appears.
        d.click("Command12");
        QVERIFY(d.t.messages.shown().isEmpty());
        // Counting the pages already shown lets the check below see whether RESET added exactly
        // one.
        const int shownBefore = int(d.pane().shown.size());
        // The answer is queued before the click, so the question receives it as soon as it
        // appears.
        d.t.messages.answerNext(yes);
        d.click("Command13");
        QCOMPARE(d.t.messages.shown().size(), 1);
        const auto question = d.t.messages.shown().first();
        QVERIFY(question.question);
        QVERIFY(!question.defaultYes);
        QCOMPARE(question.text, QStringLiteral("RESET THE ONU OF ravi@ftth?"));
        QCOMPARE(question.title, QStringLiteral("QVT FTTH"));
        // Yes adds the reset page; No adds nothing.
        QCOMPARE(d.pane().shown.size(), shownBefore + (yes ? 1 : 0));
        if (yes)
            QCOMPARE(d.lastShown(), kBase + "/olt/onu_reset.php?ip=10.1.1.1&mac=CC:2D:E0:0C:11:5A");
        else
            QVERIFY(!d.lastShown().contains("onu_reset"));
        QVERIFY(d.button("Command13")->isEnabled());
    }

    void hostileValuesArriveWhole()
    {
        Onu d;
        d.search(OnuFixture::ravi);
        // The values carry '&', '#', '=', '+', '%' and blanks, any of which would split or cut the
        // query if sent unencoded.
        d.type("Text8", QStringLiteral("My Home&x=1"));
        d.type("Text9", QStringLiteral("a&b#c=d+e%f"));
        d.type("Text6", QStringLiteral("+91 1&pas=0"));
        d.click("Command10");
        QUrlQuery wifi(d.pane().shown.last());
        // Blanks in the Wi-Fi name become dashes; every other character arrives unchanged.
        QCOMPARE(wifi.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded), QStringLiteral("My-Home&x=1"));
        QCOMPARE(wifi.queryItemValue(QStringLiteral("pas"), QUrl::FullyDecoded), QStringLiteral("a&b#c=d+e%f"));
        // Four items (OLT address, MAC, name and password) show that nothing inside the values
        // opened a new query item.
        QCOMPARE(wifi.queryItems().size(), 4);
        QCOMPARE(d.shown("Text8"), QStringLiteral("My-Home&x=1")); // the box shows what was sent
        d.click("Command7");
        QUrlQuery voice(d.pane().shown.last());
        // Only the leading '+' becomes 'k'; the blank and '&' stay in the value, while the box
        // keeps its '+'.
        QCOMPARE(voice.queryItemValue(QStringLiteral("phone"), QUrl::FullyDecoded), QStringLiteral("k91 1&pas=0"));
        // The SIP password comes from Text7, which this test leaves as the search filled it.
        QCOMPARE(voice.queryItemValue(QStringLiteral("pas"), QUrl::FullyDecoded), QStringLiteral("Qz7k#1001"));
        QCOMPARE(d.shown("Text6"), QStringLiteral("+91 1&pas=0"));
    }

    void shortWifiPasswordStopsConfigureAndUpdate()
    {
        Onu d;
        d.search(OnuFixture::ravi);
        d.type("Text8", QStringLiteral("My Net"));
        // Seven characters, one short of the minimum.
        d.type("Text9", QStringLiteral("1234567"));
        d.click("Command10");
        // This refusal uses a title of its own, and no page is sent.
        QCOMPARE(d.lastMessage(), msg(QStringLiteral("KOVA"), QStringLiteral("PASSWORD MUST BE MINIMUM 8 CHARACTER")));
        QVERIFY(d.pane().shown.isEmpty());
        QCOMPARE(d.shown("Text8"), QStringLiteral("My Net")); // CONFIGURE changes the name only when it sends
        QVERIFY(d.button("Command10")->isEnabled());
        d.click("Command8");
        // UPDATE gives a second, identical refusal, and the stored Wi-Fi value keeps its seeded
        // name and password.
        QCOMPARE(d.t.messages.shown().size(), 2);
        QCOMPARE(d.lastMessage(), msg(QStringLiteral("KOVA"), QStringLiteral("PASSWORD MUST BE MINIMUM 8 CHARACTER")));
        QCOMPARE(d.shown("Text8"), QStringLiteral("My-Net")); // UPDATE changes it before its check
        QCOMPARE(d.stored(QStringLiteral("[cpe type]"), OnuFixture::ravi), QStringLiteral("QVT-ZARU-FTTH-1001/40917253"));
        // The caption sends any length, an empty one too.
        d.type("Text9", QString());
        // Label16 applies no length check.
        d.clickCaption(QStringLiteral("Label16"));
        QVERIFY(d.lastShown().endsWith(QStringLiteral("&name=My-Net&pas=")));
    }

    void updatesStoreTheShownValues()
    {
        Onu d;
        d.search(OnuFixture::ravi);
        d.type("Text5", QStringLiteral("ims.new"));
        d.type("Text4", QStringLiteral("3109"));
        d.type("Text6", QStringLiteral("+91999"));
        d.type("Text7", QStringLiteral("pa/ss'word"));
        // Command5 stores domain and VLAN joined by '/' in nas_ip, and user and password joined
        // the same way in OTC; the '/' inside the password is stored as typed.
        d.click("Command5");
        QCOMPARE(d.lastMessage(), msg(QStringLiteral("QVT FTTH"), QStringLiteral("VOIP DETAILS UPDATED")));
        QCOMPARE(d.stored(QStringLiteral("nas_ip"), OnuFixture::ravi), QStringLiteral("ims.new/3109"));
        QCOMPARE(d.stored(QStringLiteral("OTC"), OnuFixture::ravi), QStringLiteral("+91999/pa/ss'word"));

        d.type("Text8", QStringLiteral("My Home Net"));
        d.type("Text9", QStringLiteral("a&b#c=d+e%f"));
        // Wi-Fi UPDATE turns the name's blanks into dashes and stores name/password in [cpe type].
        d.click("Command8");
        QCOMPARE(d.lastMessage(), msg(QStringLiteral("QVT FTTH"), QStringLiteral("WIFI DETAILS UPDATED")));
        QCOMPARE(d.stored(QStringLiteral("[cpe type]"), OnuFixture::ravi), QStringLiteral("My-Home-Net/a&b#c=d+e%f"));

        d.type("Text10", QStringLiteral("CC:2D:E0:0C:99:5A"));
        // Command14 writes the MAC into the OLT row whose ID is the customer id.
        d.click("Command14");
        QCOMPARE(d.lastMessage(), msg(QStringLiteral("QVT FTTH"), QStringLiteral("MAC UPDATED")));
        QCOMPARE(d.db->scalar(QStringLiteral("select MAC from OLT where ID=?"), {OnuFixture::ravi}), QStringLiteral("CC:2D:E0:0C:99:5A"));

        // The next search splits back what was stored.
        d.search(OnuFixture::ravi);
        // The password with its own '/' comes back whole, so reading splits each stored value at
        // its first '/'.
        const QString m = d.mismatches({{"Text5", "ims.new"}, {"Text4", "3109"}, {"Text6", "+91999"}, {"Text7", "pa/ss'word"},
                                         {"Text8", "My-Home-Net"}, {"Text9", "a&b#c=d+e%f"}, {"Text10", "CC:2D:E0:0C:99:5A"}});
        QVERIFY2(m.isEmpty(), qPrintable(m));
        // Empty voice boxes store "/" twice.
        for (const char *box : {"Text4", "Text5", "Text6", "Text7"})
            d.type(QLatin1String(box), QString());
        d.click("Command5");
        QCOMPARE(d.stored(QStringLiteral("nas_ip"), OnuFixture::ravi), QStringLiteral("/"));
        QCOMPARE(d.stored(QStringLiteral("OTC"), OnuFixture::ravi), QStringLiteral("/"));
    }

    void updatesRefused_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        // The refusal text for an id that has no customer row.
        const QString none = QStringLiteral("CUSTOMER ID nobody DOES NOT EXIST");
        QTest::newRow("voice: no such customer") << "nobody" << "" << "" << "Command5" << none;
        QTest::newRow("Wi-Fi: no such customer") << "nobody" << "" << "" << "Command8" << none;
        // For an unknown id, the MAC refusal speaks of the missing inner VLAN rather than the
        // missing customer.
        QTest::newRow("MAC: no inner VLAN") << "nobody" << "Text10" << "CC:2D:E0:0C:77:5A" << "Command14" << "CUSTOMER ID nobody HAS NO INNER VLAN: MAC NOT UPDATED";
        QTest::newRow("voice: empty id") << "" << "" << "" << "Command5" << "PLEASE SEARCH THE CUSTOMER FIRST";
        // The marker is refused in both lower and upper case, quoted in the message exactly as
        // typed.
        QTest::newRow("MAC: free marker") << "na" << "" << "" << "Command14" << "\"na\" IS NOT A CUSTOMER ID";
        QTest::newRow("Wi-Fi: free marker") << "NA" << "" << "" << "Command8" << "\"NA\" IS NOT A CUSTOMER ID";
        // The MAC is given in lower case and is still matched to the other customer's, so the
        // comparison ignores case.
        QTest::newRow("MAC of another customer") << OnuFixture::ravi << "Text10" << OnuFixture::mtnlMac.toLower() << "Command14"
                                                 << "MAC cc:2d:e0:0c:22:5a IS ALREADY BOUND TO CUSTOMER mtnl01";
        // SIP domain, SIP user and Wi-Fi name are each the first half of a '/'-joined stored
        // value, so a '/' in any of them is refused.
        QTest::newRow("slash in SIP domain") << OnuFixture::ravi << "Text5" << "ims/x" << "Command5"
                                             << "THE SIP DOMAIN MUST NOT CONTAIN \"/\": IT IS STORED JOINED TO THE NEXT VALUE BY \"/\"";
        QTest::newRow("slash in SIP user") << OnuFixture::ravi << "Text6" << "+91/1" << "Command5"
                                           << "THE SIP USER MUST NOT CONTAIN \"/\": IT IS STORED JOINED TO THE NEXT VALUE BY \"/\"";
        QTest::newRow("slash in Wi-Fi name") << OnuFixture::ravi << "Text8" << "My/Net" << "Command8"
                                             << "THE WIFI NAME MUST NOT CONTAIN \"/\": IT IS STORED JOINED TO THE NEXT VALUE BY \"/\"";
    }
    void updatesRefused()
    {
        QFETCH(QString, id);
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, button);
        QFETCH(QString, message);
        Onu d;
        d.search(OnuFixture::ravi);
        // Both tables are read whole before the click, and each refusal must leave them identical.
        const auto before = d.db->select(QStringLiteral("select * from cdata order by id"));
        const auto oltBefore = d.db->select(QStringLiteral("select * from OLT order by IN_VLAN"));
        // Text1 is retyped after the search, so the screen still holds ravi's other values while
        // the button reads this id.
        d.type("Text1", id);
        if (!box.isEmpty())
            d.type(box, value);
        d.click(button);
        QCOMPARE(d.lastMessage(), msg(QStringLiteral("QVT FTTH"), message));
        QCOMPARE(d.db->select(QStringLiteral("select * from cdata order by id")), before);
        QCOMPARE(d.db->select(QStringLiteral("select * from OLT order by IN_VLAN")), oltBefore);
    }

    void captionsOpenTheOltAndItsConsole()
    {
        Onu d;
        d.search(OnuFixture::ravi);
        d.clickCaption(QStringLiteral("Label1"));
        // Label1 loads the OLT usage page for this ONU into the pane.
        QCOMPARE(d.pane().loaded.last().toString(QUrl::FullyEncoded), kBase + "/olt/usage.php?ip=10.1.1.1&mac=CC:2D:E0:0C:11:5A");
        d.clickCaption(QStringLiteral("Label3"));
        // Label3 opens the OLT's own console and fills its login once; the first submitted field
        // is the user admin.
        QCOMPARE(d.pane().loaded.last().toString(), QStringLiteral("https://10.1.1.1"));
        QCOMPARE(d.pane().submitted.size(), 1);
        QCOMPARE(d.pane().submitted.last().first().second, QStringLiteral("admin"));
        d.clickCaption(QStringLiteral("Label6"));
        // Label6 hands the console address to the external launcher instead of the pane.
        QCOMPARE(d.t.launcher.urls.last().toString(), QStringLiteral("https://10.1.1.1"));
        QVERIFY(d.t.messages.shown().isEmpty());
        // A usage page that does not load says so.
        d.pane().failLoads = true;
        // While loads fail, the usage page ends in one error message.
        d.clickCaption(QStringLiteral("Label1"));
        QCOMPARE(d.t.messages.errors(), 1);
    }

    void aSecondClickDuringAWaitStartsNothing()
    {
        Onu d;
        d.search(OnuFixture::ravi);
        int usage = 0;
        // onWait runs while the pane waits for the usage page; the nested REBOOT click and the
        // second Label1 click must both start nothing.
        d.pane().onWait = [&] {
            ++usage;
            d.click("Command12");           // REBOOT while the usage page loads
            d.clickCaption(QStringLiteral("Label1")); // and the usage page again
        };
        d.clickCaption(QStringLiteral("Label1"));
        // usage staying at 1 shows that the nested Label1 click did not wait again, and the empty
        // shown list shows that REBOOT sent no page.
        QCOMPARE(usage, 1);
        QVERIFY(d.pane().shown.isEmpty());
        // Once the hook is removed, REBOOT sends its page normally.
        d.pane().onWait = {};
        d.click("Command12");
        QCOMPARE(d.pane().shown.size(), 1);
    }

    void dialCallsTheCustomerThroughTheWebPhone()
    {
        Onu d;
        d.search(OnuFixture::ravi);
        // DIAL launches the web-phone page with the configured server and extension; the called
        // number is the customer's telephone digits, keeping their leading zero.
        d.click("Command16");
        QCOMPARE(d.t.launcher.urls.last().toString(QUrl::FullyEncoded),
                 kBase + "/webphone/click2call.html?wp_serveraddress=sip.noc.example&wp_username=205&wp_password=726"
                         "&wp_md5=MD5AUTH&wp_callto=01127001001");
    }
};

QVT_TEST_MAIN(TestOnuConfiguration)
#include "tst_onu_configuration.moc"
