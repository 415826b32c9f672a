// Where the focus goes after an action: into the box the operator types in next (the box the
// window's behaviour names, else the window's first box), never onto a link (Enter there would
// open a directory) or a button (Enter on CLEAR would empty the screen), also while the action
// waits.
#include "../screens/complaints/ComplaintFixture.h"
#include "../screens/customer/ProvisioningFixture.h"
#include "../screens/faults/FaultFixture.h"
#include "../screens/onu/OnuFixture.h"
#include "TestContext.h"
#include "WindowDriver.h"

#include "ports/FormNames.h"
#include "ports/Settings.h"
#include "ui/ClickableLabel.h"

#include <QAbstractButton>
#include <QtTest>

using namespace qvt;
using namespace qvt::test;

namespace {

// Selects the fixture seeded before the window opens: Faults, Complaints and Onu build their
// fixture, Customers runs seedNetwork, and None leaves the database empty.
enum class Data { None, Faults, Complaints, Onu, Customers };

// The numbers of the rows the test adds.
struct Numbers {
    // Stays 0 unless the row's data is Faults; then it holds the id that addFault returns.
    int fault = 0;
    // Set from the complaint fixture's openNumber only when the row's data is Complaints.
    int complaint = 0;
};

// Steps before the action, on the window (typing, loading).
using Prepare = std::function<void(WindowDriver &, const Numbers &)>;

// One case: which data to seed, which form to open, which control to press and the object name the
// focus must be on afterwards.
struct Row {
    Data data;
    QString form;
    QString control; // a button (clicked) or a link (Enter after Tab)
    // Compared with objectName() of the window's focus widget after the press.
    QString expected;
    // May be empty; the test then presses the control on the freshly opened window.
    Prepare prepare;
};

// A fault desk with the fault loaded and an update typed.
void loadFault(WindowDriver &d, const Numbers &n)
{
    d.type("Text1", QString::number(n.fault));
    // Leaving the number box comes before typing the update, so Text2 is filled on a desk that has
    // the fault loaded.
    d.leave("Text1");
    d.type("Text2", "fibre cut");
}

// Gives "objectName (ClassName)", or "nothing" for a null widget, so a failure message still reads
// when no widget holds the focus.
QString describe(const QWidget *w)
{
    return w ? QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
             : QStringLiteral("nothing");
}

} // namespace

// Lets Row be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Row)

class TestFocusAfterAction : public QObject {
    Q_OBJECT
private slots:
    // Runs before every row, so a stray Qt warning fails the row it occurs in.
    void init() { failOnUnexpectedWarnings(); }

