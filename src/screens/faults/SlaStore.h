#pragma once

#include "data/Store.h"
#include "screens/common/NetworkDirectory.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace qvt {

// The statements of the SLA board (Form5): the outages of olt_status, their closing with a
// reason and a responsible party, and the equipment that went down repeatedly.
class SlaStore : public data::Store {
public:
    using Store::Store;

    // What the outage-number box shows of an outage, as stored.
    struct Outage {
        QString rfo, party, ip;
    };


    // The circles and SSAs, on this store's connection.
    NetworkDirectory network() const { return NetworkDirectory(m_db); }
    // Every reason for outage, as stored.
    QStringList reasons();
    // The database server's current time, on this desk's wall clock.
    QDateTime serverNow();

    std::optional<Outage> outage(qint64 number);
    // Sets the reason and party and CLOSED; the rows changed.
    int close(qint64 number, const QString &rfo, const QString &party);

    // The grid's lists, newest outage first: every outage not closed; those of a status, of a
    // status and circle, of a status, circle and SSA.
    static data::Statement notClosed();
    static data::Statement withStatus(const QString &status);
    static data::Statement withStatusInCircle(const QString &status, const QString &circle);
    static data::Statement withStatusInSsa(const QString &status, const QString &circle, const QString &ssa);
    // The outages that began or ended on the day before `today`, and those still open that
    // began before it.
    static data::Statement dayBefore(const QDate &today);
    // Circle, SSA, equipment and count of every equipment down more than once in [start, end].
    static data::Statement repeatedDown(const QDateTime &start, const QDateTime &end);
};

} // namespace qvt
