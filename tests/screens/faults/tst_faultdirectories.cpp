// The circle, SSA and equipment directories (Form10, Form11, Form12), opened and filled from
// the fault desk's caption labels: what they show, their updates and refusals, the free-tunnel
// cascade, and a free tunnel that another desk takes first.
#include "FaultFixture.h"
#include "TestContext.h"
#include "WindowDriver.h"

#include "ports/FormNames.h"
#include "screens/faults/CircleDirectory.h"
#include "screens/faults/EquipmentDirectory.h"
#include "screens/faults/FaultDesk.h"
#include "screens/faults/SsaDirectory.h"
#include "ui/ClickableLabel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QtTest>

using namespace qvt;
using qvt::test::FaultFixture;
using qvt::test::WindowDriver;

namespace {

// Fault-desk screen fixture over the fault test data, with three helpers: open a directory window
// from a caption label, read one value by SQL, and choose a circle, SSA and site in the desk's
// lists.
struct Desk : test::ScreenFixture<FaultDesk, FaultFixture> {
    // Clicks the caption label and returns the directory window it opened.
    WindowDriver open(const QString &label, const QString &form)
    {
        // Clicking the caption label is what opens the directory. The window is then looked up by
        // its form name among the screens the test context tracks.
        QTest::mouseClick(get<ui::ClickableLabel>(label), Qt::LeftButton);
        QWidget *window = t.screens.find(form);
        // qFatal ends the whole test process rather than failing one check. Every later step in a
        // test drives this window, so there is nothing useful to run without it.
        if (!window)
            qFatal("%s did not open", qPrintable(form));
        // The returned driver wraps the window, so typing, clicking and reading go through it.
        return WindowDriver(window);
    }
    QString scalar(const QString &sql) const { return db->scalar(sql); }
    // Combo1 takes the circle and Combo2 the SSA. Combo3 and Combo4 both take the site name,
    // chosen in that order after the circle and SSA.
    void select(const QString &circle, const QString &ssa, const QString &site)
    {
        choose("Combo1", circle);
        choose("Combo2", ssa);
        choose("Combo3", site);
        choose("Combo4", site);
    }
};

} // namespace

