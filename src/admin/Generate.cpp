/*
 * Fills the database with generated test data: circles with their SSAs, engineers, offices and NGN
 * rows, sites with BTS and OLT VLAN rows, a VoIP pool, customers with complaints, and, when asked,
 * faults and outages. Every insert runs inside one db.transaction through Batch, which prepares a
 * statement once and binds positional values for each row. Names come from indices through the
 * generated* helpers, so a site index gives the same circle, SSA and site name in every table. The
 * random parts come from a QRandomGenerator seeded with options.seed, so the same seed and options
 * give the same data. After the transaction the engine's statistics refresh statement runs, if it
 * has one.
 */
#include "admin/Generate.h"

#include "data/ActionError.h"
#include "data/DateTexts.h"
#include "data/Db.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

namespace qvt::admin {

namespace {

// 20 circles with 15 SSAs each give 300 SSAs, numbered k = circle * 15 + ssa below.
constexpr int kCircles = 20;
constexpr int kSsasPerCircle = 15;

const char *const kCircleNames[kCircles] = {
    "ANDHRA PRADESH", "ASSAM", "BIHAR", "CHHATTISGARH", "DELHI", "GUJARAT", "HARYANA",
    "HIMACHAL PRADESH", "JAMMU KASHMIR", "JHARKHAND", "KARNATAKA", "KERALA", "MADHYA PRADESH",
    "MAHARASHTRA", "NORTH EAST", "ODISHA", "PUNJAB", "RAJASTHAN", "TAMIL NADU", "UTTAR PRADESH"};

// Nine entries, matching random.bounded(9) where a complaint type is picked. kCategories has five,
// matching bounded(5).
const char *const kComplaintTypes[] = {"SIGNAL WEAK", "DDOS", "SPEED ISSUE", "SITE  DOWN", "NO INTERNET ACCESS",
                                       "ODU PROBLEM", "BILLING ISSUE", "DEVICE NOT CONNECTED", "PHONE NOT WORKING"};
const char *const kCategories[] = {"SITE DOWN", "WIRE DOWN", "BILLING ISSUE", "VOIP ISSUE", "OTHER"};
// Indexed by site % 5, so three sites in five get FTTH.
const char *const kServices[] = {"FTTH", "FTTH", "FTTH", "AF", "MTNL"};

// For example, circle 4, SSA 0 gives "DELHI SSA01", with the SSA number one-based and padded to
// two digits.
QString ssaName(int circle, int ssa) { return QStringLiteral("%1 SSA%2").arg(QString::fromLatin1(kCircleNames[circle])).arg(ssa + 1, 2, 10, QLatin1Char('0')); }

// The account state of customer i among the states the status report tells apart; the rest
// keep the status and policy they were given.
void accountState(int i, QVariant &status, QVariant &policy)
{
    // Only the listed remainders change the status. For example, customer 123 (remainder 23)
    // becomes DELETED, 13 gets NULL, and 17 gets a lower-case value with a trailing space.
    switch (i % 100) {
    case 3: case 23: case 43: case 63: case 83: status = QStringLiteral("DELETED"); break;
    case 7: case 27: case 57: status = QStringLiteral("MarkedForDeletion"); break;
    case 11: status = QStringLiteral("Active"); break;
    case 13: status = QVariant(); break;
    case 17: status = QStringLiteral("active "); break;
    default: break;
    }
    // Policies: i = 5, 30, 55, … get a padded policy; otherwise i % 200 == 9 (9, 209, …) gets
    // NULL. The first test wins, so every qualifying i hits exactly one branch.
    if (i % 25 == 5)
        policy = QStringLiteral(" Zaru_Susp ");
    else if (i % 200 == 9)
        policy = QVariant();
}

// One prepared statement used for many rows.
class Batch {
public:
    // The SQL goes through engine.translate before it is prepared. A failed prepare throws DbError
    // with the untranslated text.
    Batch(data::Db &db, const QString &sql) : m_query(db.connection())
    {
        if (!m_query.prepare(db.engine().translate(sql)))
            throw DbError(QStringLiteral("Preparing \"%1\" failed: %2").arg(sql, m_query.lastError().text()));
    }
    // Binds values by position from 0, then executes at once, so each add writes one row; a failed
    // exec throws DbError.
    void add(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values.at(i));
        if (!m_query.exec())
            throw DbError(QStringLiteral("Inserting failed: %1").arg(m_query.lastError().text()));
    }

private:
    QSqlQuery m_query;
};

} // namespace

