// The engineer directory (Form7): list, choice, Add, UP Date, Search and Clear with their
// messages and icons, on stored names with blanks around them.
#include "TestContext.h"
#include "WindowDriver.h"

#include "screens/onu/EngineerDirectory.h"

#include <QtTest>

using namespace qvt;
using qvt::test::TestDatabase;

namespace {

// Two engineers, one with blanks around the name and the number.
struct Engineers {
    // Each Directory fixture starts from these two rows, so rows() is 2 before any Add and the
    // list shows Ravi, then PRITI KAUR, in the order they were inserted.
    explicit Engineers(TestDatabase &db)
    {
        db.insertRows(QStringLiteral("engineer"), {QStringLiteral("Engineer"), QStringLiteral("Phone"), QStringLiteral("AREA")},
                      {{QStringLiteral("Ravi  "), QStringLiteral("9810012345 "), QStringLiteral("NORTH DELHI")},
                       {QStringLiteral("PRITI KAUR"), QStringLiteral("9815012345"), QStringLiteral("AMRITSAR")}});
    }
};

// Builds the EngineerDirectory screen over a database seeded by Engineers, and adds two direct
// reads of that database so tests can check what a button stored without going through the screen.
struct Directory : test::ScreenFixture<onu::EngineerDirectory, Engineers> {
    QString phoneOf(const QString &name) const
    {
        // Strips spaces from both ends of the stored name before comparing, so phoneOf("Ravi")
        // still finds the row stored as "Ravi  " after an update rewrites its phone.
        return db->scalar(QStringLiteral("select Phone from engineer where LTRIM(RTRIM(Engineer))=?"), {name});
    }
    // Counts every row, duplicates included: 2 after seeding, 4 after the two Adds of the same
    // name.
    int rows() const { return db->scalar(QStringLiteral("select count(*) from engineer")).toInt(); }
};

using Icon = Messages::Icon;

} // namespace

