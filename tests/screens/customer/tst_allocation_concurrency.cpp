// Many desks taking from the shared pools at the same moment, each on its own connection in
// its own thread, on SQLite and on PostgreSQL: no inner VLAN, voice IP or ONU MAC is ever given
// twice, no customer is stored without his VLAN, and every desk is told what really happened.
#include "ProvisioningFixture.h"
#include "TestContext.h"

#include "screens/customer/CustomerStore.h"
#include "screens/customer/VoipIpStore.h"
#include "screens/onu/OnuStore.h"

#include <QtTest>

#include <latch>
#include <thread>

using namespace qvt;
using namespace qvt::customer;
using namespace qvt::test;

namespace {

// Eight desks against five free inner VLANs means three desks must end with no VLAN. A run where
// all eight register, or where fewer than five do, fails the counts checked further down.
constexpr int kDesks = 8;
// seedPool turns this count into inner VLANs 101 to 105 on outer VLAN 301, all with ID "NA".
constexpr int kFreeVlans = 5; // fewer than desks
const QString kSite = QStringLiteral("BPL-OLT-1");

// What a desk ended up being told. Refused covers any outcome other than Registered or VlanTaken.
// The VoIP test reuses NoFreeVlan for an empty address pool.
enum class Told { Registered, NoFreeVlan, Refused, Failed };

// told starts as Failed, so a desk that leaves through an ActionError or runs out of attempts is
// never counted as registered. refusal is meaningful only when told is Refused.
struct DeskResult {
    Told told = Told::Failed;
    RegistrationResult::Outcome refusal = RegistrationResult::Outcome::MissingData;
    QString innerVlan; // the VLAN the desk was told it got
    // Every non-Registered outcome counts here, including the final refusal that ends the loop,
    // not only VlanTaken retries.
    int lostRaces = 0;
    QString error;
};

// Fills every field with values the seeded pool and FE row accept. Only the name and the MAC vary
// by desk, so the desks never collide on the MAC check.
NewCustomer customerOfDesk(int desk, const QString &userId)
{
    NewCustomer c;
    c.userId = userId;
    c.name = QStringLiteral("DESK %1").arg(desk);
    c.mobile = QStringLiteral("99");
    c.address = QStringLiteral("ADDRESS");
    // The desk number is padded to two digits, so desk 3 gets "CC:2D:E0:0C:8A:03". The MAC depends
    // only on the desk, which lets the checks rebuild it later from customerOfDesk.
    c.mac = QStringLiteral("CC:2D:E0:0C:8A:%1").arg(desk, 2, 10, QLatin1Char('0'));
    c.circle = QStringLiteral("MP");
    c.ssa = QStringLiteral("BHOPAL");
    c.service = QStringLiteral("FTTH");
    c.site = kSite;
    c.engineer = QStringLiteral("RAJ KUMAR 9826012345");
    c.cluster = QStringLiteral("BPL-1");
    return c;
}

// One desk: the site choice proposes a free VLAN, SUBMIT registers; a VLAN lost to another desk
// is replaced by the next proposal, as the screen does.
// With nextFree, SUBMIT takes the site's next free VLAN itself when the proposal was lost.
DeskResult registerAtDesk(const data::ConnectionFactory &factory, int desk, const QString &userId, std::latch &start,
                          bool nextFree = false)
{
    DeskResult result;
    // All eight threads wait here until each has arrived, so their first freeVlan calls happen
    // together and contend for the same rows.
    start.arrive_and_wait();
    try {
        // Each attempt opens a fresh connection and store, so the next proposal reads whatever
        // other desks have committed since the last one. The bound of 50 keeps a livelock from
        // hanging the test.
        for (int attempt = 0; attempt < 50; ++attempt) {
            data::Db db = factory.open();
            CustomerStore store(db);
            const auto proposal = store.freeVlan(kSite);
            // An empty optional means the site had no row with ID "NA" left when this desk looked.
            if (!proposal) {
                result.told = Told::NoFreeVlan;
                return result;
            }
            NewCustomer c = customerOfDesk(desk, userId);
            c.outerVlan = proposal->outerVlan;
            c.innerVlan = proposal->innerVlan;
            c.nextFreeIfTaken = nextFree;
            // A fixed date keeps the stored rows the same on every run.
            const RegistrationResult r = store.registerCustomer(c, QDate(2022, 3, 5));
            if (r.outcome == RegistrationResult::Outcome::Registered) {
                result.told = Told::Registered;
                result.innerVlan = r.innerVlan;
                return result;
            }
            ++result.lostRaces;
            // Only VlanTaken is retried with a new proposal. Any other refusal ends the desk at
            // once with its outcome kept for the checks.
            if (r.outcome != RegistrationResult::Outcome::VlanTaken) {
                result.told = Told::Refused;
                result.refusal = r.outcome;
                return result;
            }
        }
        result.error = QStringLiteral("no VLAN after 50 attempts");
    } catch (const ActionError &e) {
        result.error = e.message();
    }
    return result;
}

// Each thread writes only its own slot of the pre-sized vector, so no two threads share a result.
// The lambda captures results and start by reference, which stays valid because every thread is
// joined before the function returns. The latch count equals the thread count: with fewer threads
// it would block forever.
std::vector<DeskResult> runDesks(const std::function<DeskResult(int, std::latch &)> &desk)
{
    std::vector<DeskResult> results(kDesks);
    std::latch start(kDesks);
    std::vector<std::thread> threads;
    for (int i = 0; i < kDesks; ++i)
        threads.emplace_back([&, i] { results[i] = desk(i, start); });
    for (auto &t : threads)
        t.join();
    return results;
}

// Holds only what allocation needs: the circle and the OLT rows, with no FE, NGN or VoIP rows.
void seedPool(TestDatabase &db)
{
    db.insertRows(QStringLiteral("circle"), {"circle"}, {{"MP"}});
    for (int i = 0; i < kFreeVlans; ++i)
        addOltRow(db, kSite, QStringLiteral("301"), QString::number(101 + i));
    // Same inner VLAN 101 at another site. It must still read "NA" at the end, which shows
    // allocation stays within the chosen site.
    addOltRow(db, QStringLiteral("OTHER-OLT"), QStringLiteral("302"), QStringLiteral("101"));
}

} // namespace

