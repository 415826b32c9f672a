/*
 * Loads a complete demo data set through one Db inside a single transaction, so either every row
 * is stored or, when any statement throws, none is. It first writes fixed reference rows (users,
 * circles, the five entries of kSsas with their engineers, sites, tunnels and VLAN pools, NGN and
 * VoIP pools), deriving numbers and names from each entry's position and code. It then adds six
 * customers, each bound by an UPDATE to a VLAN row the earlier loop created, so that order is
 * required. Last come fixed complaints and outages, then a month of history drawn from a
 * fixed-seed generator, with every time counted back from the given now.
 */
#include "data/DemoData.h"

#include "data/Passwords.h"
#include "data/DateTexts.h"
#include "data/Db.h"

#include <QRandomGenerator>

namespace qvt::data {

namespace {

// One entry of the demo list: the circle it belongs to, its name, and a short code used to build
// site, engineer and mail names.
struct Ssa {
    const char *circle;
    const char *name;
    const char *code; // short code for names and addresses
};

// Order matters: the 1-based position becomes n in the first loop below, which feeds mobile
// numbers and site addresses. The history loop picks entries by index, so it sees the same sites.
const Ssa kSsas[] = {
    {"DELHI", "NORTH DELHI", "ND"},  {"DELHI", "SOUTH DELHI", "SD"}, {"PUNJAB", "AMRITSAR", "ASR"},
    {"PUNJAB", "LUDHIANA", "LDH"},   {"PUNJAB", "JALANDHAR", "JAL"},
};

// Runs the same statement once per row, each as its own exec. On an engine that binds values in
// text, a row with more or fewer values than the statement's ? throws ProgramError.
void insertAll(Db &db, const QString &sql, const QList<QVariantList> &rows)
{
    for (const QVariantList &r : rows)
        db.exec(sql, r);
}

} // namespace

// Everything runs inside db.transaction, so db must not already be in one: a nested transaction
// throws ProgramError before any row is written.
void loadDemoData(Db &db, const QDateTime &now)
{
    db.transaction([&] {
        // Every demo user starts INACTIVE. The password goes through hashPassword, so only the
        // hash is stored.
        for (const DemoUser &u : kDemoUsers) {
            db.exec(QStringLiteral("INSERT INTO CRM(USER_NAME,CRM_ID,STATUS,PASSWORD,crm_ip,MAC) VALUES(?,?,?,?,?,?)"),
                    {QString::fromLatin1(u.name), QString::fromLatin1(u.id), QStringLiteral("INACTIVE"),
                     hashPassword(QString::fromLatin1(u.password)), QStringLiteral(""), QStringLiteral("NA")});
        }

        insertAll(db, QStringLiteral("INSERT INTO circle VALUES(?,?,?,?,?,?,?)"),
                  {{"DELHI", "MEERA SINGH", "9811000001", "meera.singh@qvt.example", "A K SHARMA", "9811000101",
                    "cgm.delhi@zaru.example"},
                   {"PUNJAB", "HARPREET GILL", "9815000001", "harpreet.gill@qvt.example", "J S BRAR", "9815000101",
                    "cgm.punjab@zaru.example"}});

        // The 1-based position of the current entry, counted by hand because the range loop gives
        // no index.
        int n = 0;
        for (const Ssa &s : kSsas) {
            ++n;
            const QString circle = QString::fromLatin1(s.circle);
            const QString ssa = QString::fromLatin1(s.name);
            const QString code = QString::fromLatin1(s.code);
            // Always 8 digits after 98 for the five entries; for n = 1, 10000000 + 1111 gives
            // "9810001111".
            const QString mobile = QStringLiteral("98%1").arg(10000000 + n * 1111, 8, 10, QLatin1Char('0'));
            // Each of the three numbered contacts pads n * 11111 to five digits, so n = 2 gives
            // "9417022222", "9417122222" and "9417222222".
            db.exec(QStringLiteral("INSERT INTO ssa VALUES(?,?,?,?,?,?,?,?,?,?)"),
                    {ssa, circle, QStringLiteral("FE %1").arg(code), mobile, QStringLiteral("94170%1").arg(n * 11111, 5, 10, QLatin1Char('0')),
                     QStringLiteral("sdebb.%1@zaru.example").arg(code.toLower()), QStringLiteral("94171%1").arg(n * 11111, 5, 10, QLatin1Char('0')),
                     QStringLiteral("sdetx.%1@zaru.example").arg(code.toLower()), QStringLiteral("94172%1").arg(n * 11111, 5, 10, QLatin1Char('0')),
                     QStringLiteral("gm.%1@zaru.example").arg(code.toLower())});
            // The number is 01 followed by 20000000 + n * 1234, so n = 2 gives "0120002468".
            db.exec(QStringLiteral("INSERT INTO domain VALUES(?,?,?,?,?,?)"),
                    {ssa, QStringLiteral("MANAGER %1").arg(code), QStringLiteral("01%1").arg(20000000 + n * 1234),
                     QStringLiteral("Telephone Exchange, %1").arg(ssa), QStringLiteral("DN-%1").arg(code), circle});
            // Two field engineers per SSA, each with a cluster named after the SSA.
            for (int e = 1; e <= 2; ++e) {
                // The cluster is the entry's own name. The mobile is 97 followed by 10000000 + n *
                // 100 + e, so n = 1, e = 2 gives "9710000102".
                db.exec(QStringLiteral("INSERT INTO FE(circle,ssa,CLUSTER,name,mobile) VALUES(?,?,?,?,?)"),
                        {circle, ssa, ssa, QStringLiteral("ENGINEER %1-%2").arg(code).arg(e),
                         QStringLiteral("97%1").arg(10000000 + n * 100 + e, 8, 10, QLatin1Char('0'))});
            }
            // Two access sites per SSA: one FTTH (OLT) site, one AF (wireless) site.
            for (int k = 1; k <= 2; ++k) {
                // k = 1 is the FTTH site and k = 2 the AF one. The customers' site names below
                // depend on this split.
                const bool ftth = k == 1;
                // For code "SD", k = 2 gives "SD-AF-2", the name the customers, the fault and the
                // outage rows below refer to.
                const QString site = QStringLiteral("%1-%2-%3").arg(code, ftth ? QStringLiteral("OLT") : QStringLiteral("AF")).arg(k);
                // The outer VLAN ties this site's af_site, bts and OLT rows together: n = 2, k = 2
                // gives 1022, the ID the BTS_FAULT row below uses.
                const QString outer = QString::number(1000 + n * 10 + k);
                // The site address uses n and k as its second and third parts. The history loop
                // rebuilds the same address from its own index.
                const QString ip = QStringLiteral("10.%1.%2.1").arg(n).arg(k);
                // LIVE is DOWN when (n + k) is a multiple of 4. With k limited to 1 and 2, that is
                // only SD-AF-2 and ASR-OLT-1, the two sites the fixed outages below describe.
                db.exec(QStringLiteral("INSERT INTO af_site(circle,ssa,site,status,service,ip,VLAN,[user],LIVE) VALUES(?,?,?,?,?,?,?,?,?)"),
                        {circle, ssa, site, QStringLiteral("ACTIVE"), ftth ? QStringLiteral("FTTH") : QStringLiteral("AF"), ip,
                         outer, QString::number(20 + n * 3), (n + k) % 4 == 0 ? QStringLiteral("DOWN") : QStringLiteral("UP")});
                // The first value is the same outer VLAN as the site's af_site row. The rest are
                // fixed texts chosen by whether the site is FTTH.
                db.exec(QStringLiteral("INSERT INTO bts VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                        {outer, circle, ssa, QStringLiteral("QVT-%1").arg(site), QStringLiteral("BNG-%1").arg(s.circle),
                         ip, site, ftth ? QStringLiteral("OLT") : QStringLiteral("AP SECTOR"), QStringLiteral("ACTIVE"),
                         ftth ? QStringLiteral("ONU/OLT") : QStringLiteral("OCLAN"), QStringLiteral("172.16.%1.%2").arg(n).arg(k),
                         QStringLiteral("GE0/%1").arg(k), QStringLiteral("GE OPTICAL"),
                         ftth ? QStringLiteral("ZARU FTTH") : QStringLiteral("QVT WIRELESS P2P"), QString::number(20 + n * 3),
                         QStringLiteral("UP")});
                // The site's inner-VLAN pool: twelve rows, the first three taken by demo customers.
                for (int v = 1; v <= 12; ++v) {
                    // IN_VLAN runs 101 to 112, and SN pads v to three digits, so n = 1, v = 7
                    // gives "SN1007". ID and MAC start as NA until a customer takes the row.
                    db.exec(QStringLiteral("INSERT INTO OLT(circle,SSA,SERVICE,SN,SITE,OUT_VLAN,IN_VLAN,ID,MAC) VALUES(?,?,?,?,?,?,?,?,?)"),
                            {circle, ssa, ftth ? QStringLiteral("FTTH") : QStringLiteral("AF"), QStringLiteral("SN%1%2").arg(n).arg(v, 3, 10, QLatin1Char('0')),
                             site, outer, QString::number(100 + v), QStringLiteral("NA"), QStringLiteral("NA")});
                }
            }
            // Spare tunnels not yet given to a site.
            db.exec(QStringLiteral("INSERT INTO bts VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                    {QString::number(1900 + n), circle, ssa, QStringLiteral(""), QStringLiteral("BNG-%1").arg(s.circle),
                     QStringLiteral(""), QStringLiteral("NA"), QStringLiteral("ROUTER"), QStringLiteral("INACTIVE"),
                     QStringLiteral("DSLAM"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("FE ELECTRICAL"),
                     QStringLiteral("DIRECT FROM ZARU PORT"), QStringLiteral("0"), QStringLiteral("")});
        }

        // NGN settings per provider and circle.
        for (const char *circle : {"DELHI", "PUNJAB"}) {
            // For each of the two circles, four NGN rows are written, one per provider, each with
            // its own voip_vlan.
            const QString c = QString::fromLatin1(circle);
            insertAll(db, QStringLiteral("INSERT INTO NGN(ngn_provider,circle,sip_domain,voip_vlan) VALUES(?,?,?,?)"),
                      {{"ZTE", c, QStringLiteral("ims.%1.zaru.example").arg(c.toLower()), "3101"},
                       {"UTSTER", c, QStringLiteral("sip.%1.zaru.example").arg(c.toLower()), "3102"},
                       {"CDOT", c, QStringLiteral("cdot.%1.zaru.example").arg(c.toLower()), "3103"},
                       {"NEW", c, QStringLiteral("ngn.%1.zaru.example").arg(c.toLower()), "3104"}});
            // VoIP address pool: two BNGs per circle and service.
            for (const char *service : {"FTTH", "BBOWIFI"}) {
                // The loops give 2 circles × 2 services × 2 BNGs × 10 rows, 80 VOIP rows in all.
                // The second part of the address is 64 for DELHI and 65 otherwise. The third is b
                // for FTTH and 10 + b otherwise, and the last runs 1 to 10.
                for (int b = 1; b <= 2; ++b) {
                    for (int i = 1; i <= 10; ++i) {
                        db.exec(QStringLiteral("INSERT INTO VOIP(CIRCLE,SERVICE,BNG,IP,ID) VALUES(?,?,?,?,?)"),
                                {c, QString::fromLatin1(service), QStringLiteral("BNG-%1-%2").arg(c).arg(b),
                                 QStringLiteral("100.%1.%2.%3").arg(c == QLatin1String("DELHI") ? 64 : 65)
                                     .arg(QLatin1String(service) == QLatin1String("FTTH") ? b : 10 + b).arg(i),
                                 QStringLiteral("NA")});
                    }
                }
            }
        }

        // Three engineers, each tied to one of the names in kSsas.
        insertAll(db, QStringLiteral("INSERT INTO engineer VALUES(?,?,?)"),
                  {{"SUNIL YADAV", "9810012345", "NORTH DELHI"},
                   {"PRITI KAUR", "9815012345", "AMRITSAR"},
                   {"MOHIT GARG", "9815067890", "LUDHIANA"}});

        // Reasons for outages. The history loop below draws from the first three.
        insertAll(db, QStringLiteral("INSERT INTO AP_RFO(RFO) VALUES(?)"),
                  {{"POWER FAILURE"}, {"FIBRE CUT"}, {"EQUIPMENT FAULT"}, {"ZARU MEDIA DOWN"}, {"PLANNED WORK"}});

        // Customers: one per demo site, bound to the site's first VLAN rows.
        struct Customer {
            // All fields are Latin-1 texts. site must name a site built in the loop above, and
            // cluster repeats ssa as the FE rows do.
            const char *id, *name, *ssa, *mobile, *address, *circle, *service, *site, *cluster, *indicator, *ba, *status;
        };
        // The first two customers share ND-OLT-1, and each other customer has a site of its own.
        const Customer customers[] = {
            {"ravi.sharma@ftth", "RAVI SHARMA", "NORTH DELHI", "9811122233", "12 Civil Lines, Delhi", "DELHI", "FTTH", "ND-OLT-1", "NORTH DELHI", "01127001001", "BA1001", "active"},
            {"neha.gupta@ftth", "NEHA GUPTA", "NORTH DELHI", "9811122244", "4 Model Town, Delhi", "DELHI", "FTTH", "ND-OLT-1", "NORTH DELHI", "01127001002", "BA1002", "active"},
            {"amit_af01", "AMIT KUMAR", "SOUTH DELHI", "9811122255", "88 Saket, Delhi", "DELHI", "AF", "SD-AF-2", "SOUTH DELHI", "01126002001", "BA2001", "active"},
            {"gurpreet.s@ftth", "GURPREET SINGH", "AMRITSAR", "9815122233", "Lawrence Road, Amritsar", "PUNJAB", "FTTH", "ASR-OLT-1", "AMRITSAR", "01832003001", "BA3001", "active"},
            {"simran_af", "SIMRAN KAUR", "LUDHIANA", "9815122244", "Sarabha Nagar, Ludhiana", "PUNJAB", "AF", "LDH-AF-2", "LUDHIANA", "01614004001", "BA4001", "inactive"},
            {"vikas.j@ftth", "VIKAS JAIN", "JALANDHAR", "9815122255", "Model Town, Jalandhar", "PUNJAB", "FTTH", "JAL-OLT-1", "JALANDHAR", "01815005001", "BA5001", "active"},
        };
        // The 1-based index of the customer, used for its MAC, dates, VLAN row and several
        // numbered texts.
        int vlanIndex = 0;
        for (const Customer &c : customers) {
            ++vlanIndex;
            const QString site = QString::fromLatin1(c.site);
            // The fifth part is 0x10 + vlanIndex in two hex digits, so customer 1 gets "11".
            // toUpper also turns the last part into "5A".
            const QString mac = QStringLiteral("CC:2D:E0:0C:%1:%2").arg(0x10 + vlanIndex, 2, 16, QLatin1Char('0')).arg(0x5A, 2, 16, QLatin1Char('0')).toUpper();
            // Customer k's date lies 30 × k days before now, so the six dates run from 30 to 180
            // days back.
            const QString today = formatShortDate(now.date().addDays(-30 * vlanIndex));
            const QString phone = QString::fromLatin1(c.indicator);
            // Exactly 30 values, in column order, for the 30 ? of the cdata insert. Customer 5
            // alone gets a different plan text, and odd indices get YES.
            const QVariantList values = {
                QString::fromLatin1(c.id), QString::fromLatin1(c.name), QString::fromLatin1(c.ssa), QString::fromLatin1(c.mobile),
                QString::fromLatin1(c.address), QString::fromLatin1(c.circle), today, QString::fromLatin1(c.ba), QStringLiteral("CBA-%1").arg(vlanIndex),
                QStringLiteral("ims.%1.zaru.example/3101").arg(QString::fromLatin1(c.circle).toLower()),
                QStringLiteral("QVT-ZARU-FTTH-%1/40917253").arg(phone.right(4)),
                QStringLiteral("+91%1/Qz7k#%2").arg(phone, phone.right(4)), QStringLiteral("5001%1").arg(vlanIndex),
                vlanIndex == 5 ? QStringLiteral("Zaru_Susp") : QStringLiteral("BB_50MBPS"), QString::fromLatin1(c.status),
                vlanIndex % 2 ? QStringLiteral("YES") : QStringLiteral("NO"), phone, QStringLiteral("0"),
                QStringLiteral("%1, 10.0.%2.1").arg(mac).arg(vlanIndex), QStringLiteral("customer%1@mail.example").arg(vlanIndex),
                QStringLiteral("0"), QStringLiteral("0"), QStringLiteral(""), QStringLiteral("0"), QString::fromLatin1(c.service),
                QStringLiteral("0"), site, phone, today, QString::fromLatin1(c.cluster)};
            db.exec(QStringLiteral("insert into cdata values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"), values);
            // IN_VLAN is 100 + vlanIndex % 3 + 1, so indices 1 to 6 take 102, 103, 101, 102, 103,
            // 101. On the shared ND-OLT-1 the two customers take 102 and 103, and only rows 101 to
            // 103 of any pool are ever taken.
            db.exec(QStringLiteral("UPDATE OLT SET ID=?, MAC=? WHERE SITE=? AND IN_VLAN=?"),
                    {QString::fromLatin1(c.id), mac, site, QString::number(100 + vlanIndex % 3 + 1)});
        }

        // Complaints: open ones of different ages, and closed ones.
        struct Complaint {
            // An index into customers, 0 to 5.
            int customer;
            const char *type;
            const char *status;
            // Hours before now that the complaint was issued, and for a closed one the hours
            // before now that it was closed.
            int hoursAgo;
            int closedHoursAgo; // -1: open
            const char *cat;
            // Null for an open complaint. Then no "Closed by" entry is added, and the ne column
            // gets the logger instead.
            const char *closedBy;
        };
        const Complaint complaints[] = {
            {0, "SPEED ISSUE", "NEW", 5, -1, "NA", nullptr},
            {2, "NO INTERNET ACCESS", "OPEN", 30, -1, "SITE DOWN", nullptr},
            {3, "SIGNAL WEAK", "OPEN", 72, -1, "OTHER", nullptr},
            {5, "PHONE NOT WORKING", "NEW", 2, -1, "NA", nullptr},
            {1, "BILLING ISSUE", "CLOSED", 120, 100, "BILLING ISSUE", "ASHA VERMA"},
            {4, "DEVICE NOT CONNECTED", "CLOSED", 50, 26, "WIRE DOWN", "RAVI KUMAR"},
            {0, "DDOS", "CLOSED", 300, 280, "OTHER", "ASHA VERMA"},
        };
        // Each complaint copies the name, mobile, address, site and service of the customer it
        // points at.
        for (const Complaint &c : complaints) {
            const Customer &cu = customers[c.customer];
            const QDateTime issued = now.addSecs(-3600LL * c.hoursAgo);
            // An open complaint stores the value of complaintNotClosedDate() rather than NULL as
            // its close date.
            const QDateTime closed = c.closedHoursAgo < 0 ? complaintNotClosedDate() : now.addSecs(-3600LL * c.closedHoursAgo);
            QString description = QString::fromLatin1(c.type);
            const QString logger = QStringLiteral("ASHA VERMA");
            // Entries in the description are joined by @. Every non-NEW complaint gets an update
            // entry one hour after it was issued.
            if (QLatin1String(c.status) != QLatin1String("NEW"))
                description += QStringLiteral("@%1 Update by: %2@Update: engineer informed").arg(formatEventTime(issued.addSecs(3600)), logger);
            if (c.closedBy)
                description += QStringLiteral("@%1 Closed by: %2").arg(formatEventTime(closed), QString::fromLatin1(c.closedBy));
            // Open complaints count their pending hours up to now, and closed ones up to the close
            // time.
            const int pending = pendingHours(issued, c.closedHoursAgo < 0 ? now : closed);
            db.exec(QStringLiteral("insert into complain(name,mobile,[issue date],description,status,[close date],ssa,fe,[fe mob],pending,address,[user id],circle,ap,ne,cat,srv) "
                                   "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                    {QString::fromLatin1(cu.name), QString::fromLatin1(cu.mobile), issued, description, QString::fromLatin1(c.status), closed,
                     QString::fromLatin1(cu.ssa), QStringLiteral("ENGINEER 1"), QStringLiteral("9710000101"),
                     c.closedHoursAgo < 0 ? pendingHours(issued, now) : pending, QString::fromLatin1(cu.address), QString::fromLatin1(cu.id),
                     QString::fromLatin1(cu.circle), QString::fromLatin1(cu.site), c.closedBy ? QString::fromLatin1(c.closedBy) : logger,
                     QString::fromLatin1(c.cat), QString::fromLatin1(cu.service)});
        }

        // The two ids are the AF customers' ids: one with an open record and one with a closed
        // record.
        insertAll(db, QStringLiteral("INSERT INTO offline_user(id,LDR,FS) VALUES(?,?,?)"),
                  {{"amit_af01", "", "OPEN"}, {"simran_af", "WIRE DOWN", "CLOSED"}});

        // Faults on sites and outages of access points.
        const QDateTime faultTime = now.addSecs(-3600 * 6);
        // An open fault on SD-AF-2 issued six hours ago. ID 1022 is that site's outer VLAN, and
        // the close date is the value faultNotClosedDate() gives.
        db.exec(QStringLiteral("INSERT INTO BTS_FAULT(CIRCLE,SSA,[SITE NAME],FAULT,[ISSUE DATE],[CLOSE DATE],[DOWN TIME],STATUS,ID,[USER]) VALUES(?,?,?,?,?,?,?,?,?,?)"),
                {QStringLiteral("DELHI"), QStringLiteral("SOUTH DELHI"), QStringLiteral("SD-AF-2"),
                 QStringLiteral("FAULT OPENED BY RAVI KUMAR ON %1: SITE DOWN").arg(formatFaultHistoryTime(faultTime)), faultTime,
                 faultNotClosedDate(), 0, QStringLiteral("OPEN"), QStringLiteral("1022"), QStringLiteral("26")});
        // An empty QVariant binds as NULL, so this outage has no up time and reads as still open.
        db.exec(QStringLiteral("INSERT INTO olt_status(Status,circle,SSA,equipment,down_time,up_time,rfo,on_the_part_of,IP) VALUES(?,?,?,?,?,?,?,?,?)"),
                {QStringLiteral("OPEN"), QStringLiteral("DELHI"), QStringLiteral("SOUTH DELHI"), QStringLiteral("SD-AF-2"),
                 now.addSecs(-3600 * 6), QVariant(), QStringLiteral(""), QStringLiteral(""), QStringLiteral("10.2.2.1")});
        // A resolved outage of ASR-OLT-1, down 30 hours ago and up 27 hours ago.
        db.exec(QStringLiteral("INSERT INTO olt_status(Status,circle,SSA,equipment,down_time,up_time,rfo,on_the_part_of,IP) VALUES(?,?,?,?,?,?,?,?,?)"),
                {QStringLiteral("RESOLVED"), QStringLiteral("PUNJAB"), QStringLiteral("AMRITSAR"), QStringLiteral("ASR-OLT-1"),
                 now.addSecs(-3600 * 30), now.addSecs(-3600 * 27), QStringLiteral(""), QStringLiteral(""), QStringLiteral("10.3.1.1")});

        // A month of history for the NOC dashboard: outages of every demo site, mostly short,
        // some long, some overlapping; complaints logged every day, most closed within two days.
        QRandomGenerator random(20221213);
        // The reasons given to outages closed in the history, a subset of the AP_RFO rows.
        const QStringList rfos = {QStringLiteral("POWER FAILURE"), QStringLiteral("FIBRE CUT"), QStringLiteral("EQUIPMENT FAULT")};
        // Days count down from 30 to 1, and each day's times fall somewhere within the 24 hours
        // starting that many days before now.
        for (int day = 30; day >= 1; --day) {
            // Zero to three outages per day.
            const int outages = int(random.bounded(4));
            for (int i = 0; i < outages; ++i) {
                // The lower of two draws: the first sites of the list fail more often.
                const int n = int(qMin(random.bounded(10), random.bounded(10)));
                const Ssa &s = kSsas[n / 2];
                const int k = n % 2 + 1;
                const QString site = QStringLiteral("%1-%2-%3").arg(QString::fromLatin1(s.code), k == 1 ? QStringLiteral("OLT") : QStringLiteral("AF")).arg(k);
                // Up to 86399 seconds after the start of the day, so down is always before now.
                const QDateTime down = now.addDays(-day).addSecs(random.bounded(86400));
                // One draw in ten is a long outage of 360 to 719 minutes, and the others last 5 to
                // 184 minutes.
                const qint64 minutes = random.bounded(10) == 0 ? 360 + random.bounded(360) : 5 + random.bounded(180);
                const QDateTime up = down.addSecs(60 * minutes);
                // Since down is at least one day back on day 2 and an outage lasts under 12 hours,
                // only day 1 can give an outage still open at now.
                const bool open = up > now;
                // Outages that ended on days 1 and 2 count as RESOLVED. Only older ones are CLOSED
                // and get a reason and a side.
                const bool closed = !open && day > 2;
                // The open case passes a null QDateTime, which bindable turns into NULL. The null
                // QString of an unclosed outage is stored as empty text.
                db.exec(QStringLiteral("INSERT INTO olt_status(Status,circle,SSA,equipment,down_time,up_time,rfo,on_the_part_of,IP) VALUES(?,?,?,?,?,?,?,?,?)"),
                        {open ? QStringLiteral("OPEN") : closed ? QStringLiteral("CLOSED") : QStringLiteral("RESOLVED"), QString::fromLatin1(s.circle),
                         QString::fromLatin1(s.name), site, down, open ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(up),
                         closed ? rfos.at(int(random.bounded(3))) : QString(), closed ? (random.bounded(2) ? QStringLiteral("ZARU") : QStringLiteral("QVT")) : QString(),
                         QStringLiteral("10.%1.%2.1").arg(n / 2 + 1).arg(k)});
            }
            // One to five complaints per day.
            const int complaintsOfDay = 1 + int(random.bounded(5));
            for (int i = 0; i < complaintsOfDay; ++i) {
                const int n = int(random.bounded(5));
                const Ssa &s = kSsas[n];
                const QDateTime issued = now.addDays(-day).addSecs(random.bounded(86400));
                // The close time is 1 to 60 hours after issue, whether the complaint ends up
                // closed or not.
                const QDateTime closedAt = issued.addSecs(3600LL * (1 + random.bounded(60)));
                // The second draw happens only when closedAt is before now. This short-circuit
                // changes how many draws the rest of the sequence sees.
                const bool closed = closedAt < now && random.bounded(8) != 0;
                const QString type = QStringLiteral("SPEED ISSUE");
                // Name and mobile number come from day * 10 + i, so day 30, i = 2 gives "CUSTOMER
                // 302" and "9820000302".
                db.exec(QStringLiteral("insert into complain(name,mobile,[issue date],description,status,[close date],ssa,fe,[fe mob],pending,address,[user id],circle,ap,ne,cat,srv) "
                                       "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                        {QStringLiteral("CUSTOMER %1").arg(day * 10 + i), QStringLiteral("98%1").arg(20000000 + day * 10 + i),
                         issued, closed ? type + QStringLiteral("@%1 Closed by: RAVI KUMAR").arg(formatEventTime(closedAt)) : type,
                         closed ? QStringLiteral("CLOSED") : QStringLiteral("OPEN"), closed ? closedAt : complaintNotClosedDate(),
                         QString::fromLatin1(s.name), QStringLiteral("ENGINEER %1-%2").arg(QString::fromLatin1(s.code)).arg(1 + i % 2),
                         QStringLiteral("9710000101"), pendingHours(issued, closed ? closedAt : now), QStringLiteral("House %1").arg(day),
                         QStringLiteral("demo%1.%2@ftth").arg(day).arg(i), QString::fromLatin1(s.circle),
                         QStringLiteral("%1-OLT-1").arg(QString::fromLatin1(s.code)), closed ? QStringLiteral("RAVI KUMAR") : QStringLiteral("ASHA VERMA"),
                         closed ? QStringLiteral("OTHER") : QStringLiteral("NA"), QStringLiteral("FTTH")});
            }
        }
    });
}

} // namespace qvt::data
