// Addresses of the OLT management pages, the web phone and the OLT consoles, and the MAC
// lookup and console login on a recording page pane.
#include "TestContext.h"

#include "net/OltWeb.h"
#include "ports/Settings.h"

#include <QUrlQuery>
#include <QtTest>

using namespace qvt;
using namespace qvt::net;

namespace {

const QString kMac = QStringLiteral("CC:2D:E0:0C:8A:5A");

// Base address with a port, the SIP server and the web phone extensions for the customer and ONU
// screens.
Settings oltSettings()
{
    Settings s;
    s.set(keys::OltServerBaseAddress, QStringLiteral("http://olt.example:8080"));
    s.set(keys::SipServerAddress, QStringLiteral("sip.example.in"));
    s.set(keys::WebPhoneExtensionCustomer, QStringLiteral("201"));
    s.set(keys::WebPhoneExtensionOnu, QStringLiteral("202"));
    return s;
}

// The query keys of an address, in order.
QStringList queryKeys(const QUrl &url)
{
    QStringList keys;
    // A key that appears twice is listed twice, so an injected key changes the list.
    for (const auto &item : QUrlQuery(url).queryItems())
        keys << item.first;
    return keys;
}

} // namespace

class TestOltWeb : public QObject {
    Q_OBJECT
private slots:
    void init() { test::failOnUnexpectedWarnings(); }

    void pageAddresses_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QStringList>("keys");