class TestAllocationConcurrency : public QObject {
    Q_OBJECT
private slots:
    // Every test in this class runs once for each backend row this adds.
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { failOnUnexpectedWarnings(); }

    void eightDesksNeverShareAnInnerVlan_data()
    {
        QTest::addColumn<bool>("nextFree");
        // Without nextFree a lost proposal comes back as VlanTaken and the desk asks again. With
        // it, the store itself moves on to the next free VLAN.
        QTest::newRow("lost proposal told") << false;
        QTest::newRow("next free taken") << true;
    }
    void eightDesksNeverShareAnInnerVlan()
    {
        QFETCH(bool, nextFree);
        QVT_OPEN_DATABASE(tdb);
        seedPool(*tdb);
        const auto results = runDesks([&](int desk, std::latch &start) {
            return registerAtDesk(tdb->factory(), desk, QStringLiteral("desk%1@ftthzaru").arg(desk), start, nextFree);
        });

        int registered = 0;
        for (int desk = 0; desk < kDesks; ++desk) {
            const DeskResult &r = results[desk];
            QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
            // User ids and MACs differ between desks here, so any refusal at all is a failure.
            QVERIFY(r.told == Told::Registered || r.told == Told::NoFreeVlan);
            const QString id = QStringLiteral("desk%1@ftthzaru").arg(desk);
            const auto vlans = tdb->select(QStringLiteral("select SITE, MAC from OLT where ID=?"), {id});
            const QString customers = tdb->scalar(QStringLiteral("select count(*) from cdata where id=?"), {id});
            // What the desk was told is what the database holds.
            if (r.told == Told::Registered) {
                ++registered;
                QCOMPARE(vlans.size(), 1);
                // Rebuilds the desk's MAC from the desk number alone, since customerOfDesk(desk,
                // …).mac does not depend on the user id.
                QCOMPARE(vlans.first(), QStringList({kSite, customerOfDesk(desk, id).mac}));
                QCOMPARE(customers, QStringLiteral("1"));
                // The inner VLAN the desk was told matches the one its row holds.
                QCOMPARE(tdb->scalar(QStringLiteral("select IN_VLAN from OLT where ID=?"), {id}), r.innerVlan);
            } else {
                QCOMPARE(vlans.size(), 0);
                QCOMPARE(customers, QStringLiteral("0"));
            }
        }
        // Exactly the five free rows were handed out, one each, however the races fell.
        QCOMPARE(registered, kFreeVlans);
        if (nextFree) {
            // A desk loses a race only when no free VLAN was left to take instead.
            for (const DeskResult &r : results)
                QVERIFY(r.told == Told::NoFreeVlan || r.lostRaces == 0);
        }
        // No row of the site is left free.
        QCOMPARE(tdb->scalar(QStringLiteral("select count(*) from OLT where SITE=? AND ID='NA'"), {kSite}),
                 QStringLiteral("0"));
        QCOMPARE(tdb->scalar(QStringLiteral("select ID from OLT where SITE='OTHER-OLT'")), QStringLiteral("NA"));
    }

