// The ONU screens' rules without window or database: the search input, the "/"-joined pairs,
// the broadband rule, the SIP account per NGN provider, the Wi-Fi rules and the account
// states the status report counts.
#include "TestContext.h"

#include "ports/Settings.h"
#include "screens/onu/OnuRules.h"

#include <QtTest>

using namespace qvt;
using namespace qvt::onu;

// Registering std::optional<QString> as a metatype is what lets it serve as a QTest data column.
// The pair rows need it to tell NULL apart from an empty text.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestOnuRules : public QObject {
    Q_OBJECT
private slots:
    void init() { test::failOnUnexpectedWarnings(); }

    // From the rows: typed drops every dash and blank anywhere in the input. withoutLeadingZero
    // also drops at most one leading "0" after that cleaning. For example, "-0-11" becomes "011"
    // and then "11", and "00123" gives "0123".
    void searchInputIsCleaned_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("withoutLeadingZero");
        QTest::newRow("dashes and blanks anywhere") << " 011-2700 1001 " << "01127001001" << "1127001001";
        QTest::newRow("one leading zero only") << "00123" << "00123" << "0123";
        QTest::newRow("zero after a dash") << "-0-11" << "011" << "11";
        QTest::newRow("no leading zero") << "1127001001" << "1127001001" << "1127001001";
        // An input with letters goes through the same cleaning and is unchanged when it holds no
        // dash or blank.
        QTest::newRow("customer id kept") << "ravi@ftth" << "ravi@ftth" << "ravi@ftth";
        QTest::newRow("nothing left") << " - - " << "" << "";
        // A lone "0" leaves an empty key once its leading zero is dropped.
        QTest::newRow("a lone zero") << "0" << "0" << "";
    }
    void searchInputIsCleaned()
    {
        QFETCH(QString, input);
        QFETCH(QString, typed);
        QFETCH(QString, withoutLeadingZero);
        const SearchKeys keys = searchKeys(input);
        QCOMPARE(keys.typed, typed);
        QCOMPARE(keys.withoutLeadingZero, withoutLeadingZero);
    }

    // splitPair cuts the value at its first "/" only. When there is no slash, the value becomes
    // the second box and the first box keeps its old text. A NULL value keeps both old texts.
    void pairsSplitAtTheFirstSlash_data()
    {
        QTest::addColumn<std::optional<QString>>("value");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        const std::optional<QString> null;
        // "ims.delhi/3101" splits into "ims.delhi" and "3101". The round-trip check below then
        // joins them back into the same text.
        QTest::newRow("pair") << std::optional<QString>("ims.delhi/3101") << "ims.delhi" << "3101";
        QTest::newRow("second slash stays in the second value") << std::optional<QString>("net/pa/ss") << "net" << "pa/ss";
        QTest::newRow("empty halves") << std::optional<QString>("/") << "" << "";
        QTest::newRow("no slash: first kept, whole value second") << std::optional<QString>("no-slash") << "OLD1" << "no-slash";
        QTest::newRow("empty value: first kept") << std::optional<QString>("") << "OLD1" << "";
        QTest::newRow("NULL: both kept") << null << "OLD1" << "OLD2";
    }
    void pairsSplitAtTheFirstSlash()
    {
        QFETCH(std::optional<QString>, value);
        QFETCH(QString, first);
        QFETCH(QString, second);
        // The fallback pair {OLD1, OLD2} makes it visible which box kept its old text.
        const PairBoxes boxes = splitPair(value, {QStringLiteral("OLD1"), QStringLiteral("OLD2")});
        QCOMPARE(boxes.first, first);
        QCOMPARE(boxes.second, second);
        // What the screen stores splits back into the same two values when the first has no "/".
        if (pairSplitsBack(first) && value && value->contains(u'/'))
            QCOMPARE(joinPair(first, second), *value);
    }

    // A first value holding "/" would split at the wrong place when read back, so pairSplitsBack
    // rejects it. A second value may hold any number of slashes.
    void onlyTheFirstValueMustBeFreeOfSlashes()
    {
        QVERIFY(!pairSplitsBack(QStringLiteral("My/Net")));
        QVERIFY(pairSplitsBack(QStringLiteral("My Net")));
        // Because the joined value always holds a slash, an empty fallback pair is never used
        // here.
        const PairBoxes back = splitPair(joinPair(QStringLiteral("MyNet"), QStringLiteral("pa/ss")), {});
        QCOMPARE(back.first, QStringLiteral("MyNet"));
        QCOMPARE(back.second, QStringLiteral("pa/ss"));
    }

    // From the rows: only a service that is exactly "MTNL" after trimming uses the BA number as
    // password and mtu "1480". Any other spelling or case, or no service at all, gets the default
    // password and mtu "0833".
    void broadbandByService_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("mtu");
        QTest::newRow("MTNL") << "MTNL" << "BA-1" << "1480";
        QTest::newRow("MTNL with blanks") << "  MTNL " << "BA-1" << "1480";
        QTest::newRow("mtnl in lower case") << "mtnl" << "Bb4u#qvt" << "0833";
        QTest::newRow("FTTH") << "FTTH" << "Bb4u#qvt" << "0833";
        QTest::newRow("none") << "" << "Bb4u#qvt" << "0833";
    }
    void broadbandByService()
    {
        QFETCH(QString, service);
        QFETCH(QString, password);
        QFETCH(QString, mtu);
        // The default password comes from Settings under keys::DefaultBroadbandPassword. The
        // expected texts depend on the defaults a fresh Settings holds in the test context.
        const Broadband b = broadbandFor(service, QStringLiteral("BA-1"), Settings().text(keys::DefaultBroadbandPassword));
        QCOMPARE(b.password, password);
        QCOMPARE(b.mtu, mtu);
    }

    // From the rows: CDOT gives user "91" plus the indicator, with no plus, and its own fixed
    // password. UTSTER gives "+91" plus the indicator and a fixed password. Every other provider,
    // including "cdot" in lower case, gets the prefix plus the indicator's last four characters.
    // For example, "1127001001" gives "1001".
    void sipAccountByProvider_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("indicator");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("CDOT: no plus") << "CDOT" << "1127001001" << "911127001001" << "7316";
        QTest::newRow("UTSTER") << "UTSTER" << "1127001001" << "+911127001001" << "5082";
        QTest::newRow("ZTE: prefix and last four") << "ZTE" << "1127001001" << "+911127001001" << "Qz7k#1001";
        QTest::newRow("unknown provider") << "NEW" << "1127001001" << "+911127001001" << "Qz7k#1001";
        QTest::newRow("cdot in lower case is another provider") << "cdot" << "55" << "+9155" << "Qz7k#55";
        // With fewer than four characters, the whole indicator follows the prefix. For example,
        // "123" gives "Qz7k#123".
        QTest::newRow("indicator shorter than four") << "ZTE" << "123" << "+91123" << "Qz7k#123";
        // Before any search the indicator is empty, yet the user still gets its country part and
        // the password its prefix.
        QTest::newRow("no search yet") << "ZTE" << "" << "+91" << "Qz7k#";
        QTest::newRow("no search yet, CDOT") << "CDOT" << "" << "91" << "7316";
    }
    void sipAccountByProvider()
    {
        QFETCH(QString, provider);
        QFETCH(QString, indicator);
        QFETCH(QString, user);
        QFETCH(QString, password);
        const SipAccount a = sipAccountFor(provider, indicator, SipAccountSettings::fromSettings(Settings()));
        QCOMPARE(a.user, user);
        QCOMPARE(a.password, password);
    }

    // A prefix set in Settings replaces the default: "Ab1#x" plus "7766", the last four of
    // "99887766".
    void sipPasswordPrefixComesFromTheSettings()
    {
        Settings settings;
        settings.set(keys::SipPasswordPrefix, QStringLiteral("Ab1#x"));
        QCOMPARE(sipAccountFor(QStringLiteral("ZTE"), QStringLiteral("99887766"), SipAccountSettings::fromSettings(settings)).password,
                 QStringLiteral("Ab1#x7766"));
    }

    void wifiRules()
    {
        // Each blank becomes one "-", so doubled and trailing blanks stay visible: "My Home  Net "
        // becomes "My-Home--Net-".
        QCOMPARE(wifiNameToSend(QStringLiteral("My Home  Net ")), QStringLiteral("My-Home--Net-"));
        // The length check counts blanks as characters: eight characters pass and seven fail, and
        // a null string fails.
        QVERIFY(wifiPasswordLongEnough(QStringLiteral("12345678")));
        QVERIFY(wifiPasswordLongEnough(QStringLiteral("1234 67 ")));
        QVERIFY(!wifiPasswordLongEnough(QStringLiteral("1234567")));
        QVERIFY(!wifiPasswordLongEnough(QString()));
    }

    // From the rows: status is compared exactly, with case and blanks. Only "active", "inactive",
    // "DELETED" and "MarkedForDeletion" are known, and all other words or NULL give Other. An
    // active account whose trimmed policy is exactly "Zaru_Susp" is Suspended. A NULL policy gives
    // Other, and any other policy, empty included, gives Active.
    void accountStates_data()
    {
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<QVariant>("policy");
        QTest::addColumn<int>("state");
        const QVariant null;
        QTest::newRow("active") << QVariant("active") << QVariant("BB_50MBPS") << int(AccountState::Active);
        QTest::newRow("active, policy with blanks") << QVariant("active") << QVariant(" BB ") << int(AccountState::Active);
        QTest::newRow("active, empty policy") << QVariant("active") << QVariant("") << int(AccountState::Active);
        QTest::newRow("suspended, policy with blanks") << QVariant("active") << QVariant(" Zaru_Susp ") << int(AccountState::Suspended);
        QTest::newRow("policy in other capitals is no suspension") << QVariant("active") << QVariant("zaru_susp") << int(AccountState::Active);
        QTest::newRow("active without policy") << QVariant("active") << null << int(AccountState::Other);
        QTest::newRow("Active") << QVariant("Active") << QVariant("BB") << int(AccountState::Other);
        QTest::newRow("active and a blank") << QVariant("active ") << QVariant("BB") << int(AccountState::Other);
        QTest::newRow("no status") << null << QVariant("Zaru_Susp") << int(AccountState::Other);
        QTest::newRow("inactive, suspended policy") << QVariant("inactive") << QVariant("Zaru_Susp") << int(AccountState::Inactive);
        QTest::newRow("inactive without policy") << QVariant("inactive") << null << int(AccountState::Inactive);
        QTest::newRow("DELETED") << QVariant("DELETED") << null << int(AccountState::Deleted);
        QTest::newRow("deleted") << QVariant("deleted") << null << int(AccountState::Other);
        QTest::newRow("MarkedForDeletion") << QVariant("MarkedForDeletion") << QVariant("") << int(AccountState::MarkedForDeletion);
        QTest::newRow("ACTIVE as a lookup writes it") << QVariant("ACTIVE") << QVariant("BB") << int(AccountState::Other);
    }
    void accountStates()
    {
        QFETCH(QVariant, status);
        QFETCH(QVariant, policy);
        QFETCH(int, state);
        // The enum is compared as an int because the data column holds ints.
        QCOMPARE(int(classifyAccount(status, policy)), state);
    }
};

QVT_TEST_MAIN(TestOnuRules)
#include "tst_onu_rules.moc"
