// The fault desk (Form8): the cascade and the site's colour, opening a fault with its
// announcement, loading, updating and closing a fault, the refusals, the mobile numbers the
// gateways get, failing notifications and waits.
#include "FaultFixture.h"
#include "TestContext.h"
#include "WindowDriver.h"

#include "data/DateTexts.h"
#include "screens/faults/FaultDesk.h"
#include "ui/ResultGrid.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QUrlQuery>
#include <QtTest>

using namespace qvt;
using qvt::test::FaultFixture;
using qvt::test::TestContext;
using qvt::test::TestDatabase;

namespace {

// Fixed time for the clock that configure sets. The opening line of a new fault's history
// ("5-Mar-22 3:7 PM") and its ISSUE DATE come from it, so minutes appear without a leading zero.
const QDateTime kNow(QDate(2022, 3, 5), QTime(15, 7));

// The fixture plus two faults of KOTA-17 (one open, one closed) and one open fault of AJMER-1.
struct DeskFaults : FaultFixture {
    // These hold the FAULT IDs that addFault returned. Tests compare grid rows and load faults by
    // these numbers instead of assuming which IDs the database gave.
    qint64 open1 = 0, closed1 = 0, openAjmer = 0;

    explicit DeskFaults(TestDatabase &db) : FaultFixture(db)
    {
        // The open KOTA-17 fault was issued the day before kNow, and its stored history already
        // has the desk's own opening-line form, which loading must show in Text3.
        open1 = FaultFixture::addFault(db, "RAJASTHAN", "KOTA", "KOTA-17", "4-Mar-22 9:0 AM FAULT OPEN BY: X\r\nFAULT: SITE DOWN",
                                       QDateTime(QDate(2022, 3, 4), QTime(9, 0)));
        // The CLOSED status keeps this fault out of the open-fault grid and the counter;
        // reclosingAppendsAgain loads it by number all the same.
        closed1 = FaultFixture::addFault(db, "RAJASTHAN", "KOTA", "KOTA-17", "old", QDateTime(QDate(2022, 3, 1), QTime(9, 0)), "CLOSED");
        // The last argument gives this fault the tunnel 601, which
        // faultWithoutEquipmentShowsNoneOfTheFaultBefore relies on having no equipment row.
        openAjmer = FaultFixture::addFault(db, "RAJASTHAN", "AJMER", "AJMER-1", "ajmer", QDateTime(QDate(2022, 3, 5), QTime(8, 0)), "OPEN", "601");
    }
};

// Settings every Desk needs. The CC lists start with ';', yet the expected mails carry no empty
// first entry: the "No" case expects exactly the three open-list addresses. The NOC phone list
// reappears verbatim after "PH: " in each mail signature.
void configure(TestContext &t)
{
    t.clock.current = kNow;
    t.settings.set(keys::SmsGatewayHost, QStringLiteral("sms.example"));
    t.settings.set(keys::WhatsAppHost, QStringLiteral("wa.example"));
    t.settings.set(keys::WhatsAppInstance, QStringLiteral("12345"));
    t.settings.set(keys::FaultOpenCcList, QStringLiteral(";cc1@qvt.example;cc2@qvt.example;cc3@qvt.example"));
    t.settings.set(keys::FaultUpdateCcList, QStringLiteral(";up1@qvt.example;up2@qvt.example;up3@qvt.example"));
    t.settings.set(keys::NocPhoneList, QStringLiteral("0141-1111/0141-2222/0141-3333"));
    // The session user is the signer only when the machine's MAC matches no user row, as
    // operatorIsTheLoggedInUserWhenTheMachineIsUnknown checks.
    t.session.UserName = QStringLiteral("SESSION USER");
}

// ScreenFixture builds the FaultDesk over the DeskFaults data. The optional callback lets one test
// change the context, for example an empty update CC list.
struct Desk : test::ScreenFixture<FaultDesk, DeskFaults> {
    explicit Desk(const std::function<void(TestContext &)> &more = {})
        : ScreenFixture([&](TestContext &t) {
              // configure runs first, so whatever the callback sets overrides the defaults.
              configure(t);
              if (more)
                  more(t);
          })
    {
    }

    // Circle, SSA, site, equipment (the first entry) and fault type, chosen from the lists.
    void select(const QString &circle, const QString &ssa, const QString &site, const QString &type = QStringLiteral("AP DOWN"))
    {
        // The order matters: each choice fills the next list, so the SSA cannot be chosen before
        // the circle has filled Combo2.
        choose("Combo1", circle);
        choose("Combo2", ssa);
        choose("Combo3", site);
        // The equipment list holds the site name once per active row (see
        // cascadeFillsTheListsAndShowsTheSite), so choosing the site name picks the first of them.
        choose("Combo4", site);
        choose("Combo5", type);
    }
    // The desk signals the site's state through Label3's window colour, so the colour is read from
    // its palette rather than from its text.
    QColor siteColour() const { return label("Label3")->palette().color(QPalette::Window); }
    qint64 faults() const { return db->scalar("select count(*) from BTS_FAULT").toLongLong(); }
    QString stored(const QString &column, qint64 number) const
    {
        // The column name goes into the SQL in brackets because names such as "FAULT ID" contain
        // blanks; the number is bound as a parameter.
        return db->scalar(QStringLiteral("select [%1] from BTS_FAULT where [FAULT ID]=?").arg(column), {number});
    }
    void load(qint64 number)
    {
        // Leaving the box is what makes the desk load the fault. Typing alone does not, which
        // downTimeCountsHourBoundaries uses to update one fault while another stays on screen.
        type("Text1", QString::number(number));
        leave("Text1");
    }
    // The SMS numbers and WhatsApp phones of the requests sent, in order ("sms:n", "wa:n").
    QStringList recipients() const
    {
        QStringList out;
        // The desk's GET requests are taken as SMS gateway calls, with the number in "sendto".
        // Every other request is read as a WhatsApp post whose JSON "phone" names the recipient.
        // Send order is kept.
        for (const auto &r : t.http.sent) {
            if (r.method == "GET")
                out << QStringLiteral("sms:") + QUrlQuery(r.url).queryItemValue("sendto", QUrl::FullyDecoded);
            else
                out << QStringLiteral("wa:") + QJsonDocument::fromJson(r.body).object().value("phone").toString();
        }
        return out;
    }
};

// Exact RGB values, compared with the label's palette colour.
const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);
// Each contact gets an SMS, then a WhatsApp message to the same number with 91 in front. All five
// numbers are sent when the reminder question is answered Yes.
const QString kKotaAll = "sms:9829011111 wa:919829011111 sms:9414000001 wa:919414000001 sms:9414000002 wa:919414000002 "
                         "sms:9414000003 wa:919414000003 sms:9000000009 wa:919000000009";
