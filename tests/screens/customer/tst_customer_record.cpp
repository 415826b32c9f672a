// The registration screen (Form1) driven by its controls on a real SQLite database: the
// cascade, SUBMIT with its refusals and its pool allocation, and the lookup and network tools
// against the fake browser panes and launcher.
#include "ProvisioningFixture.h"
#include "TestContext.h"

#include "screens/customer/CustomerRecord.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace qvt;
using namespace qvt::test;

namespace {

const QString kSite = QStringLiteral("BPL-OLT-1");
const QString kEngineer = QStringLiteral("RAJ KUMAR 9826012345");

// The directory's pages: its lookup form (227 characters), then the answer for abc@ftthzaru.
const QString kLookupForm = QString(227, u'f');
// The directory's answer page: a 61-character prefix, then CR/LF-separated fields. The UserId
// field has blanks around it. checkLdapRefusals reuses the same prefix with no fields to get "USER
// NOT FOUND".
const QString kDirectoryAnswer = QString(61, u'h')
    + QStringLiteral("UserId:  abc@ftthzaru \r\n"
                     "Telephone Number:0755-234-5678\r\n"
                     "Value:   4711\r\n"
                     "State:ACTIVE\r\n"
                     "Location:Bhopal,BHOPAL,MP\r\n");

// Gives the screen's directory, portal and OLT server addresses so the lookups and tools have
// somewhere to go. checkLdapRefusals overrides the directory host, including with an empty one.
struct Desk : ScreenFixture<customer::CustomerRecord> {
    explicit Desk(TestDatabase &db) : ScreenFixture(db)
    {
        t.settings.set(keys::LdapLookupHost, QStringLiteral("ldap.zaru.example"));
        t.settings.set(keys::RegistrationPortalHost, QStringLiteral("portal.zaru.example"));
        t.settings.set(keys::OltServerBaseAddress, QStringLiteral("http://olt.noc.example"));
    }
    // Panes are looked up by control name: WebBrowser1 serves the lookups and OLT pages,
    // WebBrowser2 the ONU MAC import.
    FakeBrowserView &pages() { return *t.browsers.view(QStringLiteral("WebBrowser1")); }
    FakeBrowserView &macPages() { return *t.browsers.view(QStringLiteral("WebBrowser2")); }

    // The cascade down to the site and the engineer, as the operator makes it.
    bool chooseSiteAndEngineer()
    {
        // The order matters. The circle fills the SSA list, the SSA fills the engineers, the
        // service and SSA fill the sites, and the site proposes a VLAN. && stops at the first
        // choice that fails, so QVERIFY names the failed cascade.
        return choose("Combo2", QStringLiteral("MP")) && choose("Combo1", QStringLiteral("BHOPAL"))
            && choose("Combo3", QStringLiteral("FTTH")) && choose("Combo4", kSite) && choose("Combo5", kEngineer);
    }
};

// Returns "NA" while the VLAN is free, which is how the tests tell a free row from a bound one.
QString oltOwner(TestDatabase &db, const QString &innerVlan)
{
    return db.scalar(QStringLiteral("select ID from OLT where SITE=? AND IN_VLAN=?"), {kSite, innerVlan});
}

int customerRows(TestDatabase &db) { return db.scalar(QStringLiteral("select count(*) from cdata")).toInt(); }

} // namespace

class TestCustomerRecord : public QObject {
    Q_OBJECT
private slots:
    void init() { failOnUnexpectedWarnings(); }

    void opensWithItsInitialTexts()
    {
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        Desk d(*db);
        // The user name is set before a second window, w, is built, because the screen reads it
        // when it opens. d's own window was built earlier.
        d.t.session.UserName = QStringLiteral("ANITA");
        customer::CustomerRecord w(d.t.ctx);
        QCOMPARE(w.windowTitle(), QStringLiteral("CUSTOMER RECORD"));
        QCOMPARE(control<QLabel>(w, "Label11")->text(), QStringLiteral("YOU ARE LOGIN AS ANITA"));
        // SUBMIT stays disabled until a site has been chosen.
        QVERIFY(!control<QPushButton>(w, "Command1")->isEnabled());
        const QList<QPair<const char *, QString>> texts{
            {"Text2", "NAME"}, {"Text3", "99"}, {"Text4", "ADDRESS"}, {"Text5", "CC:2D:E0:0C:8A:5A"},
            {"Text8", ""}, {"Text9", ""}, {"Text10", ""}};
        for (const auto &[name, text] : texts)
            QCOMPARE(control<QLineEdit>(w, name)->text(), text);
        QCOMPARE(control<QComboBox>(w, "Combo2")->currentText(), QStringLiteral("SELECT CIRCLE"));
        QCOMPARE(control<QComboBox>(w, "Combo4")->currentText(), QStringLiteral("NA"));
        // The VLAN and VoIP boxes show nothing until a choice fills them: no control names.
        QCOMPARE(control<QComboBox>(w, "Combo6")->currentText(), QString());
        QCOMPARE(control<QComboBox>(w, "Combo7")->currentText(), QString());
        QCOMPARE(control<QLabel>(w, "Label14")->text(), QString());
        QCOMPARE(control<QLabel>(w, "Label17")->text(), QStringLiteral("OLT IP"));
        auto entries = [](QComboBox *c) {
            QStringList out;
            for (int i = 0; i < c->count(); ++i)
                out << c->itemText(i);
            return out;
        };
        auto sorted = [](QStringList l) {
            l.sort();
            return l;
        };
        // Combo3 keeps a fixed order. Combo2 is compared sorted because the order of circles from
        // the table is not fixed. Combo7 lists the providers of the NGN table.
        QCOMPARE(entries(control<QComboBox>(w, "Combo3")), QStringList({"FTTH", "AF", "MTNL"}));
        QCOMPARE(sorted(entries(control<QComboBox>(w, "Combo2"))), QStringList({"DELHI", "MP"}));
        QCOMPARE(entries(control<QComboBox>(w, "Combo7")), QStringList({"ZTE"}));
    }

