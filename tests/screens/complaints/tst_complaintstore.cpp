// The complaint windows' statements on every backend, and two desks working at the same
// moment: each new complaint gets its own number, and appended blocks are never lost.
#include "ComplaintFixture.h"
#include "TestContext.h"

#include "data/DateTexts.h"
#include "data/Db.h"
#include "screens/complaints/ComplaintStore.h"
#include "ui/ResultGrid.h"

#include <QtTest>

#include <mutex>
#include <thread>

using namespace qvt;
using qvt::test::ComplaintFixture;
using qvt::test::TestDatabase;

namespace {

// The rows a grid statement gives, every cell as text.
QList<QStringList> gridRows(TestDatabase &tdb, const ComplaintStore::GridQuery &q)
{
    // Each call opens its own connection, so the rows show only what has been committed to the
    // database, not what a store's connection still holds.
    data::Db db = tdb.open();
    QueryResultModel model;
    model.bind(db, q);
    // The model fetches rows in batches, so this loop drains it. Without it rowCount would count
    // only the first batch, and longer grids would look short.
    while (model.canFetchMore({}))
        model.fetchMore({});
    QList<QStringList> out;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model.columnCount(); ++c)
            row << model.index(r, c).data().toString();
        out << row;
    }
    return out;
}

// Gives the first cell of each grid row, which these statements fill with the complaint number, so
// the tests can compare just the order and membership of complaints.
QStringList firstColumn(const QList<QStringList> &rows)
{
    QStringList out;
    for (const QStringList &r : rows)
        out << r.first();
    return out;
}

// The name carries a quote, a semicolon and a comment marker, and the address a percent sign. The
// stored row read back in lifecycleWrites must match them character for character, which shows the
// values go in as bound data.
ComplaintStore::NewComplaint newComplaint(const QString &userId, const QString &type)
{
    ComplaintStore::NewComplaint c;
    c.name = QStringLiteral("O'NEIL; --");
    c.mobile = QStringLiteral("09811100000");
    c.issued = QDateTime(QDate(2022, 3, 5), QTime(15, 7));
    c.type = type;
    c.ssa = QStringLiteral("NORTH DELHI");
    c.fe = QStringLiteral("ENG A");
    c.feMobile = QStringLiteral("9700000001");
    c.address = QStringLiteral("Flat 9, 100% Road");
    c.userId = userId;
    c.circle = QStringLiteral("DELHI");
    c.ap = QStringLiteral("ND-OLT-1");
    c.loggedBy = QStringLiteral("ASHA VERMA");
    c.service = QStringLiteral("FTTH");
    c.otc = QStringLiteral("100.64.3.3");
    return c;
}

// Runs fn on `threads` threads at once, each with its own connection; returns the errors.
QStringList runTogether(TestDatabase &tdb, int threads, const std::function<void(ComplaintStore &, int thread)> &fn)
{
    // All threads append to errors, so every append takes the mutex first.
    QStringList errors;
    std::mutex lock;
    std::vector<std::thread> running;
    for (int i = 0; i < threads; ++i) {
        // Everything is captured by reference, but i by value. The loop variable changes before
        // the thread runs, so each thread must hold its own copy of its index.
        running.emplace_back([&, i] {
            try {
                // The connection is opened inside the thread, so no two threads share a Db or a
                // ComplaintStore.
                data::Db db = tdb.open();
                ComplaintStore store(db);
                fn(store, i);
            } catch (const ActionError &e) {
                std::lock_guard<std::mutex> g(lock);
                errors << e.message();
            }
        });
    }
    // Every thread is joined before returning. The lambdas refer to errors, lock and fn, which
    // must outlive them, and the returned list is complete only after all threads finish.
    for (auto &t : running)
        t.join();
    return errors;
}

} // namespace

class TestComplaintStore : public QObject {
    Q_OBJECT
private slots:
    // The global data rows come from addBackendRows, so Qt runs each test slot once per backend
    // row.
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    // Runs before every test slot, so a warning logged during a test fails that test.
    void init() { test::failOnUnexpectedWarnings(); }

