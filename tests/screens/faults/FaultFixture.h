/*
 * Seeds the database for the fault-window tests: the constructor fills the circle, ssa, af_site
 * and bts tables and one user in a single pass, and the static addFault adds fault rows given just
 * the database. Many values carry stray blanks, odd case or placeholders on purpose, so the
 * windows' trimming and matching are tested against stored data as it really looks. The mac and
 * desk constants tie the desk user to the machine address the tests run with.
 */
#pragma once

// A small network for the fault windows: two circles with their heads' contacts, three SSAs
// (one with a mobile written with a blank, one with no usable numbers), the sites of one SSA
// with their equipment rows (up, down, "up" in lower case, inactive), the tunnels of two BNGs
// (some free) and a desk user bound to the test machine's MAC.

#include "TestDatabase.h"

#include "data/DateTexts.h"

#include <QDateTime>

namespace qvt::test {

struct FaultFixture {
    // Stored as the desk user's MAC, so a lookup by the machine's MAC finds the desk user.
    static inline const QString mac = QStringLiteral("CC:2D:E0:0C:8A:5A"); // FakeMachine's MachineMAC
    // Name of the single user inserted by the constructor.
    static inline const QString desk = QStringLiteral("ASHA NOC");

    explicit FaultFixture(TestDatabase &db)
    {
        // RAJASTHAN's head name and email carry blanks, while GUJARAT has an empty head mobile and
        // email, so both trimming and empty contacts are covered.
        db.insertRows(QStringLiteral("circle"),
                      {QStringLiteral("circle"), QStringLiteral("CBH"), QStringLiteral("CBHM"), QStringLiteral("EMAIL"), QStringLiteral("CGM"),
                       QStringLiteral("CGM_MOBILE"), QStringLiteral("CGM_EMAIL")},
                      {{QStringLiteral("RAJASTHAN"), QStringLiteral("R HEAD "), QStringLiteral("9000000009"), QStringLiteral(" head.raj@qvt.example "),
                        QStringLiteral("Z CGM"), QStringLiteral("9100000001"), QStringLiteral("cgm.raj@zaru.example")},
                       {QStringLiteral("GUJARAT"), QStringLiteral("G HEAD"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("Z CGM G"),
                        QStringLiteral("9100000002"), QStringLiteral("cgm.guj@zaru.example")}});
        // KOTA's FE mobile has an inner blank and its SDE BB email a trailing one; AJMER holds
        // only "n/a" and empties besides its FE mobile; SURAT has no numbers at all.
        db.insertRows(QStringLiteral("ssa"),
                      {QStringLiteral("SSA"), QStringLiteral("circle"), QStringLiteral("FE"), QStringLiteral("FE_MOBILE"),
                       QStringLiteral("SDE_BB_MOBILE"), QStringLiteral("SDE_BB_EMAIL"), QStringLiteral("SDE_TX_MOBILE"),
                       QStringLiteral("SDE_TX_EMAIL"), QStringLiteral("GM_MOBILE"), QStringLiteral("GM_EMAIL")},
                      {{QStringLiteral("KOTA"), QStringLiteral("RAJASTHAN"), QStringLiteral("FE KOTA"), QStringLiteral("98290 11111"),
                        QStringLiteral("9414000001"), QStringLiteral("sde.bb.kota@zaru.example "), QStringLiteral("9414000002"),
                        QStringLiteral("sde.tx.kota@zaru.example"), QStringLiteral("9414000003"), QStringLiteral("gm.kota@zaru.example")},
                       {QStringLiteral("AJMER"), QStringLiteral("RAJASTHAN"), QStringLiteral("FE AJMER"), QStringLiteral("9829022222"),
                        QStringLiteral(""), QStringLiteral(""), QStringLiteral("n/a"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("")},
                       {QStringLiteral("SURAT"), QStringLiteral("GUJARAT"), QStringLiteral("FE SURAT"), QStringLiteral(""),
                        QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("")}});
        // Column names shared by every af_site row below.
        const QStringList site = {QStringLiteral("circle"), QStringLiteral("ssa"), QStringLiteral("site"), QStringLiteral("status"),
                                  QStringLiteral("service"), QStringLiteral("ip"), QStringLiteral("VLAN"), QStringLiteral("user"),
                                  QStringLiteral("LIVE")};
        // KOTA-OLT's LIVE is lower-case "up", KOTA-OLD is inactive, KOTA-NOVLAN has an empty VLAN,
        // and AJMER-1 is the only site under another SSA.
        db.insertRows(QStringLiteral("af_site"), site,
                      {// KOTA-17: two active rows and one inactive, which comes last and gives the details
                       {"RAJASTHAN", "KOTA", "KOTA-17", "ACTIVE", "AF", "10.17.0.1", "301", "40", "DOWN"},
                       {"RAJASTHAN", "KOTA", "KOTA-17", "ACTIVE", "AF", "10.17.0.2", "301", "41", "DOWN"},
                       {"RAJASTHAN", "KOTA", "KOTA-17", "INACTIVE", "FTTH ", " 10.17.0.3 ", " 302 ", "42", "UP "},
                       {"RAJASTHAN", "KOTA", "KOTA-OLT", "ACTIVE", "FTTH", "10.18.0.1", "401", "7", "up"},
                       {"RAJASTHAN", "KOTA", "KOTA-OLD", "INACTIVE", "AF", "10.19.0.1", "501", "0", "UP"},
                       {"RAJASTHAN", "KOTA", "KOTA-NOVLAN", "ACTIVE", "AF", "10.20.0.1", "", "3", "UP"},
                       {"RAJASTHAN", "AJMER", "AJMER-1", "ACTIVE", "AF", "10.30.0.1", "601", "12", "UP"}});
        // Column names of the bts rows; ID holds the tunnel id, so 302 matches KOTA-17's inactive
        // row once its " 302 " is trimmed, and 401 matches KOTA-OLT.
        const QStringList bts = {QStringLiteral("ID"), QStringLiteral("circle"), QStringLiteral("SSA"), QStringLiteral("SSID"),
                                 QStringLiteral("BNG"), QStringLiteral("IP"), QStringLiteral("SITE_NAME"), QStringLiteral("EQUIPMENT_TYPE"),
                                 QStringLiteral("STATUS"), QStringLiteral("ZARU_EQ"), QStringLiteral("ZARU_IP"), QStringLiteral("ZARU_PORT"),
                                 QStringLiteral("ZARU_PORT_TYPE"), QStringLiteral("LMMP"), QStringLiteral("user"), QStringLiteral("LIVE")};
        // Rows 310 to 312 are inactive with NA for SSA, SSID and site: the free tunnels, two on
        // BNG-JPR-1 and one on BNG-JPR-2.
        db.insertRows(QStringLiteral("bts"), bts,
                      {{"302", "RAJASTHAN", "KOTA", " QVT-KOTA17 ", "BNG-JPR-1", "100.70.0.2", "KOTA-17", "AP SECTOR", "ACTIVE", "DSLAM",
                        "10.90.0.1", "7", "GE OPTICAL", "VIA ZARU TX MEDIA", "42", "UP"},
                       {"401", "RAJASTHAN", "KOTA", "QVT-KOTAOLT", "BNG-JPR-1", "100.70.0.3", "KOTA-OLT", "OLT", "ACTIVE", "SWITCH-X",
                        "10.90.0.2", "8", "GE OPTICAL", "ZARU FTTH", "7", "DOWN"},
                       {"310", "RAJASTHAN", "NA", "NA", "BNG-JPR-1", "100.70.0.10", "NA", "AP SECTOR", "INACTIVE", "", "", "", "", "", "0", ""},
                       {"311", "RAJASTHAN", "NA", "NA", "BNG-JPR-1", "100.70.0.11", "NA", "AP SECTOR", "INACTIVE", "", "", "", "", "", "0", ""},
                       {"312", "RAJASTHAN", "NA", "NA", "BNG-JPR-2", "100.71.0.12", "NA", "AP OMNI", "INACTIVE", "", "", "", "", "", "0", ""},
                       {"900", "GUJARAT", "SURAT", "QVT-SURAT", "BNG-AMD-1", "100.80.0.1", "SURAT-1", "ROUTER", "ACTIVE", "OCLAN",
                        "10.91.0.1", "1", "FE ELECTRICAL", "DIRECT FROM ZARU PORT", "5", "UP"}});
        db.insertUsers({{desk, QStringLiteral("9876500001"), QStringLiteral("desk@123"), mac}});
    }

    // Inserts a fault and returns its number.
    static qint64 addFault(TestDatabase &db, const QString &circle, const QString &ssa, const QString &site, const QString &history,
                           const QDateTime &issued, const QString &status = QStringLiteral("OPEN"),
                           const QString &tunnelId = QStringLiteral("302"))
    {
        // Only CLOSED gets a close date, the issue time plus 3600 s (issued 10:00 gives 11:00);
        // any other status gets data::faultNotClosedDate(). DOWN TIME is always 0 and USER always
        // 42.
        db.insertRows(QStringLiteral("BTS_FAULT"),
                      {QStringLiteral("CIRCLE"), QStringLiteral("SSA"), QStringLiteral("SITE NAME"), QStringLiteral("FAULT"),
                       QStringLiteral("ISSUE DATE"), QStringLiteral("CLOSE DATE"), QStringLiteral("DOWN TIME"), QStringLiteral("STATUS"),
                       QStringLiteral("ID"), QStringLiteral("USER")},
                      {{circle, ssa, site, history, issued, status == QLatin1String("CLOSED") ? issued.addSecs(3600) : data::faultNotClosedDate(),
                        0, status, tunnelId, QStringLiteral("42")}});
        // The new number is read back as the highest FAULT ID, so it holds only while the database
        // numbers faults upward and nothing else inserts in between.
        return db.scalar(QStringLiteral("select max([FAULT ID]) from BTS_FAULT")).toLongLong();
    }
};

} // namespace qvt::test