    // Eight threads register one user id with eight different MACs. Exactly one desk succeeds; the
    // other seven must be refused as DuplicateCustomer rather than told VlanTaken, and must leave
    // no VLAN bound to the id.
    void eightDesksRegisterTheSameCustomerOnce()
    {
        QVT_OPEN_DATABASE(tdb);
        seedPool(*tdb);
        const auto results = runDesks([&](int desk, std::latch &start) {
            return registerAtDesk(tdb->factory(), desk, QStringLiteral("same@ftthzaru"), start);
        });
        int registered = 0;
        for (const DeskResult &r : results) {
            QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
            if (r.told == Told::Registered) {
                ++registered;
                continue;
            }
            QCOMPARE(int(r.told), int(Told::Refused));
            QCOMPARE(int(r.refusal), int(RegistrationResult::Outcome::DuplicateCustomer));
        }
        QCOMPARE(registered, 1);
        QCOMPARE(tdb->scalar(QStringLiteral("select count(*) from cdata")), QStringLiteral("1"));
        QCOMPARE(tdb->scalar(QStringLiteral("select count(*) from OLT where ID='same@ftthzaru'")), QStringLiteral("1"));
    }

    void eightDesksNeverShareAVoiceIp()
    {
        QVT_OPEN_DATABASE(tdb);
        // Three free addresses on BNG-1 and one on BNG-2. The desks ask only for BNG-1, so three
        // of them get an address and BNG-2 stays untouched.
        const QList<QVariantList> pool{{"MP", "FTTH", "BNG-1", "10.50.0.1", "NA"},
                                       {"MP", "FTTH", "BNG-1", "10.50.0.2", "NA"},
                                       {"MP", "FTTH", "BNG-1", "10.50.0.3", "NA"},
                                       {"MP", "FTTH", "BNG-2", "10.50.1.1", "NA"}};
        tdb->insertRows(QStringLiteral("VOIP"), {"CIRCLE", "SERVICE", "BNG", "IP", "ID"}, pool);
        const auto results = runDesks([&](int desk, std::latch &start) {
            DeskResult result;
            start.arrive_and_wait();
            try {
                for (int attempt = 0; attempt < 50; ++attempt) {
                    data::Db db = tdb->factory().open();
                    VoipIpStore store(db);
                    // The list is read again on every attempt. The desk always tries the first
                    // address, which makes the desks collide as often as possible.
                    const QStringList free = store.freeAddresses(QStringLiteral("FTTH"), QStringLiteral("BNG-1"));
                    if (free.isEmpty()) {
                        result.told = Told::NoFreeVlan;
                        return result;
                    }
                    // Each desk uses its own number, "07550000000" up to "07550000007", so the
                    // holder of each address can be traced back to one desk.
                    const auto a = store.assign(QStringLiteral("0755000000%1").arg(desk), free.first());
                    if (a.outcome == VoipIpStore::Assignment::Outcome::Assigned) {
                        result.told = Told::Registered;
                        return result;
                    }
                    if (a.outcome != VoipIpStore::Assignment::Outcome::AddressTaken) {
                        result.told = Told::Refused;
                        return result;
                    }
                }
                result.error = QStringLiteral("no address after 50 attempts");
            } catch (const ActionError &e) {
                result.error = e.message();
            }
            return result;
        });
        int assigned = 0;
        for (int desk = 0; desk < kDesks; ++desk) {
            const DeskResult &r = results[desk];
            QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
            const QString held = tdb->scalar(QStringLiteral("select count(*) from VOIP where ID=?"),
                                             {QStringLiteral("0755000000%1").arg(desk)});
            // A desk told Assigned holds exactly one address, and any other desk holds none.
            QCOMPARE(held, r.told == Told::Registered ? QStringLiteral("1") : QStringLiteral("0"));
            assigned += r.told == Told::Registered ? 1 : 0;
        }
        QCOMPARE(assigned, 3);
        QCOMPARE(tdb->scalar(QStringLiteral("select ID from VOIP where BNG='BNG-2'")), QStringLiteral("NA"));
    }