    void deskLookUps()
    {
        QVT_OPEN_DATABASE(tdb);
        ComplaintFixture f(*tdb);
        data::Db db = tdb->open();
        ComplaintStore store(db);

        NetworkDirectory network = store.network();
        // The circles come back trimmed and in a fixed order.
        QCOMPARE(network.circles(NetworkDirectory::Trim::Yes), QStringList({"DELHI", "PUNJAB"}));
        // The SSA lookup is given a lowercase circle and still matches, so the circle comparison
        // ignores case.
        QCOMPARE(network.ssas(QStringLiteral("delhi"), NetworkDirectory::Trim::Yes), QStringList({"NORTH DELHI", "SOUTH DELHI"}));
        auto clusters = network.clusters(QStringLiteral("DELHI"));
        // Sorted before comparing because the order clusters returns is not pinned down here.
        clusters.sort();
        QCOMPARE(clusters, QStringList({"NORTH DELHI", "SOUTH DELHI"}));
        // The manager keeps its trailing space: office does not trim what it reads.
        QCOMPARE(store.office(QStringLiteral("NORTH DELHI"))->manager, QStringLiteral("MANAGER ND "));
        // SOUTH DELHI is a cluster with no office row, so office gives an empty optional rather
        // than a blank record.
        QVERIFY(!store.office(QStringLiteral("SOUTH DELHI")));
        const auto engineers = network.engineersOfCluster(QStringLiteral("DELHI"), QStringLiteral("north delhi"));
        QCOMPARE(int(engineers.size()), 2);
        QCOMPARE(engineers.back().name, QStringLiteral("ENG B"));
        // An engineer name with a trailing space still matches, and the mobile comes back
        // untrimmed with its leading space.
        QCOMPARE(network.engineerMobile(QStringLiteral("DELHI"), QStringLiteral("NORTH DELHI"), QStringLiteral("ENG A ")),
                 std::optional<QString>(QStringLiteral(" 9700000001")));

        // id, indicator and BA whatever the status; mobile among the active customers only.
        for (const QString &key : {QStringLiteral("ravi@ftth"), QStringLiteral("01127001001"), QStringLiteral("ba1001"), ComplaintFixture::raviMobile})
            QCOMPARE(store.findCustomer(key)->id, ComplaintFixture::ravi);
        // A suspended customer is still found by id, and its policy shows the suspension.
        QCOMPARE(store.findCustomer(ComplaintFixture::amit)->policy, QStringLiteral("Zaru_Susp"));
        // The same customer's mobile finds nothing, because the lookup by mobile searches active
        // customers only.
        QVERIFY(!store.findCustomer(ComplaintFixture::amitMobile));
        // A text shaped like a condition finds no customer, so the key is compared as a value.
        QVERIFY(!store.findCustomer(QStringLiteral("' OR 1=1 --")));
        const auto ravi = store.findCustomer(ComplaintFixture::ravi);
        QCOMPARE(ravi->service, QStringLiteral("FTTH "));
        QCOMPARE(ravi->cluster, QStringLiteral("NORTH DELHI"));
        QCOMPARE(ravi->otc, QStringLiteral("100.64.1.1"));
        // The port joins the ONU MAC and an IP address, separated by a comma and a space.
        QCOMPARE(ravi->port, QStringLiteral("CC:2D:E0:0C:11:5A, 10.0.1.1"));

        // The site code matches in lowercase, and the returned IP keeps its surrounding spaces.
        QCOMPARE(store.site(QStringLiteral("nd-olt-1"))->ip, QStringLiteral(" 10.1.1.1 "));
        QVERIFY(!store.site(QStringLiteral("ASR-OLT-9")));
        QCOMPARE(store.onuMac(ComplaintFixture::ravi), std::optional<QString>(QStringLiteral("CC:2D:E0:0C:11:5A")));

        // An uppercase user id finds the open complaint, so this lookup ignores case.
        const auto open = store.openComplaintOf(QStringLiteral("RAVI@FTTH"));
        QCOMPARE(open->number, QString::number(f.openNumber));
        QCOMPARE(open->issued, ComplaintFixture::openIssued);
        // issueText is the issue time formatted as month/day/year with a 12-hour clock, without
        // leading zeros.
        QCOMPARE(open->issueText, QStringLiteral("3/5/2022 10:59:00 AM"));
        QCOMPARE(open->status, QStringLiteral("NEW"));
        QCOMPARE(store.complaint(QString::number(f.closedNumber))->status, QStringLiteral("CLOSED"));
        // A number padded with spaces still finds the complaint.
        QCOMPARE(store.complaint(QStringLiteral(" %1 ").arg(f.closedNumber))->userId, ComplaintFixture::ravi);
        // Text that is not a plain number, and an empty text, both give no complaint.
        QVERIFY(!store.complaint(QStringLiteral("1 or 1=1")));
        QVERIFY(!store.complaint(QString()));
        QCOMPARE(store.lastComplaintOf(ComplaintFixture::ravi)->number, QString::number(f.openNumber));
        // The history lists number and issue text, newest complaint first.
        QCOMPARE(gridRows(*tdb, ComplaintStore::complaintHistory(ComplaintFixture::ravi)),
                 QList<QStringList>({{QString::number(f.openNumber), "3/5/2022 10:59:00 AM"},
                                     {QString::number(f.closedNumber), "2/1/2022 9:00:00 AM"}}));
    }

