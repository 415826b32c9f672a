// The rules of the registration screen that need no window: the NGN provider rule, the
// reading of the operator's directory answer, the service test and the lookup addresses.
#include "TestContext.h"

#include "screens/customer/CustomerRules.h"

#include <QtTest>

using namespace qvt;
using namespace qvt::customer;

namespace {

// The rows show where each of the five texts goes: "Qz7k#" is the prefix of the ZTE password,
// "7316" is the password for NEW and other providers, "5082" is the UTSTER password, "40917253"
// follows the slash in every wifi text, and "mtnl.sip.example" is the domain for the MTNL service.
const NgnAccounts kAccounts{QStringLiteral("Qz7k#"), QStringLiteral("7316"), QStringLiteral("5082"),
                            QStringLiteral("40917253"), QStringLiteral("mtnl.sip.example")};

// The directory page: a 61-character heading, then the lines as the directory writes them.
QString directoryPage(const QString &lines) { return QString(61, u'h') + lines; }

// Read through the "full answer" row: the user id is trimmed of its blanks, the phone loses its
// dashes (0755-234-5678 becomes 07552345678), "4711abc" gives the number 4711, and the location's
// second and third comma parts become ssa BHOPAL and circle MADHYA PRADESH, with "Bhopal" dropped.
const QString kFullAnswer = QStringLiteral("UserId:  abc@ftthzaru \r\n"      // line 1: 8 + id
                                           "Telephone Number:0755-234-5678\r\n" // line 2: LF + 17 + phone
                                           "Value:   4711abc\r\n"               // line 3: LF + 7 + number
                                           "State:ACTIVE\r\n"                   // line 4: LF + 6 + status
                                           "Location:Bhopal,BHOPAL,MADHYA PRADESH\r\n");

} // namespace

// Each slot pairs a _data table with a body, so every row runs as its own case against the
// window-free functions of CustomerRules.
class TestCustomerRules : public QObject {
    Q_OBJECT
private slots:
    // init runs before every test function and every data row, so the warning check is set up
    // again for each case.
    void init() { test::failOnUnexpectedWarnings(); }

    void ngnProviderRule_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("ngnRow"); // empty: the circle has no row for the provider
        QTest::addColumn<QString>("sip");    // "(kept)": the box keeps its text
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("wifi");