    void cascadeProposesAFreeVlanAndTheEngineer()
    {
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        Desk d(*db);
        QVERIFY(d.choose("Combo2", QStringLiteral("MP")));
        QCOMPARE(d.list("Combo1")->itemText(0), QStringLiteral("BHOPAL")); // stored as " BHOPAL "
        QVERIFY(d.choose("Combo1", QStringLiteral("BHOPAL")));
        QCOMPARE(d.list("Combo5")->itemText(0), kEngineer);
        QVERIFY(d.choose("Combo3", QStringLiteral("FTTH")));
        QCOMPARE(d.list("Combo4")->count(), 1); // the trimmed SSA finds the site
        QVERIFY(d.choose("Combo4", kSite));
        // Outer VLAN 301 comes from the site's rows. The proposal is 101, the first of the free
        // 101 to 104, since 105 is bound. The OLT IP comes from the af_site row.
        QCOMPARE(d.label("Label14")->text(), QStringLiteral("301"));
        QCOMPARE(d.list("Combo6")->currentText(), QStringLiteral("101"));
        QCOMPARE(d.label("Label17")->text(), QStringLiteral("10.20.30.40"));
        QVERIFY(d.button("Command1")->isEnabled());
        QVERIFY(d.choose("Combo5", kEngineer));
        // Choosing the engineer splits his FE row into the mobile box and the cluster box.
        QCOMPARE(d.box("Text6")->text(), QStringLiteral("9826012345"));
        QCOMPARE(d.box("Text7")->text(), QStringLiteral("BPL-1"));
        QVERIFY(d.choose("Combo7", QStringLiteral("ZTE")));
        // sip_domain and voip_vlan of the ZTE row joined by "/".
        QCOMPARE(d.box("Text8")->text(), QStringLiteral("ims.mp.zaru/3101"));
        // No lookup has run yet, so these two boxes are built without a telephone number. After
        // CHECK LDAP the number appears in Text9.
        QCOMPARE(d.box("Text9")->text(), QStringLiteral("+91/Qz7k#"));
        QCOMPARE(d.box("Text10")->text(), QStringLiteral("QVT-ZARU-FTTH-/40917253"));
        QVERIFY(d.t.messages.shown().isEmpty());

        // A site without free rows: no proposal, the outer VLAN stays; SUBMIT is still enabled.
        db->insertRows(QStringLiteral("OLT"), {"circle", "SSA", "SERVICE", "SITE", "OUT_VLAN", "IN_VLAN", "ID", "MAC"},
                       {{"MP", "BHOPAL", "FTTH", "BPL-OLT-FULL", "399", "1", "someone", "AA:AA:AA:AA:AA:AA"}});
        // Choosing the service again reloads the site list so the newly inserted site appears in
        // it.
        QVERIFY(d.choose("Combo3", QStringLiteral("FTTH")));
        QVERIFY(d.choose("Combo4", QStringLiteral("BPL-OLT-FULL")));
        QCOMPARE(d.list("Combo6")->currentText(), QString());
        QCOMPARE(d.label("Label14")->text(), QStringLiteral("301"));
        // BPL-OLT-FULL has no af_site row, so the OLT IP label still shows the previous site's
        // address.
        QCOMPARE(d.label("Label17")->text(), QStringLiteral("10.20.30.40"));
    }

    void engineerWithoutFeRowIsAnError()
    {
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        Desk d(*db);
        // The engineer is added to the list by hand because no FE row matches it. The choice then
        // has nothing to look up and reports one error.
        d.list("Combo5")->addItem(QStringLiteral("NOBODY 12"));
        QVERIFY(d.choose("Combo5", QStringLiteral("NOBODY 12")));
        QCOMPARE(d.box("Text6")->text(), QStringLiteral("NOBODY 12")); // shorter than ten characters
        QCOMPARE(d.t.messages.errors(), 1);
    }

    void clearEmptiesOnlyTheIdentity()
    {
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        Desk d(*db);
        QVERIFY(d.chooseSiteAndEngineer());
        d.box("Text1")->setText(QStringLiteral("new@ftthzaru"));
        // CLEAR empties Text1 and Text4 and the circle and SSA choices. The circle list keeps its
        // two entries. The site, the other boxes and the enabled SUBMIT stay as they were.
        d.button("Command4")->click();
        for (const char *empty : {"Text1", "Text4"})
            QCOMPARE(d.box(empty)->text(), QString());
        QCOMPARE(d.list("Combo2")->currentText(), QString());
        QCOMPARE(d.list("Combo1")->currentText(), QString());
        QCOMPARE(d.list("Combo2")->count(), 2);
        QCOMPARE(d.box("Text2")->text(), QStringLiteral("NAME"));
        QCOMPARE(d.box("Text5")->text(), QStringLiteral("CC:2D:E0:0C:8A:5A"));
        QCOMPARE(d.list("Combo4")->currentText(), kSite);
        QVERIFY(d.button("Command1")->isEnabled());
    }

