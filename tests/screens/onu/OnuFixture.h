/*
 * Fills a TestDatabase with the reference rows the ONU screen tests read, together with constants
 * that name the two main customers. The constructor inserts circles, SSAs, NGN settings, OLT
 * sites, the two customers and their inner-VLAN rows. addAccountStates adds customers in many
 * account states, plus tunnel sites, and the counts in its comment include ravi, so they hold only
 * when the constructor's rows are present. makeUnreachable breaks the SQLite file so that tests
 * can check the failure path. Many values are left dirty on purpose, with padding, mixed case and
 * NULLs.
 */
#pragma once

// A small network for the ONU screens: two circles, three SSAs, NGN settings, two OLT sites,
// customers with their inner-VLAN rows, customers of every account state, sites for the
// status grid and a few engineers.

#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QVariant>

namespace qvt::test {

struct OnuFixture {
    // These constants let tests look up, by id, phone and MAC, the same customers that the
    // constructor inserts.
    static inline const QString ravi = QStringLiteral("ravi@ftth");     // FTTH, every pair stored
    static inline const QString raviPhone = QStringLiteral("1127001001");
    static inline const QString raviMac = QStringLiteral("CC:2D:E0:0C:11:5A");
    static inline const QString mtnl = QStringLiteral("mtnl01");        // " MTNL ", pairs NULL or without "/"
    static inline const QString mtnlMac = QStringLiteral("CC:2D:E0:0C:22:5A");

