// The inner-VLAN screen (Form17): the radio script, binding a free inner VLAN, changing the
// MAC and releasing, each with the message of what really happened.
#include "ProvisioningFixture.h"
#include "TestContext.h"

#include "screens/customer/InnerVlanWindow.h"
#include "screens/customer/RadioScript.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace qvt;
using namespace qvt::test;

namespace {

// Every query and the last cascade choice use this site, so it must be the site the seeded network
// holds its OLT rows under.
const QString kSite = QStringLiteral("BPL-OLT-1");

// Wraps the inner-VLAN window in the shared screen fixture; tests reach its controls by object
// name, and d.t holds the message log and the settings the window reads and writes.
struct Desk : ScreenFixture<customer::InnerVlanWindow> {
    using ScreenFixture::ScreenFixture;
    // Returns what the script box shows; the search test expects LF line ends there, while
    // radioScript itself returns CRLF.
    QString script() const { return shown(QStringLiteral("Text3")); }
    // Walks the cascade in its order, circle, SSA, service and then site, since each list is
    // filled from the choices above it; the && stops at the first entry that cannot be found, so
    // false means a list lacked an expected entry.
    bool chooseSite()
    {
        return choose("Combo1", QStringLiteral("MP")) && choose("Combo2", QStringLiteral("BHOPAL"))
            && choose("Combo5", QStringLiteral("FTTH")) && choose("Combo3", kSite);
    }
};

// Joins ID and MAC of the site's row for one inner VLAN, so one comparison checks both columns; a
// free row reads "NA/NA".
QString owner(TestDatabase &db, const QString &innerVlan)
{
    return db.scalar(QStringLiteral("select ID || '/' || MAC from OLT where SITE=? AND IN_VLAN=?"), {kSite, innerVlan});
}

} // namespace

class TestInnerVlan : public QObject {
    Q_OBJECT
private slots:
    void init() { failOnUnexpectedWarnings(); }

    void radioScriptIsExact()
    {
        // The expected script for inner VLAN 101 and telephone 07552345678: the VLAN goes into
        // vlan-id, and "telephone-VLAN" gives both the identity and the radio name; the leading
        // and trailing blank lines and the double blanks before group= and before the final 0 are
        // part of the text, so any whitespace change in radioScript fails here.
        const QString golden = QStringLiteral(
            "\r\n"
            "/user add name=cpeops password=r9m@tkwl group=full\r\n"
            "/interface vlan remove 0\r\n"
            "/interface vlan add interface=wlan1 name=inner-vlan vlan-id=101\r\n"
            "/interface pppoe-client set interface=inner-vlan 0\r\n"
            "/tool romon set enabled=yes\r\n"
            "/tool mac-server set allowed-interface-list=all\r\n"
            "/ip dns set allow-remote-requests=no\r\n"
            "/user set [find name=admin] password=k@vnr5ut  group=write\r\n"
            "/system identity set name=07552345678-101\r\n"
            "/interface wireless set radio-name=07552345678-101  0\r\n"
            "/interface wireless set mode=station-wds 0\r\n"
            "\r\n"
            "\r\n");
        // Arguments in order are the inner VLAN, the telephone and then the two passwords, the
        // first for the added user and the second for the admin user line.
        QCOMPARE(customer::radioScript(QStringLiteral("101"), QStringLiteral("07552345678"), QStringLiteral("r9m@tkwl"),
                                       QStringLiteral("k@vnr5ut")),
                 golden);
    }

