// What the desks send, character for character: the SMS, WhatsApp and mail of an opened and
// an updated fault (with and without ZARU, with contacts that name nobody), the password
// change's SMS and the complaint-closed hook; and the rules for mobile numbers and address
// lists that decide who gets them.
#include "TestContext.h"

#include "screens/common/Notices.h"

#include <QtTest>

using namespace qvt;
using net::Notice;

namespace {

// One line per notice, in order: "sms NUMBER | TEXT", "wa PHONE | TEXT",
// "mail to=LIST cc=LIST | SUBJECT | BODY", "hook MOBILE | NUMBER".
QStringList lines(const QList<Notice> &notices)
{
    QStringList out;
    for (const Notice &n : notices) {
        // Each of the four channels gives exactly one line, so the count of lines equals the count
        // of notices; only the mail line carries the cc list and a subject, set off from the body
        // by " | ".
        switch (n.channel) {
        case Notice::Channel::Sms:
            out << QStringLiteral("sms %1 | %2").arg(n.to, n.text);
            break;
        case Notice::Channel::WhatsApp:
            out << QStringLiteral("wa %1 | %2").arg(n.to, n.text);
            break;
        case Notice::Channel::Mail:
            out << QStringLiteral("mail to=%1 cc=%2 | %3 | %4").arg(n.to, n.cc, n.subject, n.text);
            break;
        case Notice::Channel::ComplaintClosed:
            out << QStringLiteral("hook %1 | %2").arg(n.to, n.text);
            break;
        }
    }
    return out;
}

// KOTA's people as the store reads them: mobiles as stored (one with blanks), addresses trimmed.
FaultContacts kota()
{
    // The SDE TX mobile has a blank before it and one inside, and it turns up as 9414000002 in
    // kAllOfKota, so blanks are dropped before a number is sent.
    FaultContacts c;
    c.feMobile = QStringLiteral("9829011111");
    c.sdeBbMobile = QStringLiteral("9414000001");
    c.sdeBbEmail = QStringLiteral("sde.bb.kota@zaru.example");
    c.sdeTxMobile = QStringLiteral(" 94140 00002");
    c.sdeTxEmail = QStringLiteral("sde.tx.kota@zaru.example");
    c.gmMobile = QStringLiteral("9414000003");
    c.gmEmail = QStringLiteral("gm.kota@zaru.example");
    c.cbhm = QStringLiteral("9000000009");
    c.email = QStringLiteral("head.raj@qvt.example");
    return c;
}

// An SSA whose people mostly cannot be reached: no number, the number 0, words; no address.
FaultContacts unreachable()
{
    // The FE mobile and every address stay empty; "0", " 0" and "n/a" name nobody, so only the
    // cbhm number, without its inner blank, is sent to (9829022222 in the expected row).
    FaultContacts c;
    c.sdeBbMobile = QStringLiteral("0");
    c.sdeTxMobile = QStringLiteral("n/a");
    c.gmMobile = QStringLiteral(" 0");
    c.cbhm = QStringLiteral("98290 22222");
    return c;
}

const FaultPlace kPlace{QStringLiteral("RAJASTHAN"), QStringLiteral("KOTA"), QStringLiteral("KOTA-17")};
// The leading semicolon gives an empty first entry, which the expected cc lists leave out; the NOC
// phones end each mail after "PH: ".
const FaultMailSettings kOpenMail{QStringLiteral(";cc1@qvt.example;cc2@qvt.example;cc3@qvt.example"),
                                  QStringLiteral("0141-1111/0141-2222/0141-3333")};
const FaultMailSettings kUpdateMail{QStringLiteral(";up1@qvt.example"), QStringLiteral("0141-1111/0141-2222/0141-3333")};
// The open time 15:07 shows in the mail as 3:7 PM: twelve-hour clock and minutes with no leading
// zero; 42 fills the USER AFFECTED line.
const OpenedFault kOpened{kPlace, 57, QStringLiteral("AP DOWN"), QDateTime(QDate(2022, 3, 5), QTime(15, 7)), QStringLiteral("42")};
// The typed update holds an ampersand, quotes and angle brackets to show the HTML escaping in the
// mail; 2 becomes "DOWN TIME : 2 HOURS".
const UpdatedFault kUpdated{kPlace, 57, QStringLiteral("fibre cut & spliced \"A\" <5 dB>"), 2};

// The site fields are joined by single spaces for SMS, where WhatsApp uses the two-character line
// breaks below.
const QString kOpenSms = QStringLiteral("New fault open by qvt NOC for KOTA KOTA-17 fault is AP DOWN");
// The two characters backslash and n: line breaks of the WhatsApp API's JSON text.
const QString kOpenWhatsApp = QStringLiteral("New fault open by qvt NOC for\\nKOTA\\nKOTA-17\\nfault is AP DOWN");
// The mail subject joins project, place fields and the fault id with "##".
const QString kOpenMailText = QStringLiteral(
    "QVT##RAJASTHAN##KOTA##KOTA-17##57 | Dear Team,<BR><BR> New Fault open for Subjected Site Details are as follows "
    "<BR>FAULT ID : 57<BR>FAULT : AP DOWN<BR>FAULT OPEN TIME : 5-Mar-22 3:7 PM<BR>USER AFFECTED : 42<BR><BR>Thanks and "
    "Regard <BR>QVT NOC <BR>PH: 0141-1111/0141-2222/0141-3333");
// The typed update goes as typed by SMS and WhatsApp, escaped in the HTML body.
const QString kUpdateText = QStringLiteral("Fault updated by qvt NOC for KOTA KOTA-17 update fibre cut & spliced \"A\" <5 dB>");
// The update subject is the opened one with "##UPDATE" added, and its body has no blank line after
// "Dear Team,".
const QString kUpdateMailText = QStringLiteral(
    "QVT##RAJASTHAN##KOTA##KOTA-17##57##UPDATE | Dear Team,<BR>Fault Updated for Subjected Site Details are as follows"
    "<BR>FAULT ID : 57<BR>UPDATE : fibre cut &amp; spliced &quot;A&quot; &lt;5 dB&gt;<BR>DOWN TIME : 2 HOURS<BR><BR>Thanks "
    "and Regard<BR>QVT NOC<BR>PH: 0141-1111/0141-2222/0141-3333");

// SMS then WhatsApp, to each number in turn.
QStringList toEach(const QStringList &numbers, const QString &sms, const QString &whatsApp)
{
    QStringList out;
    for (const QString &n : numbers)
        out << QStringLiteral("sms %1 | %2").arg(n, sms) << QStringLiteral("wa 91%1 | %2").arg(n, whatsApp);
    return out;
}

// With ZARU reminded every contact mobile is sent to, in the order FE, SDE BB, SDE TX, GM, cbhm;
// without, only the FE and cbhm.
const QStringList kAllOfKota = {"9829011111", "9414000001", "9414000002", "9414000003", "9000000009"};
const QStringList kOwnOfKota = {"9829011111", "9000000009"};

} // namespace

