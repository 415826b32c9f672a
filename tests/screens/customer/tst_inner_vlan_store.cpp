// The statements of the inner-VLAN screen and the free marker of the pools, on every backend.
#include "ProvisioningFixture.h"
#include "TestContext.h"

#include "screens/customer/InnerVlanStore.h"
#include "screens/customer/ResourcePools.h"
#include "screens/customer/VoipIpStore.h"

#include <QtTest>

using namespace qvt;
using namespace qvt::customer;
using qvt::test::TestDatabase;

using Outcome = InnerVlanStore::BindResult::Outcome;

// Each test runs once per backend row that addBackendRows adds, so the store's statements are
// checked on each of them.
class TestInnerVlanStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { test::failOnUnexpectedWarnings(); }

    void bindLookUpChangeAndRelease()
    {
        QVT_OPEN_DATABASE(tdb);
        test::seedNetwork(*tdb);
        // Two customer rows for the same id; telephoneOf is expected to give the second,
        // 07552222222.
        tdb->insertRows("cdata", {"id", "indicator"}, {{"new@ftth", "07551111111"}, {"new@ftth", "07552222222"}});
        data::Db db = tdb->open();
        InnerVlanStore store(db);
        // A lower-case site still finds BPL-OLT-1's rows, so the site match ignores case; four
        // rows are free, with 101 first and its serial SN-101.
        const auto free = store.freeRows("bpl-olt-1");
        QCOMPARE(int(free.size()), 4);
        QCOMPARE(free.front().innerVlan, QStringLiteral("101"));
        QCOMPARE(free.front().sn, QStringLiteral("SN-101"));

        QCOMPARE(store.bind("new@ftth", "AA:00", "301", "102", "BPL-OLT-1").outcome, Outcome::Bound);
        // The id already holds 102, so binding 103 reports IdPresent and names the held VLAN.
        const auto again = store.bind("new@ftth", "AA:00", "301", "103", "BPL-OLT-1");
        QCOMPARE(again.outcome, Outcome::IdPresent);
        QCOMPARE(again.heldInnerVlan, QStringLiteral("102"));
        // 105 belongs to taken@ftth, so the result carries HeldByOther and the holder.
        const auto other = store.bind("third@ftth", "AA:01", "301", "105", "BPL-OLT-1");
        QCOMPARE(other.outcome, Outcome::HeldByOther);
        QCOMPARE(other.holder, QStringLiteral("taken@ftth"));
        // No row 999 at the site gives NoSuchRow.
        QCOMPARE(store.bind("third@ftth", "AA:01", "301", "999", "BPL-OLT-1").outcome, Outcome::NoSuchRow);

        const auto binding = store.bindingOf("new@ftth");
        QVERIFY(binding);
        QCOMPARE(binding->innerVlan, QStringLiteral("102"));
        QCOMPARE(binding->outerVlan, QStringLiteral("301"));
        QCOMPARE(binding->mac, QStringLiteral("AA:00"));
        QCOMPARE(store.telephoneOf("new@ftth"), std::optional<QString>("07552222222"));
        QVERIFY(!store.telephoneOf("nobody@ftth"));

        // changeMac and release return the number of rows changed: 1 for a bound id, 0 for an id
        // with none.
        QCOMPARE(store.changeMac("new@ftth", "AA:02"), 1);
        QCOMPARE(store.changeMac("nobody@ftth", "AA:02"), 0);
        QCOMPARE(store.release("new@ftth"), 1);
        // After release, 102 is free again, so the count is back to 4.
        QCOMPARE(int(store.freeRows("BPL-OLT-1").size()), 4);
        // Release also clears the MAC, so no row keeps AA:02.
        QCOMPARE(tdb->scalar("select count(*) from OLT where MAC='AA:02'"), QStringLiteral("0"));
    }

    // Each id reads as NA to a person though its characters differ, and isFreeMarker must accept
    // each one.
    void idsThatReadAsTheFreeMarkerAreRefused_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("fullwidth") << QString::fromUtf8("ＮＡ");
        QTest::newRow("zero-width space") << QStringLiteral("N\u200BA");
        QTest::newRow("soft hyphen") << QStringLiteral("N\u00ADA");
        QTest::newRow("superscript") << QString::fromUtf8("ᴺᴬ");
        QTest::newRow("lower case, blanks") << QStringLiteral(" na ");
    }
    void idsThatReadAsTheFreeMarkerAreRefused()
    {
        QFETCH(QString, id);
        QVERIFY(isFreeMarker(id));
        QVT_OPEN_DATABASE(tdb);
        test::seedNetwork(*tdb);
        data::Db db = tdb->open();
        InnerVlanStore store(db);
        // Every write in both stores refuses such ids with ActionError.
        QVERIFY_THROWS_EXCEPTION(ActionError, store.bind(id, "AA:00", "301", "101", "BPL-OLT-1"));
        QVERIFY_THROWS_EXCEPTION(ActionError, store.changeMac(id, "EVIL"));
        QVERIFY_THROWS_EXCEPTION(ActionError, store.release(id));
        VoipIpStore voip(db);
        QVERIFY_THROWS_EXCEPTION(ActionError, voip.assign(id, "10.50.0.1"));
        // Nothing was written: no EVIL MAC, still four free rows and two free VoIP addresses.
        QCOMPARE(tdb->scalar("select count(*) from OLT where MAC='EVIL'"), QStringLiteral("0"));
        QCOMPARE(int(store.freeRows("BPL-OLT-1").size()), 4);
        // The BNG is passed with the blanks it is stored with.
        QCOMPARE(voip.freeAddresses("FTTH", " BNG-BPL-1 ").size(), 2);
    }

    void onlyTheExactMarkerIsFree()
    {
        // Near misses, an extra letter, an inner blank or an accent, remain ordinary ids.
        QVERIFY(!isFreeMarker(QStringLiteral("NAB")));
        QVERIFY(!isFreeMarker(QStringLiteral("N A")));
        QVERIFY(!isFreeMarker(QString::fromUtf8("NÁ")));
        QVT_OPEN_DATABASE(tdb);
        test::seedNetwork(*tdb);
        // Rows an older program let look-alike ids take are not free to the next desk.
        test::addOltRow(*tdb, "BPL-OLT-1", "301", "106", QString::fromUtf8("ＮＡ"));
        test::addOltRow(*tdb, "BPL-OLT-1", "301", "107", QStringLiteral("N\u200BA"));
        test::addOltRow(*tdb, "BPL-OLT-1", "301", "108", QStringLiteral("na"));
        tdb->insertRows("VOIP", {"CIRCLE", "SERVICE", "BNG", "IP", "ID"}, {{"MP", "FTTH", " BNG-BPL-1 ", "10.50.0.9", QString::fromUtf8("ＮＡ")}});
        data::Db db = tdb->open();
        InnerVlanStore store(db);
        // Rows 106 to 108, taken by look-alike ids, are not counted as free; only the four seeded
        // rows are.
        QCOMPARE(int(store.freeRows("BPL-OLT-1").size()), 4);
        // Binding 106 treats it as held by another id and leaves its ID untouched.
        QCOMPARE(store.bind("late@ftth", "AA:09", "301", "106", "BPL-OLT-1").outcome, Outcome::HeldByOther);
        QCOMPARE(tdb->scalar("select ID from OLT where IN_VLAN='106'"), QString::fromUtf8("ＮＡ"));
        VoipIpStore voip(db);
        // A VoIP address held by a look-alike id is not offered as free either.
        QVERIFY(!voip.freeAddresses("FTTH", " BNG-BPL-1 ").contains("10.50.0.9"));
    }
};

QVT_TEST_MAIN(TestInnerVlanStore)
#include "tst_inner_vlan_store.moc"