    void cascadeListsTheSiteFreeVlans()
    {
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        // Adds a free row with inner VLAN 201 on outer VLAN 302, so the last free row differs from
        // the seeded ones and the labels can be seen to follow it.
        addOltRow(*db, kSite, QStringLiteral("302"), QStringLiteral("201"));
        Desk d(*db);
        QCOMPARE(d.w->windowTitle(), QStringLiteral("OLT IN VLAN"));
        // Before any choice Combo5 shows its own name as its text.
        QCOMPARE(d.list("Combo5")->currentText(), QStringLiteral("Combo5"));
        QVERIFY(d.chooseSite());
        QStringList free;
        for (int i = 0; i < d.list("Combo4")->count(); ++i)
            free << d.list("Combo4")->itemText(i);
        // The seeded free VLANs 101 to 104 plus the added 201; 105 is absent because taken@ftth
        // holds it.
        QCOMPARE(free, QStringList({"101", "102", "103", "104", "201"}));
        // The labels end with the last free row's values.
        QCOMPARE(d.label("Label6")->text(), QStringLiteral("302"));
        // Label9 shows the serial of the same last row, SN-201, not that of 104.
        QCOMPARE(d.label("Label9")->text(), QStringLiteral("SN-201"));
        // Choosing the SSA again empties the site list, so a site picked under an earlier SSA
        // cannot stay selected.
        QVERIFY(d.choose("Combo2", QStringLiteral("BHOPAL")));
        QCOMPARE(d.list("Combo3")->count(), 0);
    }

    // Each row types the values, clicks UPDATE and expects exactly one message, the ID/MAC of row
    // 101 afterwards and the text left in Combo4.
    void submit_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("innerVlan");
        QTest::addColumn<QString>("outerVlan");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("owner101"); // ID/MAC of row 101 afterwards
        QTest::addColumn<QString>("combo4");