class TestNotices : public QObject {
    Q_OBJECT
private slots:
    // Any warning the test does not expect makes it fail.
    void init() { test::failOnUnexpectedWarnings(); }

    void faultNotices_data()
    {
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("expected");
        // With ZARU reminded, the mail goes to the SDE BB, the SDE TX and the store's own address,
        // with the GM first in cc ahead of the configured copies; without it, the ZARU addresses
        // leave both lists.
        QTest::newRow("opened, ZARU reminded")
            << lines(faultOpenedNotices(kOpened, kota(), true, kOpenMail))
            << toEach(kAllOfKota, kOpenSms, kOpenWhatsApp)
                   + QStringList{"mail to=sde.bb.kota@zaru.example;sde.tx.kota@zaru.example;head.raj@qvt.example "
                                 "cc=gm.kota@zaru.example;cc1@qvt.example;cc2@qvt.example;cc3@qvt.example | " + kOpenMailText};
        QTest::newRow("opened, ZARU not reminded")
            << lines(faultOpenedNotices(kOpened, kota(), false, kOpenMail))
            << toEach(kOwnOfKota, kOpenSms, kOpenWhatsApp)
                   + QStringList{"mail to=head.raj@qvt.example cc=cc1@qvt.example;cc2@qvt.example;cc3@qvt.example | " + kOpenMailText};
        QTest::newRow("updated, ZARU reminded")
            << lines(faultUpdatedNotices(kUpdated, kota(), true, kUpdateMail))
            << toEach(kAllOfKota, kUpdateText, kUpdateText)
                   + QStringList{"mail to=sde.bb.kota@zaru.example;sde.tx.kota@zaru.example;head.raj@qvt.example "
                                 "cc=gm.kota@zaru.example;up1@qvt.example | " + kUpdateMailText};
        QTest::newRow("updated, ZARU not reminded")
            << lines(faultUpdatedNotices(kUpdated, kota(), false, kUpdateMail))
            << toEach(kOwnOfKota, kUpdateText, kUpdateText)
                   + QStringList{"mail to=head.raj@qvt.example cc=up1@qvt.example | " + kUpdateMailText};
        // Nobody is sent to without a number; the mail without any address is still listed.
        QTest::newRow("updated, people without numbers or addresses")
            << lines(faultUpdatedNotices(kUpdated, unreachable(), true, {QString(), kUpdateMail.nocPhones}))
            << toEach({"9829022222"}, kUpdateText, kUpdateText) + QStringList{"mail to= cc= | " + kUpdateMailText};
    }
    void faultNotices()
    {
        QFETCH(QStringList, sent);
        QFETCH(QStringList, expected);
        // The whole lists are compared, so the order of notices counts as much as their text.
        QCOMPARE(sent, expected);
    }