    void lifecycleWrites()
    {
        QVT_OPEN_DATABASE(tdb);
        ComplaintFixture f(*tdb);
        data::Db db = tdb->open();
        ComplaintStore store(db);

        // The type keeps its double space exactly as entered.
        const qint64 number = store.submit(newComplaint(ComplaintFixture::neha, QStringLiteral("SITE  DOWN")));
        // A new row starts with status NEW, 0 hours pending and remark NA. The type also becomes
        // the first text of description, which later updates extend.
        QCOMPARE(tdb->select(QStringLiteral("select * from complain where ID=?"), {number}).first(),
                 QStringList({QString::number(number), "O'NEIL; --", "09811100000", "3/5/2022 3:07:00 PM", "SITE  DOWN", "NEW",
                              "4/4/1990 12:00:00 AM", "NORTH DELHI", "ENG A", "9700000001", "0", "Flat 9, 100% Road",
                              ComplaintFixture::neha, "DELHI", "ND-OLT-1", "ASHA VERMA", "NA", "FTTH"}));
        // Submitting also copies the caller's name, mobile, address and OTC onto the customer's
        // cdata row.
        QCOMPARE(tdb->select(QStringLiteral("select name, Mobile, Address, OTC from cdata where id=?"), {ComplaintFixture::neha}).first(),
                 QStringList({"O'NEIL; --", "09811100000", "Flat 9, 100% Road", "100.64.3.3"}));

        // appendUpdate returns the number of rows changed. Each block is glued onto description
        // with no separator.
        QCOMPARE(store.appendUpdate(number, QStringLiteral("@u1 it's"), 2, QStringLiteral("SITE DOWN")), 1);
        QCOMPARE(store.appendUpdate(number, QStringLiteral("@u2"), 5, QStringLiteral("OTHER")), 1);
        const QDateTime closed(QDate(2022, 3, 6), QTime(9, 30));
        QCOMPARE(store.close(number, QStringLiteral("@closed"), closed, 18, QStringLiteral("RAVI KUMAR"), QStringLiteral("WIRE DOWN")), 1);
        // Trace: "SITE  DOWN" plus "@u1 it's", "@u2" and "@closed" gives the description shown.
        // Close sets the status, close date, hours pending, closer and category.
        QCOMPARE(tdb->select(QStringLiteral("select description, status, [close date], pending, ne, cat from complain where ID=?"), {number}).first(),
                 QStringList({"SITE  DOWN@u1 it's@u2@closed", "CLOSED", "3/6/2022 9:30:00 AM", "18", "RAVI KUMAR", "WIRE DOWN"}));
        // A closed complaint is not closed again: its history, close date and closer stay.
        QCOMPARE(store.close(number, QStringLiteral("@closed again"), closed.addDays(1), 42, QStringLiteral("ASHA VERMA"),
                             QStringLiteral("OTHER")),
                 0);
        // After the refused second close, every column still holds the values from the first
        // close.
        QCOMPARE(tdb->select(QStringLiteral("select description, status, [close date], pending, ne, cat from complain where ID=?"), {number}).first(),
                 QStringList({"SITE  DOWN@u1 it's@u2@closed", "CLOSED", "3/6/2022 9:30:00 AM", "18", "RAVI KUMAR", "WIRE DOWN"}));
        // An update reopens a closed complaint and keeps its close date.
        QCOMPARE(store.appendUpdate(number, QStringLiteral("@again"), 19, QStringLiteral("OTHER")), 1);
        // Reopening sets status OPEN, not NEW, and the old close date stays.
        QCOMPARE(tdb->select(QStringLiteral("select status, [close date] from complain where ID=?"), {number}).first(),
                 QStringList({"OPEN", "3/6/2022 9:30:00 AM"}));
        // No complaint has number 4711, so neither call changes a row and both return 0.
        QCOMPARE(store.appendUpdate(4711, QStringLiteral("@x"), 0, QString()), 0);
        QCOMPARE(store.close(4711, QStringLiteral("@x"), closed, 0, QString(), QString()), 0);

        // A long history still takes a block (more than any short text type holds).
        const QString longBlock(3000, u'x');
        // A 3000-character block is appended in full and lands at the end of description.
        QCOMPARE(store.appendUpdate(number, longBlock, 20, QStringLiteral("OTHER")), 1);
        QVERIFY(tdb->scalar(QStringLiteral("select description from complain where ID=?"), {number}).endsWith(longBlock));

        QCOMPARE(store.markOffline(ComplaintFixture::ravi, QStringLiteral("WIRE DOWN")), 1);
        // The fixture's OLD row sorts before the new one by FS, so markOffline added a row rather
        // than replacing it.
        QCOMPARE(tdb->select(QStringLiteral("select LDR from offline_user order by FS")), QList<QStringList>({{"OLD"}, {"WIRE DOWN"}}));
    }