        // Success: row 101 takes the id and the MAC typed in Text2, and Combo4 keeps 101.
        QTest::newRow("binds a free VLAN") << "new@ftth" << "101" << "301" << "INNER VLAN UPDATED"
                                           << "new@ftth/CC:2D:E0:0C:8A:5A" << "101";
        // The id already holds 105, so nothing changes and Combo4 switches to the VLAN the id
        // holds.
        QTest::newRow("id already holding a VLAN") << "taken@ftth" << "101" << "301" << "ID ALREADY PRESENT" << "NA/NA"
                                                   << "105";
        // The check for an id that already holds a VLAN ignores case: TAKEN@FTTH matches
        // taken@ftth.
        QTest::newRow("id in other case already holding a VLAN") << "TAKEN@FTTH" << "101" << "301" << "ID ALREADY PRESENT" << "NA/NA"
                                                   << "105";
        // 105 is held by another id, and the message names the site and the holder.
        QTest::newRow("VLAN of another customer")
            << "new@ftth" << "105" << "301"
            << "INNER VLAN 105 OF BPL-OLT-1 IS ALREADY GIVEN TO taken@ftth. NOTHING WAS CHANGED." << "NA/NA" << "105";
        // 101 exists only under outer VLAN 301, so with Label6 set to 302 the pair matches no row
        // and nothing is written.
        QTest::newRow("VLAN of another outer VLAN")
            << "new@ftth" << "101" << "302" << "BPL-OLT-1 HAS NO INNER VLAN 101 ON OUTER VLAN 302. NOTHING WAS CHANGED."
            << "NA/NA" << "101";
        // An empty id is refused before any database lookup, leaving row 101 free.
        QTest::newRow("empty user id") << "" << "101" << "301" << "PLEASE ENTER USER ID" << "NA/NA" << "101";
        // Lower-case "na" is still taken as the free marker.
        QTest::newRow("free marker as user id") << "na" << "101" << "301"
                                                << "\"NA\" MARKS A FREE INNER VLAN AND CANNOT BE A USER ID" << "NA/NA"
                                                << "101";
    }
    void submit()
    {
        QFETCH(QString, userId);
        QFETCH(QString, innerVlan);
        QFETCH(QString, outerVlan);
        QFETCH(QString, message);
        QFETCH(QString, owner101);
        QFETCH(QString, combo4);
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        Desk d(*db);
        // The site is chosen first because the cascade fills Label6 and Combo4, and the values set
        // next must not be overwritten by it.
        QVERIFY(d.chooseSite());
        // The window takes the outer VLAN of the binding from Label6, as the row with 302 shows.
        d.label("Label6")->setText(outerVlan);
        d.list("Combo4")->setEditText(innerVlan);
        d.box("Text1")->setText(userId);
        d.box("Text2")->setText(QStringLiteral("CC:2D:E0:0C:8A:5A"));
        d.button("Command1")->click();
        // Exactly one message per click; a second dialog would fail this comparison.
        QCOMPARE(d.t.messages.texts(), QStringList{message});
        QCOMPARE(owner(*db, QStringLiteral("101")), owner101);
        // Row 105 never changes, whatever case runs.
        QCOMPARE(owner(*db, QStringLiteral("105")), QStringLiteral("taken@ftth/AA:BB:CC:DD:EE:01"));
        QCOMPARE(d.list("Combo4")->currentText(), combo4);
    }

    void searchShowsTheBindingAndTheScript()
    {
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        // Gives taken@ftth a customer row, whose indicator becomes the telephone in the script.
        db->insertRows(QStringLiteral("cdata"), {"id", "indicator"}, {{"taken@ftth", "07552345678"}});
        Desk d(*db);
        // Mixed case on purpose: the search still finds taken@ftth and writes the stored spelling
        // back into Text1.
        d.box("Text1")->setText(QStringLiteral("TAKEN@ftth"));
        d.button("Command2")->click();
        QCOMPARE(d.list("Combo1")->currentText(), QStringLiteral("MP"));
        QCOMPARE(d.list("Combo2")->currentText(), QStringLiteral("BHOPAL"));
        QCOMPARE(d.list("Combo3")->currentText(), kSite);
        QCOMPARE(d.list("Combo4")->currentText(), QStringLiteral("105"));
        QCOMPARE(d.list("Combo5")->currentText(), QStringLiteral("FTTH"));
        QCOMPARE(d.box("Text1")->text(), QStringLiteral("taken@ftth"));
        QCOMPARE(d.box("Text2")->text(), QStringLiteral("AA:BB:CC:DD:EE:01"));
        QCOMPARE(d.label("Label6")->text(), QStringLiteral("301"));
        const QString expected = customer::radioScript(QStringLiteral("105"), QStringLiteral("07552345678"),
                                                       QStringLiteral("r9m@tkwl"), QStringLiteral("k@vnr5ut"));
        // The box holds LF line ends, so the CRLF of radioScript is replaced before comparing.
        QCOMPARE(d.script(), QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

        // An id that holds an inner VLAN but has no customer row: the identity lines carry no number.
        execute(*db, QStringLiteral("update OLT set ID=?, MAC=? where SITE=? AND IN_VLAN=?"),
                {QStringLiteral("nocdata@ftth"), QStringLiteral("AA:BB:CC:DD:EE:02"), kSite, QStringLiteral("102")});
        // The admin password of the script comes from this setting, as the check below shows.
        d.t.settings.set(keys::RadioAdminPassword, QStringLiteral("adm1n"));
        d.box("Text1")->setText(QStringLiteral("nocdata@ftth"));
        d.button("Command2")->click();
        // With no customer row the telephone is empty, so the identity is just "-" followed by the
        // VLAN.
        QVERIFY(d.script().contains(QStringLiteral("\n/system identity set name=-102\n")));
        QVERIFY(d.script().contains(QStringLiteral("password=adm1n  group=write")));
        // A missing customer row is not an error and shows no message.
        QVERIFY(d.t.messages.shown().isEmpty());

        // An id that holds no inner VLAN gets no script, least of all one with the VLAN of the
        // customer shown before.
        d.box("Text1")->setText(QStringLiteral("nobody@ftth"));
        d.button("Command2")->click();
        // The script of the previous search must be cleared, not left in the box.
        QCOMPARE(d.script(), QString());
        QCOMPARE(d.t.messages.texts(), QStringList{"NO CUSTOMER nobody@ftth HOLDS AN INNER VLAN. NO SCRIPT WAS MADE."});
    }

    // Columns: the button to press, the id, the answer to the confirmation if one is asked, every
    // message in order, and the ID/MAC of row 105 afterwards.
    void macAndRelease_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("owner105");
        const QString question = QStringLiteral("ARE YOU SURE TO UPDATE");
        // Command3 writes the MAC typed in Text2 onto the id's bound row without asking.
        QTest::newRow("MAC of a binding") << "Command3" << "taken@ftth" << false << QStringList{"MAC UPDATED"}
                                          << "taken@ftth/CC:2D:E0:0C:8A:5A";
        QTest::newRow("MAC of an id without binding")
            << "Command3" << "nobody@ftth" << false << QStringList{"NO INNER VLAN IS BOUND TO nobody@ftth. NOTHING WAS CHANGED."}
            << "taken@ftth/AA:BB:CC:DD:EE:01";
        QTest::newRow("MAC without user id") << "Command3" << "" << false << QStringList{"PLEASE ENTER USER ID"}
                                             << "taken@ftth/AA:BB:CC:DD:EE:01";
        // Command4 asks first; Yes returns row 105 to NA/NA.
        QTest::newRow("release") << "Command4" << "taken@ftth" << true << QStringList{question, "VLAN RELEASED"} << "NA/NA";
        // No leaves the row as it was, and no second message follows.
        QTest::newRow("release answered No") << "Command4" << "taken@ftth" << false << QStringList{question}
                                             << "taken@ftth/AA:BB:CC:DD:EE:01";
        // The question is asked before the id is looked up, so an unbound id is still asked and
        // then told nothing changed.
        QTest::newRow("release of an id without binding")
            << "Command4" << "nobody@ftth" << true
            << QStringList{question, "NO INNER VLAN IS BOUND TO nobody@ftth. NOTHING WAS CHANGED."}
            << "taken@ftth/AA:BB:CC:DD:EE:01";
        // An empty id is refused before any question.
        QTest::newRow("release without user id") << "Command4" << "" << false << QStringList{"PLEASE ENTER USER ID"}
                                                 << "taken@ftth/AA:BB:CC:DD:EE:01";
        // Upper-case "NA" is refused as the free marker before any question.
        QTest::newRow("release of the free marker")
            << "Command4" << "NA" << false << QStringList{"\"NA\" MARKS A FREE INNER VLAN AND CANNOT BE A USER ID"}
            << "taken@ftth/AA:BB:CC:DD:EE:01";
    }
    void macAndRelease()
    {
        QFETCH(QString, button);
        QFETCH(QString, userId);
        QFETCH(bool, answerYes);
        QFETCH(QStringList, messages);
        QFETCH(QString, owner105);
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        Desk d(*db);
        d.box("Text1")->setText(userId);
        d.box("Text2")->setText(QStringLiteral("CC:2D:E0:0C:8A:5A"));
        // The answer is queued before the click, because the question is asked during it.
        if (messages.contains(QStringLiteral("ARE YOU SURE TO UPDATE")))
            d.t.messages.answerNext(answerYes);
        d.click(button);
        QCOMPARE(d.t.messages.texts(), messages);
        QCOMPARE(owner(*db, QStringLiteral("105")), owner105);
        // Row 101 stays free in every case, so neither button touches other rows.
        QCOMPARE(owner(*db, QStringLiteral("101")), QStringLiteral("NA/NA"));
    }

    void clearEmptiesEveryField()
    {
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        Desk d(*db);
        d.box("Text1")->setText(QStringLiteral("taken@ftth"));
        // Searching first fills every field, so the clear has something to empty.
        d.button("Command2")->click();
        d.button("Command5")->click();
        for (const char *name : {"Combo1", "Combo2", "Combo3", "Combo4", "Combo5"})
            QCOMPARE(d.list(name)->currentText(), QString());
        for (const char *name : {"Text1", "Text2"})
            QCOMPARE(d.box(name)->text(), QString());
        QCOMPARE(d.script(), QString());
        // Combo1 keeps its two entries: only the selection is cleared, not the list.
        QCOMPARE(d.list("Combo1")->count(), 2);
    }
};

QVT_TEST_MAIN(TestInnerVlan)
#include "tst_inner_vlan.moc"