    void theFocusGoesWhereTheOperatorTypesNext_data()
    {
        QTest::addColumn<Row>("row");
        const Prepare searchRavi = [](WindowDriver &d, const Numbers &) {
            d.type("Text1", OnuFixture::ravi);
            d.click("Command1");
        };
        const Prepare loadComplaint = [](WindowDriver &d, const Numbers &n) {
            d.type("Text6", QString::number(n.complaint));
            d.leave("Text6");
            d.type("Text10", "line checked");
        };
        // The name becomes the data tag reported when a row fails.
        const auto add = [](const char *name, Row row) { QTest::newRow(name) << row; };
        // Fault desk: the waits disable the pressed button, and the next control is the link.
        add("BTS FAULT, OPEN FAULT (nothing chosen)", {Data::Faults, forms::FaultDesk, "Command1", "Combo1", {}});
        add("BTS FAULT, UPDATE FT", {Data::Faults, forms::FaultDesk, "Command2", "Combo1", loadFault});
        add("BTS FAULT, CLOSE FT", {Data::Faults, forms::FaultDesk, "Command4", "Combo1", loadFault});
        add("BTS FAULT, SELECT CIRCLE link", {Data::Faults, forms::FaultDesk, "Label5", "Combo1", {}});
        // Complaint desk: CLOSED COMPLAIN names the BA box.
        add("Complain, Search User", {Data::Complaints, forms::ComplaintDesk, "Command8", "Text1", [](WindowDriver &d, const Numbers &) {
                                          d.type("Text1", ComplaintFixture::ravi);
                                      }});
        add("Complain, Submit Complain", {Data::Complaints, forms::ComplaintDesk, "Command1", "Text1", {}});
        add("Complain, UPDATE", {Data::Complaints, forms::ComplaintDesk, "Command2", "Text1", loadComplaint});
        add("Complain, CLOSED COMPLAIN", {Data::Complaints, forms::ComplaintDesk, "Command3", "Text3", loadComplaint});
        add("Complain, CLEAR", {Data::Complaints, forms::ComplaintDesk, "Command6", "Text1", {}});
        add("Complain, UPDATE VOIP", {Data::Complaints, forms::ComplaintDesk, "Command10", "Text1", {}});
        // Customer registration and its tools.
        // A stored customer disables SUBMIT, and the control after it is CLEAR.
        add("CUSTOMER RECORD, SUBMIT", {Data::Customers, forms::CustomerRecord, "Command1", "Text1", [](WindowDriver &d, const Numbers &) {
                                            // The && chain stops at the first choice that fails,
                                            // and QVERIFY then reports it; Text1 is typed only
                                            // after all five combos are set.
                                            QVERIFY(d.choose("Combo2", "MP") && d.choose("Combo1", "BHOPAL") && d.choose("Combo3", "FTTH")
                                                    && d.choose("Combo4", "BPL-OLT-1") && d.choose("Combo5", "RAJ KUMAR 9826012345"));
                                            d.type("Text1", "new@ftth");
                                        }});
        add("CUSTOMER RECORD, CHECK VLAN", {Data::None, forms::CustomerRecord, "Command2", "Text1", {}});
        add("CUSTOMER RECORD, CLEAR", {Data::None, forms::CustomerRecord, "Command4", "Text1", {}});
        add("OLT IN VLAN, SEARCH", {Data::None, forms::InnerVlan, "Command2", "Combo1", {}});
        add("OLT IN VLAN, SUBMIT", {Data::None, forms::InnerVlan, "Command1", "Combo1", {}});
        add("OLT IN VLAN, RELEASE VLAN", {Data::None, forms::InnerVlan, "Command4", "Combo1", {}});
        add("VOIP IP, SEARCH", {Data::None, forms::VoipIp, "Command2", "Combo1", {}});
        add("VOIP IP, UPDATE", {Data::None, forms::VoipIp, "Command1", "Combo1", {}});
        // ONU configuration: CLEAR names the customer box.
        add("ONU, SEARCH", {Data::Onu, forms::OnuConfiguration, "Command1", "Text1", [](WindowDriver &d, const Numbers &) {
                                d.type("Text1", OnuFixture::ravi);
                            }});
        add("ONU, CHECK ONU", {Data::Onu, forms::OnuConfiguration, "Command2", "Text1", searchRavi});
        add("ONU, broadband CONFIGURE", {Data::Onu, forms::OnuConfiguration, "Command4", "Text1", searchRavi});
        add("ONU, MAC UPDATE", {Data::Onu, forms::OnuConfiguration, "Command14", "Text1", searchRavi});
        add("ONU, voice UPDATE", {Data::Onu, forms::OnuConfiguration, "Command5", "Text1", searchRavi});
        add("ONU, Wi-Fi UPDATE", {Data::Onu, forms::OnuConfiguration, "Command8", "Text1", searchRavi});
        add("ONU, REBOOT ONU", {Data::Onu, forms::OnuConfiguration, "Command12", "Text1", searchRavi});
        add("ONU, RESET ONU answered No", {Data::Onu, forms::OnuConfiguration, "Command13", "Text1", searchRavi});
        add("ONU, CLEAR", {Data::Onu, forms::OnuConfiguration, "Command15", "Text1", searchRavi});
        add("ONU, VLAN link", {Data::Onu, forms::OnuConfiguration, "Label7", "Text1", searchRavi});
        // Boards and directories.
        add("SLA, CLOSE", {Data::Faults, forms::SlaBoard, "Command1", "Text1", {}});
        // SUBMIT on the SLA board expects Combo3, unlike CLOSE on the same board, which expects
        // Text1.
        add("SLA, SUBMIT", {Data::Faults, forms::SlaBoard, "Command2", "Combo3", {}});
        add("ADD ENGINEER, Search", {Data::None, forms::EngineerDirectory, "Command3", "Combo1", {}});
        add("ADD ENGINEER, Clear", {Data::None, forms::EngineerDirectory, "Command4", "Combo1", {}});
        add("CIRCLE DETAILS, UPDATE DETAILS", {Data::Faults, forms::CircleDirectory, "Command1", "Text1", {}});
        add("SSA CONTACT DETAILS, UPDATE SSA DETAILS", {Data::Faults, forms::SsaDirectory, "Command1", "Text1", {}});
        add("EQUIPMENT DETAILS, UPDATE SITE", {Data::Faults, forms::EquipmentDirectory, "Command1", "Combo1", {}});
        add("OPEN COMPLAIN, EXPORT", {Data::Complaints, forms::OpenComplaintBoard, "Command11", "Combo2", {}});
        add("USER AND AP STATUS, EXCEL EXPORT", {Data::Onu, forms::UserAndApStatus, "Command1", "Combo1", {}});
    }
    void theFocusGoesWhereTheOperatorTypesNext()
    {
        QFETCH(Row, row);
        // Each row gets a fresh SQLite database, so rows share no data.
        auto db = TestDatabase::sqlite();
        // Held in optionals so that only the fixture the row names is built; whether one is set
        // later decides which numbers are filled in.
        std::optional<FaultFixture> faults;
        std::optional<ComplaintFixture> complaints;
        std::optional<OnuFixture> onu;
        switch (row.data) {
        case Data::Faults:
            faults.emplace(*db);
            break;
        case Data::Complaints:
            complaints.emplace(*db);
            break;
        case Data::Onu:
            onu.emplace(*db);
            break;
        case Data::Customers:
            seedNetwork(*db);
            break;
        case Data::None:
            break;
        }
        Numbers numbers;
        if (faults)
            numbers.fault = int(FaultFixture::addFault(*db, "RAJASTHAN", "KOTA", "KOTA-17", "opened", QDateTime(QDate(2022, 3, 4), QTime(9, 0))));
        if (complaints)
            numbers.complaint = complaints->openNumber;
        TestContext t(*db);
        t.session.UserName = QStringLiteral("DESK1");
        // All three answers are queued before the window opens, so questions asked during prepare
        // or during the action find an answer waiting.
        for (int i = 0; i < 3; ++i)
            t.messages.answerNext(i == 1); // questions on the way: No, Yes (ARE YOU SURE TO CLOSE), No
        QWidget *w = t.screens.open(row.form);
        QVERIFY(w);
        // Waits for the window to be on screen, so the focus calls below act on a shown window.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        WindowDriver d(w);
        if (row.prepare)
            row.prepare(d, numbers);

        QWidget *control = d.get<QWidget>(row.control);
        QVERIFY2(control->isEnabled(), "the action cannot be started");
        // TabFocusReason puts the control in focus as if the operator had tabbed to it; the check
        // below proves it took the focus before it is pressed.
        control->setFocus(Qt::TabFocusReason);
        QCOMPARE(w->focusWidget(), control);
        // Space clicks a focused button, while a link label gets Return, as an operator would
        // press each.
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            QTest::keyClick(button, Qt::Key_Space);
        else
            QTest::keyClick(control, Qt::Key_Return);

        // Read after keyClick returns, so it is wherever the action and any wait inside it left
        // the focus.
        QWidget *focus = w->focusWidget();
        // Rejects a link or a button first, naming the widget; a null focus passes this check and
        // fails the next.
        QVERIFY2(!qobject_cast<ui::ClickableLabel *>(focus) && !qobject_cast<QAbstractButton *>(focus), qPrintable(describe(focus)));
        // Checking focus for null first keeps objectName() from being called on a null pointer.
        QVERIFY2(focus && focus->objectName() == row.expected,
                 qPrintable(QStringLiteral("the focus is on %1, not on %2").arg(describe(focus), row.expected)));
    }

