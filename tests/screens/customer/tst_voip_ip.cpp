// The VoIP IP screen (Form18): the cascade down to the free addresses of a BNG, UPDATE that
// takes only a free address and says what happened, and SEARCH.
#include "ProvisioningFixture.h"
#include "TestContext.h"

#include "screens/customer/VoipIpWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace qvt;
using namespace qvt::test;

namespace {

// Fixture for the VoIP window; number() is the text box for the telephone number.
struct Desk : ScreenFixture<customer::VoipIpWindow> {
    using ScreenFixture::ScreenFixture;
    QLineEdit *number() const { return box(QStringLiteral("Text1")); }
};

// Returns the ID column of the VOIP row with this address; a free address reads "NA".
QString holderOf(TestDatabase &db, const QString &ip)
{
    return db.scalar(QStringLiteral("select ID from VOIP where IP=?"), {ip});
}

} // namespace

class TestVoipIp : public QObject {
    Q_OBJECT
private slots:
    void init() { failOnUnexpectedWarnings(); }

    void cascadeListsTheFreeAddresses()
    {
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        Desk d(*db);
        QCOMPARE(d.w->windowTitle(), QStringLiteral("VOIP IP"));
        // The service list holds two entries and starts with none selected.
        QCOMPARE(d.entries("Combo1"), QStringList({"FTTH", "BBOWIFI"}));
        QCOMPARE(d.list("Combo1")->currentText(), QString());
        QVERIFY(d.choose("Combo1", QStringLiteral("FTTH")));
        QVERIFY(d.choose("Combo2", QStringLiteral("MP")));
        QCOMPARE(d.entries("Combo3"), QStringList{"BNG-BPL-1"}); // stored with blanks around it
        // The addresses are looked up with the BNG as shown (trimmed); pools keep their names without blanks.
        execute(*db, QStringLiteral("update VOIP set BNG=TRIM(BNG)"));
        // With the stored BNG trimmed, choosing it lists the pool's free addresses.
        QVERIFY(d.choose("Combo3", QStringLiteral("BNG-BPL-1")));
        QCOMPARE(d.entries("Combo4"), QStringList({"10.50.0.1", "10.50.0.2"}));
        QVERIFY(d.t.messages.shown().isEmpty());
    }

    void update_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("holder1"); // holder of 10.50.0.1 afterwards
        QTest::addColumn<QString>("combo4");

        // A free address goes to the number, and Combo4 keeps it.
        QTest::newRow("gives a free address") << "07551112222" << "10.50.0.1" << "VOICE IP UPDATED" << "07551112222"
                                              << "10.50.0.1";
        QTest::newRow("number already holding an address")
            << "07550000001" << "10.50.0.1" << "ID ALREADY PRESENT" << "NA" << "10.50.0.3";
        // Numbers are not trimmed: a leading blank makes another number, which gets the address.
        QTest::newRow("number in other form is another number")
            << " 07550000001" << "10.50.0.1" << "VOICE IP UPDATED" << " 07550000001" << "10.50.0.1";
        QTest::newRow("address of another number")
            << "07551112222" << "10.50.0.3" << "VOICE IP 10.50.0.3 IS ALREADY GIVEN TO 07550000001. NOTHING WAS CHANGED."
            << "NA" << "10.50.0.3";
        // An address outside the pool is refused, and Combo4 keeps the typed text.
        QTest::newRow("address not in the pool")
            << "07551112222" << "10.99.0.9" << "VOICE IP 10.99.0.9 IS NOT IN THE POOL. NOTHING WAS CHANGED." << "NA"
            << "10.99.0.9";
        // With no address chosen the address check fires, and Combo4 stays empty.
        QTest::newRow("no address chosen") << "07551112222" << "" << "PLEASE SELECT THE IP ADDRESS" << "NA" << "";
        QTest::newRow("empty number") << "" << "10.50.0.1" << "PLEASE ENTER NUMBER" << "NA" << "10.50.0.1";
        // A number that is not one would hold the address for good: no screen could free it.
        QTest::newRow("letters as number") << "abc" << "10.50.0.1" << "PLEASE ENTER THE NUMBER IN DIGITS ONLY" << "NA" << "10.50.0.1";
        // A blank inside the number fails the digits-only rule, just as letters do.
        QTest::newRow("blank inside the number") << "0755 1112222" << "10.50.0.1" << "PLEASE ENTER THE NUMBER IN DIGITS ONLY" << "NA"
                                                 << "10.50.0.1";
        // The free-marker check ignores case and trailing blanks: "nA " is refused.
        QTest::newRow("free marker as number") << "nA " << "10.50.0.1"
                                               << "\"NA\" MARKS A FREE VOICE IP AND CANNOT BE A NUMBER" << "NA"
                                               << "10.50.0.1";
    }
    void update()
    {
        QFETCH(QString, number);
        QFETCH(QString, address);
        QFETCH(QString, message);
        QFETCH(QString, holder1);
        QFETCH(QString, combo4);
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        Desk d(*db);
        d.number()->setText(number);
        d.list("Combo4")->setEditText(address);
        d.click("Command1");
        // Exactly one message per click, under the window's own title.
        QCOMPARE(d.t.messages.texts(), QStringList{message});
        QCOMPARE(d.t.messages.shown().first().title, QStringLiteral("QVT VOIP"));
        QCOMPARE(holderOf(*db, QStringLiteral("10.50.0.1")), holder1);
        QCOMPARE(holderOf(*db, QStringLiteral("10.50.0.3")), QStringLiteral("07550000001"));
        QCOMPARE(d.list("Combo4")->currentText(), combo4);
    }

    void searchShowsTheNumberAddress()
    {
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        // The stored address carries a trailing blank, yet the search shows it trimmed.
        execute(*db, QStringLiteral("update VOIP set ID='07559998888' where IP='10.50.0.2 '"));
        Desk d(*db);
        d.number()->setText(QStringLiteral("07559998888"));
        d.click("Command2");
        QCOMPARE(d.list("Combo4")->currentText(), QStringLiteral("10.50.0.2"));
        QVERIFY(d.t.messages.shown().isEmpty());

        d.number()->setText(QStringLiteral("07550000000"));
        d.click("Command2");
        QCOMPARE(d.t.messages.texts(), QStringList{"NO VOICE IP IS GIVEN TO 07550000000"});
        // A failed search leaves the previous address on show.
        QCOMPARE(d.list("Combo4")->currentText(), QStringLiteral("10.50.0.2"));
    }
};

QVT_TEST_MAIN(TestVoipIp)
#include "tst_voip_ip.moc"