// For example, 42 gives cust0000042@ftth.
QString generatedCustomerId(int i) { return QStringLiteral("cust%1@ftth").arg(i, 7, 10, QLatin1Char('0')); }
// For example, 42 gives 01100000042. The same value is the customer's phone and, for odd VoIP
// rows, the pool's ID.
QString generatedIndicator(int i) { return QStringLiteral("0%1").arg(1100000000LL + i); }
QString generatedBa(int i) { return QStringLiteral("BA%1").arg(i, 8, 10, QLatin1Char('0')); }
QString generatedSiteName(int siteIndex) { return QStringLiteral("SITE-%1").arg(siteIndex, 5, 10, QLatin1Char('0')); }
// Rounds up and never returns less than 1. For example, 1000 customers at 300 per site give (1000
// + 299) / 300 = 4 sites, and 0 customers give 1.
int generatedSiteCount(int customers, int customersPerSite)
{
    return qMax(1, (customers + customersPerSite - 1) / customersPerSite);
}
QString generatedCircle(int siteIndex) { return QString::fromLatin1(kCircleNames[siteIndex % kCircles]); }
// Uses the same mapping as the site loop in generateNetwork. For example, site 47 gives circle 7
// (HIMACHAL PRADESH) and SSA (47 / 20) % 15 = 2, which is "HIMACHAL PRADESH SSA03".
QString generatedSsa(int siteIndex) { return ssaName(siteIndex % kCircles, (siteIndex / kCircles) % kSsasPerCircle); }