        const QStringList mac{QStringLiteral("mac")};
        // The values after the OLT IP fill the page's keys after ip, in order, and the page picks
        // the script under /olt/.
        QTest::newRow("status") << int(OltPage::OnuStatus) << "10.20.30.40" << QStringList{kMac}
                                << QByteArray("http://olt.example:8080/olt/onu_status.php?ip=10.20.30.40&mac=CC:2D:E0:0C:8A:5A")
                                << QStringList{"ip", "mac"};
        // An empty OLT IP still sends ip=.
        QTest::newRow("empty OLT IP") << int(OltPage::OnuWanStatus) << "" << QStringList{kMac}
                                      << QByteArray("http://olt.example:8080/olt/onu_wan_status.php?ip=&mac=CC:2D:E0:0C:8A:5A")
                                      << QStringList{"ip", "mac"};
        // With no values the mac key is still sent, empty.
        QTest::newRow("empty MAC keeps its key") << int(OltPage::OnuRestart) << "10.0.0.1" << QStringList{}
                                                 << QByteArray("http://olt.example:8080/olt/onu_restart.php?ip=10.0.0.1&mac=")
                                                 << QStringList{"ip", "mac"};
        // The offline page takes the IP only.
        QTest::newRow("offline: ip only") << int(OltPage::OnuOffline) << "10.0.0.1" << QStringList{}
                                          << QByteArray("http://olt.example:8080/olt/onu_offline.php?ip=10.0.0.1")
                                          << QStringList{"ip"};
        // The # in the password goes as %23 so it cannot start a fragment, while @ and the leading
        // zero of the MTU stay as given.
        QTest::newRow("broadband config") << int(OltPage::OnuWanConfig) << "10.0.0.1"
                                          << QStringList{kMac, "ravi.k@ftth", "1203", "Bb4u#qvt", "0833"}
                                          << QByteArray("http://olt.example:8080/olt/onu_wan_config.php?ip=10.0.0.1"
                                                        "&mac=CC:2D:E0:0C:8A:5A&bb_id=ravi.k@ftth&bb_inner_vlan=1203"
                                                        "&bb_pas=Bb4u%23qvt&bb_mtu=0833")
                                          << QStringList{"ip", "mac", "bb_id", "bb_inner_vlan", "bb_pas", "bb_mtu"};
        // A leading + in the phone number is sent as k.
        QTest::newRow("voice config: + in SIP user becomes k")
            << int(OltPage::OnuPhoneConfig) << "10.0.0.1"
            << QStringList{kMac, "101", "Qz7k#4567", "ims.example.in", "+914422334455"}
            << QByteArray("http://olt.example:8080/olt/onu_phone_config.php?ip=10.0.0.1&mac=CC:2D:E0:0C:8A:5A"
                          "&voip_vlan=101&pas=Qz7k%234567&sip=ims.example.in&phone=k914422334455")
            << QStringList{"ip", "mac", "voip_vlan", "pas", "sip", "phone"};
        // Each blank in the Wi-Fi name becomes -.
        QTest::newRow("Wi-Fi name: blanks become -")
            << int(OltPage::OnuWifiConfig) << "10.0.0.1" << QStringList{kMac, "My Home Net", "40917253"}
            << QByteArray("http://olt.example:8080/olt/onu_wifi_config.php?ip=10.0.0.1&mac=CC:2D:E0:0C:8A:5A"
                          "&name=My-Home-Net&pas=40917253")
            << QStringList{"ip", "mac", "name", "pas"};
        // The blank still becomes -, and é goes as its UTF-8 bytes %C3%A9.
        QTest::newRow("5 GHz Wi-Fi, non-ASCII name")
            << int(OltPage::OnuWifiConfig5) << "10.0.0.1" << QStringList{kMac, QStringLiteral("Café Net"), "x"}
            << QByteArray("http://olt.example:8080/olt/onu_wifi_config5.php?ip=10.0.0.1&mac=CC:2D:E0:0C:8A:5A"
                          "&name=Caf%C3%A9-Net&pas=x")
            << QStringList{"ip", "mac", "name", "pas"};
        // The &, = and # in the IP, name and password are percent-encoded, so the query keeps its
        // four keys and gets no fragment.
        QTest::newRow("&, # and = cannot add keys or cut the query")
            << int(OltPage::OnuWifiConfig) << "10.0.0.1&mac=evil" << QStringList{kMac, "a=b", "p&x=1#frag"}
            << QByteArray("http://olt.example:8080/olt/onu_wifi_config.php?ip=10.0.0.1%26mac%3Devil"
                          "&mac=CC:2D:E0:0C:8A:5A&name=a%3Db&pas=p%26x%3D1%23frag")
            << QStringList{"ip", "mac", "name", "pas"};
        // + goes as %2B, so it is not read as a blank, and the line break as %0A.
        QTest::newRow("line break and + in a password")
            << int(OltPage::OnuWanConfig) << "10.0.0.1" << QStringList{kMac, "id", "7", "a+b\nc", "1480"}
            << QByteArray("http://olt.example:8080/olt/onu_wan_config.php?ip=10.0.0.1&mac=CC:2D:E0:0C:8A:5A"
                          "&bb_id=id&bb_inner_vlan=7&bb_pas=a%2Bb%0Ac&bb_mtu=1480")
            << QStringList{"ip", "mac", "bb_id", "bb_inner_vlan", "bb_pas", "bb_mtu"};
        QTest::newRow("usage") << int(OltPage::Usage) << "10.0.0.1" << QStringList{kMac}
                               << QByteArray("http://olt.example:8080/olt/usage.php?ip=10.0.0.1&mac=CC:2D:E0:0C:8A:5A")
                               << QStringList{"ip", "mac"};
        // The VLAN check sends its one value under vlan.
        QTest::newRow("VLAN check") << int(OltPage::VlanCheck) << "10.0.0.1" << QStringList{"1203"}
                                    << QByteArray("http://olt.example:8080/olt/vlan_check.php?ip=10.0.0.1&vlan=1203")
                                    << QStringList{"ip", "vlan"};
        // A partial MAC is sent as typed.
        QTest::newRow("MAC lookup, partial MAC") << int(OltPage::OnuMac) << "10.0.0.1" << QStringList{"8A:5A"}
                                                 << QByteArray("http://olt.example:8080/olt/onu_mac.php?ip=10.0.0.1&mac=8A:5A")
                                                 << QStringList{"ip", "mac"};
        QTest::newRow("check, reset") << int(OltPage::OnuReset) << "10.0.0.1" << QStringList{kMac}
                                      << QByteArray("http://olt.example:8080/olt/onu_reset.php?ip=10.0.0.1&mac=CC:2D:E0:0C:8A:5A")
                                      << QStringList{"ip", "mac"};
    }

    void pageAddresses()
    {
        QFETCH(int, page);
        QFETCH(QString, ip);
        QFETCH(QStringList, values);
        QFETCH(QByteArray, expected);
        QFETCH(QStringList, keys);
        // page comes from the data table as an int and is cast back to OltPage.
        const QUrl url = oltPageUrl(oltSettings(), OltPage(page), ip, values);
        QVERIFY(url.isValid());
        // toEncoded gives the exact bytes of the address, so every percent-escape is checked.
        QCOMPARE(url.toEncoded(), expected);
        // The host, the empty fragment and the key list confirm that no value moved into another
        // part of the address.
        QCOMPARE(url.host(), QStringLiteral("olt.example"));
        QCOMPARE(url.fragment(), QString());
        QCOMPARE(queryKeys(url), keys);
    }

    void webPhoneAndConsoleAddresses()
    {
        const Settings s = oltSettings();
        // The customer screen adds port 5060 to the SIP server and wp_autoaction=1, and prefixes
        // the number with 0: 4422334455 becomes 04422334455.
        QCOMPARE(webPhoneUrl(s, WebPhoneScreen::Customer, QStringLiteral("4422334455")).toEncoded(),
                 QByteArray("http://olt.example:8080/webphone/click2call.html?wp_serveraddress=sip.example.in:5060"
                            "&wp_username=201&wp_password=293&wp_callto=04422334455&wp_autoaction=1"));
        // The ONU screen uses the SIP server as set, the ONU extension and wp_md5=MD5AUTH, with no
        // autoaction.
        QCOMPARE(webPhoneUrl(s, WebPhoneScreen::Onu, QStringLiteral("4422334455")).toEncoded(),
                 QByteArray("http://olt.example:8080/webphone/click2call.html?wp_serveraddress=sip.example.in"
                            "&wp_username=202&wp_password=726&wp_md5=MD5AUTH&wp_callto=04422334455"));
        // A number with "&" stays one value.
        QCOMPARE(queryKeys(webPhoneUrl(s, WebPhoneScreen::Onu, QStringLiteral("1&wp_callto=9"))),
                 (QStringList{"wp_serveraddress", "wp_username", "wp_password", "wp_md5", "wp_callto"}));

        QCOMPARE(oltConsoleUrl(QStringLiteral("10.20.30.40")).toEncoded(), QByteArray("https://10.20.30.40"));
        QCOMPARE(oltConsoleUrl(QStringLiteral("127.0.0.1:8443")).toEncoded(), QByteArray("https://127.0.0.1:8443"));
        // An IP cannot turn into another host or a path.
        for (const char *bad : {"10.0.0.1@evil.example", "evil.example/x", "10.0.0.1?x", "10.0.0.1#x"}) {
            const QUrl url = oltConsoleUrl(QString::fromLatin1(bad));
            // Such input may give an invalid URL; a valid one must not land on evil.example and
            // must keep no path, query or fragment.
            QVERIFY2(!url.isValid() || (url.host() != QLatin1String("evil.example") && url.path().isEmpty()
                                        && !url.hasQuery() && !url.hasFragment()),
                     bad);
        }
    }

    void macLookup_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("result");

        // "ONU MAC : " plus the MAC and a blank is 28 characters, padded with dots to exactly 84.
        const QString answer84 = QStringLiteral("ONU MAC : CC:2D:E0:0C:8A:5A ") + QString(84 - 28, u'.');
        // Four digits get a colon after the first two before they are sent, and the 84-character
        // answer then yields the full MAC.
        QTest::newRow("four digits") << "8A5A" << "8A:5A" << answer84 << kMac;
        QTest::newRow("full MAC kept") << kMac << kMac << answer84 << kMac;
        // Twelve digits are cut to the first two and last two; with an empty answer that rewrite
        // is the result.
        QTest::newRow("twelve digits: first two and last two") << "CC2DE00C8A5A" << "CC:5A" << QString() << "CC:5A";
        // Only an answer of exactly 84 characters is imported; one character fewer or more leaves
        // the rewritten value.
        QTest::newRow("83 characters: unchanged") << "8A5A" << "8A:5A" << answer84.left(83) << "8A:5A";
        QTest::newRow("85 characters: unchanged") << "8A5A" << "8A:5A" << answer84 + u'.' << "8A:5A";
    }

    void macLookup()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(QString, answer);
        QFETCH(QString, result);
        test::FakeBrowserView view;
        test::FakeMessages messages;
        view.bodies = {answer};
        QString mac = typed;
        // mac is read and rewritten through the reference; its final value is what the lookup
        // leaves.
        LookUpOnuMac(view, messages, oltSettings(), QStringLiteral("10.0.0.1"), mac);
        QCOMPARE(mac, result);
        // Exactly one page load per lookup.
        QCOMPARE(view.loaded.size(), 1);
        QCOMPARE(QUrlQuery(view.loaded.first()).queryItemValue(QStringLiteral("mac")), sent);
        // The prompt is shown in every row, whether or not the answer is imported.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("PRESS OK TO IMPORT MAC")});
        QCOMPARE(messages.shown().first().title, QStringLiteral("QVT CRM"));
    }

    void macLookupThatDoesNotLoadChangesNothing()
    {
        test::FakeBrowserView view;
        test::FakeMessages messages;
        view.failLoads = true;
        // This body would be imported if the load succeeded.
        view.bodies = {QStringLiteral("ONU MAC : CC:2D:E0:0C:8A:5A ") + QString(84 - 28, u'.')};
        QString mac = QStringLiteral("8A5A");
        LookUpOnuMac(view, messages, oltSettings(), QStringLiteral("10.0.0.1"), mac);
        QCOMPARE(mac, QStringLiteral("8A:5A")); // the rewrite only: no stale answer is imported
        // Without a load no prompt is shown.
        QVERIFY(messages.shown().isEmpty());
    }

    void consoleLogin()
    {
        Settings s = oltSettings();
        s.set(keys::OltConsolePassword, QStringLiteral("m8zq@t472035"));
        test::FakeBrowserView view;
        // The console address is loaded first, then the login form is submitted.
        LoginOltConsole(view, s, QStringLiteral("10.20.30.40"));
        QCOMPARE(view.loaded, QList<QUrl>{QUrl(QStringLiteral("https://10.20.30.40"))});
        QCOMPARE(view.submitted.size(), 1);
        // The fixed user name admin and the password from the setting, in this field order.
        const QList<std::pair<QString, QString>> fields{{"User", "admin"}, {"pass", "m8zq@t472035"}};
        QCOMPARE(view.submitted.first(), fields);

        // A console that does not load gets no account; one without the form just stays shown.
        test::FakeBrowserView down;
        down.failLoads = true;
        LoginOltConsole(down, s, QStringLiteral("10.20.30.40"));
        // Nothing is submitted when the load fails.
        QVERIFY(down.submitted.isEmpty());
        test::FakeBrowserView noForm;
        noForm.failForms = true;
        LoginOltConsole(noForm, s, QStringLiteral("10.20.30.40"));
        // Without a form the page was still loaded once, and the call returned without throwing.
        QCOMPARE(noForm.loaded.size(), 1);
    }
};

QVT_TEST_MAIN(TestOltWeb)
#include "tst_oltweb.moc"
