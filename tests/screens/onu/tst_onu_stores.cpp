// The ONU screens' statements on every backend: the customer search with its NULL pairs, the
// record updates, the MAC held by another customer, the status counts with the account words
// compared byte for byte (the schema compares texts without regard to case), the site lists
// and the engineer directory's trimmed names.
#include "OnuFixture.h"
#include "TestContext.h"

#include "data/Db.h"
#include "screens/onu/EngineerStore.h"
#include "screens/onu/OnuRules.h"
#include "screens/onu/OnuStore.h"
#include "screens/onu/StatusStore.h"
#include "ui/ResultGrid.h"

#include <QtTest>

using namespace qvt;
using namespace qvt::onu;
using qvt::test::OnuFixture;
using qvt::test::TestDatabase;

namespace {

// One column of the rows a grid statement gives.
QStringList gridColumn(TestDatabase &tdb, const data::Statement &q, int column)
{
    // Each call opens its own connection. fetchAll comes before rowCount so the loop reads every
    // row the statement gives.
    data::Db db = tdb.open();
    QueryResultModel model;
    model.bind(db, q);
    model.fetchAll();
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.index(r, column).data().toString();
    return out;
}

// Used for lists whose statement does not fix the order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The counts the rules give for the rows of a query of status and policy.
StatusCounts countedByRules(TestDatabase &tdb, const QString &where)
{
    // This gives the reference counts, worked out in C++ from classifyAccount for every row
    // matching where. all grows for every row, while Other adds to nothing else. The where text is
    // pasted into the statement, so it must be a complete condition.
    StatusCounts c;
    data::Db db = tdb.open();
    db.each(QStringLiteral("select status, policy from cdata where ") + where, {}, [&](const data::Row &row) {
        ++c.all;
        switch (classifyAccount(row.value(0), row.value(1))) {
        case AccountState::Active: ++c.active; break;
        case AccountState::Inactive: ++c.inactive; break;
        case AccountState::Suspended: ++c.suspended; break;
        case AccountState::MarkedForDeletion: ++c.markedForDeletion; break;
        case AccountState::Deleted: ++c.deleted; break;
        case AccountState::Other: break;
        }
    });
    return c;
}

// The order is all/active/inactive/suspended/markedForDeletion/deleted. For example,
// "11/2/1/1/1/1" means 11 rows in all, of which 2 are active.
QString describe(const StatusCounts &c)
{
    return QStringLiteral("%1/%2/%3/%4/%5/%6").arg(c.all).arg(c.active).arg(c.inactive).arg(c.suspended).arg(c.markedForDeletion).arg(c.deleted);
}

} // namespace

// Every slot runs once for each backend row that addBackendRows adds.
class TestOnuStores : public QObject {
    Q_OBJECT
private slots:
    // Global data: QVT_OPEN_DATABASE in each slot opens the backend of the current row.
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { test::failOnUnexpectedWarnings(); }

    void customerSearchAndLookUps()
    {
        QVT_OPEN_DATABASE(tdb);
        OnuFixture f(*tdb);
        data::Db db = tdb->open();
        OnuStore store(db);
        // The same customer is found by his id in other capitals and by his phone, so the id
        // compare follows the schema's case-free texts.
        for (const QString &key : {QStringLiteral("RAVI@FTTH"), OnuFixture::raviPhone}) {
            const auto ravi = store.findCustomer(key);
            QVERIFY(ravi);
            QCOMPARE(ravi->id, OnuFixture::ravi);
            QCOMPARE(ravi->ap, QStringLiteral("ND-OLT-1"));
            QCOMPARE(ravi->cpeType, std::optional<QString>(QStringLiteral("QVT-ZARU-FTTH-1001/40917253")));
            QCOMPARE(ravi->otc, std::optional<QString>(QStringLiteral("+911127001001/Qz7k#1001")));
        }
        // Texts are returned untrimmed, as the " MTNL " service shows. NULL columns come back as
        // empty optionals, not as empty strings.
        const auto mtnl = store.findCustomer(OnuFixture::mtnl);
        QCOMPARE(mtnl->service, QStringLiteral(" MTNL "));
        QCOMPARE(mtnl->ba, QStringLiteral("BA-MTNL-1"));
        QVERIFY(!mtnl->nasIp);
        QVERIFY(!mtnl->cpeType);
        // A key holding a quote and SQL words matches no row.
        QVERIFY(!store.findCustomer(QStringLiteral("' OR 1=1 --")));
        QCOMPARE(store.oltRow(OnuFixture::ravi)->innerVlan, QStringLiteral("101"));
        // A site stored as "ASR-OLT-1" is found by "asr-olt-1".
        QCOMPARE(store.site(QStringLiteral("asr-olt-1"))->live, QStringLiteral("DOWN"));
        QVERIFY(!store.oltRow(QStringLiteral("nobody")));
    }

