#pragma once

// A small network for the customer screens' tests: two circles, the BHOPAL SSA (stored with
// blanks around its name), one engineer, the OLT site BPL-OLT-1 with four free inner VLANs on
// outer VLAN 301 and one bound to taken@ftth, the site's management address, one NGN row and a
// VoIP pool.

#include "TestDatabase.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QWidget>

namespace qvt::test {

inline void addOltRow(TestDatabase &db, const QString &site, const QString &outerVlan, const QString &innerVlan,
                      const QString &id = QStringLiteral("NA"), const QString &mac = QStringLiteral("NA"),
                      const QString &ssa = QStringLiteral("BHOPAL"))
{
    db.insertRows(QStringLiteral("OLT"), {"circle", "SSA", "SERVICE", "SN", "SITE", "OUT_VLAN", "IN_VLAN", "ID", "MAC"},
                  {{"MP", ssa, "FTTH", QStringLiteral("SN-") + innerVlan, site, outerVlan, innerVlan, id, mac}});
}

// Runs one statement on the test database; returns the rows it changed.
inline int execute(TestDatabase &db, const QString &sql, const QVariantList &params = {})
{
    data::Db d = db.open();
    return d.exec(sql, params);
}

inline void seedNetwork(TestDatabase &db)
{
    db.insertRows(QStringLiteral("circle"), {"circle"}, {{"MP"}, {"DELHI"}});
    db.insertRows(QStringLiteral("ssa"), {"SSA", "circle"}, {{" BHOPAL ", "MP"}, {"INDORE", "MP"}, {"NORTH DELHI ", "DELHI"}});
    db.insertRows(QStringLiteral("FE"), {"circle", "ssa", "CLUSTER", "name", "mobile"},
                  {{"MP", "BHOPAL", "BPL-1", "RAJ KUMAR", "9826012345"}});
    for (const char *in : {"101", "102", "103", "104"})
        addOltRow(db, QStringLiteral("BPL-OLT-1"), QStringLiteral("301"), QString::fromLatin1(in));
    addOltRow(db, QStringLiteral("BPL-OLT-1"), QStringLiteral("301"), QStringLiteral("105"), QStringLiteral("taken@ftth"),
              QStringLiteral("AA:BB:CC:DD:EE:01"));
    addOltRow(db, QStringLiteral("IND-OLT-1"), QStringLiteral("311"), QStringLiteral("101"), QStringLiteral("NA"),
              QStringLiteral("NA"), QStringLiteral("INDORE"));
    db.insertRows(QStringLiteral("af_site"), {"circle", "ssa", "site", "status", "service", "ip"},
                  {{"MP", "BHOPAL", "BPL-OLT-1", "ACTIVE", "FTTH", "10.20.30.40"}});
    db.insertRows(QStringLiteral("NGN"), {"ngn_provider", "circle", "sip_domain", "voip_vlan"},
                  {{"ZTE", "MP", "ims.mp.zaru", "3101"}});
    db.insertRows(QStringLiteral("VOIP"), {"CIRCLE", "SERVICE", "BNG", "IP", "ID"},
                  {{"MP", "FTTH", " BNG-BPL-1 ", "10.50.0.1", "NA"},
                   {"MP", "FTTH", " BNG-BPL-1 ", "10.50.0.2 ", "NA"},
                   {"MP", "FTTH", " BNG-BPL-1 ", "10.50.0.3", "07550000001"},
                   {"MP", "BBOWIFI", "BNG-BPL-2", "10.60.0.1", "NA"}});
}

} // namespace qvt::test
