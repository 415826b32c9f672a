#pragma once

#include "data/DatabaseConfig.h"
#include "data/Store.h"
#include "screens/common/NetworkDirectory.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace qvt {

// The statements of the NOC dashboard (Form19): availability of every access point from the
// outages of olt_status, ageing of the open complaints against a target, and the day counts
// behind the charts. Every figure is computed by the database; the program only binds the
// period ends and the age thresholds it has worked out from its own clock.
class NocStore : public data::Store {
public:
    using Store::Store;

    // The period the figures cover, [start, end). An end in the future is cut to now before it
    // reaches the store, so an outage still open is counted up to the end or up to now.
    struct Period {
        QDateTime start;
        QDateTime end;
        qint64 seconds() const { return start.secsTo(end); }
    };

    // Circle and SSA filters; empty: every circle, every SSA.
    struct Filter {
        QString circle;
        QString ssa;
    };

    // One access point over the period.
    struct Availability {
        QString circle, ssa, equipment;
        double availability = 100; // percent
        int outages = 0;           // merged outages touching the period
        double downMinutes = 0;
        double mttrMinutes = 0;    // down minutes per outage
    };

    // Open complaints of one SSA or one engineer by age.
    struct Ageing {
        QString key;
        int open = 0, under4h = 0, from4to24h = 0, from1to3days = 0, over3days = 0, pastTarget = 0;
    };

    // The age thresholds: bucket ends at now − 4 h, − 24 h, − 72 h and the target.
    struct AgeLimits {
        QDateTime now;
        int targetHours = 24;
    };

    enum class AgeingBy { Ssa, Engineer };

    struct DayCount {
        QDate day;
        int count = 0;
    };

    // The circles and SSAs of the filters, on this store's connection.
    NetworkDirectory network() const { return NetworkDirectory(m_db); }

    // ---- availability
    // One row per access point known to olt_status (within the filter), worst first: circle,
    // SSA, equipment, availability %, outages, down minutes, MTTR minutes. top > 0 keeps the
    // first rows only.
    data::Statement availability(const Period &period, const Filter &filter, int top = 0) const;
    std::vector<Availability> availabilityRows(const Period &period, const Filter &filter, int top = 0);
    // One row of that statement from its cells' texts (column by position).
    static Availability availabilityFrom(const std::function<QString(int column)> &cell);
    // Outage rows touching the period whose up_time lies before their down_time: left out of
    // every figure and reported to the operator as data errors.
    int outageDataErrors(const Period &period, const Filter &filter);

    // ---- complaint ageing (complaints not closed, any issue date)
    data::Statement ageing(AgeingBy by, const AgeLimits &limits, const Filter &filter) const;
    std::vector<Ageing> ageingRows(AgeingBy by, const AgeLimits &limits, const Filter &filter);
    // Open complaints logged more than the target ago.
    int pastTarget(const AgeLimits &limits, const Filter &filter);

    // ---- per day over the period (days without a row are missing)
    std::vector<DayCount> outagesPerDay(const Period &period, const Filter &filter);
    std::vector<DayCount> complaintsLoggedPerDay(const Period &period, const Filter &filter);
    std::vector<DayCount> complaintsClosedPerDay(const Period &period, const Filter &filter);

private:
    std::vector<DayCount> perDay(const QString &sql, const QVariantList &params);
    // Complaints by the day of a date-time column in the period, with a further condition.
    std::vector<DayCount> complaintsPerDay(const QString &column, const QString &condition, const Period &period, const Filter &filter);
};

} // namespace qvt