    explicit OnuFixture(TestDatabase &db)
    {
        // The circle row is stored as "DELHI " with a trailing space, while the other tables use
        // "DELHI". Likewise " SOUTH DELHI " is padded.
        db.insertRows(QStringLiteral("circle"), {QStringLiteral("circle")}, {{QStringLiteral("DELHI ")}, {QStringLiteral("PUNJAB")}});
        db.insertRows(QStringLiteral("ssa"), {QStringLiteral("SSA"), QStringLiteral("circle")},
                      {{QStringLiteral("NORTH DELHI"), QStringLiteral("DELHI")},
                       {QStringLiteral(" SOUTH DELHI "), QStringLiteral("DELHI")},
                       {QStringLiteral("AMRITSAR"), QStringLiteral("PUNJAB")}});
        // Each circle has two NGN providers. Ravi's nas_ip, "ims.delhi/3101", pairs the domain and
        // VLAN of the ZTE row for DELHI.
        db.insertRows(QStringLiteral("NGN"), {QStringLiteral("ngn_provider"), QStringLiteral("circle"), QStringLiteral("sip_domain"), QStringLiteral("voip_vlan")},
                      {{QStringLiteral("ZTE"), QStringLiteral("DELHI"), QStringLiteral("ims.delhi"), QStringLiteral("3101")},
                       {QStringLiteral("CDOT"), QStringLiteral("DELHI"), QStringLiteral("cdot.delhi"), QStringLiteral("3103")},
                       {QStringLiteral("ZTE"), QStringLiteral("PUNJAB"), QStringLiteral("ims.punjab"), QStringLiteral("3201")},
                       {QStringLiteral("UTSTER"), QStringLiteral("PUNJAB"), QStringLiteral("sip.punjab"), QStringLiteral("3202")}});
        // One OLT site per circle, one UP and one DOWN.
        db.insertRows(QStringLiteral("af_site"), {QStringLiteral("circle"), QStringLiteral("site"), QStringLiteral("ip"), QStringLiteral("LIVE")},
                      {{QStringLiteral("DELHI"), QStringLiteral("ND-OLT-1"), QStringLiteral("10.1.1.1"), QStringLiteral("UP")},
                       {QStringLiteral("PUNJAB"), QStringLiteral("ASR-OLT-1"), QStringLiteral("10.3.3.1"), QStringLiteral("DOWN")}});

        // The thirteen columns are in the same order as the values in each customer row below.
        const QStringList columns = {QStringLiteral("id"),     QStringLiteral("name"),      QStringLiteral("ssa"),
                                     QStringLiteral("circle"), QStringLiteral("BA"),        QStringLiteral("nas_ip"),
                                     QStringLiteral("cpe type"), QStringLiteral("OTC"),   QStringLiteral("indicator"),
                                     QStringLiteral("SERVICE"), QStringLiteral("AP"),       QStringLiteral("status"),
                                     QStringLiteral("policy")};
        // A default-constructed QVariant is null, which gives the NULL entries in mtnl's row.
        const QVariant null;
        // Ravi has every domain/value pair stored. Mtnl has nas_ip and cpe type NULL, an OTC
        // without "/", and the service " MTNL " with padding.
        db.insertRows(QStringLiteral("cdata"), columns,
                      {{ravi, QStringLiteral("RAVI SHARMA"), QStringLiteral("NORTH DELHI"), QStringLiteral("DELHI"), QStringLiteral("BA1001"),
                        QStringLiteral("ims.delhi/3101"), QStringLiteral("QVT-ZARU-FTTH-1001/40917253"),
                        QStringLiteral("+911127001001/Qz7k#1001"), raviPhone, QStringLiteral("FTTH"), QStringLiteral("ND-OLT-1"),
                        QStringLiteral("active"), QStringLiteral("BB_50MBPS")},
                       {mtnl, QStringLiteral("MOHAN LAL"), QStringLiteral("AMRITSAR"), QStringLiteral("PUNJAB"), QStringLiteral("BA-MTNL-1"),
                        null, null, QStringLiteral("no-slash"), QStringLiteral("1123456789"), QStringLiteral(" MTNL "),
                        QStringLiteral("ASR-OLT-1"), QStringLiteral("active"), QStringLiteral("BB_50MBPS")}});
        // The inner VLANs under outer VLAN 1011 and 1031: one row each for ravi and mtnl, and two
        // rows on ND-OLT-1 (103, 104) whose ID and MAC are "NA", given to no customer.
        db.insertRows(QStringLiteral("OLT"), {QStringLiteral("circle"), QStringLiteral("SITE"), QStringLiteral("OUT_VLAN"), QStringLiteral("IN_VLAN"), QStringLiteral("ID"), QStringLiteral("MAC")},
                      {{QStringLiteral("DELHI"), QStringLiteral("ND-OLT-1"), QStringLiteral("1011"), QStringLiteral("101"), ravi, raviMac},
                       {QStringLiteral("PUNJAB"), QStringLiteral("ASR-OLT-1"), QStringLiteral("1031"), QStringLiteral("102"), mtnl, mtnlMac},
                       {QStringLiteral("DELHI"), QStringLiteral("ND-OLT-1"), QStringLiteral("1011"), QStringLiteral("103"), QStringLiteral("NA"), QStringLiteral("NA")},
                       {QStringLiteral("DELHI"), QStringLiteral("ND-OLT-1"), QStringLiteral("1011"), QStringLiteral("104"), QStringLiteral("NA"), QStringLiteral("NA")}});
    }

    // The SQLite database cannot be opened any more: its file is replaced by a folder.
    static void makeUnreachable(TestDatabase &db)
    {
        // The path is read before anything is closed or removed.
        const QString path = db.factory().config().path;
        // Idle connections are closed first, so that none keeps the file open while it is removed.
        db.factory().closeIdle();
        QFile::remove(path);
        // A folder at the database's path makes any later attempt to open it fail.
        QDir().mkpath(path);
    }