    // A telephone number is stored with its leading "0" or without it; the search finds it
    // typed with the "0" (and dashes or blanks) either way, and typed without it where it is
    // stored so. The input goes through the screen's own cleaning first.
    void telephoneStoredWithOrWithoutItsZero()
    {
        // No fixture here: the table holds only the two rows this test inserts.
        QVT_OPEN_DATABASE(tdb);
        const QString withZero = QStringLiteral("zero@ftth"), withoutZero = QStringLiteral("nozero@ftth");
        tdb->insertRows(QStringLiteral("cdata"), {QStringLiteral("id"), QStringLiteral("indicator")},
                        {{withZero, QStringLiteral("01127001002")}, {withoutZero, QStringLiteral("1127001003")}});
        const struct {
            const char *typed;
            QString finds; // empty: nobody
        } cases[] = {
            {"011-2700-1002", withZero},   {"01127001002", withZero},    {" 011 2700 1002 ", withZero},
            {"1127001002", {}},            // stored with its "0", typed without
            {"0011-2700-1002", withZero},  // one "0" too many: one is dropped
            {"011-2700-1003", withoutZero}, {"01127001003", withoutZero}, {"1127-001-003", withoutZero},
            {"1127001003", withoutZero},   {"0011-2700-1003", {}},       {"011-2700-1004", {}},
        };
        data::Db db = tdb->open();
        OnuStore store(db);
        QStringList wrong;
        for (const auto &c : cases) {
            // Both keys from the screen's cleaning go to the two-key findCustomer. For example,
            // "0011-2700-1002" gives "01127001002" as its second key, which matches the row stored
            // with its zero. "0011-2700-1003" gives "01127001003", which matches neither
            // "1127001003" nor anything else.
            const SearchKeys keys = searchKeys(QString::fromLatin1(c.typed));
            const auto customer = store.findCustomer(keys.typed, keys.withoutLeadingZero);
            const QString found = customer ? customer->id : QString();
            // Every mismatch is collected and reported together, so one run lists each failing
            // input.
            if (found != c.finds)
                wrong << QStringLiteral("\"%1\" found \"%2\", not \"%3\"").arg(QString::fromLatin1(c.typed), found, c.finds);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    void updatesAndTheMacOfAnotherCustomer()
    {
        QVT_OPEN_DATABASE(tdb);
        OnuFixture f(*tdb);
        data::Db db = tdb->open();
        OnuStore store(db);
        // Each store returns the number of rows changed. Quotes, semicolons, "%" and "/" are
        // stored and read back verbatim.
        QCOMPARE(store.storeVoice(OnuFixture::ravi, QStringLiteral("d'x/1"), QStringLiteral("+91;--/p%w")), 1);
        QCOMPARE(store.storeWifi(QStringLiteral("RAVI@FTTH"), QStringLiteral("My-Net/a&b#c=d+e%f")), 1);
        // An unknown id changes no row and returns 0 rather than failing.
        QCOMPARE(store.storeWifi(QStringLiteral("nobody"), QStringLiteral("x/12345678")), 0);
        const auto ravi = store.findCustomer(OnuFixture::ravi);
        QCOMPARE(ravi->nasIp, std::optional<QString>(QStringLiteral("d'x/1")));
        QCOMPARE(ravi->otc, std::optional<QString>(QStringLiteral("+91;--/p%w")));
        QCOMPARE(ravi->cpeType, std::optional<QString>(QStringLiteral("My-Net/a&b#c=d+e%f")));

        // mtnl01's MAC, in other capitals, is his; free rows hold nobody's "NA".
        QCOMPARE(store.macHolder(OnuFixture::mtnlMac.toLower(), OnuFixture::ravi), std::optional<QString>(OnuFixture::mtnl));
        // macHolder leaves out the customer asking, so mtnl's own MAC names nobody for him.
        QVERIFY(!store.macHolder(OnuFixture::mtnlMac, OnuFixture::mtnl));
        // The free rows' "NA" is never reported as held by anyone.
        QVERIFY(!store.macHolder(QStringLiteral("NA"), OnuFixture::ravi));
        using Outcome = OnuStore::MacUpdate::Outcome;
        // A MAC held by someone else gives HeldByOther with the holder's id. The check that
        // follows shows that ravi's stored MAC is left unchanged.
        const auto held = store.storeMac(OnuFixture::ravi, OnuFixture::mtnlMac.toLower());
        QCOMPARE(held.outcome, Outcome::HeldByOther);
        QCOMPARE(held.holder, OnuFixture::mtnl);
        QCOMPARE(tdb->scalar(QStringLiteral("select MAC from OLT where ID=?"), {OnuFixture::ravi}), OnuFixture::raviMac);
        QCOMPARE(store.storeMac(OnuFixture::ravi, QStringLiteral("CC:2D:E0:0C:99:5A")).outcome, Outcome::Stored);
        // A customer without an OLT row gives NoInnerVlan.
        QCOMPARE(store.storeMac(QStringLiteral("nobody"), QStringLiteral("CC:2D:E0:0C:98:5A")).outcome, Outcome::NoInnerVlan);
        // Both free rows still hold "NA" in MAC and ID after all three storeMac calls.
        QCOMPARE(tdb->scalar(QStringLiteral("select count(*) from OLT where MAC='NA' and ID='NA'")), QStringLiteral("2"));
    }

    // scope picks the store method, and where states the same scope as SQL for the rule-based
    // recount. "SERVICE" stands for the service box's text before any choice, which names no
    // service and counts no row.
    void statusCountsCompareTheWordsExactly_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("expected");
        QTest::newRow("SSA, FTTH") << 0 << "circle='DELHI' AND ssa='NORTH DELHI' AND SERVICE='FTTH'" << "11/2/1/1/1/1";
        QTest::newRow("circle, FTTH") << 1 << "circle='DELHI' AND SERVICE='FTTH'" << "12/3/1/1/1/1";
        QTest::newRow("circle, SERVICE") << 2 << "circle='DELHI' AND SERVICE='SERVICE'" << "0/0/0/0/0/0";
        QTest::newRow("FTTH") << 3 << "service='FTTH'" << "12/3/1/1/1/1";
        QTest::newRow("all but FTTH") << 4 << "service<>'FTTH'" << "4/2/1/0/0/1";
    }
    void statusCountsCompareTheWordsExactly()
    {
        QFETCH(int, scope);
        QFETCH(QString, where);
        QFETCH(QString, expected);
        QVT_OPEN_DATABASE(tdb);
        OnuFixture f(*tdb);
        OnuFixture::addAccountStates(*tdb);
        data::Db db = tdb->open();
        StatusStore store(db);
        StatusCounts c;
        switch (scope) {
        // The ssa and circle scopes both also narrow by service, as the where texts of their rows
        // show.
        case 0: c = store.countSsa(QStringLiteral("DELHI"), QStringLiteral("NORTH DELHI"), QStringLiteral("FTTH")); break;
        case 1: c = store.countCircle(QStringLiteral("DELHI"), QStringLiteral("FTTH")); break;
        case 2: c = store.countCircle(QStringLiteral("DELHI"), QStringLiteral("SERVICE")); break;
        case 3: c = store.countFtth(StatusStore::Ftth::Only); break;
        default: c = store.countFtth(StatusStore::Ftth::AllBut); break;
        }
        QCOMPARE(describe(c), expected);
        // The database counts what the rules count, row by row.
        QCOMPARE(describe(countedByRules(*tdb, where)), expected);
        // The five states never overlap: the rest are other or missing words.
        QVERIFY(c.active + c.inactive + c.suspended + c.markedForDeletion + c.deleted <= c.all);
    }

    // The service counts go word by word along the index: every mix of service spellings,
    // account words and policies (missing ones too) counts as the rules count it, row by row.
    void serviceCountsWalkEveryWord()
    {
        // Every service spelling, including NULL, is crossed with every account word and policy.
        // Each inserted row gets a unique id, because n advances with every row added.
        QVT_OPEN_DATABASE(tdb);
        const QVariant null;
        const QVariantList services = {QStringLiteral("FTTH"), QStringLiteral("ftth"), QStringLiteral("Ftth "), QStringLiteral("AF"),
                                       QStringLiteral("af"), null, QStringLiteral("MTNL"), QStringLiteral("BBOWIFI")};
        const QVariantList words = {QStringLiteral("active"), QStringLiteral("Active"), QStringLiteral("active "),
                                    null, QStringLiteral("inactive"), QStringLiteral("DELETED"),
                                    QStringLiteral("deleted"), QStringLiteral("MarkedForDeletion"), QStringLiteral("")};
        const QVariantList policies = {null, QStringLiteral(""), QStringLiteral("Zaru_Susp"), QStringLiteral(" Zaru_Susp "),
                                       QStringLiteral("zaru_susp"), QStringLiteral("BB")};
        QList<QVariantList> rows;
        int n = 0;
        for (const QVariant &service : services)
            for (const QVariant &word : words)
                for (const QVariant &policy : policies)
                    for (int copies = 0; copies <= n % 3; ++copies)
                        rows << QVariantList{QStringLiteral("walk%1").arg(++n), service, word, policy};
        tdb->insertRows(QStringLiteral("cdata"), {QStringLiteral("id"), QStringLiteral("SERVICE"), QStringLiteral("status"), QStringLiteral("policy")},
                        rows);
        data::Db db = tdb->open();
        StatusStore store(db);
        const StatusCounts ftth = store.countFtth(StatusStore::Ftth::Only);
        const StatusCounts others = store.countFtth(StatusStore::Ftth::AllBut);
        QCOMPARE(describe(ftth), describe(countedByRules(*tdb, QStringLiteral("service='FTTH'"))));
        QCOMPARE(describe(others), describe(countedByRules(*tdb, QStringLiteral("service<>'FTTH'"))));
        // This guards against a mix that reaches no suspended, active or deleted row. Without it,
        // the two comparisons above could pass on zeros alone.
        QVERIFY(ftth.suspended > 0 && others.suspended > 0 && ftth.active > 0 && others.deleted > 0);
    }

    void countStatementIsOneAggregate()
    {
        // SQL Server pads the shorter text with blanks before comparing: its form checks the length.
        const auto statement = [](data::Backend backend, const QString &groups) {
            // The statement is built for the engine and then put into that backend's own dialect,
            // so the checks read the text the backend receives.
            const data::Engine &engine = data::Engine::of(backend);
            return engine.translate(StatusStore::countStatement(engine, QStringLiteral("service=?"), groups));
        };
        const QString sqlServer = statement(data::Backend::SqlServer, QStringLiteral("service"));
        // Besides the binary collation, the length check keeps "active " from equalling "active"
        // on SQL Server.
        QVERIFY(sqlServer.contains(QStringLiteral("status COLLATE Latin1_General_BIN2 = N'active' AND DATALENGTH(status) = DATALENGTH(N'active')")));
        QVERIFY(sqlServer.contains(QStringLiteral("group by status COLLATE Latin1_General_BIN2, policy COLLATE Latin1_General_BIN2")));
        QVERIFY(statement(data::Backend::Sqlite, QStringLiteral("service, circle, ssa"))
                    .contains(QStringLiteral("group by service, circle, ssa, status COLLATE BINARY, policy COLLATE BINARY")));
        QVERIFY(statement(data::Backend::PostgreSql, QStringLiteral("service")).contains(QStringLiteral("status COLLATE \"C\" = 'inactive'")));
        QVERIFY(statement(data::Backend::Sqlite, QStringLiteral("service")).contains(QStringLiteral("status COLLATE BINARY = 'DELETED'")));
        // A single "from cdata" shows that all the counts come from one aggregate over the table,
        // not one query per counter.
        QCOMPARE(sqlServer.count(QStringLiteral("from cdata")), 1);
    }

    void activeSiteLists()
    {
        QVT_OPEN_DATABASE(tdb);
        OnuFixture f(*tdb);
        OnuFixture::addAccountStates(*tdb);
        // Column 6 holds the site name. The circle is given in lower case and still matches
        // "DELHI", and the circle and SSA lists come in the statement's own order.
        QCOMPARE(gridColumn(*tdb, StatusStore::activeSitesOfCircle(QStringLiteral("delhi")), 6), QStringList({"ND-AP-2", "ND-OLT-1", "SD-AP-1"}));
        QCOMPARE(gridColumn(*tdb, StatusStore::activeSitesOfSsa(QStringLiteral("DELHI"), QStringLiteral("SOUTH DELHI")), 6), QStringList({"SD-AP-1"}));
        // The statement does not fix the order of these two lists, so they are sorted before
        // comparing.
        QCOMPARE(sorted(gridColumn(*tdb, StatusStore::activeOltSites(), 6)), QStringList({"ASR-OLT-1", "ND-OLT-1"}));
        QCOMPARE(sorted(gridColumn(*tdb, StatusStore::activeSites(), 6)), QStringList({"ASR-OLT-1", "ND-AP-2", "ND-OLT-1", "SD-AP-1"}));
    }

    void engineerNamesAreComparedTrimmed()
    {
        QVT_OPEN_DATABASE(tdb);
        tdb->insertRows(QStringLiteral("engineer"), {QStringLiteral("Engineer"), QStringLiteral("Phone"), QStringLiteral("AREA")},
                        {{QStringLiteral("Ravi  "), QStringLiteral(" 9810012345 "), QStringLiteral("NORTH")},
                         {QStringLiteral("PRITI"), QStringLiteral("1"), QStringLiteral("")},
                         {QStringLiteral("PRITI"), QStringLiteral("2"), QStringLiteral("")}});
        data::Db db = tdb->open();
        EngineerStore store(db);
        // Names are listed trimmed and in stored order, and duplicates are kept.
        QCOMPARE(store.names(), QStringList({"Ravi", "PRITI", "PRITI"}));
        QCOMPARE(store.find(QStringLiteral("Ravi"))->phone, QStringLiteral("9810012345"));
        QVERIFY(!store.find(QStringLiteral("RAVI")));   // with case
        QVERIFY(!store.find(QStringLiteral("Ravi "))); // the box as typed
        QCOMPARE(store.find(QStringLiteral("PRITI"))->phone, QStringLiteral("2")); // the last row wins
        // setPhone returns the number of rows changed, and the quote in the phone is stored as
        // typed.
        QCOMPARE(store.setPhone(QStringLiteral("Ravi"), QStringLiteral("011'22")), 1);
        QCOMPARE(store.find(QStringLiteral("Ravi"))->phone, QStringLiteral("011'22"));
        QCOMPARE(store.setPhone(QStringLiteral("nobody"), QStringLiteral("1")), 0);
        store.add(QStringLiteral("NEW ONE"), QStringLiteral("99"), QString());
        // The area was given as a null QString, and the row reads back with an empty area.
        QCOMPARE(tdb->scalar(QStringLiteral("select AREA from engineer where Engineer='NEW ONE'")), QString());
    }

    // One trimming rule on every side: a name stored with blanks, a tab, a carriage return or a
    // line feed around it is listed, found and updated by its trimmed name, and the stored
    // name stays as it was.
    void engineerNamesWithWhiteSpaceAroundThem_data()
    {
        // The whitespace rows include a no-break space, U+00A0. QString::trimmed removes it
        // because QChar counts it as a space.
        QTest::addColumn<QString>("stored");
        QTest::newRow("trailing blanks") << "SUNIL YADAV  ";
        QTest::newRow("leading blanks") << "  SUNIL YADAV";
        QTest::newRow("carriage return") << "SUNIL YADAV\r";
        QTest::newRow("line end") << "SUNIL YADAV\r\n";
        QTest::newRow("tab") << "\tSUNIL YADAV";
        QTest::newRow("no-break space") << QStringLiteral("SUNIL YADAV\u00a0");
    }
    void engineerNamesWithWhiteSpaceAroundThem()
    {
        QFETCH(QString, stored);
        QVT_OPEN_DATABASE(tdb);
        tdb->insertRows(QStringLiteral("engineer"), {QStringLiteral("Engineer"), QStringLiteral("Phone"), QStringLiteral("AREA")},
                        {{stored, QStringLiteral("9810000001"), QStringLiteral("NORTH")},
                         {QStringLiteral("SUNIL YADAVA"), QStringLiteral("9810000002"), QStringLiteral("")}});
        data::Db db = tdb->open();
        EngineerStore store(db);
        QCOMPARE(store.names(), QStringList({"SUNIL YADAV", "SUNIL YADAVA"}));
        QCOMPARE(store.find(QStringLiteral("SUNIL YADAV"))->phone, QStringLiteral("9810000001"));
        QCOMPARE(store.setPhone(QStringLiteral("SUNIL YADAV"), QStringLiteral("011-555")), 1);
        QCOMPARE(store.setPhone(QStringLiteral("sunil yadav"), QStringLiteral("011-556")), 1); // as the database compares
        // The stored name keeps its whitespace, and only the phone changed. Ordering by Phone puts
        // "011-556" before "9810000002".
        QCOMPARE(tdb->select(QStringLiteral("select Engineer, Phone from engineer order by Phone")),
                 QList<QStringList>({{stored, QStringLiteral("011-556")}, {QStringLiteral("SUNIL YADAVA"), QStringLiteral("9810000002")}}));
    }
};

QVT_TEST_MAIN(TestOnuStores)
#include "tst_onu_stores.moc"