    void maintenanceWrites()
    {
        QVT_OPEN_DATABASE(tdb);
        ComplaintFixture f(*tdb);
        data::Db db = tdb->open();
        ComplaintStore store(db);
        // The fields go in the order the select below reads them back: AP, name, mobile, address,
        // CBA, email, paid.
        QCOMPARE(store.updateCustomer({ComplaintFixture::ravi, "AP-9", "RAVI", "9811000000", "a'b", "CBA-X", "r@x", "NO"}), 1);
        QCOMPARE(tdb->select(QStringLiteral("select AP, name, Mobile, Address, CBA, EMAIL, PAID from cdata where id=?"), {ComplaintFixture::ravi}).first(),
                 QStringList({"AP-9", "RAVI", "9811000000", "a'b", "CBA-X", "r@x", "NO"}));
        // An unknown id updates no row and returns 0.
        QCOMPARE(store.updateCustomer({QStringLiteral("nobody"), "", "", "1", "", "", "", ""}), 0);

        QCOMPARE(store.voipAddressHolder(QStringLiteral("100.64.1.2")), std::optional<QString>(ComplaintFixture::amit));
        QVERIFY(!store.voipAddressHolder(QStringLiteral("100.64.8.8")));
        // An address already held by another customer is refused with 0. The free one is given to
        // neha, after which ravi is refused the same address.
        QCOMPARE(store.assignVoipAddress(ComplaintFixture::neha, QStringLiteral("100.64.1.2")), 0); // taken
        QCOMPARE(store.assignVoipAddress(ComplaintFixture::neha, QStringLiteral("100.64.8.8")), 1);
        QCOMPARE(store.assignVoipAddress(ComplaintFixture::ravi, QStringLiteral("100.64.8.8")), 0); // taken meanwhile

        // The lookup key matches regardless of case, and the result carries the stored id.
        const auto key = store.policyKey(QStringLiteral("RAVI@FTTH"));
        QCOMPARE(key->id, ComplaintFixture::ravi);
        QCOMPARE(key->nasIp, QStringLiteral("ims.delhi/3101"));
        QVERIFY(!store.policyKey(QStringLiteral("nobody")));
        QCOMPARE(store.setAccessPoint(ComplaintFixture::ravi, QStringLiteral("AP-17")), 1);
        QCOMPARE(tdb->scalar(QStringLiteral("select AP from cdata where id=?"), {ComplaintFixture::ravi}), QStringLiteral("AP-17"));
    }