    void passwordChangedSms()
    {
        // The name goes into the text as given, and the number at the end is the same whatever the
        // arguments are.
        QCOMPARE(lines({passwordChangedNotice(QStringLiteral("9876500001"), QStringLiteral("ASHA"))}),
                 QStringList({"sms 9876500001 | DEAR ASHA YOUR QVT CRM PASSWORD HAS BEEN CHANGED IF YOU ARE NOT PLEASE CALL "
                              "9182736453"}));
    }

    void complaintClosedHook_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("expected");
        // The complaint number " 87 " is sent trimmed as "87"; the three rows after it give no
        // notice at all.
        QTest::newRow("a mobile") << "9811122255" << " 87 " << QStringList{"hook 9811122255 | 87"};
        QTest::newRow("no mobile") << "" << "87" << QStringList();
        QTest::newRow("blanks") << "   " << "87" << QStringList();
        QTest::newRow("the number 0") << " 0" << "87" << QStringList();
    }
    void complaintClosedHook()
    {
        QFETCH(QString, mobile);
        QFETCH(QString, number);
        QFETCH(QStringList, expected);
        const auto notice = complaintClosedNotice(mobile, number);
        // An empty result stands for no notice, so a notice with no text cannot be told apart here
        // from none.
        QCOMPARE(notice ? lines({*notice}) : QStringList(), expected);
    }

    void mobileDigits_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("sent");
        QTest::newRow("ten digits") << "9829011111" << "9829011111";
        // Blanks are removed anywhere in the number; any other character that is not a digit
        // empties the whole result.
        QTest::newRow("blanks around and inside") << " 98290 11111 " << "9829011111";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("words") << "n/a" << "";
        QTest::newRow("a dash") << "9829-011111" << "";
        QTest::newRow("a decimal point") << "9829011111.0" << "";
        // The number 0, as a contact without a mobile is stored, names nobody.
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("zero after a blank") << " 0" << "";
        // Blanks go first, and the remaining "00000" is still nothing but zeros, so nobody is
        // named.
        QTest::newRow("zeros") << "00 000" << "";
        // A leading zero with other digits is kept, and the eleven characters pass, so the length
        // is not checked against ten.
        QTest::newRow("a leading zero") << "09829011111" << "09829011111";
    }
    void mobileDigits()
    {
        QFETCH(QString, stored);
        QFETCH(QString, sent);
        QCOMPARE(qvt::mobileDigits(stored), sent);
    }

    void addressList_data()
    {
        QTest::addColumn<QString>("joined");
        QTest::addColumn<QString>("list");
        // Each entry is trimmed, empty entries are dropped and the rest are joined again with ";":
        // here the two empty ZARU places leave one address.
        QTest::newRow("after No to the reminder") << ";;head.raj@qvt.example" << "head.raj@qvt.example";
        QTest::newRow("blanks and empty entries") << " a@x.example ; ;b@x.example;" << "a@x.example;b@x.example";
        // Nothing but separators gives an empty list, which matches the "to=" with no address in
        // the unreachable row.
        QTest::newRow("nothing") << ";;" << "";
    }
    void addressList()
    {
        QFETCH(QString, joined);
        QFETCH(QString, list);
        QCOMPARE(qvt::addressList(joined), list);
    }
};

QVT_TEST_MAIN(TestNotices)
#include "tst_notices.moc"