class TestEngineerDirectory : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before each test function, so this setting is renewed for every test.
    void init() { test::failOnUnexpectedWarnings(); }

    void opensWithTheTrimmedList()
    {
        Directory d;
        QCOMPARE(d.w->objectName(), QStringLiteral("Form7"));
        QCOMPARE(d.w->windowTitle(), QStringLiteral("ADD ENGINEER"));
        // Each pair is a control name and its expected text; QVERIFY2 passes only on an empty
        // result and prints the returned text when it fails.
        const QString m = d.mismatches({{"Combo1", "Engineer List"}, {"Label1", "Engineer Name :"}, {"Label2", "Engineer Phone No. :"},
                                         {"Label3", "AREA"}, {"Command1", "Add"}, {"Command2", "UP Date"}, {"Command3", "Search"},
                                         {"Command4", "Clear"}});
        QVERIFY2(m.isEmpty(), qPrintable(m));
        // The list drops the blanks stored around "Ravi  " and keeps the seeded order.
        QCOMPARE(d.entries("Combo1"), QStringList({"Ravi", "PRITI KAUR"}));
    }

    void choosingAndSearchingShowTheTrimmedNumber()
    {
        Directory d;
        // QVERIFY requires the item to be chosen; choosing fills both boxes with trimmed values,
        // so "9810012345 " is shown as "9810012345".
        QVERIFY(d.choose("Combo1", QStringLiteral("Ravi")));
        QCOMPARE(d.shown("Text1"), QStringLiteral("Ravi"));
        QCOMPARE(d.shown("Text2"), QStringLiteral("9810012345"));
        // Command4 is Clear, and it leaves both boxes empty.
        d.click("Command4");
        QCOMPARE(d.shown("Text1"), QString());
        QCOMPARE(d.shown("Text2"), QString());
        // Command3 searches by the name typed here and fills the number box.
        d.type("Text1", QStringLiteral("PRITI KAUR"));
        d.click("Command3");
        QCOMPARE(d.shown("Text2"), QStringLiteral("9815012345"));
        // Other capitals find nothing; the number box keeps its text, no message.
        d.type("Text1", QStringLiteral("priti kaur"));
        d.type("Text2", QStringLiteral("kept"));
        d.click("Command3");
        QCOMPARE(d.shown("Text2"), QStringLiteral("kept"));
        QVERIFY(d.t.messages.shown().isEmpty());
    }

    void addStoresListsAndRefuses()
    {
        Directory d;
        // The apostrophe checks that Add stores the name as typed; Add takes no AREA, so the new
        // row's AREA reads back empty.
        d.type("Text1", QStringLiteral("SUNIL O'NEIL"));
        d.type("Text2", QStringLiteral("9810099999"));
        d.click("Command1");
        QCOMPARE(d.t.messages.shown().last().text, QStringLiteral("DATA SUBMITED SUCCESSFULY"));
        QCOMPARE(d.t.messages.shown().last().title, QStringLiteral("ZARU"));
        QCOMPARE(d.t.messages.shown().last().icon, Icon::Information);
        QCOMPARE(d.db->scalar(QStringLiteral("select AREA from engineer where Engineer=?"), {QStringLiteral("SUNIL O'NEIL")}), QString());
        // Add refreshes the list, and the new name comes last.
        QCOMPARE(d.entries("Combo1"), QStringList({"Ravi", "PRITI KAUR", "SUNIL O'NEIL"}));
        // The same name twice: two rows; the list shows the last one's number.
        d.type("Text2", QStringLiteral("9810088888"));
        // Text1 still holds SUNIL O'NEIL, so this second Add stores the same name with a new
        // number.
        d.click("Command1");
        QCOMPARE(d.rows(), 4);
        QVERIFY(d.choose("Combo1", QStringLiteral("SUNIL O'NEIL")));
        QCOMPARE(d.shown("Text2"), QStringLiteral("9810088888"));

        // Each pair lacks one value, and a name of three blanks counts as missing, so all three
        // are refused with a warning and the row count stays at 4.
        for (const auto &[name, phone] : {std::pair{"ASHA", ""}, std::pair{"", "98"}, std::pair{"   ", "98"}}) {
            d.type("Text1", QLatin1String(name));
            d.type("Text2", QLatin1String(phone));
            d.click("Command1");
            QCOMPARE(d.t.messages.shown().last().text, QStringLiteral("Please insert all data"));
            QCOMPARE(d.t.messages.shown().last().icon, Icon::Warning);
            QCOMPARE(d.rows(), 4);
        }
    }

    void updateFindsTheTrimmedNameOrSaysSo()
    {
        Directory d;
        d.type("Text1", QStringLiteral("Ravi"));
        d.type("Text2", QStringLiteral("011-555"));
        // Command2 is UP Date; it finds the row by the trimmed stored name and rewrites only its
        // phone.
        d.click("Command2");
        QCOMPARE(d.t.messages.shown().last().text, QStringLiteral("DATA UPDATED SUCCESSFULY"));
        QCOMPARE(d.phoneOf(QStringLiteral("Ravi")), QStringLiteral("011-555"));
        // An empty number is stored.
        d.type("Text2", QString());
        d.click("Command2");
        QCOMPARE(d.phoneOf(QStringLiteral("Ravi")), QString());

        // An unknown name is refused with a message that names it.
        d.type("Text1", QStringLiteral("NOBODY"));
        d.type("Text2", QStringLiteral("1"));
        d.click("Command2");
        QCOMPARE(d.t.messages.shown().last().text, QStringLiteral("NO ENGINEER NAMED NOBODY"));
        // A name made only of blanks gets its own prompt instead of the not-found message; the
        // check after it shows that none of these updates touched PRITI KAUR's number.
        d.type("Text1", QStringLiteral("  "));
        d.click("Command2");
        QCOMPARE(d.t.messages.shown().last().text, QStringLiteral("PLEASE ENTER THE ENGINEER NAME"));
        QCOMPARE(d.phoneOf(QStringLiteral("PRITI KAUR")), QStringLiteral("9815012345"));
    }

    // A listed engineer can be chosen, searched and updated, whatever white space his stored
    // name carries and whatever blanks are typed around the name.
    void engineersAreFoundByTheirListedName_data()
    {
        // stored is written to the database unchanged; typed is what goes into the name box for
        // Search and UP Date.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::newRow("carriage return stored") << "SUNIL YADAV\r" << "SUNIL YADAV";
        QTest::newRow("line end stored") << "SUNIL YADAV\r\n" << "SUNIL YADAV";
        QTest::newRow("tab stored") << "\tSUNIL YADAV" << "SUNIL YADAV";
        QTest::newRow("blanks typed") << "SUNIL YADAV" << "  SUNIL YADAV ";
        QTest::newRow("blanks stored and typed") << " SUNIL YADAV  " << "SUNIL YADAV ";
        QTest::newRow("carriage return stored, blanks typed") << "SUNIL YADAV\r" << " SUNIL YADAV";
    }
    void engineersAreFoundByTheirListedName()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        // A fresh database holds the two seeded engineers plus one row made from stored, so the
        // rows differ only in the white space under test.
        test::SeededDatabase<Engineers> data;
        data.db->insertRows(QStringLiteral("engineer"), {QStringLiteral("Engineer"), QStringLiteral("Phone"), QStringLiteral("AREA")},
                            {{stored, QStringLiteral("9810077777"), QStringLiteral("")}});
        // The screen is built only after the extra row exists, so its opening list already holds
        // SUNIL YADAV, trimmed.
        test::ScreenFixture<onu::EngineerDirectory> d(*data.db);
        QCOMPARE(d.entries("Combo1"), QStringList({"Ravi", "PRITI KAUR", "SUNIL YADAV"}));
        QVERIFY(d.choose("Combo1", QStringLiteral("SUNIL YADAV")));
        QCOMPARE(d.shown("Text1"), QStringLiteral("SUNIL YADAV"));
        QCOMPARE(d.shown("Text2"), QStringLiteral("9810077777"));

        d.type("Text1", typed);
        // The number box is emptied so that the check after it shows Search filled it again.
        d.type("Text2", QString());
        d.click("Command3");
        QCOMPARE(d.shown("Text2"), QStringLiteral("9810077777"));

        d.type("Text2", QStringLiteral("011-777"));
        // UP Date must find the row despite the white space on either side of the stored or typed
        // name.
        d.click("Command2");
        QCOMPARE(d.t.messages.last(), QStringLiteral("DATA UPDATED SUCCESSFULY"));
        // The stored name comes back exactly as inserted, white space included, because UP Date
        // changes only Phone.
        QCOMPARE(data.db->select(QStringLiteral("select Engineer, Phone from engineer where Phone='011-777'")),
                 QList<QStringList>({{stored, QStringLiteral("011-777")}}));
    }
};

QVT_TEST_MAIN(TestEngineerDirectory)
#include "tst_engineer_directory.moc"