    // Customers of every account state (status, policy), FTTH in NORTH DELHI unless said.
    // In NORTH DELHI FTTH, with ravi: all 11, active 2, inactive 1, suspended 1, MFD 1,
    // deleted 1 (five count only in ALL USER).
    static void addAccountStates(TestDatabase &db)
    {
        const QVariant null;
        // Each entry is a status and a policy; the comments show which count the entry lands in.
        // These ten entries plus ravi make the eleven for ALL USER.
        const QList<QVariantList> states = {
            {QStringLiteral("active"), QStringLiteral(" BB_50MBPS ")},  // active
            {QStringLiteral("Active"), QStringLiteral("BB_50MBPS")},    // only ALL USER
            {QStringLiteral("active "), QStringLiteral("BB_50MBPS")},   // only ALL USER
            {null, QStringLiteral("BB_50MBPS")},                        // only ALL USER
            {QStringLiteral("active"), QStringLiteral(" Zaru_Susp ")},  // suspended
            {QStringLiteral("active"), null},                           // only ALL USER
            {QStringLiteral("inactive"), QStringLiteral("Zaru_Susp")},  // inactive
            {QStringLiteral("MarkedForDeletion"), null},                // MFD
            {QStringLiteral("DELETED"), QStringLiteral("")},            // deleted
            {QStringLiteral("deleted"), QStringLiteral("")},            // only ALL USER
        };
        QList<QVariantList> rows;
        int n = 0;
        // The ids run from state1 to state10, and the values follow the column order given to
        // insertRows below.
        for (const QVariantList &s : states)
            rows << QVariantList{QStringLiteral("state%1").arg(++n), QStringLiteral("DELHI"), QStringLiteral("NORTH DELHI"), QStringLiteral("FTTH"), s.at(0), s.at(1)};
        // Elsewhere: another SSA, another circle, other services.
        rows << QVariantList{QStringLiteral("sd1"), QStringLiteral("DELHI"), QStringLiteral("SOUTH DELHI"), QStringLiteral("FTTH"), QStringLiteral("active"), QStringLiteral("BB")};
        // These rows are outside NORTH DELHI FTTH, so none of them changes the counts above.
        rows << QVariantList{QStringLiteral("wifi1"), QStringLiteral("DELHI"), QStringLiteral("NORTH DELHI"), QStringLiteral("BBOWIFI"), QStringLiteral("active"), QStringLiteral("BB")};
        rows << QVariantList{QStringLiteral("wifi2"), QStringLiteral("PUNJAB"), QStringLiteral("AMRITSAR"), QStringLiteral("BBOWIFI"), QStringLiteral("inactive"), QStringLiteral("BB")};
        rows << QVariantList{QStringLiteral("af1"), QStringLiteral("PUNJAB"), QStringLiteral("AMRITSAR"), QStringLiteral("AF"), QStringLiteral("DELETED"), QStringLiteral("BB")};
        db.insertRows(QStringLiteral("cdata"), {QStringLiteral("id"), QStringLiteral("circle"), QStringLiteral("ssa"), QStringLiteral("SERVICE"), QStringLiteral("status"), QStringLiteral("policy")}, rows);

        // Tunnels: active sites of both circles, a tunnel given to no site, an inactive site.
        const QStringList bts = {QStringLiteral("ID"), QStringLiteral("circle"), QStringLiteral("SSA"), QStringLiteral("SITE_NAME"), QStringLiteral("EQUIPMENT_TYPE"), QStringLiteral("STATUS")};
        // 1022 is a tunnel with the site "NA", given to no site. 1023 is an OLT whose STATUS is
        // INACTIVE. The others are active sites in both circles.
        db.insertRows(QStringLiteral("bts"), bts,
                      {{QStringLiteral("1011"), QStringLiteral("DELHI"), QStringLiteral("NORTH DELHI"), QStringLiteral("ND-OLT-1"), QStringLiteral("OLT"), QStringLiteral("ACTIVE")},
                       {QStringLiteral("1012"), QStringLiteral("DELHI"), QStringLiteral("NORTH DELHI"), QStringLiteral("ND-AP-2"), QStringLiteral("AP SECTOR"), QStringLiteral("ACTIVE")},
                       {QStringLiteral("1021"), QStringLiteral("DELHI"), QStringLiteral("SOUTH DELHI"), QStringLiteral("SD-AP-1"), QStringLiteral("AP OMNI"), QStringLiteral("ACTIVE")},
                       {QStringLiteral("1022"), QStringLiteral("DELHI"), QStringLiteral("SOUTH DELHI"), QStringLiteral("NA"), QStringLiteral("ROUTER"), QStringLiteral("ACTIVE")},
                       {QStringLiteral("1023"), QStringLiteral("DELHI"), QStringLiteral("SOUTH DELHI"), QStringLiteral("SD-OLD"), QStringLiteral("OLT"), QStringLiteral("INACTIVE")},
                       {QStringLiteral("1031"), QStringLiteral("PUNJAB"), QStringLiteral("AMRITSAR"), QStringLiteral("ASR-OLT-1"), QStringLiteral("OLT"), QStringLiteral("ACTIVE")}});
    }
};

} // namespace qvt::test
