#pragma once

// Outages and open complaints for the NOC dashboard: a day-long period, access points in two
// circles, and helpers that place rows by minutes from the period's start.

#include "TestDatabase.h"

#include "screens/noc/NocStore.h"

#include <QDateTime>
#include <QVariant>

namespace qvt::test {

struct NocFixture {
    // The period [1-Mar-22 00:00, 2-Mar-22 00:00): 1440 minutes.
    static inline const QDateTime start = QDateTime(QDate(2022, 3, 1), QTime(0, 0));
    static inline const QDateTime end = QDateTime(QDate(2022, 3, 2), QTime(0, 0));
    static NocStore::Period period() { return {start, end}; }

    // A minute offset from the period's start.
    static QDateTime at(int minutes) { return start.addSecs(60LL * minutes); }

    // An outage from down to up (a null up: still open).
    static void addOutage(TestDatabase &db, const QString &equipment, const QDateTime &down, const QDateTime &up,
                          const QString &circle = QStringLiteral("DELHI"), const QString &ssa = QStringLiteral("NORTH DELHI"))
    {
        db.insert(QStringLiteral("olt_status"), {{QStringLiteral("Status"), up.isValid() ? QStringLiteral("RESOLVED") : QStringLiteral("OPEN")},
                                                 {QStringLiteral("circle"), circle},
                                                 {QStringLiteral("SSA"), ssa},
                                                 {QStringLiteral("equipment"), equipment},
                                                 {QStringLiteral("down_time"), down},
                                                 {QStringLiteral("up_time"), up.isValid() ? QVariant(up) : QVariant(QMetaType::fromType<QDateTime>())},
                                                 {QStringLiteral("IP"), QStringLiteral("10.0.0.1")}});
    }

    static void addComplaint(TestDatabase &db, const QDateTime &issued, const QString &status, const QDateTime &closed,
                             const QString &ssa = QStringLiteral("NORTH DELHI"), const QString &fe = QStringLiteral("ENG A"),
                             const QString &circle = QStringLiteral("DELHI"))
    {
        db.insert(QStringLiteral("complain"), {{QStringLiteral("name"), QStringLiteral("O'NEIL")},
                                               {QStringLiteral("issue date"), issued},
                                               {QStringLiteral("status"), status},
                                               {QStringLiteral("close date"), closed},
                                               {QStringLiteral("ssa"), ssa},
                                               {QStringLiteral("fe"), fe},
                                               {QStringLiteral("pending"), 0},
                                               {QStringLiteral("circle"), circle}});
    }
};

} // namespace qvt::test