    void boardAndNocStatements()
    {
        QVT_OPEN_DATABASE(tdb);
        ComplaintFixture f(*tdb);
        const QDateTime t0(QDate(2022, 3, 5), QTime(12, 0));
        // An open Punjab complaint with 100 hours pending. The value reappears at column 10 of the
        // open-complaints grid.
        const int punjab = ComplaintFixture::addComplaint(*tdb, ComplaintFixture::neha, "NEHA", "DDOS", "OPEN", t0, data::complaintNotClosedDate(),
                                                          100, "DESK1", "NA", "PUNJAB", "AMRITSAR", "AF");
        // Two closed complaints with equal pending hours. closedSecond gets the higher number and
        // closes a minute after t0.
        const int closedFirst = ComplaintFixture::addComplaint(*tdb, ComplaintFixture::neha, "NEHA", "DDOS", "CLOSED", t0.addDays(-1), t0,
                                                               24, "ASHA", "OTHER", "PUNJAB", "AMRITSAR", "AF");
        const int closedSecond = ComplaintFixture::addComplaint(*tdb, ComplaintFixture::neha, "NEHA", "DDOS", "CLOSED", t0.addDays(-1),
                                                                t0.addSecs(60), 24, "ASHA", "OTHER", "PUNJAB", "AMRITSAR", "AF");
        const QString open = QString::number(f.openNumber);
        // The Punjab complaint is listed before the fixture's open complaint.
        QCOMPARE(firstColumn(gridRows(*tdb, ComplaintStore::openComplaints())), QStringList({QString::number(punjab), open}));
        QCOMPARE(firstColumn(gridRows(*tdb, ComplaintStore::openComplaintsOfCircle(QStringLiteral("punjab")))), QStringList{QString::number(punjab)});
        QCOMPARE(firstColumn(gridRows(*tdb, ComplaintStore::openComplaintsOfSsa(QStringLiteral("NORTH DELHI"), QStringLiteral("DELHI")))), QStringList{open});
        // A circle text that names no circle gives an empty grid, not every circle.
        QCOMPARE(gridRows(*tdb, ComplaintStore::openComplaintsOfSsa(QStringLiteral("NORTH DELHI"), QStringLiteral("SELECT CIRCLE"))).size(), 0);
        // Among equal hours pending, the newest number first.
        const QStringList closed = firstColumn(gridRows(*tdb, ComplaintStore::complaintsWithStatus(QStringLiteral("CLOSED"))));
        QCOMPARE(closed.size(), 3);
        // closedSecond, the newer number, comes directly before closedFirst. The fixture's earlier
        // closed complaint is the third row.
        QVERIFY2(closed.indexOf(QString::number(closedSecond)) + 1 == closed.indexOf(QString::number(closedFirst)), qPrintable(closed.join(u' ')));
        // The status match ignores case, and "new" picks only the fixture's NEW complaint.
        QCOMPARE(firstColumn(gridRows(*tdb, ComplaintStore::complaintsWithStatus(QStringLiteral("new")))), QStringList{open});
        QCOMPARE(firstColumn(gridRows(*tdb, ComplaintStore::openComplaintsOfService(QStringLiteral("AF")))), QStringList{QString::number(punjab)});
        const auto rows = gridRows(*tdb, ComplaintStore::openComplaints());
        // The open-complaints grid has 18 columns, as the complain table does in lifecycleWrites.
        QCOMPARE(rows.first().size(), 18);
        QCOMPARE(rows.first().at(10), QStringLiteral("100"));

        data::Db db = tdb->open();
        ComplaintStore store(db);
        const QDateTime start(QDate(2022, 3, 5), QTime(0, 0));
        const QDateTime end(QDate(2022, 3, 5), QTime(23, 59, 59));
        // ASHA closed at t0 and at t0 plus 60 seconds, which gives count 2. The fixture's closed
        // complaint from February falls outside the day.
        QCOMPARE(gridRows(*tdb, ComplaintStore::closersInRange(start, end)), QList<QStringList>({{"ASHA", "2"}}));
        // This range holds one close, yet the grid is empty, while closedInRange over the same
        // range counts it below.
        QCOMPARE(gridRows(*tdb, ComplaintStore::closersInRange(start, t0)).size(), 0); // one close by t0: not listed
        // Logged on March 5: the fixture's open complaint at 10:59 and the Punjab one at t0. The
        // closed pair was issued the day before.
        QCOMPARE(store.loggedInRange(start, end), QStringLiteral("2"));
        QCOMPARE(store.closedInRange(start, t0), QStringLiteral("1"));
        // The Punjab complaint, logged exactly at t0, is excluded until the bound moves one second
        // later, so the bound is strict.
        QCOMPARE(store.openLoggedBefore(t0), QStringLiteral("1"));
        QCOMPARE(store.openLoggedBefore(t0.addSecs(1)), QStringLiteral("2"));
    }

