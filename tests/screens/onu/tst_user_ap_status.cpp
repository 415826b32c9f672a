// The user and AP status report (Form15): the lists, the active sites per service, circle and
// SSA, the six counters on a fixture of every account state, and the export.
#include "OnuFixture.h"
#include "TestContext.h"
#include "WindowDriver.h"

#include "screens/onu/UserApStatus.h"
#include "ui/ResultGrid.h"

#include <QtTest>

using namespace qvt;
using qvt::test::OnuFixture;
using qvt::test::TestDatabase;

namespace {

// The fixture plus customers in every account state.
struct AccountStates : OnuFixture {
    explicit AccountStates(TestDatabase &db) : OnuFixture(db) { addAccountStates(db); }
};

struct Report : test::ScreenFixture<onu::UserApStatus, AccountStates> {
    QString counters() const
    {
        return QStringList({shown("Label3"), shown("Label4"), shown("Label5"), shown("Label6"), shown("Label7"), shown("Label8")}).join(u'|');
    }
    QStringList sites() const { return gridColumn(6); }
};

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestUserApStatus : public QObject {
    Q_OBJECT
private slots:
    void init() { test::failOnUnexpectedWarnings(); }

    void opensWithListsAndCaptions()
    {
        Report d;
        QCOMPARE(d.w->objectName(), QStringLiteral("Form15"));
        QCOMPARE(d.w->windowTitle(), QStringLiteral("USER AND AP STATUS"));
        const QString m = d.mismatches({{"Label1", "CIRCLE"}, {"Combo1", "SELECT CIRCLE"}, {"Label2", "SSA"}, {"Combo2", "SELECT SSA"},
                                         {"Combo3", "SERVICE"}, {"Command1", "EXCEL EXPORT"}});
        QVERIFY2(m.isEmpty(), qPrintable(m));
        QCOMPARE(d.counters(), QStringLiteral("ALL USER|ACTIVE|INACTIVE|SUSPENDED|MFD|DELETED"));
        QCOMPARE(d.entries("Combo3"), QStringList({"FTTH", "BBOWIFI"}));
        QCOMPARE(d.entries("Combo1"), QStringList({"DELHI", "PUNJAB"}));
    }

    void choicesCountAndListSites()
    {
        Report d;
        // A circle before any service: the service box's text "SERVICE" counts nobody.
        QVERIFY(d.choose("Combo1", QStringLiteral("DELHI")));
        QCOMPARE(d.entries("Combo2"), QStringList({"NORTH DELHI", "SOUTH DELHI"}));
        QCOMPARE(d.sites(), QStringList({"ND-AP-2", "ND-OLT-1", "SD-AP-1"}));
        QCOMPARE(d.counters(), QStringLiteral("ALL USER: 0|ACTIVE: 0|INACTIVE: 0|SUSPENDED: 0|MFD: 0|DELETED: 0"));

        // FTTH: OLT sites only; every FTTH customer. "Active", "active ", a NULL status,
        // "deleted" and "active" without policy count only in ALL USER.
        QVERIFY(d.choose("Combo3", QStringLiteral("FTTH")));
        QCOMPARE(sorted(d.sites()), QStringList({"ASR-OLT-1", "ND-OLT-1"}));
        QCOMPARE(d.counters(), QStringLiteral("ALL USER: 12|ACTIVE: 3|INACTIVE: 1|SUSPENDED: 1|MFD: 1|DELETED: 1"));
        // The circle and SSA choices stay, and now count FTTH.
        QCOMPARE(d.shown("Combo1"), QStringLiteral("DELHI"));
        QVERIFY(d.choose("Combo2", QStringLiteral("NORTH DELHI")));
        QCOMPARE(d.sites(), QStringList({"ND-AP-2", "ND-OLT-1"}));
        QCOMPARE(d.counters(), QStringLiteral("ALL USER: 11|ACTIVE: 2|INACTIVE: 1|SUSPENDED: 1|MFD: 1|DELETED: 1"));

        // BBOWIFI: every active site, every customer not FTTH; a circle then counts BBOWIFI alone.
        QVERIFY(d.choose("Combo3", QStringLiteral("BBOWIFI")));
        QCOMPARE(d.sites().size(), 4);
        QCOMPARE(d.counters(), QStringLiteral("ALL USER: 4|ACTIVE: 2|INACTIVE: 1|SUSPENDED: 0|MFD: 0|DELETED: 1"));
        QVERIFY(d.choose("Combo1", QStringLiteral("PUNJAB")));
        QCOMPARE(d.sites(), QStringList({"ASR-OLT-1"}));
        QCOMPARE(d.counters(), QStringLiteral("ALL USER: 1|ACTIVE: 0|INACTIVE: 1|SUSPENDED: 0|MFD: 0|DELETED: 0"));
        QVERIFY(d.t.messages.shown().isEmpty());
    }

    void exportTakesTheWholeGrid()
    {
        Report d;
        QVERIFY(d.choose("Combo1", QStringLiteral("DELHI")));
        d.click("Command1");
        QCOMPARE(d.t.spreadsheets.exports.size(), 1);
        const auto &cells = d.t.spreadsheets.exports.first().cells;
        QCOMPARE(cells.size(), 4); // header and three sites
        QCOMPARE(cells.at(1).at(6), QStringLiteral("ND-AP-2"));
    }

    void aFailingCountSaysSoAndKeepsTheLabels()
    {
        Report d;
        QVERIFY(d.choose("Combo3", QStringLiteral("FTTH")));
        const QString before = d.counters();
        OnuFixture::makeUnreachable(*d.db);
        QVERIFY(d.choose("Combo3", QStringLiteral("BBOWIFI")));
        QCOMPARE(d.t.messages.errors(), 1);
        QCOMPARE(d.counters(), before);
    }
};

QVT_TEST_MAIN(TestUserApStatus)
#include "tst_user_ap_status.moc"