    // Eight desks store the same twenty ONU MACs at once, each for customers of its own (the
    // ONU screen's MAC UPDATE): every MAC ends up on one customer only, the desk that stored it
    // was told so, and every other desk was told who holds it.
    void eightDesksNeverBindOneMacToTwoCustomers()
    {
        QVT_OPEN_DATABASE(tdb);
        constexpr int kMacs = 20;
        auto customer = [](int desk, int i) { return QStringLiteral("d%1-c%2@ftth").arg(desk).arg(i); };
        auto macOf = [](int i) { return QStringLiteral("CC:2D:E0:0D:00:%1").arg(i, 2, 10, QLatin1Char('0')); };
        QList<QVariantList> rows;
        for (int desk = 0; desk < kDesks; ++desk) {
            // Each desk gets twenty customers with distinct inner VLANs, 100 + desk*20 + i: desk 0
            // has 100 to 119 and desk 7 has 240 to 259. Every MAC starts as "NA".
            for (int i = 0; i < kMacs; ++i)
                rows.append({"MP", "BHOPAL", "FTTH", kSite, "301", QString::number(100 + desk * kMacs + i), customer(desk, i),
                             QStringLiteral("NA")});
        }
        tdb->insertRows(QStringLiteral("OLT"), {"circle", "SSA", "SERVICE", "SITE", "OUT_VLAN", "IN_VLAN", "ID", "MAC"}, rows);

        // This local struct hides the enum of the same name inside the test. stored and holderOf
        // together record every answer the desk received.
        struct Told {
            QList<int> stored;           // the MACs the desk was told it stored
            QMap<int, QString> holderOf; // the MACs it was refused, with the holder it was told
            QString error;
        };
        std::vector<Told> told(kDesks);
        std::latch start(kDesks);
        std::vector<std::thread> threads;
        for (int desk = 0; desk < kDesks; ++desk) {
            threads.emplace_back([&, desk] {
                start.arrive_and_wait();
                try {
                    for (int n = 0; n < kMacs; ++n) {
                        // Desk d starts at MAC 3d mod 20 and wraps around. Desk 2, for example,
                        // goes 6, 7, …, 19, 0, …, 5, so the desks reach the same MAC at different
                        // moments instead of in lockstep.
                        const int i = (n + desk * 3) % kMacs;
                        data::Db db = tdb->factory().open();
                        onu::OnuStore store(db);
                        const auto r = store.storeMac(customer(desk, i), macOf(i));
                        if (r.outcome == onu::OnuStore::MacUpdate::Outcome::Stored)
                            told[desk].stored << i;
                        else if (r.outcome == onu::OnuStore::MacUpdate::Outcome::HeldByOther)
                            told[desk].holderOf.insert(i, r.holder);
                        else
                            told[desk].error = QStringLiteral("no inner VLAN for ") + customer(desk, i);
                    }
                } catch (const ActionError &e) {
                    told[desk].error = e.message();
                }
            });
        }
        for (auto &t : threads)
            t.join();

        // No MAC other than "NA" appears on two rows.
        QCOMPARE(tdb->select(QStringLiteral("select MAC, count(*) from OLT where MAC<>'NA' group by MAC having count(*) > 1")),
                 QList<QStringList>());
        // For each MAC there is exactly one holder. The one desk that was told Stored names that
        // holder, and every other desk was told that same holder when it was refused.
        for (int i = 0; i < kMacs; ++i) {
            const auto holders = tdb->select(QStringLiteral("select ID from OLT where MAC=?"), {macOf(i)});
            QCOMPARE(holders.size(), 1);
            const QString holder = holders.first().first();
            int storedBy = 0;
            for (int desk = 0; desk < kDesks; ++desk) {
                const Told &t = told[desk];
                QVERIFY2(t.error.isEmpty(), qPrintable(t.error));
                if (t.stored.contains(i)) {
                    ++storedBy;
                    QCOMPARE(holder, customer(desk, i));
                } else {
                    QCOMPARE(t.holderOf.value(i), holder);
                }
            }
            QCOMPARE(storedBy, 1);
        }
    }
};

QVT_TEST_MAIN(TestAllocationConcurrency)
#include "tst_allocation_concurrency.moc"