void generateNetwork(data::Db &db, const GenerateOptions &options, const QDateTime &now,
                     const std::function<void(const QString &)> &progress)
{
    auto say = [&](const QString &line) {
        if (progress)
            progress(line);
    };
    QRandomGenerator random(options.seed);
    const data::Engine &engine = db.engine();
    // Each QDateTime is converted to the engine's bindable form before it is bound.
    auto when = [&](const QDateTime &t) { return engine.bindableDateTime(t); };
    // Clamping to at least 1 keeps the site count and i / perSite from dividing by zero.
    const int perSite = qMax(1, options.customersPerSite);
    const int sites = generatedSiteCount(options.customers, perSite);

    // Every table below is filled within this single transaction.
    db.transaction([&] {
        say(QStringLiteral("circles, SSAs, engineers, offices, NGN"));
        Batch circle(db, QStringLiteral("INSERT INTO circle VALUES(?,?,?,?,?,?,?)"));
        Batch ssa(db, QStringLiteral("INSERT INTO ssa VALUES(?,?,?,?,?,?,?,?,?,?)"));
        Batch fe(db, QStringLiteral("INSERT INTO FE(circle,ssa,CLUSTER,name,mobile) VALUES(?,?,?,?,?)"));
        Batch domain(db, QStringLiteral("INSERT INTO domain VALUES(?,?,?,?,?,?)"));
        Batch ngn(db, QStringLiteral("INSERT INTO NGN(ngn_provider,circle,sip_domain,voip_vlan) VALUES(?,?,?,?)"));
        for (int c = 0; c < kCircles; ++c) {
            const QString cn = QString::fromLatin1(kCircleNames[c]);
            circle.add({cn, QStringLiteral("HEAD %1").arg(c), QStringLiteral("98%1").arg(10000000 + c), QStringLiteral("head%1@qvt.example").arg(c),
                        QStringLiteral("CGM %1").arg(c), QStringLiteral("94%1").arg(10000000 + c), QStringLiteral("cgm%1@zaru.example").arg(c)});
            // Four NGN providers per circle.
            for (const char *p : {"ZTE", "UTSTER", "CDOT", "NEW"})
                ngn.add({QString::fromLatin1(p), cn, QStringLiteral("ims%1.zaru.example").arg(c), QString::number(3100 + c)});
            for (int s = 0; s < kSsasPerCircle; ++s) {
                const QString sn = ssaName(c, s);
                // k is the SSA's global number, from 0 to 299, and keeps phone numbers and mail
                // names distinct.
                const int k = c * kSsasPerCircle + s;
                ssa.add({sn, cn, QStringLiteral("FE %1").arg(k), QStringLiteral("97%1").arg(10000000 + k), QStringLiteral("96%1").arg(10000000 + k),
                         QStringLiteral("sdebb%1@zaru.example").arg(k), QStringLiteral("95%1").arg(10000000 + k), QStringLiteral("sdetx%1@zaru.example").arg(k),
                         QStringLiteral("93%1").arg(10000000 + k), QStringLiteral("gm%1@zaru.example").arg(k)});
                domain.add({sn, QStringLiteral("MANAGER %1").arg(k), QStringLiteral("0%1").arg(200000000 + k), QStringLiteral("Exchange %1").arg(k),
                            QStringLiteral("DN%1").arg(k), cn});
                // Three engineers per SSA, named ENGINEER k-e. Complaints later refer to ENGINEER
                // (c*15)-0, the first engineer of the circle's first SSA.
                for (int e = 0; e < 3; ++e)
                    fe.add({cn, sn, sn, QStringLiteral("ENGINEER %1-%2").arg(k).arg(e), QStringLiteral("9%1").arg(700000000 + k * 10 + e)});
            }
        }

        say(QStringLiteral("%1 sites and their inner-VLAN pools").arg(sites));
        Batch site(db, QStringLiteral("INSERT INTO af_site(circle,ssa,site,status,service,ip,VLAN,[user],LIVE) VALUES(?,?,?,?,?,?,?,?,?)"));
        Batch bts(db, QStringLiteral("INSERT INTO bts VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        Batch olt(db, QStringLiteral("INSERT INTO OLT(circle,SSA,SERVICE,SN,SITE,OUT_VLAN,IN_VLAN,ID,MAC) VALUES(?,?,?,?,?,?,?,?,?)"));
        for (int s = 0; s < sites; ++s) {
            const int c = s % kCircles;
            const QString cn = QString::fromLatin1(kCircleNames[c]);
            const QString sn = ssaName(c, (s / kCircles) % kSsasPerCircle);
            const QString name = generatedSiteName(s);
            const QString service = QString::fromLatin1(kServices[s % 5]);
            // The site index spread over three address bytes. For example, site 300 gives
            // 10.0.1.44. Outages reuse the same formula for the same site.
            const QString ip = QStringLiteral("10.%1.%2.%3").arg(s / 65536).arg((s / 256) % 256).arg(s % 256);
            // The outer VLAN is 100 + s. It is also the first value of the site's BTS row and the
            // ID of its faults.
            const QString outer = QString::number(100 + s);
            site.add({cn, sn, name, QStringLiteral("ACTIVE"), service, ip, outer, QString::number(perSite),
                      random.bounded(20) == 0 ? QStringLiteral("DOWN") : QStringLiteral("UP")});
            bts.add({outer, cn, sn, QStringLiteral("QVT-%1").arg(name), QStringLiteral("BNG-%1").arg(c), ip, name, QStringLiteral("OLT"),
                     QStringLiteral("ACTIVE"), QStringLiteral("ONU/OLT"), ip, QStringLiteral("GE0/1"), QStringLiteral("GE OPTICAL"),
                     QStringLiteral("ZARU FTTH"), QString::number(perSite), QStringLiteral("UP")});
            // One row per customer of the site, then 10% free rows.
            const int first = s * perSite;
            const int last = qMin(options.customers, first + perSite);
            // The customers of the site plus a tenth as many free rows, at least one. For example,
            // with 1000 customers at 300 per site, site 3 covers customers 900 to 999 and gets 100
            // + 10 = 110 rows.
            const int rows = (last - first) + qMax(1, (last - first) / 10);
            for (int v = 0; v < rows; ++v) {
                const int customer = first + v;
                const bool bound = customer < last;
                // The inner VLAN is 2 + v. Rows past the site's last customer are free and carry
                // NA instead of an ID and MAC. A bound row's MAC holds the customer number as four
                // hex bytes, so customer 258 gives CC:2D:00:00:01:02.
                olt.add({cn, sn, service, QStringLiteral("SN%1-%2").arg(s).arg(v), name, outer, QString::number(2 + v),
                         bound ? generatedCustomerId(customer) : QStringLiteral("NA"),
                         bound ? QStringLiteral("CC:2D:%1:%2:%3:%4").arg((customer >> 24) & 255, 2, 16, QLatin1Char('0')).arg((customer >> 16) & 255, 2, 16, QLatin1Char('0'))
                                     .arg((customer >> 8) & 255, 2, 16, QLatin1Char('0')).arg(customer & 255, 2, 16, QLatin1Char('0')).toUpper()
                               : QStringLiteral("NA")});
            }
        }

        say(QStringLiteral("VoIP pool"));
        Batch voip(db, QStringLiteral("INSERT INTO VOIP(CIRCLE,SERVICE,BNG,IP,ID) VALUES(?,?,?,?,?)"));
        // One VoIP row per ten customers, but never fewer than 100.
        const int voipRows = qMax(100, options.customers / 10);
        for (int i = 0; i < voipRows; ++i) {
            const int c = i % kCircles;
            // Every third row (i % 3 == 0) is BBOWIFI. Odd rows carry an indicator ID and even
            // rows NA.
            voip.add({QString::fromLatin1(kCircleNames[c]), i % 3 ? QStringLiteral("FTTH") : QStringLiteral("BBOWIFI"),
                      QStringLiteral("BNG-%1-%2").arg(c).arg(i % 4), QStringLiteral("100.%1.%2.%3").arg(64 + i / 65536).arg((i / 256) % 256).arg(i % 256),
                      i % 2 ? generatedIndicator(i) : QStringLiteral("NA")});
        }

        Batch rfo(db, QStringLiteral("INSERT INTO AP_RFO(RFO) VALUES(?)"));
        for (const char *r : {"POWER FAILURE", "FIBRE CUT", "EQUIPMENT FAULT", "ZARU MEDIA DOWN"})
            rfo.add({QString::fromLatin1(r)});

        say(QStringLiteral("%1 customers").arg(options.customers));
        Batch customer(db, QStringLiteral("insert into cdata values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        Batch complaint(db, QStringLiteral("insert into complain(name,mobile,[issue date],description,status,[close date],ssa,fe,[fe mob],pending,address,[user id],circle,ap,ne,cat,srv) "
                                           "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        // Open complaints carry this fixed not-closed date as their close date.
        const QVariant notClosedValue = when(data::complaintNotClosedDate());
        const qint64 twoYears = 2LL * 365 * 24 * 3600;
        for (int i = 0; i < options.customers; ++i) {
            const int s = i / perSite;
            const int c = s % kCircles;
            const QString cn = QString::fromLatin1(kCircleNames[c]);
            const QString sn = ssaName(c, (s / kCircles) % kSsasPerCircle);
            const QString id = generatedCustomerId(i);
            const QString name = QStringLiteral("CUSTOMER %1").arg(i);
            // One in fifty mobile numbers is shared by two customers.
            const QString mobile = QStringLiteral("9%1").arg(800000000 + (i % 50 == 1 ? i - 1 : i));
            const QString address = QStringLiteral("House %1, Sector %2").arg(i).arg(i % 97);
            const QString phone = generatedIndicator(i);
            const QString service = QString::fromLatin1(kServices[s % 5]);
            // The customer's date is a random day within the last 730 days, written in the short
            // date format.
            const QString date = data::formatShortDate(now.date().addDays(-qint64(random.bounded(730))));
            // One customer in ten starts inactive, before accountState may override the status.
            QVariant status = random.bounded(10) == 0 ? QStringLiteral("inactive") : QStringLiteral("active");
            QVariant policy = QStringLiteral("BB_50MBPS");
            if (options.accountStates)
                accountState(i, status, policy);
            // Thirty values, one per placeholder of the cdata insert, in column order.
            customer.add({id, name, sn, mobile, address, cn, date, generatedBa(i), QStringLiteral("CBA%1").arg(i),
                          QStringLiteral("ims%1.zaru.example/%2").arg(c).arg(3100 + c), QStringLiteral("QVT-ZARU-FTTH-%1/40917253").arg(phone.right(4)),
                          QStringLiteral("+91%1/pass").arg(phone), QString::number(i), policy,
                          status, i % 3 ? QStringLiteral("YES") : QStringLiteral("NO"),
                          phone, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("c%1@mail.example").arg(i), QStringLiteral("0"), QStringLiteral("0"),
                          QStringLiteral(""), QStringLiteral("0"), service, QStringLiteral("0"), generatedSiteName(s), phone, date, sn});
            for (int k = 0; k < options.complaintsPerCustomer; ++k) {
                // Issued at a random second within the last two years, which fits the quint32
                // bound.
                const QDateTime issued = now.addSecs(-qint64(random.bounded(quint32(twoYears))));
                // A complaint is open with probability openShare. Closed ones get a close time 1
                // to 96 hours after issue, a category and an @closed suffix on the type.
                const bool open = random.generateDouble() < options.openShare;
                const QDateTime closed = issued.addSecs(3600LL * (1 + random.bounded(96)));
                const QString type = QString::fromLatin1(kComplaintTypes[random.bounded(9)]);
                complaint.add({name, mobile, when(issued), open ? type : type + QStringLiteral("@closed"),
                               open ? (random.bounded(2) ? QStringLiteral("NEW") : QStringLiteral("OPEN")) : QStringLiteral("CLOSED"),
                               open ? notClosedValue : when(closed), sn, QStringLiteral("ENGINEER %1-0").arg(c * kSsasPerCircle), QStringLiteral("9700000000"),
                               open ? data::pendingHours(issued, now) : data::pendingHours(issued, closed), address, id, cn, generatedSiteName(s),
                               QStringLiteral("DESK %1").arg(random.bounded(12)), open ? QStringLiteral("NA") : QString::fromLatin1(kCategories[random.bounded(5)]),
                               service});
            }
            // Reports progress every 100000 customers.
            if (i > 0 && i % 100000 == 0)
                say(QStringLiteral("  %1 customers").arg(i));
        }

        if (options.faults > 0) {
            say(QStringLiteral("%1 faults, %2 open").arg(options.faults).arg(options.openFaults));
            Batch fault(db, QStringLiteral("INSERT INTO BTS_FAULT(CIRCLE,SSA,[SITE NAME],FAULT,[ISSUE DATE],[CLOSE DATE],[DOWN TIME],STATUS,ID,[USER]) "
                                           "VALUES(?,?,?,?,?,?,?,?,?,?)"));
            const QVariant faultNotClosed = when(data::faultNotClosedDate());
            const qint64 year = 365LL * 24 * 3600;
            for (int i = 0; i < options.faults; ++i) {
                // In number order over the last year; the newest are the open ones.
                const int s = int(random.bounded(quint32(sites)));
                // The last openFaults numbers are open. If openFaults is 0 none are, and if it
                // reaches faults all are.
                const bool open = i >= options.faults - options.openFaults;
                // Issue times are spread evenly over the last year. For example, 4 faults start at
                // 1, 3/4, 1/2 and 1/4 of a year ago.
                const QDateTime issued = now.addSecs(-year + year * i / options.faults);
                const QDateTime closed = issued.addSecs(600 + random.bounded(48 * 3600));
                const int down = data::pendingHours(issued, closed);
                // The history holds CRLF-separated lines, and a closing entry is appended only for
                // closed faults.
                QString history = data::formatEventTime(issued) + QStringLiteral(" FAULT OPEN BY: DESK %1\r\nFAULT: SITE DOWN").arg(i % 12);
                if (!open)
                    history += QStringLiteral("\r\n") + data::formatFaultHistoryTime(closed) + QStringLiteral(" CLOSED BY DESK 1\r\nUPDATE: restored");
                // Open faults get the not-closed date and 0 down hours. The ID 100 + s matches
                // that site's outer VLAN.
                fault.add({generatedCircle(s), generatedSsa(s), generatedSiteName(s), history, when(issued), open ? faultNotClosed : when(closed),
                           open ? 0 : down, open ? QStringLiteral("OPEN") : QStringLiteral("CLOSED"), QString::number(100 + s),
                           QString::number(perSite)});
            }
        }

        if (options.outages > 0) {
            say(QStringLiteral("%1 outages").arg(options.outages));
            Batch outage(db, QStringLiteral("INSERT INTO olt_status(Status,circle,SSA,equipment,down_time,up_time,rfo,on_the_part_of,IP) "
                                            "VALUES(?,?,?,?,?,?,?,?,?)"));
            const char *const reasons[] = {"POWER FAILURE", "FIBRE CUT", "EQUIPMENT FAULT", "ZARU MEDIA DOWN"};
            const qint64 year = 365LL * 24 * 3600;
            for (int i = 0; i < options.outages; ++i) {
                // Outages come in time order; those of the last three days are not closed yet,
                // and one in a thousand older ones was never closed.
                const int s = int(random.bounded(quint32(sites)));
                // Down times are spread evenly over the last year, in index order.
                const QDateTime down = now.addSecs(-year + year * i / options.outages);
                const QDateTime up = down.addSecs(300 + random.bounded(6 * 3600));
                const bool recent = down.secsTo(now) < 3 * 24 * 3600;
                QString status = QStringLiteral("CLOSED");
                // Within the last three days, about 3 in 10 outages are OPEN and the rest
                // RESOLVED. Older outages are CLOSED, except about 1 in 1000 left RESOLVED.
                if (recent)
                    status = random.bounded(10) < 3 ? QStringLiteral("OPEN") : QStringLiteral("RESOLVED");
                else if (random.bounded(1000) == 0)
                    status = QStringLiteral("RESOLVED");
                const bool closed = status == QLatin1String("CLOSED");
                // The up time stays NULL for an OPEN outage and for one whose computed up time is
                // still in the future. The reason and party are filled only for CLOSED outages.
                outage.add({status, generatedCircle(s), generatedSsa(s), generatedSiteName(s), when(down),
                            status == QLatin1String("OPEN") || up > now ? QVariant() : when(up),
                            closed ? QString::fromLatin1(reasons[random.bounded(4)]) : QString(),
                            closed ? (random.bounded(2) ? QStringLiteral("ZARU") : QStringLiteral("QVT")) : QString(),
                            QStringLiteral("10.%1.%2.%3").arg(s / 65536).arg((s / 256) % 256).arg(s % 256)});
                // Reports progress every 200000 outages.
                if (i > 0 && i % 200000 == 0)
                    say(QStringLiteral("  %1 outages").arg(i));
            }
        }
    });
    // Fresh statistics, so the planner knows the new tables' sizes.
    if (const QString refresh = engine.refreshStatistics(); !refresh.isEmpty())
        db.exec(refresh);
}

} // namespace qvt::admin