// Only the first and last of the five contacts are sent to when the reminder question is answered
// No.
const QString kKotaOwn = "sms:9829011111 wa:919829011111 sms:9000000009 wa:919000000009";

} // namespace

class TestFaultDesk : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test slot, so an unexpected Qt warning fails that slot. Each slot builds
    // its own Desk, so no state carries over between slots.
    void init() { test::failOnUnexpectedWarnings(); }

    void loadShowsTheDeskAndTheOpenFaults()
    {
        Desk d;
        QCOMPARE(d.w->objectName(), QStringLiteral("Form8"));
        QCOMPARE(d.w->windowTitle(), QStringLiteral("BTS FAULT"));
        // "OPEN FAULT: 2" counts open1 and openAjmer; closed1 is left out. Blank labels such as
        // Label10 must be empty, not merely unchecked.
        const QString m = d.mismatches({{"Label5", "SELECT CIRCLE"}, {"Label6", "SELECT SSA"}, {"Label7", "SELECT SITE"},
                                        {"Label8", "SELECT EQUIPMENT : "}, {"Label4", "SELECT FAULT"}, {"Label1", "BNG:"},
                                        {"Label2", "IP:"}, {"Label3", "TUNNEL ID: 0"}, {"Label10", ""}, {"Label9", "OPEN FAULT: 2"},
                                        {"Command1", "OPEN FAULT"}, {"Text1", "ENTER FT"}, {"Command2", "UPDATE FT"},
                                        {"Command4", "CLOSE FT"}, {"Check1", "REMINDER ZARU"}});
        QVERIFY2(m.isEmpty(), qPrintable(m));
        QCOMPARE(d.entries("Combo5"), QStringList({"SITE DOWN", "LINK FLAPPING", "BANDWIDTH ISSUE", "AP DOWN"}));
        QStringList circles = d.entries("Combo1");
        circles.sort();
        QCOMPARE(circles, QStringList({"GUJARAT", "RAJASTHAN"}));
        // The grid starts with only open faults, open1 before openAjmer.
        QCOMPARE(d.gridColumn(0), QStringList({QString::number(d.fixture.open1), QString::number(d.fixture.openAjmer)}));
        auto *grid = d.get<ResultGrid>("MSHFlexGrid1");
        // Column 4 is 5000 twips wide, converted at 1440 twips per inch. At 96 dpi that is 5000 ×
        // 96 / 1440 = 333.3, rounded to 333 pixels.
        QCOMPARE(grid->columnWidth(4), qRound(5000 * grid->logicalDpiX() / 1440.0));
        // Only the header's upper-cased form is fixed, so the header's case may differ.
        QCOMPARE(grid->model()->headerData(3, Qt::Horizontal).toString().toUpper(), QStringLiteral("SITE NAME"));
    }

    void cascadeFillsTheListsAndShowsTheSite()
    {
        Desk d;
        d.choose("Combo1", "RAJASTHAN");
        // SSAs come in the fixture's order, not sorted, so the list is compared unsorted.
        QCOMPARE(d.entries("Combo2"), QStringList({"KOTA", "AJMER"}));
        // Choosing only a circle leaves the grid with both RAJASTHAN open faults.
        QCOMPARE(d.gridColumn(0).size(), 2);
        d.choose("Combo2", "KOTA");
        QStringList sites = d.entries("Combo3");
        sites.sort();
        QCOMPARE(sites, QStringList({"KOTA-17", "KOTA-NOVLAN", "KOTA-OLT"})); // each once, the inactive site left out
        // Choosing the SSA narrows the grid and the counter to KOTA's single open fault.
        QCOMPARE(d.gridColumn(0), QStringList({QString::number(d.fixture.open1)}));
        QCOMPARE(d.shown("Label9"), QStringLiteral("OPEN FAULT: 1"));
        d.choose("Combo3", "KOTA-17");
        QCOMPARE(d.entries("Combo4"), QStringList({"KOTA-17", "KOTA-17"})); // one per active row
        d.choose("Combo4", "KOTA-17");
        // The details of the site's last row, in any status.
        const QString m = d.mismatches({{"Label1", "SERVICE: FTTH"}, {"Label2", "IP: 10.17.0.3"}, {"Label3", "OUTER VLAN : 302"},
                                        {"Label10", "42"}});
        QVERIFY2(m.isEmpty(), qPrintable(m));
        QCOMPARE(d.siteColour(), kGreen);

        // A new circle empties only the SSA list.
        d.choose("Combo1", "GUJARAT");
        QCOMPARE(d.entries("Combo2"), QStringList({"SURAT"}));
        // The equipment list keeps its two entries when the circle changes.
        QCOMPARE(d.entries("Combo4").size(), 2);
        QVERIFY(d.t.messages.shown().isEmpty());
    }

    // Each row pairs a KOTA site with the colour its stored status must give. The row name
    // describes the status the fixture holds for that site.
    void siteColour_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("UP with a blank") << "KOTA-17" << kGreen;
        QTest::newRow("up in lower case") << "KOTA-OLT" << kRed;
    }
    void siteColour()
    {
        QFETCH(QString, site);
        QFETCH(QColor, colour);
        Desk d;
        d.select("RAJASTHAN", "KOTA", site);
        QCOMPARE(d.siteColour(), colour);
    }

    void openFaultStoresAnnouncesAndTellsTheNumber_data()
    {
        QTest::addColumn<bool>("remindZaru");
        QTest::addColumn<bool>("checkBox");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("cc");
        QTest::addColumn<QString>("recipients");
        // "Yes" ticks Check1 and answers the reminder question Yes. That adds the reminder
        // addresses to To, puts the GM address before the CC list, and sends to all five numbers.
        QTest::newRow("Yes") << true << true << "sde.bb.kota@zaru.example;sde.tx.kota@zaru.example;head.raj@qvt.example"
                             << "gm.kota@zaru.example;cc1@qvt.example;cc2@qvt.example;cc3@qvt.example" << kKotaAll;
        QTest::newRow("No") << false << false << "head.raj@qvt.example" << "cc1@qvt.example;cc2@qvt.example;cc3@qvt.example"
                            << kKotaOwn;
    }
    void openFaultStoresAnnouncesAndTellsTheNumber()
    {
        QFETCH(bool, remindZaru);
        QFETCH(bool, checkBox);
        QFETCH(QString, to);
        QFETCH(QString, cc);
        QFETCH(QString, recipients);
        Desk d;
        // The check box only sets the question's default button (defaultYes below); the queued
        // answer decides what is sent.
        d.get<QCheckBox>("Check1")->setChecked(checkBox);
        d.select("RAJASTHAN", "KOTA", "KOTA-17");
        // The queued answer is taken by the next question box, here the reminder question.
        d.t.messages.answerNext(remindZaru);
        d.click("Command1");

        // The new fault has the highest FAULT ID, since the fixture's faults were inserted first.
        const qint64 n = d.db->scalar("select max([FAULT ID]) from BTS_FAULT").toLongLong();
        const QString number = QString::number(n);
        const auto &shown = d.t.messages.shown();
        // The success box comes before the question, so the number is told even if no reminder is
        // sent. Its text has no blank before the number.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].title, QStringLiteral("ZARU"));
        QCOMPARE(shown[0].text, QStringLiteral("Fault Submitted Successfully with FT No") + number);
        QCOMPARE(shown[1].text, QStringLiteral("SEND REMINDER TO ZARU"));
        QCOMPARE(shown[1].title, QStringLiteral("QVT NOC"));
        QCOMPARE(shown[1].defaultYes, checkBox);

        const QList<QStringList> row = d.db->select(
            "select CIRCLE, SSA, [SITE NAME], FAULT, STATUS, ID, [USER], [DOWN TIME] from BTS_FAULT where [FAULT ID]=?", {n});
        // ID 302 is the outer VLAN shown in Label3 and USER 42 comes from Label10. DOWN TIME
        // starts at 0 on opening.
        QCOMPARE(row.first(), QStringList({"RAJASTHAN", "KOTA", "KOTA-17", "5-Mar-22 3:7 PM FAULT OPEN BY: ASHA NOC\r\nFAULT: AP DOWN",
                                           "OPEN", "302", "42", "0"}));
        QCOMPARE(data::parseDateTimeText(d.stored("ISSUE DATE", n)), kNow);
        // An open fault still has a CLOSE DATE stored; only its date is checked here.
        QCOMPARE(data::parseDateTimeText(d.stored("CLOSE DATE", n)).date(), QDate(1970, 4, 4));

        QCOMPARE(d.recipients().join(u' '), recipients);
        const auto &first = d.t.http.sent.first();
        // The SMS carries the text on one line with blanks, while the WhatsApp body puts SSA, site
        // and fault on their own lines.
        QCOMPARE(QUrlQuery(first.url).queryItemValue("message", QUrl::FullyDecoded),
                 QStringLiteral("New fault open by qvt NOC for KOTA KOTA-17 fault is AP DOWN"));
        QCOMPARE(QJsonDocument::fromJson(d.t.http.sent.at(1).body).object().value("body").toString(),
                 QStringLiteral("New fault open by qvt NOC for\nKOTA\nKOTA-17\nfault is AP DOWN"));

        // Exactly one mail is sent, whatever the reminder answer.
        QCOMPARE(d.t.mailer.sent.size(), 1);
        const auto &mail = d.t.mailer.sent.first();
        QCOMPARE(mail.to, to);
        QCOMPARE(mail.cc, cc);
        // The subject joins circle, SSA, site and number with "##"; updates add "##UPDATE".
        QCOMPARE(mail.subject, QStringLiteral("QVT##RAJASTHAN##KOTA##KOTA-17##") + number);
        QCOMPARE(mail.htmlBody, QStringLiteral("Dear Team,<BR><BR> New Fault open for Subjected Site Details are as follows "
                                               "<BR>FAULT ID : ") + number
                                    + QStringLiteral("<BR>FAULT : AP DOWN<BR>FAULT OPEN TIME : 5-Mar-22 3:7 PM<BR>USER AFFECTED : 42"
                                                     "<BR><BR>Thanks and Regard <BR>QVT NOC <BR>PH: 0141-1111/0141-2222/0141-3333"));
        // The grid lists every open fault; the counter still shows the SSA's.
        QCOMPARE(d.gridColumn(0).size(), 3);
        QCOMPARE(d.shown("Label9"), QStringLiteral("OPEN FAULT: 1"));
        // The selection stays for the next fault of the same site.
        QCOMPARE(d.shown("Combo3"), QStringLiteral("KOTA-17"));
        // The tunnel label keeps its cascade wording, "OUTER VLAN : 302", after the fault is
        // opened.
        QCOMPARE(d.shown("Label3"), QStringLiteral("OUTER VLAN : 302"));
    }

    // A fault the database does not keep is not announced: with another desk reading a database
    // file kept with a rollback journal, the insert's commit fails. The desk says so, tells no
    // number, asks nothing and sends nothing.
    void openFaultThatIsNotStoredIsNotAnnounced()
    {
        Desk d;
        // A rollback journal makes a reader's shared lock block the writer's commit.
        QCOMPARE(d.db->scalar("PRAGMA journal_mode=DELETE"), QStringLiteral("delete"));
        // A second connection built from the same configuration plays another desk reading the
        // same file.
        data::ConnectionFactory exportingDesk(d.db->factory().config());
        data::Db reader = exportingDesk.open();
        QSqlQuery exporting = reader.cursor("select * from BTS_FAULT");
        // Stopping the cursor partway through keeps the reader's lock held while the desk tries to
        // insert.
        QVERIFY(exporting.next()); // on its first row, the others not read yet
        const qint64 before = d.faults();
        d.select("RAJASTHAN", "KOTA", "KOTA-17");
        d.t.messages.answerNext(true);
        d.click("Command1");
        // Dropping the query releases the lock only after the click has failed.
        exporting = QSqlQuery();

        // Only the error box appears; neither the success box nor the reminder question is shown.
        QCOMPARE(d.t.messages.shown().size(), 1);
        QCOMPARE(d.t.messages.errors(), 1);
        QVERIFY2(!d.t.messages.last().contains("Successfully"), qPrintable(d.t.messages.last()));
        QCOMPARE(d.faults(), before);
        QVERIFY(d.t.http.sent.isEmpty());
        QVERIFY(d.t.mailer.sent.isEmpty());
    }

    void openFaultRefusesBeforeWriting_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        // "typed" writes the equipment text instead of choosing it, and "novlan" picks a site with
        // no VLAN. In both cases no tunnel ID is known, so both give the same refusal.
        QTest::newRow("no fault type") << "type" << "PLEASE FILL ALL THE DATA";
        QTest::newRow("equipment typed") << "typed" << "PLEASE CHOOSE THE EQUIPMENT FROM THE LIST: THE SITE SHOWS NO TUNNEL ID";
        QTest::newRow("site without VLAN") << "novlan" << "PLEASE CHOOSE THE EQUIPMENT FROM THE LIST: THE SITE SHOWS NO TUNNEL ID";
    }
    void openFaultRefusesBeforeWriting()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        Desk d;
        const qint64 before = d.faults();
        if (how == "type") {
            // An empty fault type leaves Combo5 unchosen.
            d.select("RAJASTHAN", "KOTA", "KOTA-17", QString());
        } else if (how == "typed") {
            d.choose("Combo1", "RAJASTHAN");
            d.choose("Combo2", "KOTA");
            d.choose("Combo3", "KOTA-17");
            d.type("Combo4", "KOTA-17");
            d.choose("Combo5", "AP DOWN");
        } else {
            d.select("RAJASTHAN", "KOTA", "KOTA-NOVLAN");
        }
        d.click("Command1");
        QCOMPARE(d.lastMessage(), qMakePair(QStringLiteral("ZARU"), message));
        QCOMPARE(d.t.messages.shown().size(), 1);
        QCOMPARE(d.faults(), before);
        QVERIFY(d.t.http.sent.isEmpty());
        QVERIFY(d.t.mailer.sent.isEmpty());
        // With SSA KOTA chosen the grid had been narrowed to one row, so the two rows here show
        // that a refusal refills the grid with all open faults.
        QCOMPARE(d.gridColumn(0).size(), 2); // all open faults again
    }

    void loadUpdateAndCloseKeepTheHistoryInOrder()
    {
        Desk d;
        d.select("RAJASTHAN", "KOTA", "KOTA-17");
        d.t.messages.answerNext(true);
        d.click("Command1");
        const qint64 n = d.db->scalar("select max([FAULT ID]) from BTS_FAULT").toLongLong();
        d.t.messages.clear();
        d.t.http.sent.clear();
        d.t.mailer.sent.clear();

        // 16:30 is 83 minutes after the 15:07 opening but crosses one hour boundary, so DOWN TIME
        // becomes 1.
        d.t.clock.current = QDateTime(QDate(2022, 3, 5), QTime(16, 30));
        d.load(n);
        // The quotes, ampersand and tag are stored and sent by SMS as typed, but the mail body
        // escapes them.
        d.type("Text2", "fibre cut & \"spliced\" <b>");
        d.t.messages.answerNext(true);
        d.click("Command2");
        // The update shows only the reminder question, with no success box.
        QCOMPARE(d.t.messages.texts(), QStringList({"SEND REMINDER TO ZARU"})); // nothing else to say
        QCOMPARE(d.stored("DOWN TIME", n), QStringLiteral("1"));
        QCOMPARE(d.recipients().join(u' '), kKotaAll);
        QCOMPARE(QUrlQuery(d.t.http.sent.first().url).queryItemValue("message", QUrl::FullyDecoded),
                 QStringLiteral("Fault updated by qvt NOC for KOTA KOTA-17 update fibre cut & \"spliced\" <b>"));
        const auto &mail = d.t.mailer.sent.first();
        QCOMPARE(mail.subject, QStringLiteral("QVT##RAJASTHAN##KOTA##KOTA-17##%1##UPDATE").arg(n));
        // Updates take their CC list from FaultUpdateCcList, still headed by the GM address when
        // the reminder is answered Yes.
        QCOMPARE(mail.cc, QStringLiteral("gm.kota@zaru.example;up1@qvt.example;up2@qvt.example;up3@qvt.example"));
        QCOMPARE(mail.htmlBody, QStringLiteral("Dear Team,<BR>Fault Updated for Subjected Site Details are as follows<BR>FAULT ID : %1"
                                               "<BR>UPDATE : fibre cut &amp; &quot;spliced&quot; &lt;b&gt;<BR>DOWN TIME : 1 HOURS"
                                               "<BR><BR>Thanks and Regard<BR>QVT NOC<BR>PH: 0141-1111/0141-2222/0141-3333")
                                    .arg(n));

        d.t.clock.current = QDateTime(QDate(2022, 3, 5), QTime(17, 45));
        d.type("Text2", "power restored");
        d.t.messages.answerNext(true);
        // Text1 still holds the number that loading put there, so closing acts on the same fault
        // without loading again.
        d.click("Command4");
        // The update and close lines use a month/day/year date, unlike the opening line's
        // day-month-year form.
        const QString history = QStringLiteral("5-Mar-22 3:7 PM FAULT OPEN BY: ASHA NOC\r\nFAULT: AP DOWN"
                                               "\r\n03/05/2022 4:30 PM UPDATE BY ASHA NOC\r\nUPDATE: fibre cut & \"spliced\" <b>"
                                               "\r\n03/05/2022 5:45 PM CLOSED BY ASHA NOC\r\nUPDATE: power restored");
        QCOMPARE(d.stored("FAULT", n), history);
        QCOMPARE(d.stored("STATUS", n), QStringLiteral("CLOSED"));
        QCOMPARE(d.stored("DOWN TIME", n), QStringLiteral("1")); // closing keeps the last update's
        QCOMPARE(data::parseDateTimeText(d.stored("CLOSE DATE", n)), d.t.clock.current);
        // Carriage returns are removed on both sides, since the text box may not keep them.
        QCOMPARE(d.get<QPlainTextEdit>("Text3")->toPlainText().remove(u'\r'), QString(history).remove(u'\r'));
        QCOMPARE(d.t.messages.texts().last(), QStringLiteral("ARE YOU SURE TO CLOSE"));
        QCOMPARE(d.t.mailer.sent.size(), 1); // a closing sends nothing
        QVERIFY(!d.gridColumn(0).contains(QString::number(n)));
        // The counter is back to the two fixture faults once the new fault is closed.
        QCOMPARE(d.shown("Label9"), QStringLiteral("OPEN FAULT: 2"));
    }

    void loadShowsTheFaultAndItsEquipment()
    {
        Desk d;
        d.load(d.fixture.open1);
        const QString m = d.mismatches({{"Combo1", "RAJASTHAN"}, {"Combo2", "KOTA"}, {"Combo3", "KOTA-17"},
                                        {"Text3", "4-Mar-22 9:0 AM FAULT OPEN BY: X\nFAULT: SITE DOWN"},
                                        {"Label3", "TUNNEL ID : 302"}, {"Combo4", "QVT-KOTA17"}, {"Label1", "BNG: BNG-JPR-1"},
                                        {"Label2", "IP: 100.70.0.2"}});
        QVERIFY2(m.isEmpty(), qPrintable(m));
        QCOMPARE(d.siteColour(), kGreen);
        QCOMPARE(d.gridColumn(0).size(), 2); // loading leaves the grid alone

        // Text that is no number loads nothing and asks the database nothing.
        d.type("Text1", "ENTER FT");
        // The "ENTER FT" text is ignored silently when the box is left. "12a" instead gets a "DOES
        // NOT EXIST" message (see unknownNumberClearsTheFaultShownBefore).
        d.leave("Text1");
        QCOMPARE(d.shown("Label3"), QStringLiteral("TUNNEL ID : 302"));
        QVERIFY(d.t.messages.shown().isEmpty());

        // A click into the number box empties it and the history.
        QTest::mouseClick(d.box("Text1"), Qt::LeftButton);
        QCOMPARE(d.shown("Text1"), QString());
        QCOMPARE(d.shown("Text3"), QString());
    }

    // A number that names no fault leaves nothing of the fault shown before (so that nobody
    // updates that site by eye) and says so; a known number loads again afterwards.
    void unknownNumberClearsTheFaultShownBefore_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("no such fault") << "99999";
        QTest::newRow("no number") << "12a";
    }
    void unknownNumberClearsTheFaultShownBefore()
    {
        QFETCH(QString, typed);
        Desk d;
        d.load(d.fixture.open1);
        QCOMPARE(d.siteColour(), kGreen);
        // Label3 should fall back to the colour it inherits from its parent, neither green nor
        // red.
        const QColor neither = d.label("Label3")->parentWidget()->palette().color(QPalette::Window);
        // The blanks around the number are trimmed. For example, " 99999 " gives "FT NUMBER 99999
        // DOES NOT EXIST".
        d.type("Text1", QStringLiteral(" %1 ").arg(typed));
        d.leave("Text1");
        QCOMPARE(d.lastMessage(), qMakePair(QStringLiteral("QVT NOC"), QStringLiteral("FT NUMBER %1 DOES NOT EXIST").arg(typed)));
        QCOMPARE(d.t.messages.shown().size(), 1);
        const QString m = d.mismatches({{"Combo1", ""}, {"Combo2", ""}, {"Combo3", ""}, {"Combo4", ""}, {"Label1", ""},
                                        {"Label2", ""}, {"Label3", ""}, {"Label10", ""}, {"Text3", ""}});
        QVERIFY2(m.isEmpty(), qPrintable(m));
        QCOMPARE(d.siteColour(), neither);
        // Only the shown texts are blanked; the combo boxes keep their entries.
        QCOMPARE(d.entries("Combo1").size(), 2); // the lists keep their entries
        QCOMPARE(d.gridColumn(0).size(), 2);

        d.load(d.fixture.open1);
        const QString loaded = d.mismatches({{"Combo1", "RAJASTHAN"}, {"Combo3", "KOTA-17"}, {"Combo4", "QVT-KOTA17"},
                                             {"Label1", "BNG: BNG-JPR-1"}, {"Label3", "TUNNEL ID : 302"}});
        QVERIFY2(loaded.isEmpty(), qPrintable(loaded));
        QCOMPARE(d.siteColour(), kGreen);
        // A successful load after the refusal adds no message.
        QCOMPARE(d.t.messages.shown().size(), 1);
    }

    // Closing the desk (inside the main window) with an unknown number in the box says nothing
    // after the window is gone.
    void closingWithAnUnknownNumberSaysNothing()
    {
        // Locals are destroyed in reverse order, so the area outlives the desk's window that it
        // hosts as a subwindow.
        QMdiArea area; // before the desk: it outlives the desk's window
        Desk d;
        QMdiSubWindow *sub = area.addSubWindow(d.w.get());
        area.show();
        sub->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        // With the focus in Text1, closing the window takes the focus from the box, the moment at
        // which a number is normally loaded.
        d.box("Text1")->setFocus();
        d.type("Text1", "99999");
        sub->close();
        // This delivers the close and focus events still queued, so any late message would be
        // recorded before the check.
        QCoreApplication::processEvents();
        QVERIFY2(d.t.messages.shown().isEmpty(), qPrintable(d.lastMessage().second));
    }

    // A fault whose tunnel has no equipment row shows no equipment, not the one of the fault
    // shown before, and not as up.
    void faultWithoutEquipmentShowsNoneOfTheFaultBefore()
    {
        Desk d;
        d.load(d.fixture.open1);
        d.load(d.fixture.openAjmer); // tunnel 601: no bts row
        const QString m = d.mismatches({{"Combo1", "RAJASTHAN"}, {"Combo2", "AJMER"}, {"Combo3", "AJMER-1"}, {"Combo4", ""},
                                        {"Label1", "BNG: "}, {"Label2", "IP: "}, {"Label3", "TUNNEL ID : 601"}, {"Text3", "ajmer"}});
        QVERIFY2(m.isEmpty(), qPrintable(m));
        // A fault with no equipment row shows red, not the green of the fault loaded before.
        QCOMPARE(d.siteColour(), kRed);
        QVERIFY(d.t.messages.shown().isEmpty());
    }

    void downTimeCountsHourBoundaries_data()
    {
        QTest::addColumn<QDateTime>("issued");
        QTest::addColumn<QDateTime>("updated");
        QTest::addColumn<QString>("hours");
        const QDate day(2022, 3, 5);
        // Down time counts the hour boundaries crossed, not elapsed hours. 10:01 to 10:59 crosses
        // none, giving 0, while 10:59 to 11:01 crosses one in two minutes, giving 1. 23:30 to
        // 00:10 crosses midnight, giving 1, and two days give 48.
        QTest::newRow("10:01 to 10:59") << QDateTime(day, QTime(10, 1)) << QDateTime(day, QTime(10, 59)) << "0";
        QTest::newRow("10:59 to 11:01") << QDateTime(day, QTime(10, 59)) << QDateTime(day, QTime(11, 1)) << "1";
        QTest::newRow("23:30 to 00:10") << QDateTime(day, QTime(23, 30)) << QDateTime(day.addDays(1), QTime(0, 10)) << "1";
        QTest::newRow("two days") << QDateTime(day, QTime(9, 0)) << QDateTime(day.addDays(2), QTime(9, 0)) << "48";
    }
    void downTimeCountsHourBoundaries()
    {
        QFETCH(QDateTime, issued);
        QFETCH(QDateTime, updated);
        QFETCH(QString, hours);
        Desk d;
        const qint64 n = FaultFixture::addFault(*d.db, "RAJASTHAN", "KOTA", "KOTA-17", "h", issued);
        d.t.clock.current = updated;
        // Text1 is typed but not left, so the update works on fault n while openAjmer's details
        // stay shown.
        d.load(d.fixture.openAjmer); // another fault on the screen: the down time is the updated fault's own
        d.type("Text1", QString::number(n));
        d.type("Text2", "still down");
        // Answering No still sends the mail, whose subject is checked below.
        d.t.messages.answerNext(false);
        d.click("Command2");
        QCOMPARE(d.stored("DOWN TIME", n), hours);
        QCOMPARE(d.t.mailer.sent.first().subject, QStringLiteral("QVT##RAJASTHAN##KOTA##KOTA-17##%1##UPDATE").arg(n));
    }

    void updateRefusesBeforeWritingOrSending_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // An empty number or an empty update gives the same refusal. On update, the "ENTER FT"
        // text is reported as a number that does not exist.
        QTest::newRow("no number") << "" << "x" << "PLEASE ENTER FT NUMBER AND UPDATE";
        QTest::newRow("no update") << "OPEN" << "" << "PLEASE ENTER FT NUMBER AND UPDATE";
        QTest::newRow("no number at all") << "ENTER FT" << "x" << "FT NUMBER ENTER FT DOES NOT EXIST";
        QTest::newRow("no such fault") << "99999" << "x" << "FT NUMBER 99999 DOES NOT EXIST";
    }
    void updateRefusesBeforeWritingOrSending()
    {
        QFETCH(QString, number);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Desk d;
        if (number == "OPEN")
            number = QString::number(d.fixture.open1);
        const QString before = d.stored("FAULT", d.fixture.open1);
        d.type("Text1", number);
        d.type("Text2", text);
        d.click("Command2");
        QCOMPARE(d.lastMessage(), qMakePair(QStringLiteral("QVT NOC"), message));
        QCOMPARE(d.t.messages.shown().size(), 1);
        // The refused update leaves open1's history untouched.
        QCOMPARE(d.stored("FAULT", d.fixture.open1), before);
        QVERIFY(d.t.http.sent.isEmpty());
        QVERIFY(d.t.mailer.sent.isEmpty());
    }

    void emptyAndUnusableContactsAreSkipped()
    {
        // With an empty update CC list, the only CC entry left is the GM address, and that is
        // unusable for AJMER.
        Desk d([](TestContext &t) { t.settings.set(keys::FaultUpdateCcList, QString()); });
        // AJMER: the FE's number, a TX number "n/a", a BB number and a GM number that are the
        // number 0, nothing else; the circle head's number.
        d.db->open().exec("update ssa set SDE_BB_MOBILE='0', GM_MOBILE=' 0' where SSA='AJMER'");
        d.load(d.fixture.openAjmer);
        d.type("Text2", "update");
        d.t.messages.answerNext(true);
        d.click("Command2");
        // Only two numbers remain; the emptied, zero and "n/a" contacts send nothing.
        QCOMPARE(d.recipients(), QStringList({"sms:9829022222", "wa:919829022222", "sms:9000000009", "wa:919000000009"}));
        QCOMPARE(d.t.mailer.sent.first().to, QStringLiteral("head.raj@qvt.example"));
        QCOMPARE(d.t.mailer.sent.first().cc, QString());
        QCOMPARE(d.t.messages.shown().size(), 1);

        // SURAT: no number, no address: nothing is sent, and the operator is told of the mail.
        const qint64 surat = FaultFixture::addFault(*d.db, "GUJARAT", "SURAT", "SURAT-1", "s", kNow.addSecs(-600), "OPEN", "900");
        d.load(surat);
        d.t.messages.answerNext(true);
        d.click("Command2");
        // Still the four requests from the AJMER update: SURAT adds none.
        QCOMPARE(d.t.http.sent.size(), 4);
        QCOMPARE(d.t.mailer.sent.size(), 1);
        // The mail failure is named with its reason, and the text says "IS UPDATED" because the
        // update was stored.
        QCOMPARE(d.lastMessage().second, QStringLiteral("FAULT %1 IS UPDATED, BUT THESE NOTIFICATIONS FAILED: "
                                                        "E-MAIL (NO ADDRESS TO SEND IT TO)").arg(surat));
        // The update is written even though no notification went out.
        QVERIFY(d.stored("FAULT", surat).endsWith("UPDATE: update"));
    }

    void failingNotificationsAreNamedOnceAndStopNothing()
    {
        Desk d;
        d.t.http.failWith = QStringLiteral("gateway down");
        d.t.mailer.failWith = QStringLiteral("mail server down");
        d.select("RAJASTHAN", "KOTA", "KOTA-17");
        d.t.messages.answerNext(false);
        d.click("Command1");
        const qint64 n = d.db->scalar("select max([FAULT ID]) from BTS_FAULT").toLongLong();
        // Answering No gives the four requests of kKotaOwn, each attempted despite the earlier
        // failures.
        QCOMPARE(d.t.http.sent.size(), 4); // every request was tried
        const auto &last = d.t.messages.shown().last();
        QCOMPARE(last.title, QStringLiteral("QVT NOC"));
        // Failures are listed in send order. The e-mail is named without the mailer's error text,
        // and each appears once.
        QCOMPARE(last.text, QStringLiteral("FAULT %1 IS STORED, BUT THESE NOTIFICATIONS FAILED: SMS TO 9829011111, "
                                           "WHATSAPP TO 919829011111, SMS TO 9000000009, WHATSAPP TO 919000000009, E-MAIL").arg(n));
        // Three boxes: success, reminder question, failure summary.
        QCOMPARE(d.t.messages.shown().size(), 3);
        QCOMPARE(d.stored("STATUS", n), QStringLiteral("OPEN"));
    }

    // The fault is signed by the user logged in on this computer; a computer whose MAC no CRM
    // row holds, or that has no MAC at all, signs with the user of this program run, never with
    // another user whose row holds an empty MAC (logged in from a computer without one).
    void operatorIsTheLoggedInUserWhenTheMachineIsUnknown_data()
    {
        QTest::addColumn<QStringList>("macs");
        QTest::addColumn<QString>("signedBy");
        // The list stands for the machine's adapter MACs. An empty entry must not match a user row
        // whose MAC is empty.
        QTest::newRow("MAC of no row") << QStringList{QString(), "02:00:00:00:00:01"} << "SESSION USER";
        QTest::newRow("no MAC") << QStringList{QString()} << "SESSION USER";
        QTest::newRow("no adapter list") << QStringList{} << "SESSION USER";
        QTest::newRow("MAC of the desk's row") << QStringList{QString(), FaultFixture::mac} << "ASHA NOC";
    }
    void operatorIsTheLoggedInUserWhenTheMachineIsUnknown()
    {
        QFETCH(QStringList, macs);
        QFETCH(QString, signedBy);
        Desk d([&](TestContext &t) { t.machine.macs = macs; });
        // OTHER USER has an empty MAC, the row an adapter without a MAC must not be matched to.
        d.db->insertUsers({{QStringLiteral("OTHER USER"), QStringLiteral("9876500002"), QStringLiteral("x"), QString()}});
        d.select("RAJASTHAN", "KOTA", "KOTA-17");
        d.t.messages.answerNext(false);
        d.click("Command1");
        const qint64 n = d.db->scalar("select max([FAULT ID]) from BTS_FAULT").toLongLong();
        // Opening and updating must both sign with the same user.
        QVERIFY2(d.stored("FAULT", n).contains("FAULT OPEN BY: " + signedBy + "\r\n"), qPrintable(d.stored("FAULT", n)));

        d.load(n);
        d.type("Text2", "checked");
        d.t.messages.answerNext(false);
        d.click("Command2");
        QVERIFY2(d.stored("FAULT", n).endsWith(" UPDATE BY " + signedBy + "\r\nUPDATE: checked"), qPrintable(d.stored("FAULT", n)));
    }

    void closeRefusesOrAsksFirst_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("messages");
        // "answered No" expects only the confirmation question. The other rows are refused before
        // the question is asked.
        QTest::newRow("no resolution") << "OPEN" << "" << false << QStringList{"PLEASE ENTER FT NUMBER AND RESOLUTION"};
        QTest::newRow("no number") << "" << "done" << false << QStringList{"PLEASE ENTER FT NUMBER AND RESOLUTION"};
        QTest::newRow("no such fault") << "99999" << "done" << false << QStringList{"FT NUMBER 99999 DOES NOT EXIST"};
        QTest::newRow("answered No") << "OPEN" << "done" << false << QStringList{"ARE YOU SURE TO CLOSE"};
    }
    void closeRefusesOrAsksFirst()
    {
        QFETCH(QString, number);
        QFETCH(QString, resolution);
        QFETCH(bool, answer);
        QFETCH(QStringList, messages);
        Desk d;
        if (number == "OPEN")
            number = QString::number(d.fixture.open1);
        const QString before = d.stored("FAULT", d.fixture.open1);
        d.type("Text1", number);
        d.type("Text2", resolution);
        // An answer is queued only where the question is expected, so an unasked question never
        // takes a stale answer.
        if (messages.contains("ARE YOU SURE TO CLOSE"))
            d.t.messages.answerNext(answer);
        d.click("Command4");
        QCOMPARE(d.t.messages.texts(), messages);
        QCOMPARE(d.stored("FAULT", d.fixture.open1), before);
        // Neither a refusal nor a No answer changes the history or the status.
        QCOMPARE(d.stored("STATUS", d.fixture.open1), QStringLiteral("OPEN"));
    }

    void reclosingAppendsAgain()
    {
        Desk d;
        d.load(d.fixture.closed1);
        d.type("Text2", "again");
        d.t.messages.answerNext(true);
        d.click("Command4");
        // Closing a fault that is already closed appends another CLOSED line after the old history
        // and sets the CLOSE DATE again.
        QVERIFY(d.stored("FAULT", d.fixture.closed1).startsWith("old\r\n03/05/2022 3:7 PM CLOSED BY ASHA NOC\r\nUPDATE: again"));
        QCOMPARE(data::parseDateTimeText(d.stored("CLOSE DATE", d.fixture.closed1)), kNow);
    }

    void aSecondClickOrACloseDuringTheWaitIsSafe()
    {
        Desk d;
        d.w->show();
        d.load(d.fixture.open1);
        d.type("Text2", "waiting");
        d.t.messages.answerNext(true);
        int inWait = 0;
        bool disabled = false;
        // The HTTP fake calls this at each send. Only the first send acts, while the desk is
        // waiting.
        d.t.http.onSend = [&] {
            if (++inWait != 1)
                return;
            // The update button is disabled during the wait.
            disabled = !d.button("Command2")->isEnabled();
            // Emitting clicked bypasses the disabled state, so the desk itself must ignore the
            // second click.
            emit d.button("Command2")->clicked(); // a second update starts nothing
            emit d.button("Command1")->clicked();
            d.w->close(); // held back until the wait ends
            QVERIFY(d.w->isVisible());
        };
        d.click("Command2");
        QVERIFY(disabled);
        // Ten requests are one Yes-answered update to five contacts by SMS and WhatsApp; the extra
        // clicks added none.
        QCOMPARE(d.t.http.sent.size(), 10);
        QCOMPARE(d.stored("FAULT", d.fixture.open1).count("UPDATE: waiting"), 1);
        // The window closes only after the wait, which QTRY_VERIFY waits for.
        QTRY_VERIFY(!d.w->isVisible()); // once the wait has ended
    }
};

QVT_TEST_MAIN(TestFaultDesk)
#include "tst_faultdesk.moc"