    void submit_data()
    {
        // A small script: steps are separated by ";". "cdata:<id>" inserts a customer row with
        // that id. "bound:<vlan>" binds that inner VLAN of BPL-OLT-1 to new@ftthzaru with a MAC of
        // its own.
        QTest::addColumn<QString>("prepare"); // what the database holds before SUBMIT
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("mac");       // empty: the initial MAC
        QTest::addColumn<QString>("innerVlan"); // empty: the proposed one
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("combo6"); // the inner VLAN box afterwards
        QTest::addColumn<QString>("text4");  // the address box afterwards

        const QString id = QStringLiteral("new@ftthzaru");
        const QStringList success{"DATA SUBMITTED SUCCESSFULY"};
        // The tail a refusal of the inner VLAN gets when the screen proposes 101 again.
        const QString next = QStringLiteral(" NOTHING WAS SAVED. INNER VLAN 101 IS NOW PROPOSED: PRESS SUBMIT AGAIN.");
        QTest::newRow("registers with the initial texts") << "" << id << "" << "" << success << true << "101" << "ADDRESS";
        // The stored id has a trailing blank and still matches the typed one.
        QTest::newRow("stored id with blanks") << "cdata: new@ftthzaru " << id << "" << ""
                                               << QStringList{"RECORD ALREADY INSERTED IN CDATA"} << false << "101" << "ADDRESS";
        // Two stored rows give one message each.
        QTest::newRow("one message per stored row") << "cdata:new@ftthzaru;cdata:new@ftthzaru  " << id << "" << ""
                                                    << QStringList{"RECORD ALREADY INSERTED IN CDATA", "RECORD ALREADY INSERTED IN CDATA"}
                                                    << false << "101" << "ADDRESS";
        QTest::newRow("id differing in case") << "cdata:NEW@FTTHZARU" << id << "" << ""
                                              << QStringList{"RECORD ALREADY INSERTED IN CDATA"} << false << "101" << "ADDRESS";
        // The id already holds VLAN 104. SUBMIT refuses, and the inner VLAN box then shows 104
        // instead of the proposal.
        QTest::newRow("id holding a VLAN") << "bound:104" << id << "" << ""
                                           << QStringList{"ID ALREADY PRESENT INNER VLAN DB"} << false << "104" << "ADDRESS";
        // The MAC is taken@ftth's. The refusal names the holder, and the address box afterwards
        // shows taken@ftth.
        QTest::newRow("MAC bound elsewhere") << "" << id << "AA:BB:CC:DD:EE:01" << ""
                                             << QStringList{"THIS MAC ALREADY BINDED WITH taken@ftth"} << false << "101"
                                             << "taken@ftth";
        QTest::newRow("MAC bound elsewhere, typed in other capitals")
            << "" << id << "aa:bb:cc:dd:ee:01" << "" << QStringList{"THIS MAC ALREADY BINDED WITH taken@ftth"} << false
            << "101" << "taken@ftth";
        // 105 belongs to taken@ftth. Nothing is stored and 101 is proposed again.
        QTest::newRow("typed-over VLAN of another customer")
            << "" << id << "" << "105"
            << QStringList{"INNER VLAN 105 OF BPL-OLT-1 IS ALREADY GIVEN TO taken@ftth." + next} << false << "101" << "ADDRESS";
        QTest::newRow("VLAN that no row has") << "" << id << "" << "999"
                                              << QStringList{"BPL-OLT-1 HAS NO INNER VLAN 999 ON OUTER VLAN 301." + next}
                                              << false << "101" << "ADDRESS";
        QTest::newRow("missing user id") << "" << "" << "" << "" << QStringList{"PLEASE INSERT ALL THE DATA"} << false
                                         << "101" << "ADDRESS";
        // " Na" counts as the free marker despite the blank and the case.
        QTest::newRow("free marker as user id") << "" << " Na" << "" << ""
                                                << QStringList{"\"NA\" MARKS A FREE INNER VLAN AND CANNOT BE A USER ID"}
                                                << false << "101" << "ADDRESS";
    }
    void submit()
    {
        QFETCH(QString, prepare);
        QFETCH(QString, userId);
        QFETCH(QString, mac);
        QFETCH(QString, innerVlan);
        QFETCH(QStringList, messages);
        QFETCH(bool, stored);
        QFETCH(QString, combo6);
        QFETCH(QString, text4);

        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        // section(u':', 1) keeps everything after the first colon, blanks included, so "cdata:
        // new@ftthzaru " stores the id with its blanks.
        for (const QString &step : prepare.split(u';', Qt::SkipEmptyParts)) {
            const QString value = step.section(u':', 1);
            if (step.startsWith(QLatin1String("cdata:")))
                db->insert(QStringLiteral("cdata"), {{"id", value}});
            else if (step.startsWith(QLatin1String("bound:")))
                execute(*db, QStringLiteral("update OLT set ID=?, MAC=? where IN_VLAN=? AND SITE=?"),
                         {QStringLiteral("new@ftthzaru"), QStringLiteral("11:22:33:44:55:66"), value, kSite});
        }
        // Counted after the script ran, so stored checks the change SUBMIT made, not the rows the
        // script added.
        const int rowsBefore = customerRows(*db);
        Desk d(*db);
        QVERIFY(d.chooseSiteAndEngineer());
        d.box("Text1")->setText(userId);
        if (!mac.isEmpty())
            d.box("Text5")->setText(mac);
        if (!innerVlan.isEmpty())
            d.list("Combo6")->setEditText(innerVlan);
        d.button("Command1")->click();

        QCOMPARE(d.t.messages.texts(), messages);
        QCOMPARE(customerRows(*db), rowsBefore + (stored ? 1 : 0));
        // In every refused row 101 stays free. In "id holding a VLAN" the id holds 104, not 101.
        QCOMPARE(oltOwner(*db, QStringLiteral("101")), stored ? userId : QStringLiteral("NA"));
        QCOMPARE(oltOwner(*db, QStringLiteral("105")), QStringLiteral("taken@ftth"));
        // A stored customer disables SUBMIT. Any refusal leaves it enabled for another try.
        QCOMPARE(d.button("Command1")->isEnabled(), !stored);
        QCOMPARE(d.list("Combo6")->currentText(), combo6);
        QCOMPARE(d.box("Text4")->text(), text4);
    }