        // With no phone yet, the phone and its last four digits are both empty, so the account is
        // just "+91/" plus the prefix.
        QTest::newRow("ZTE before any lookup") << "ZTE" << "FTTH" << "BPL-OLT-1" << "" << "ims.mp/3101"
                                               << "ims.mp/3101" << "+91/Qz7k#" << "QVT-ZARU-FTTH-/40917253";
        // ZTE builds the account as "+91" + phone + "/" + prefix + the phone's last four digits;
        // 07552345678 gives 5678, which also ends the wifi name, and the SIP text is the NGN row
        // as given.
        QTest::newRow("ZTE") << "ZTE" << "FTTH" << "BPL-OLT-1" << "07552345678" << "ims.mp/3101" << "ims.mp/3101"
                             << "+9107552345678/Qz7k#5678" << "QVT-ZARU-FTTH-5678/40917253";
        // A phone shorter than four digits is used whole ("12"); with no NGN row the SIP box keeps
        // its text; and although the service is AF, the wifi name still reads FTTH.
        QTest::newRow("ZTE short phone") << "ZTE" << "AF" << "S" << "12" << "" << "(kept)" << "+9112/Qz7k#12"
                                         << "QVT-ZARU-FTTH-12/40917253";
        // UTSTER keeps the plus sign but uses its own fixed password, with no digits from the
        // phone.
        QTest::newRow("UTSTER") << "UTSTER" << "FTTH" << "BPL-OLT-1" << "07552345678" << "u.mp/3102" << "u.mp/3102"
                                << "+9107552345678/5082" << "QVT-ZARU-FTTH-5678/40917253";
        // NEW drops the plus sign and uses the plain "7316" password; here there is no row, so the
        // SIP box is kept.
        QTest::newRow("NEW") << "NEW" << "FTTH" << "BPL-OLT-1" << "07552345678" << "" << "(kept)"
                             << "9107552345678/7316" << "QVT-ZARU-FTTH-5678/40917253";
        // Any provider outside the three named ones gets the same account as NEW, and it still
        // takes the NGN row for SIP.
        QTest::newRow("other provider") << "CDOT" << "FTTH" << "BPL-OLT-1" << "07552345678" << "c.mp/3103"
                                        << "c.mp/3103" << "9107552345678/7316" << "QVT-ZARU-FTTH-5678/40917253";
        // "zte" does not match ZTE, so it is treated like any other provider.
        QTest::newRow("provider in other case") << "zte" << "FTTH" << "BPL-OLT-1" << "07552345678" << ""
                                                << "(kept)" << "9107552345678/7316" << "QVT-ZARU-FTTH-5678/40917253";
        // For the MTNL service the NGN row is ignored; SIP becomes the MTNL domain + "/" + the
        // last four characters of the site, so ND-OLT-1 gives "LT-1".
        QTest::newRow("MTNL takes its own domain") << "ZTE" << "MTNL" << "ND-OLT-1" << "1126851234" << "ims.dl/3104"
                                                   << "mtnl.sip.example/LT-1" << "+911126851234/Qz7k#1234"
                                                   << "QVT-ZARU-FTTH-1234/40917253";
        // A site shorter than four characters is used whole, and MTNL sets SIP even when the
        // circle has no row.
        QTest::newRow("MTNL short site") << "NEW" << "MTNL" << "AB" << "11" << "" << "mtnl.sip.example/AB"
                                         << "9111/7316" << "QVT-ZARU-FTTH-11/40917253";
        // "mtnl" does not match MTNL, so no domain is applied and, with no row, the box is kept.
        QTest::newRow("service compared with case") << "NEW" << "mtnl" << "ND-OLT-1" << "11" << "" << "(kept)"
                                                    << "9111/7316" << "QVT-ZARU-FTTH-11/40917253";
    }
    void ngnProviderRule()
    {
        QFETCH(QString, provider);
        QFETCH(QString, service);
        QFETCH(QString, site);
        QFETCH(QString, phone);
        QFETCH(QString, ngnRow);
        QFETCH(QString, sip);
        QFETCH(QString, account);
        QFETCH(QString, wifi);
        // An empty ngnRow cell becomes std::nullopt, which is how a row says that the circle has
        // no NGN row.
        const NgnInputs in{provider, service, site, phone,
                           ngnRow.isEmpty() ? std::nullopt : std::optional<QString>(ngnRow)};
        const VoipTexts out = customer::ngnProviderRule(in, kAccounts);
        // An empty sip optional means the box is left alone, so it is compared as "(kept)".
        QCOMPARE(out.sip.value_or(QStringLiteral("(kept)")), sip);
        QCOMPARE(out.account, account);
        QCOMPARE(out.wifi, wifi);
    }

    // NgnAccounts::fromSettings must take the SIP prefix and the wifi password from these two
    // keys; phone 0755123 ends in 5123, which is added to both texts.
    void accountsComeFromTheSettings()
    {
        Settings settings;
        settings.set(keys::SipPasswordPrefix, QStringLiteral("AbCdE"));
        settings.set(keys::DefaultWifiPassword, QStringLiteral("w1f1-pass"));
        const VoipTexts out = customer::ngnProviderRule({QStringLiteral("ZTE"), QStringLiteral("FTTH"), QStringLiteral("S"),
                                                         QStringLiteral("0755123"), std::nullopt},
                                                        NgnAccounts::fromSettings(settings));
        QCOMPARE(out.account, QStringLiteral("+910755123/AbCdE5123"));
        QCOMPARE(out.wifi, QStringLiteral("QVT-ZARU-FTTH-5123/w1f1-pass"));
    }

    void readsTheDirectoryAnswer_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("notFound");
        // Each expected value: "(none)" when the answer leaves the target as it was.
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("ssa");
        QTest::addColumn<QString>("circle");

        QTest::newRow("full answer") << directoryPage(kFullAnswer) << false << "abc@ftthzaru" << "07552345678"
                                     << "4711" << "ACTIVE" << "BHOPAL" << "MADHYA PRADESH";
        // A heading followed by the "no such user" text sets userNotFound, and no field is read.
        QTest::newRow("user not found") << directoryPage(QStringLiteral("\r\nno such user\r\n")) << true << "(none)"
                                        << "(none)" << "(none)" << "(none)" << "(none)" << "(none)";
        // Dashes are removed but blanks are kept: " 0755 - 2345678" becomes " 0755  2345678". The
        // label in front of the location ("L:") does not affect the comma split.
        QTest::newRow("dashes go, blanks stay")
            << directoryPage(QStringLiteral("UserId: x@y\r\nTelephone Number: 0755 - 2345678\r\nValue: 7\r\nState:ok\r\nL:a,B,C\r\n"))
            << false << "x@y" << " 0755  2345678" << "7" << "ok" << "B" << "C";
        // With a single comma there is no ssa, and the circle is the text after that comma.
        QTest::newRow("one comma in line 5")
            << directoryPage(QStringLiteral("UserId: x@y\r\nTelephone Number:1\r\nValue: 7\r\nState:ok\r\nLocation:Bhopal,MP\r\n"))
            << false << "x@y" << "1" << "7" << "ok" << "(none)" << "MP";
        // The circle takes everything after the second comma, so extra commas stay inside it:
        // "C,D".
        QTest::newRow("three commas in line 5")
            << directoryPage(QStringLiteral("UserId: x@y\r\nTelephone Number:1\r\nValue: 7\r\nState:ok\r\nL:a,B,C,D\r\n"))
            << false << "x@y" << "1" << "7" << "ok" << "B" << "C,D";
        // A value line with no digits reads as the number 0, and the lines missing after it leave
        // status, ssa and circle unset.
        QTest::newRow("number without digits reads 0")
            << directoryPage(QStringLiteral("UserId: x@y\r\nTelephone Number:1\r\nValue: none\r\n")) << false << "x@y"
            << "1" << "0" << "(none)" << "(none)" << "(none)";
        // The leading decimal part is read and the trailing unit is ignored: "12.5 kb" gives 12.5.
        QTest::newRow("decimal number") << directoryPage(QStringLiteral("UserId: x@y\r\nTelephone Number:1\r\nValue: 12.5 kb\r\n"))
                                        << false << "x@y" << "1" << "12.5" << "(none)" << "(none)" << "(none)";
        QTest::newRow("answer cut short") << directoryPage(QStringLiteral("UserId: x@y\r\nTele")) << false << "x@y"
                                          << "(none)" << "(none)" << "(none)" << "(none)" << "(none)";
        // A body shorter than the 61-character heading yields nothing, and it is not treated as
        // "not found".
        QTest::newRow("nothing after the heading") << QStringLiteral("page too short") << false << "(none)"
                                                   << "(none)" << "(none)" << "(none)" << "(none)" << "(none)";
    }
    void readsTheDirectoryAnswer()
    {
        QFETCH(QString, body);
        QFETCH(bool, notFound);
        QFETCH(QString, userId);
        QFETCH(QString, phone);
        QFETCH(QString, value);
        QFETCH(QString, status);
        QFETCH(QString, ssa);
        QFETCH(QString, circle);
        const DirectoryAnswer a = readDirectoryAnswer(body);
        const QString none = QStringLiteral("(none)");
        QCOMPARE(a.userNotFound, notFound);
        QCOMPARE(a.userId.value_or(none), userId);
        QCOMPARE(a.phone.value_or(none), phone);
        // The number is compared through numberText, so 4711 must print as "4711" and 12.5 as
        // "12.5".
        QCOMPARE(a.value ? numberText(*a.value) : none, value);
        QCOMPARE(a.status.value_or(none), status);
        QCOMPARE(a.ssa.value_or(none), ssa);
        QCOMPARE(a.circle.value_or(none), circle);
    }

    // The service is FTTH when the text after the first @ (or the whole id when there is no @) has
    // at least eight characters, and AF otherwise: "ftthzaru" has 8 characters, while "abcdefg"
    // and the empty id have fewer.
    void serviceFollowsTheUserId_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("service");
        QTest::newRow("long domain") << "abc@ftthzaru" << "FTTH";
        QTest::newRow("short domain") << "abc@af.in" << "AF";
        QTest::newRow("seven after @") << "x@abcdefg" << "AF";
        QTest::newRow("no @, eight characters") << "abcdefgh" << "FTTH";
        QTest::newRow("no @, seven characters") << "abcdefg" << "AF";
        QTest::newRow("second @ counts as text") << "a@b@cdefgh" << "FTTH";
        QTest::newRow("empty") << "" << "AF";
    }
    void serviceFollowsTheUserId()
    {
        QFETCH(QString, userId);
        QFETCH(QString, service);
        QCOMPARE(serviceForUserId(userId), service);
    }

    void lookupAddresses_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("portal");
        QTest::newRow("host") << "ldap.zaru.example" << "http://ldap.zaru.example:8080/easyldapbeta"
                              << "http://ldap.zaru.example/elite/";
        QTest::newRow("host with port") << "10.1.1.5:9090" << "http://10.1.1.5:9090/easyldapbeta"
                                        << "http://10.1.1.5:9090/elite/";
        QTest::newRow("own scheme") << "https://relay.example" << "https://relay.example/easyldapbeta"
                                    << "https://relay.example/elite/";
        QTest::newRow("not set") << "" << "" << "";
    }
    void lookupAddresses()
    {
        QFETCH(QString, host);
        QFETCH(QString, directory);
        QFETCH(QString, portal);
        QCOMPARE(directoryPageAddress(host), directory);
        QCOMPARE(portalPageAddress(host), portal);
    }
};

// The moc include after this line provides the Q_OBJECT code, which is needed because the class is
// declared in a .cpp file.
QVT_TEST_MAIN(TestCustomerRules)
#include "tst_customer_rules.moc"
