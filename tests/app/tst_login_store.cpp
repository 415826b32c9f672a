// The statements of the login, the logout and the password change on every backend.
#include "TestContext.h"

#include "app/LoginStore.h"
#include "data/Passwords.h"

#include <QtTest>

using namespace qvt;
using qvt::test::TestDatabase;

// initTestCase_data adds one row per database backend, so every test function runs once against
// each backend, and QVT_OPEN_DATABASE opens the current one.
class TestLoginStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { test::failOnUnexpectedWarnings(); }

    // Id 9800000001 has two rows with different passwords. findLogin returns the row whose
    // password matches, with its name trimmed ("RAVI AGAIN") and its stored MAC. A wrong password
    // or an unknown id gives nothing.
    void findLoginMatchesThePasswordOfTheIdInAnyCase()
    {
        QVT_OPEN_DATABASE(tdb);
        tdb->insertUsers({{" RAVI ", "9800000001", "first-pw", "AA:BB"},
                          {"OLD DESK", "9800000002", "plain-pw", "NA", true},
                          {" RAVI AGAIN ", "9800000001", "second-pw"}});
        data::Db db = tdb->open();
        LoginStore store(db);
        const auto hashed = store.findLogin("9800000001", "second-pw");
        QVERIFY(hashed);
        QCOMPARE(hashed->name, QStringLiteral("RAVI AGAIN"));
        QVERIFY(!hashed->legacyPlainText);
        QCOMPARE(store.findLogin("9800000001", "first-pw")->storedMac, QStringLiteral("AA:BB"));
        QVERIFY(!store.findLogin("9800000001", "wrong"));
        QVERIFY(!store.findLogin("9800000009", "first-pw"));
        const auto legacy = store.findLogin("9800000002", "plain-pw");
        QVERIFY(legacy && legacy->legacyPlainText);

        // The plain text is replaced only while it is still the stored text.
        const QString hash = hashPassword("plain-pw");
        // The old text passed in does not match the stored "plain-pw", so the row is left as it
        // was.
        store.replacePlainPassword("9800000002", "other-text", hash);
        QCOMPARE(tdb->scalar("select PASSWORD from CRM where CRM_ID='9800000002'"), QStringLiteral("plain-pw"));
        store.replacePlainPassword("9800000002", "plain-pw", hash);
        QCOMPARE(tdb->scalar("select PASSWORD from CRM where CRM_ID='9800000002'"), hash);
        // After the replacement the row holds a hash, so the same password is no longer reported
        // as plain text.
        QVERIFY(!store.findLogin("9800000002", "plain-pw")->legacyPlainText);
    }

    void logInAndOutBindAndFreeTheMachine()
    {
        QVT_OPEN_DATABASE(tdb);
        tdb->insertUsers({{"A", "1", "pw"}, {"B", "2", "pw"}, {"C", "3", "pw", "11:22:33:44:55:66"}});
        data::Db db = tdb->open();
        LoginStore store(db);
        // logIn writes ACTIVE, the MAC and the ip onto the id's rows.
        store.logIn("1", "11:22:33:44:55:66", "10.0.0.7");
        QCOMPARE(tdb->select("select STATUS, MAC, crm_ip from CRM where CRM_ID='1'"),
                 QList<QStringList>({{"ACTIVE", "11:22:33:44:55:66", "10.0.0.7"}}));
        // Users 1 and 3 are now bound to this MAC; the return value counts the rows freed. After
        // this all three rows read INACTIVE and NA.
        QCOMPARE(store.logOutMachine("11:22:33:44:55:66"), 2); // both users bound to this computer
        QCOMPARE(tdb->scalar("select count(*) from CRM where STATUS='INACTIVE' and MAC='NA'"), QStringLiteral("3"));
        store.logIn("2", "AA", "10.0.0.8");
        // logOutUser frees the rows by id, whatever MAC they hold.
        store.logOutUser("2");
        QCOMPARE(tdb->select("select STATUS, MAC from CRM where CRM_ID='2'"), QList<QStringList>({{"INACTIVE", "NA"}}));
    }

    void passwordChangeAndUserLookup()
    {
        QVT_OPEN_DATABASE(tdb);
        tdb->insertUsers({{" FIRST ", "7", "old"}, {" LAST ", "7", "other"}});
        data::Db db = tdb->open();
        LoginStore store(db);
        // Id 7 has two rows: firstName comes from the first row and name from the last, both
        // trimmed, and the password from the first row ("old").
        const auto user = store.userById("7");
        QVERIFY(user);
        QCOMPARE(user->firstName, QStringLiteral("FIRST"));
        QCOMPARE(user->name, QStringLiteral("LAST"));
        QCOMPARE(checkPassword("old", user->password), PasswordMatch::Yes);
        QVERIFY(!store.userById("8"));
        // The count is the rows written: both rows of id 7, and none for an id with no rows.
        QCOMPARE(store.setPasswordHash("7", hashPassword("new")), 2);
        QCOMPARE(store.setPasswordHash("8", hashPassword("new")), 0);
        QCOMPARE(store.findLogin("7", "new")->name, QStringLiteral("LAST"));
    }
};

QVT_TEST_MAIN(TestLoginStore)
#include "tst_login_store.moc"