    // While UPDATE FT waits for the gateways its button is off: the focus it had goes to the
    // first box, not on to the next control (the "SELECT CIRCLE" link, which Enter would open).
    void duringAWaitTheFocusIsInABox()
    {
        // Uses its own fault fixture and database rather than the table rows.
        auto db = TestDatabase::sqlite();
        FaultFixture fixture(*db);
        const qint64 n = FaultFixture::addFault(*db, "RAJASTHAN", "KOTA", "KOTA-17", "opened", QDateTime(QDate(2022, 3, 4), QTime(9, 0)));
        TestContext t(*db);
        // With a gateway host set, UPDATE FT sends through t.http, and the onSend hook below runs
        // while it waits.
        t.settings.set(keys::SmsGatewayHost, QStringLiteral("sms.example"));
        // Queues a single No for the one question expected on this path.
        t.messages.answerNext(false);
        QWidget *w = t.screens.open(forms::FaultDesk);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        WindowDriver d(w);
        // Numbers are built in place: the new fault's id, no complaint.
        loadFault(d, {int(n), 0});
        QString duringWait;
        t.http.onSend = [&] {
            // Only the first send is recorded, so the focus seen at the start of the wait is not
            // overwritten by later sends.
            if (duringWait.isEmpty())
                duringWait = describe(w->focusWidget());
        };
        d.button("Command2")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(d.button("Command2"), Qt::Key_Space);
        // If no send happened, duringWait stays empty and cannot equal Combo1's description, so
        // this also proves the wait took place.
        QCOMPARE(duringWait, describe(d.list("Combo1")));
        // After the wait ends, the focus must still be in Combo1.
        QCOMPARE(w->focusWidget(), d.list("Combo1"));
    }
};

// Supplies main() for this test class.
QVT_TEST_MAIN(TestFocusAfterAction)
#include "tst_focus_after_action.moc"