class TestFaultDirectories : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function, and before each data row of a data-driven
    // one, so the warning check covers each run.
    void init() { test::failOnUnexpectedWarnings(); }

    // Opens the circle directory for RAJASTHAN, checks every box, caption and button text, then
    // saves a changed mobile and a CGM name containing a quote, a semicolon and a comment marker.
    void circleDirectoryShowsAndUpdatesTheCircle()
    {
        Desk d;
        d.choose("Combo1", "RAJASTHAN");
        WindowDriver f = d.open("Label5", forms::CircleDirectory);
        QCOMPARE(d.t.screens.find(forms::CircleDirectory)->windowTitle(), QStringLiteral("CIRCLE DETAILS"));
        QString m = f.mismatches({{"Text1", "RAJASTHAN"}, {"Text2", "R HEAD"}, {"Text3", "9000000009"}, {"Text4", "head.raj@qvt.example"},
                                  {"Text5", "Z CGM"}, {"Text6", "9100000001"}, {"Text7", "cgm.raj@zaru.example"},
                                  {"captionText3", "CGM QVT MOBILE :"}, {"captionText7", "CGM ZARU EMAIL :"},
                                  {"Command1", "UPDATE DETAILS"}});
        QVERIFY2(m.isEmpty(), qPrintable(m));

        f.type("Text3", "9000000010");
        f.type("Text5", "O'Brien; --");
        // Queues a Yes for the confirmation question before the click that asks it. The message
        // list at the next check shows the question followed by the success text.
        d.t.messages.answerNext(true);
        f.click("Command1");
        QCOMPARE(d.t.messages.texts(), QStringList({"ARE YOU SURE TO UPDATE", "DATA UPDATED SUCCESSFULLY"}));
        // CBH keeps its stored value, CBHM has the new number, and CGM holds the typed text with
        // its quote, semicolon and dashes exactly as entered.
        QCOMPARE(d.db->select("select CBH, CBHM, CGM from circle where circle='RAJASTHAN'").first(),
                 QStringList({"R HEAD", "9000000010", "O'Brien; --"}));
    }

    // Each row names the form, the box to change, the typed value, the answer to the confirmation
    // question and the messages expected in order. An answer of 1 is Yes and 0 is No.
    void directoryUpdatesRefuseOrSayNothingMatched_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("answer"); // -1: no question
        QTest::addColumn<QStringList>("messages");
        const QString sure = "ARE YOU SURE TO UPDATE";
        // An empty box is refused before any question is asked, so this row queues no answer.
        QTest::newRow("circle: an empty box") << "Form10" << "Text4" << "" << -1 << QStringList{"PLEASE ENTER ALL THE DATA"};
        // Two blanks pass the filled check and are written as typed. The test body checks for this
        // case separately.
        QTest::newRow("circle: blanks count as filled") << "Form10" << "Text4" << "  " << 1 << QStringList{sure, "DATA UPDATED SUCCESSFULLY"};
        QTest::newRow("circle: answered No") << "Form10" << "Text2" << "NEW HEAD" << 0 << QStringList{sure};
        // Changing the circle name itself in Text1 makes the update match no stored row, and the
        // window says so by name.
        QTest::newRow("circle: no such circle") << "Form10" << "Text1" << "NOWHERE" << 1
                                                << QStringList{sure, "NO CIRCLE NOWHERE IS STORED: NOTHING WAS UPDATED"};
        // In the SSA window Text1 holds the circle, so emptying it is refused before the question.
        QTest::newRow("SSA: an empty circle") << "Form11" << "Text1" << "" << -1 << QStringList{"PLEASE ENTER ALL THE DATA"};
        QTest::newRow("SSA: no such SSA") << "Form11" << "Text2" << "NOWHERE" << 1
                                          << QStringList{sure, "NO SSA NOWHERE IS STORED: NOTHING WAS UPDATED"};
        QTest::newRow("SSA: unchanged values") << "Form11" << "Text3" << "FE KOTA" << 1 << QStringList{sure, "DATA UPDATED SUCCESSFULLY"};
    }
    void directoryUpdatesRefuseOrSayNothingMatched()
    {
        QFETCH(QString, form);
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(int, answer);
        QFETCH(QStringList, messages);
        Desk d;
        d.choose("Combo1", "RAJASTHAN");
        d.choose("Combo2", "KOTA");
        // The stored values as the windows show them (trimmed).
        auto stored = [&] {
            return d.scalar("select trim(CBH) || '|' || trim(CBHM) || '|' || trim(EMAIL) from circle where circle='RAJASTHAN'") + u'|'
                + d.scalar("select trim(FE) || '|' || trim(SDE_BB_EMAIL) from ssa where SSA='KOTA'");
        };
        // Taken before the window opens, so any write made by the window shows up in the later
        // comparison.
        const QString before = stored();
        // Form10 rows use the circle directory behind Label5. Every other row uses the SSA
        // directory behind Label6.
        WindowDriver f = form == "Form10" ? d.open("Label5", forms::CircleDirectory) : d.open("Label6", forms::SsaDirectory);
        f.type(box, value);
        // An answer is queued only for rows that expect the question. Rows marked -1 are refused
        // before it is asked.
        if (answer >= 0)
            d.t.messages.answerNext(answer == 1);
        f.click("Command1");
        QCOMPARE(d.t.messages.texts(), messages);
        // Only the blanks row takes this branch, where the value trims to empty and the answer is
        // Yes. There the trimmed snapshot would differ, because EMAIL now holds the two blanks
        // exactly. Every other row, including No, NOWHERE and unchanged values, must leave all
        // five columns as they were.
        if (value.trimmed().isEmpty() && answer == 1)
            QCOMPARE(d.scalar("select EMAIL from circle where circle='RAJASTHAN'"), value); // stored as blanks
        else
            QCOMPARE(stored(), before);
    }

    // Opens the SSA directory for RAJASTHAN and KOTA. The FE mobile shows with its inner space as
    // stored, then a new number is saved.
    void ssaDirectoryShowsAndUpdatesTheSsa()
    {
        Desk d;
        d.choose("Combo1", "RAJASTHAN");
        d.choose("Combo2", "KOTA");
        WindowDriver f = d.open("Label6", forms::SsaDirectory);
        QCOMPARE(d.t.screens.find(forms::SsaDirectory)->windowTitle(), QStringLiteral("SSA CONTACT DETAILS OF QVT AND ZARU TEAM"));
        const QString m = f.mismatches({{"Text1", "RAJASTHAN"}, {"Text2", "KOTA"}, {"Text3", "FE KOTA"}, {"Text4", "98290 11111"},
                                        {"Text6", "sde.bb.kota@zaru.example"}, {"Text10", "gm.kota@zaru.example"},
                                        {"captionText10", "ZARU GM MAIL"}, {"Command1", "UPDATE SSA DETAILS"}});
        QVERIFY2(m.isEmpty(), qPrintable(m));
        f.type("Text4", "9829099999");
        d.t.messages.answerNext(true);
        f.click("Command1");
        QCOMPARE(d.t.messages.last(), QStringLiteral("DATA UPDATED SUCCESSFULLY"));
        QCOMPARE(d.scalar("select FE_MOBILE from ssa where SSA='KOTA'"), QStringLiteral("9829099999"));
        // AJMER's FE mobile is unchanged, so the update touched only the KOTA row.
        QCOMPARE(d.scalar("select FE_MOBILE from ssa where SSA='AJMER'"), QStringLiteral("9829022222"));
    }

    void equipmentDirectoryShowsTheTunnelAndWritesItBack()
    {
        Desk d;
        // A fault loaded by number: its exact tunnel id. ZARU_EQ of 401 lies outside its list.
        const qint64 n = FaultFixture::addFault(*d.db, "RAJASTHAN", "KOTA", "KOTA-OLT", "h", QDateTime(QDate(2022, 3, 5), QTime(9, 0)),
                                                "OPEN", "401");
        // The fault number is typed, then the box is left. Leaving Text1 is the step that loads
        // the fault before the directory opens.
        d.type("Text1", QString::number(n));
        d.leave("Text1");
        WindowDriver f = d.open("Label8", forms::EquipmentDirectory);
        QCOMPARE(d.t.screens.find(forms::EquipmentDirectory)->windowTitle(), QStringLiteral("EQUIPMENT DETAILS"));
        const QString m = f.mismatches({{"Text1", "401"}, {"Combo1", "RAJASTHAN"}, {"Combo2", "KOTA"}, {"Text3", "QVT-KOTAOLT"},
                                        {"Combo3", "BNG-JPR-1"}, {"Combo4", "100.70.0.3"}, {"Text2", "KOTA-OLT"}, {"Combo5", "OLT"},
                                        {"Combo6", "ACTIVE"}, {"Combo7", "SWITCH-X"}, {"Text5", "10.90.0.2"}, {"Text6", "8"},
                                        {"Combo8", "GE OPTICAL"}, {"Combo9", "ZARU FTTH"}, {"Text4", "7"},
                                        {"captionCombo5", "EQIPMENT TYPE :"}, {"Command1", "UPDATE SITE"}});
        QVERIFY2(m.isEmpty(), qPrintable(m));
        QCOMPARE(f.entries("Combo5"), QStringList({"AP SECTOR", "ROUTER", "P2P", "AP OMNI"}));
        QCOMPARE(f.entries("Combo7"), QStringList({"OCLAN", "DSLAM", "TYRE-1", "TYRE-2", "ONU/OLT"}));
        QCOMPARE(f.entries("Combo9"), QStringList({"DIRECT FROM ZARU PORT", "VIA ZARU TX MEDIA", "QVT WIRELESS P2P", "ZARU FTTH"}));

        // The circle list losing the focus (to another window) is no choice: the SSA stays.
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        // A focus-out caused by window activation is sent directly to Combo1's line edit. Combo2
        // must still show KOTA afterwards.
        QApplication::sendEvent(f.list("Combo1")->lineEdit(), &out);
        QCOMPARE(f.shown("Combo2"), QStringLiteral("KOTA"));

        // Only the ZARU port changes, from 8 to 9. The stored row keeps its equipment, type, site
        // and BNG.
        f.type("Text6", "9");
        d.t.messages.answerNext(true);
        f.click("Command1");
        QCOMPARE(d.t.messages.last(), QStringLiteral("DATA UPDATED SUCCESSFULLY"));
        QCOMPARE(d.db->select("select ZARU_PORT, ZARU_EQ, EQUIPMENT_TYPE, SITE_NAME, BNG from bts where ID='401'").first(),
                 QStringList({"9", "SWITCH-X", "OLT", "KOTA-OLT", "BNG-JPR-1"}));

        // After an equipment choice the tunnel id is taken trimmed.
        d.select("RAJASTHAN", "KOTA", "KOTA-17");
        // The checks go through f, the driver made for the window opened earlier. The reopened
        // directory is therefore read in that same window.
        d.open("Label8", forms::EquipmentDirectory);
        // After the site choice the tunnel id comes back as 302, without surrounding blanks.
        QCOMPARE(f.shown("Text1"), QStringLiteral("302"));
        QCOMPARE(f.shown("Text3"), QStringLiteral("QVT-KOTA17"));
    }

    // Walks circle, SSA, BNG and free address in the equipment window. That fills the tunnel id,
    // gives the tunnel a site, and then refuses a tunnel taken by another connection or one that
    // does not exist.
    void aFreeTunnelIsPickedByCascadeAndTakenOnlyWhileFree()
    {
        Desk d;
        d.choose("Combo1", "RAJASTHAN");
        // The desk has a circle but no equipment, so the window opens with no tunnel id.
        WindowDriver f = d.open("Label8", forms::EquipmentDirectory); // no equipment chosen: the window opens empty
        QCOMPARE(f.shown("Text1"), QString());
        f.choose("Combo1", "RAJASTHAN");
        // RAJASTHAN's SSAs in this order: KOTA, then AJMER.
        QCOMPARE(f.entries("Combo2"), QStringList({"KOTA", "AJMER"}));
        f.choose("Combo2", "AJMER");
        // Sorted because only the set of BNGs is checked. The list holds the BNGs of the whole
        // circle, not only AJMER's.
        QStringList bngs = f.entries("Combo3");
        bngs.sort();
        QCOMPARE(bngs, QStringList({"BNG-JPR-1", "BNG-JPR-2"})); // the whole circle's
        f.choose("Combo3", "BNG-JPR-1");
        QCOMPARE(f.entries("Combo4"), QStringList({"100.70.0.10", "100.70.0.11"}));
        f.choose("Combo4", "100.70.0.11");
        QCOMPARE(f.shown("Text1"), QStringLiteral("311"));
        f.type("Text2", "AJMER-2");
        f.choose("Combo6", "ACTIVE");
        d.t.messages.answerNext(true);
        f.click("Command1");
        QCOMPARE(d.t.messages.last(), QStringLiteral("DATA UPDATED SUCCESSFULLY"));
        // Tunnel 311 now carries the chosen SSA, the typed site and the chosen status.
        QCOMPARE(d.db->select("select SSA, SITE_NAME, STATUS from bts where ID='311'").first(), QStringList({"AJMER", "AJMER-2", "ACTIVE"}));
        f.choose("Combo3", "BNG-JPR-1");
        QCOMPARE(f.entries("Combo4"), QStringList({"100.70.0.10"}));

        // 310 is picked here, then another desk gives it to a site: nothing is written.
        f.choose("Combo4", "100.70.0.10");
        // A separate connection gives tunnel 310 a site between the pick and the click. The save
        // must then see that the tunnel is no longer free.
        d.db->open().exec("update bts set SITE_NAME='KOTA-99' where ID='310'");
        f.type("Text2", "AJMER-3");
        d.t.messages.answerNext(true);
        f.click("Command1");
        QCOMPARE(d.t.messages.last(), QStringLiteral("TUNNEL ID 310 IS ALREADY GIVEN TO SITE KOTA-99: NOTHING WAS UPDATED"));
        // The other connection's site name stays and AJMER-3 is not written.
        QCOMPARE(d.scalar("select SITE_NAME from bts where ID='310'"), QStringLiteral("KOTA-99"));

        // A tunnel id that no row has.
        f.type("Text1", " 777 ");
        d.t.messages.answerNext(true);
        f.click("Command1");
        QCOMPARE(d.t.messages.last(), QStringLiteral("NO EQUIPMENT WITH TUNNEL ID 777 IS STORED: NOTHING WAS UPDATED"));
    }
};

QVT_TEST_MAIN(TestFaultDirectories)
#include "tst_faultdirectories.moc"
