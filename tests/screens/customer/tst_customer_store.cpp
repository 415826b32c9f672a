// The registration's statements on every backend: the duplicate-customer rule through the
// index on the trimmed id, and one whole registration stored at its 30 positions.
#include "ProvisioningFixture.h"
#include "TestContext.h"

#include "screens/customer/CustomerStore.h"

#include <QtTest>

using namespace qvt;
using namespace qvt::customer;
using namespace qvt::test;

// Because of initTestCase_data, every test function runs once for each backend row that
// addBackendRows adds.
class TestCustomerStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { failOnUnexpectedWarnings(); }

    void duplicateCustomerRule_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("duplicates");
        QTest::newRow("same id") << QStringList{"abc@ftth"} << "abc@ftth" << 1;
        // A stored id with blanks around it is trimmed before comparison, so both rows count as
        // the typed id.
        QTest::newRow("blanks around the stored id") << QStringList{"  abc@ftth ", "abc@ftth"} << "abc@ftth" << 2;
        // Caps Lock makes no second customer: the id is one id however it is typed.
        QTest::newRow("other case") << QStringList{"ABC@ftth", "Abc@Ftth "} << "abc@ftth" << 2;
        // The comparison ignores case in both directions: an id typed in upper case matches one
        // stored in lower case.
        QTest::newRow("other case, typed") << QStringList{"vikas.j@ftth"} << "VIKAS.J@FTTH" << 1;
        // Only the stored side is trimmed, so blanks in the typed id prevent any match.
        QTest::newRow("typed with blanks") << QStringList{"abc@ftth"} << " abc@ftth" << 0;
        // A leading tab is not trimmed away, so the stored id stays different.
        QTest::newRow("tab is not a blank") << QStringList{"\tabc@ftth"} << "abc@ftth" << 0;
        // A quote is compared as an ordinary character, and the stored row still matches after
        // trimming.
        QTest::newRow("quote in the id") << QStringList{"o'brien@ftth "} << "o'brien@ftth" << 1;
        QTest::newRow("other id") << QStringList{"abc@ftth2"} << "abc@ftth" << 0;
    }
    void duplicateCustomerRule()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, typed);
        QFETCH(int, duplicates);
        QVT_OPEN_DATABASE(tdb);
        // All stored ids are inserted before the Db is opened, so the count sees every one of
        // them.
        for (const QString &id : stored)
            tdb->insert(QStringLiteral("cdata"), {{"id", id}});
        data::Db db = tdb->open();
        QCOMPARE(CustomerStore(db).duplicateCustomerRows(typed), duplicates);
    }

    void registrationStoresTheRowAndTheBinding()
    {
        QVT_OPEN_DATABASE(tdb);
        seedNetwork(*tdb);
        NewCustomer c;
        c.userId = QStringLiteral("new@ftthzaru");
        // The quote, semicolon and dashes in this name must come back unchanged in the stored row.
        c.name = QStringLiteral("O'NEIL; --");
        c.mobile = QStringLiteral("9826000000");
        c.address = QStringLiteral("12 MG ROAD");
        c.mac = QStringLiteral("CC:2D:E0:0C:8A:5B");
        c.circle = QStringLiteral("MP");
        c.ssa = QStringLiteral("BHOPAL");
        c.service = QStringLiteral("FTTH");
        c.site = QStringLiteral("BPL-OLT-1");
        c.outerVlan = QStringLiteral("301");
        c.innerVlan = QStringLiteral("102");
        c.engineer = QStringLiteral("RAJ KUMAR 9826012345");
        c.cluster = QStringLiteral("BPL-1");
        c.sip = QStringLiteral("ims.mp.zaru/3101");
        c.account = QStringLiteral("+9107552345678/Qz7k#5678");
        c.wifi = QStringLiteral("QVT-ZARU-FTTH-5678/40917253");
        c.lookup = {QStringLiteral("07552345678"), 12.5, QStringLiteral("ACTIVE"), QStringLiteral("0"), QString()};
        RegistrationResult r;
        {
            data::Db db = tdb->open();
            // The date is stored as "5-Mar-22", both at the seventh position and at the
            // twenty-ninth.
            r = CustomerStore(db).registerCustomer(c, QDate(2022, 3, 5));
        }
        QCOMPARE(int(r.outcome), int(RegistrationResult::Outcome::Registered));
        // The expected values give the 30 columns of cdata in order; lookup values such as the
        // phone and 12.5 appear at fixed positions, and the columns that are not filled hold "0"
        // or an empty text.
        const QStringList expected{"new@ftthzaru", "O'NEIL; --", "BHOPAL", "9826000000", "12 MG ROAD", "MP", "5-Mar-22",
                                   "0", "0", "ims.mp.zaru/3101", "QVT-ZARU-FTTH-5678/40917253",
                                   "+9107552345678/Qz7k#5678", "12.5", "0", "ACTIVE", "0", "07552345678", "0", "0", "0",
                                   "0", "0", "", "0", "FTTH", "0", "BPL-OLT-1", "07552345678", "5-Mar-22", "BPL-1"};
        QCOMPARE(tdb->select(QStringLiteral("select * from cdata")), QList<QStringList>{expected});
        // The binding is found by the inner VLAN and the site, and it must carry the new user id
        // together with the MAC.
        QCOMPARE(tdb->select(QStringLiteral("select ID, MAC from OLT where IN_VLAN='102' AND SITE='BPL-OLT-1'")),
                 QList<QStringList>({QStringList{"new@ftthzaru", "CC:2D:E0:0C:8A:5B"}}));
    }
};

QVT_TEST_MAIN(TestCustomerStore)
#include "tst_customer_store.moc"