    void twoDesksSubmittingAtOnceGetTheirOwnNumbers()
    {
        QVT_OPEN_DATABASE(tdb);
        constexpr int perDesk = 15;
        // Each thread appends only to its own desk's list, so the lists need no lock.
        QList<qint64> numbers[2];
        const QStringList errors = runTogether(*tdb, 2, [&](ComplaintStore &store, int desk) {
            for (int i = 0; i < perDesk; ++i)
                numbers[desk] << store.submit(newComplaint(ComplaintFixture::neha, QStringLiteral("desk%1-%2").arg(desk).arg(i)));
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QSet<qint64> all;
        for (int desk = 0; desk < 2; ++desk) {
            for (int i = 0; i < perDesk; ++i) {
                all.insert(numbers[desk].at(i));
                // The number names the row this desk inserted, though both desks log for one customer.
                QCOMPARE(tdb->scalar(QStringLiteral("select description from complain where ID=?"), {numbers[desk].at(i)}),
                         QStringLiteral("desk%1-%2").arg(desk).arg(i));
            }
        }
        // Thirty distinct numbers mean no two submits received the same one.
        QCOMPARE(all.size(), 2 * perDesk);
    }

    void twoDesksUpdatingOneComplaintKeepEveryBlock()
    {
        QVT_OPEN_DATABASE(tdb);
        ComplaintFixture f(*tdb);
        constexpr int perDesk = 15;
        const QStringList errors = runTogether(*tdb, 2, [&](ComplaintStore &store, int desk) {
            for (int i = 0; i < perDesk; ++i) {
                // Any update that changes no row is raised as an error, which the errors check
                // below reports.
                if (store.appendUpdate(f.openNumber, QStringLiteral("@d%1.%2;").arg(desk).arg(i), i, QStringLiteral("OTHER")) != 1)
                    throw DbError(QStringLiteral("no row changed"));
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        const QString description = tdb->scalar(QStringLiteral("select description from complain where ID=?"), {f.openNumber});
        // The fixture's original text stays first, and the first appended block follows it
        // directly.
        QVERIFY(description.startsWith(QStringLiteral("SPEED ISSUE@")));
        for (int desk = 0; desk < 2; ++desk) {
            int last = -1;
            for (int i = 0; i < perDesk; ++i) {
                const int at = int(description.indexOf(QStringLiteral("@d%1.%2;").arg(desk).arg(i)));
                // indexOf gives -1 for a missing block, which fails this check. Each desk's blocks
                // must appear in the order that desk wrote them.
                QVERIFY2(at > last, qPrintable(description));
                last = at;
            }
        }
        // Every appended block holds exactly one "@". A count of 30 shows no block was lost or
        // written twice, even with the two desks interleaved.
        QCOMPARE(description.count(u'@'), 2 * perDesk);
    }
};

QVT_TEST_MAIN(TestComplaintStore)
#include "tst_complaintstore.moc"