    // A mobile number is digits: anything else is refused before anything is written (the
    // complaint desk could never take such a customer).
    void mobileMustBeDigits_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<bool>("stored");
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("letter O for zero") << "98151O0000" << false;
        QTest::newRow("blank inside") << "98151 00000" << false;
        QTest::newRow("blanks only") << "   " << false;
        QTest::newRow("digits") << "9815100000" << true;
        // Blanks around the number are accepted and blanks inside it are not, so the check runs on
        // the trimmed text.
        QTest::newRow("digits with blanks around") << " 09815100000 " << true;
    }
    void mobileMustBeDigits()
    {
        QFETCH(QString, mobile);
        QFETCH(bool, stored);
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        Desk d(*db);
        QVERIFY(d.chooseSiteAndEngineer());
        d.box("Text1")->setText(QStringLiteral("new@ftthzaru"));
        d.box("Text3")->setText(mobile);
        d.button("Command1")->click();
        QCOMPARE(customerRows(*db), stored ? 1 : 0);
        QCOMPARE(oltOwner(*db, QStringLiteral("101")), stored ? QStringLiteral("new@ftthzaru") : QStringLiteral("NA"));
        QCOMPARE(d.t.messages.last(), stored ? QStringLiteral("DATA SUBMITTED SUCCESSFULY")
                                             : QStringLiteral("PLEASE ENTER THE MOBILE NUMBER IN DIGITS ONLY"));
    }

    // Enter moves from box to box in reading order and never onto a button: a blank typed next
    // must not press CHECK LDAP (which would overwrite the address and empty the sites).
    void enterMovesFromBoxToBox()
    {
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        Desk d(*db);
        // Focus moves only inside an active window, so the window is shown and awaited first.
        d.w->show();
        QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
        QStringList visited{QStringLiteral("Text1")};
        d.box("Text1")->setFocus();
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QWidget *now = QApplication::focusWidget();
            QVERIFY2(!qobject_cast<QAbstractButton *>(now), qPrintable(now->objectName()));
            // A combo box takes focus in its inner line edit. Its parent combo's name is recorded
            // so the list reads as control names.
            visited << (qobject_cast<QComboBox *>(now->parentWidget()) ? now->parentWidget() : now)->objectName();
        }
        QCOMPARE(visited, QStringList({"Text1", "Text2", "Text3", "Text4", "Combo2"}));
        // Space presses a focused button. With focus on Combo2 it must not load the directory page
        // or overwrite the address.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(d.t.browsers.view(QStringLiteral("WebBrowser1"))->loaded.isEmpty()); // CHECK LDAP was not pressed
        QCOMPARE(d.box("Text4")->text(), QStringLiteral("ADDRESS"));
    }

    void storesTheThirtyValues()
    {
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        Desk d(*db);
        QVERIFY(d.chooseSiteAndEngineer());
        d.box("Text1")->setText(QStringLiteral("new@ftthzaru"));
        // A MAC other than the initial one, so the OLT check below proves the typed value was
        // bound.
        d.box("Text5")->setText(QStringLiteral("CC:2D:E0:0C:8A:5B"));
        d.button("Command1")->click();
        const auto rows = db->select(QStringLiteral("select * from cdata"));
        QCOMPARE(rows.size(), 1);
        // No lookup on this screen yet: positions 12, 14, 16, 17 and 27 are empty texts; no NGN
        // provider chosen: the VoIP and Wi-Fi pairs (9 to 11) too.
        const QStringList expected{"new@ftthzaru", "NAME", "BHOPAL", "99", "ADDRESS", "MP", "5-Mar-22", "0", "0", "",
                                   "", "", "", "0", "", "0", "", "", "0", "0",
                                   "0", "0", "", "0", "FTTH", "0", "BPL-OLT-1", "", "5-Mar-22", "BPL-1"};
        QCOMPARE(rows.first(), expected);
        // The typed MAC is bound on the OLT row together with the id.
        QCOMPARE(db->scalar(QStringLiteral("select MAC from OLT where ID='new@ftthzaru'")), QStringLiteral("CC:2D:E0:0C:8A:5B"));
    }

    // Another desk takes VLANs of the site between the site choice and SUBMIT (committed, or
    // still in its open transaction): SUBMIT takes the site's next free VLAN instead of the
    // proposal, says which, and the screen shows it. A VLAN the operator typed over is stored as
    // typed or not at all.
    void vlanTakenByAnotherDesk_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("typed");        // typed over the proposal (empty: the proposal)
        QTest::addColumn<QStringList>("otherTakes"); // the inner VLANs the other desk takes
        QTest::addColumn<bool>("inFlight");        // its transaction is still open at SUBMIT
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("given"); // the customer's inner VLAN afterwards (empty: not stored)
        QTest::addColumn<QString>("combo6");

        // A proposal lost to the other desk gives two messages: success, then which VLAN was given
        // instead, here 102.
        const QStringList gotNext{"DATA SUBMITTED SUCCESSFULY",
                                  "INNER VLAN 101 OF BPL-OLT-1 WAS TAKEN BY ANOTHER DESK MEANWHILE. THE CUSTOMER WAS "
                                  "GIVEN INNER VLAN 102 ON OUTER VLAN 301."};
        // All four free VLANs. With 105 already bound, nothing is left to move on to.
        const QStringList all{"101", "102", "103", "104"};
        for (const char *backend : {"sqlite", "postgresql"}) {
            QTest::addRow("%s: proposal taken", backend) << backend << "" << QStringList{"101"} << false << gotNext << "102" << "102";
            QTest::addRow("%s: every free VLAN taken", backend)
                << backend << "" << all << false
                << QStringList{"INNER VLAN 101 OF BPL-OLT-1 IS ALREADY GIVEN TO other@desk. NOTHING WAS SAVED. "
                               "BPL-OLT-1 HAS NO FREE INNER VLAN LEFT."}
                << "" << "";
            QTest::addRow("%s: typed-over VLAN taken", backend)
                << backend << "103" << QStringList{"103"} << false
                << QStringList{"INNER VLAN 103 OF BPL-OLT-1 IS ALREADY GIVEN TO other@desk. NOTHING WAS SAVED. "
                               "INNER VLAN 101 IS NOW PROPOSED: PRESS SUBMIT AGAIN."}
                << "" << "101";
        }
        // SQLite's writer holds the whole file, so only a server has a desk in the middle of
        // taking a row: SUBMIT passes over it rather than waiting for it.
        QTest::addRow("postgresql: proposal being taken") << "postgresql" << "" << QStringList{"101"} << true << gotNext
                                                          << "102" << "102";
    }
    void vlanTakenByAnotherDesk()
    {
        QFETCH(QString, backend);
        QFETCH(QString, typed);
        QFETCH(QStringList, otherTakes);
        QFETCH(bool, inFlight);
        QFETCH(QStringList, messages);
        QFETCH(QString, given);
        QFETCH(QString, combo6);
        // PostgreSQL rows are skipped when no server is configured, unless the environment demands
        // one; then they fail.
        if (backend == QLatin1String("postgresql") && !TestDatabase::postgresConfigured()) {
            if (TestDatabase::postgresRequired())
                QFAIL("PostgreSQL is required (QVT_TEST_REQUIRE_POSTGRES=1) but QVT_TEST_POSTGRES_URL is not set");
            QSKIP("PostgreSQL is not configured: set QVT_TEST_POSTGRES_URL (./test.sh does)");
        }
        auto db = TestDatabase::forBackend(backend);
        QVERIFY(db);
        seedNetwork(*db);
        Desk d(*db);
        QVERIFY(d.chooseSiteAndEngineer());
        // The proposal is read before the other desk acts, so it is the one the other desk can
        // take away.
        QCOMPARE(d.list("Combo6")->currentText(), QStringLiteral("101"));
        d.box("Text1")->setText(QStringLiteral("new@ftthzaru"));
        if (!typed.isEmpty())
            d.list("Combo6")->setEditText(typed);

        // A second connection on the same database plays the other desk. With inFlight, SUBMIT is
        // pressed inside its transaction, before its updates are committed.
        data::Db other = db->open();
        other.transaction([&] {
            for (const QString &vlan : otherTakes)
                other.exec(QStringLiteral("update OLT set ID='other@desk' where SITE=? AND IN_VLAN=?"), {kSite, vlan});
            if (inFlight)
                d.button("Command1")->click();
        });
        if (!inFlight)
            d.button("Command1")->click();

        QCOMPARE(d.t.messages.texts(), messages);
        QCOMPARE(customerRows(*db), given.isEmpty() ? 0 : 1);
        // Besides the customer row, at most one OLT row carries the new id: a refusal binds
        // nothing.
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from OLT where ID='new@ftthzaru'")).toInt(), given.isEmpty() ? 0 : 1);
        if (!given.isEmpty())
            QCOMPARE(oltOwner(*db, given), QStringLiteral("new@ftthzaru"));
        // The other desk keeps every VLAN it took, also when SUBMIT ran during its open
        // transaction.
        for (const QString &vlan : otherTakes)
            QCOMPARE(oltOwner(*db, vlan), QStringLiteral("other@desk"));
        QCOMPARE(d.list("Combo6")->currentText(), combo6);
        QCOMPARE(d.label("Label14")->text(), QStringLiteral("301"));
        // SUBMIT stays enabled only when nothing was stored.
        QCOMPARE(d.button("Command1")->isEnabled(), given.isEmpty());
    }

    // A site without a free VLAN proposes none, and SUBMIT says so.
    void siteWithoutFreeVlan()
    {
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        // Binds every free row of the site, so the cascade has no VLAN to propose. 105 keeps
        // taken@ftth.
        execute(*db, QStringLiteral("update OLT set ID='x' where SITE=? AND ID='NA'"), {kSite});
        Desk d(*db);
        QVERIFY(d.chooseSiteAndEngineer());
        d.box("Text1")->setText(QStringLiteral("second@ftthzaru"));
        d.button("Command1")->click();
        QCOMPARE(d.t.messages.texts(), QStringList{"NO FREE INNER VLAN OF BPL-OLT-1 WAS PROPOSED. NOTHING WAS SAVED. "
                                                   "BPL-OLT-1 HAS NO FREE INNER VLAN LEFT."});
        QCOMPARE(customerRows(*db), 0);
    }

    void failedInsertLeavesTheVlanFree()
    {
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        // Makes every insert into cdata fail with "disk full". If VLAN 101 still reads "NA"
        // afterwards, the VLAN binding was undone together with the failed customer insert.
        execute(*db, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON cdata BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        Desk d(*db);
        QVERIFY(d.chooseSiteAndEngineer());
        d.box("Text1")->setText(QStringLiteral("new@ftthzaru"));
        d.button("Command1")->click();
        QCOMPARE(d.t.messages.errors(), 1);
        QVERIFY(d.t.messages.last().contains(QStringLiteral("disk full")));
        QCOMPARE(oltOwner(*db, QStringLiteral("101")), QStringLiteral("NA"));
        QVERIFY(d.button("Command1")->isEnabled());
    }

    // CHECK LDAP fills the screen from the directory; SUBMIT then stores the lookup state.
    void checkLdapFillsTheScreenAndIsStored()
    {
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        Desk d(*db);
        // The pages the fake pane hands out: the lookup form twice, then the answer for
        // abc@ftthzaru.
        d.pages().bodies = {kLookupForm, kLookupForm, kDirectoryAnswer};
        // While the page is awaited the window stays open and the tools of its pane are off.
        bool closedDuringWait = false;
        bool toolsOnDuringWait = false;
        // Runs while the screen waits for a page. close() returning false means the window refused
        // to close. || stops further close() calls once one has succeeded.
        d.pages().onWait = [&] {
            closedDuringWait = closedDuringWait || d.w->close();
            toolsOnDuringWait = toolsOnDuringWait || d.button("Command2")->isEnabled() || d.button("Command5")->isEnabled();
        };
        d.box("Text1")->setText(QStringLiteral("abc"));
        d.button("Command5")->click();
        QVERIFY(!closedDuringWait);
        QVERIFY(!toolsOnDuringWait);

        // The lookup page is the configured host on port 8080.
        QCOMPARE(d.pages().loaded, QList<QUrl>{QUrl(QStringLiteral("http://ldap.zaru.example:8080/easyldapbeta"))});
        QCOMPARE(d.pages().submitted.size(), 1);
        // The form's first field, UserName, carries what was typed in Text1.
        QCOMPARE(d.pages().submitted.first().first(), std::make_pair(QStringLiteral("UserName"), QStringLiteral("abc")));
        // The user id comes from the answer with its blanks trimmed. Location "Bhopal,BHOPAL,MP"
        // sets the SSA and the circle, and the service is FTTH. The site and engineer lists are
        // filled but nothing is chosen in them yet.
        QCOMPARE(d.box("Text1")->text(), QStringLiteral("abc@ftthzaru"));
        QCOMPARE(d.box("Text4")->text(), QStringLiteral("NA"));
        QCOMPARE(d.list("Combo1")->currentText(), QStringLiteral("BHOPAL"));
        QCOMPARE(d.list("Combo2")->currentText(), QStringLiteral("MP"));
        QCOMPARE(d.list("Combo3")->currentText(), QStringLiteral("FTTH"));
        QCOMPARE(d.list("Combo4")->itemText(0), kSite);
        QCOMPARE(d.list("Combo5")->itemText(0), kEngineer);
        QVERIFY(d.t.messages.shown().isEmpty());
        QVERIFY(d.button("Command5")->isEnabled());

        QVERIFY(d.choose("Combo4", kSite));
        QVERIFY(d.choose("Combo5", kEngineer));
        QVERIFY(d.choose("Combo7", QStringLiteral("ZTE")));
        // The telephone number "0755-234-5678" enters Text9 without its dashes as 07552345678,
        // along with its last four digits.
        QCOMPARE(d.box("Text9")->text(), QStringLiteral("+9107552345678/Qz7k#5678"));
        d.box("Text4")->setText(QStringLiteral("12 MG ROAD"));
        d.button("Command1")->click();
        QCOMPARE(d.t.messages.last(), QStringLiteral("DATA SUBMITTED SUCCESSFULY"));
        const QStringList row = db->select(QStringLiteral("select * from cdata")).value(0);
        // cdata positions the lookup fills: 12 holds Value, 14 State, 16 and 27 the telephone
        // number without dashes, and 17 is "0".
        QCOMPARE(row.value(12), QStringLiteral("4711"));
        QCOMPARE(row.value(14), QStringLiteral("ACTIVE"));
        QCOMPARE(row.value(16), QStringLiteral("07552345678"));
        QCOMPARE(row.value(17), QStringLiteral("0"));
        QCOMPARE(row.value(27), QStringLiteral("07552345678"));

        // The web phone calls the number the directory gave.
        d.label("Label16")->setFocus();
        // Space on the focused label opens the web phone through the launcher. The number gets one
        // more leading zero: 07552345678 becomes 007552345678.
        QTest::keyClick(d.label("Label16"), Qt::Key_Space);
        QCOMPARE(d.t.launcher.urls.size(), 1);
        QVERIFY(d.t.launcher.urls.first().toString().endsWith(QStringLiteral("&wp_callto=007552345678&wp_autoaction=1")));
    }

    void checkLdapRefusals_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QStringList>("bodies");
        QTest::addColumn<bool>("failLoads");
        QTest::addColumn<QString>("message");
        const QString host = QStringLiteral("ldap.zaru.example");
        // Three ways the directory can fail, plus an empty host. An answer with the prefix but no
        // fields means the user is not found. Only the form means no answer arrives. failLoads
        // makes the page fail to open. With no host set, nothing is loaded at all.
        QTest::newRow("user not found") << host << QStringList{kLookupForm, QString(61, u'h') + QStringLiteral("\r\n")}
                                        << false << "USER NOT FOUND";
        QTest::newRow("directory never answers") << host << QStringList{kLookupForm} << false
                                                 << "THE DIRECTORY DID NOT ANSWER WITHIN 30 SECONDS.";
        QTest::newRow("directory unreachable") << host << QStringList{} << true
                                               << "THE DIRECTORY PAGE COULD NOT BE OPENED: The page did not load in time.";
        QTest::newRow("directory not configured")
            << "" << QStringList{kDirectoryAnswer} << false
            << "THE DIRECTORY ADDRESS IS NOT SET (SETTING Customer/LdapLookupHost).";
    }
    void checkLdapRefusals()
    {
        QFETCH(QString, host);
        QFETCH(QStringList, bodies);
        QFETCH(bool, failLoads);
        QFETCH(QString, message);
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        Desk d(*db);
        d.t.settings.set(keys::LdapLookupHost, host);
        QVERIFY(d.chooseSiteAndEngineer());
        d.pages().bodies.assign(bodies.begin(), bodies.end());
        d.pages().failLoads = failLoads;
        d.box("Text1")->setText(QStringLiteral("abc"));
        d.button("Command5")->click();
        // Each failure gives exactly one message.
        QCOMPARE(d.t.messages.texts(), QStringList{message});
        // Only the address, the site list and the lookup mark changed.
        QCOMPARE(d.box("Text1")->text(), QStringLiteral("abc"));
        // The failed lookup still resets the address to "NA" and empties the site list. The circle
        // and service choices stay, and both tools are on again.
        QCOMPARE(d.box("Text4")->text(), QStringLiteral("NA"));
        QCOMPARE(d.list("Combo4")->count(), 0);
        QCOMPARE(d.list("Combo2")->currentText(), QStringLiteral("MP"));
        QCOMPARE(d.list("Combo3")->currentText(), QStringLiteral("FTTH"));
        QVERIFY(d.button("Command5")->isEnabled());
        QVERIFY(d.button("Command2")->isEnabled());
    }

    void mtnlLookup_data()
    {
        QTest::addColumn<QString>("telephone");
        QTest::addColumn<QStringList>("bodies");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("account");
        // The portal's form page, then an answer the screen does not read.
        const QStringList answered{QString(82, u'p'), QStringLiteral("portal answer")};
        // The typed number sits between fixed parts of the account: "26851234" becomes
        // "911126851234/7316", and an empty box gives "9111/7316".
        QTest::newRow("number") << "26851234" << answered << QStringList{} << "911126851234/7316";
        QTest::newRow("empty box") << "" << answered << QStringList{} << "9111/7316";
        // The screen takes nothing from the answer, so it goes on without one, saying so.
        QTest::newRow("portal never answers") << "26851234" << QStringList{QString(82, u'p')}
                                              << QStringList{"THE REGISTRATION PORTAL DID NOT ANSWER WITHIN 30 SECONDS."}
                                              << "911126851234/7316";
    }
    void mtnlLookup()
    {
        QFETCH(QString, telephone);
        QFETCH(QStringList, bodies);
        QFETCH(QStringList, messages);
        QFETCH(QString, account);
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        Desk d(*db);
        d.pages().bodies.assign(bodies.begin(), bodies.end());
        d.box("Text1")->setText(telephone);
        d.button("Command7")->click();
        QCOMPARE(d.pages().loaded, QList<QUrl>{QUrl(QStringLiteral("http://portal.zaru.example/elite/"))});
        QCOMPARE(d.pages().submitted.value(0).value(0), std::make_pair(QStringLiteral("telno"), telephone));
        // The MTNL lookup switches the screen to DELHI, whose SSA list holds only the trimmed
        // "NORTH DELHI".
        QCOMPARE(d.list("Combo2")->currentText(), QStringLiteral("DELHI"));
        QCOMPARE(d.list("Combo1")->count(), 1);
        QCOMPARE(d.list("Combo1")->itemText(0), QStringLiteral("NORTH DELHI"));
        QCOMPARE(d.t.messages.texts(), messages);
        QVERIFY(d.button("Command7")->isEnabled());
        // strLdapPhone is "11" + the number: the NGN rule shows it.
        d.list("Combo7")->addItem(QStringLiteral("NEW"));
        QVERIFY(d.choose("Combo7", QStringLiteral("NEW")));
        QCOMPARE(d.box("Text9")->text(), account);
    }

    void networkTools()
    {
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        Desk d(*db);

        // Before a site is chosen nothing names the access point.
        d.button("Command3")->click();
        QCOMPARE(d.t.messages.last(), QStringLiteral("AP NOT UPDATED IN CRM"));
        QCOMPARE(d.t.messages.shown().last().title, QStringLiteral("QVT"));

        QVERIFY(d.chooseSiteAndEngineer());
        // "&", "=" and "#" are percent-encoded into the vlan parameter, giving "101%26x%3D1%23",
        // so the typed text cannot add query parameters or a fragment.
        d.list("Combo6")->setEditText(QStringLiteral("101&x=1#"));
        d.button("Command2")->click();
        QCOMPARE(d.pages().shown.value(0).toString(QUrl::FullyEncoded),
                 QStringLiteral("http://olt.noc.example/olt/vlan_check.php?ip=10.20.30.40&vlan=101%26x%3D1%23"));

        // The OLT button loads the site's address over https and submits one form on it.
        d.button("Command6")->click();
        QCOMPARE(d.pages().loaded.value(0), QUrl(QStringLiteral("https://10.20.30.40")));
        QCOMPARE(d.pages().submitted.size(), 1);

        QTest::mouseClick(d.label("Label17"), Qt::LeftButton);
        QCOMPARE(d.t.launcher.urls.value(0), QUrl(QStringLiteral("https://10.20.30.40")));

        // The router tool gets its arguments as a list: no shell ever sees them.
        d.t.settings.set(keys::RouterToolCommand, QStringLiteral("/usr/bin/winbox"));
        d.button("Command3")->click();
        QCOMPARE(d.t.launcher.programs.size(), 1);
        QCOMPARE(d.t.launcher.programs.first().first, QStringLiteral("/usr/bin/winbox"));
        QCOMPARE(d.t.launcher.programs.first().second,
                 QStringList({"10.20.30.40", "admin", "58207731946"}));
        // A launch that fails gives one error message.
        d.t.launcher.failPrograms = true;
        d.button("Command3")->click();
        QCOMPARE(d.t.messages.errors(), 1);
    }

    // Closing or dropping the window is neither the operator's leaving of the MAC box nor his
    // choice in a list: no lookup starts, no handler runs on a window that is going.
    void closingRunsNoHandler()
    {
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        Desk d(*db);
        d.w->show();
        QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
        // Leaving the MAC box normally starts the MAC lookup, as the last test shows. Closing the
        // window with focus there must not load anything in WebBrowser2.
        d.box("Text5")->setFocus();
        QVERIFY(d.w->close());
        QCOMPARE(d.macPages().loaded.size(), 0);

        d.w->show();
        QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
        d.list("Combo2")->setFocus();
        d.list("Combo2")->setEditText(QStringLiteral("MP")); // the text of one of its entries
        // Messages from earlier steps are cleared so the check below sees only what destroying the
        // window produces.
        d.t.messages.clear();
        // Destroys the window while Combo2 has focus and text matching an entry. No handler may
        // show a message.
        d.w.reset();
        QVERIFY(d.t.messages.shown().isEmpty());
    }

    void leavingTheMacBoxImportsTheFullMac()
    {
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        Desk d(*db);
        QVERIFY(d.chooseSiteAndEngineer());
        // The answer is padded to 84 characters: the 27 characters of "ONU MAC :
        // CC:2D:E0:0C:8A:5A" plus 57 blanks.
        d.macPages().bodies = {QStringLiteral("ONU MAC : CC:2D:E0:0C:8A:5A") + QString(84 - 27, u' ')};
        d.w->show();
        QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
        d.box("Text5")->setText(QStringLiteral("8A5A"));
        d.box("Text5")->setFocus();
        // Moving focus away from Text5 is the trigger. The typed "8A5A" is sent with a colon after
        // every two characters, as "8A:5A".
        d.box("Text1")->setFocus();
        QCOMPARE(d.macPages().loaded.value(0).toString(),
                 QStringLiteral("http://olt.noc.example/olt/onu_mac.php?ip=10.20.30.40&mac=8A:5A"));
        QCOMPARE(d.t.messages.texts(), QStringList{"PRESS OK TO IMPORT MAC"});
        // After the prompt, the box holds the full MAC taken from the answer.
        QCOMPARE(d.box("Text5")->text(), QStringLiteral("CC:2D:E0:0C:8A:5A"));
    }
};

QVT_TEST_MAIN(TestCustomerRecord)
#include "tst_customer_record.moc"
