#include "screens/noc/NocStore.h"

#include "data/Db.h"
#include "data/Engine.h"

#include <algorithm>

namespace qvt {

namespace {

// " AND circle=? AND SSA=?" for the filters that are set, with their values.
QString filterSql(const NocStore::Filter &filter, QVariantList &params, const QString &table = {})
{
    QString sql;
    if (!filter.circle.isEmpty()) {
        sql += QStringLiteral(" AND %1circle=?").arg(table);
        params << filter.circle;
    }
    if (!filter.ssa.isEmpty()) {
        sql += QStringLiteral(" AND %1SSA=?").arg(table);
        params << filter.ssa;
    }
    return sql;
}

int number(const data::Row &row, int position) { return row.value(position).toInt(); }

} // namespace

// ------------------------------------------------------------------------------ availability

data::Statement NocStore::availability(const Period &period, const Filter &filter, int top) const
{
    // Outages of one equipment that overlap are merged before they are counted: each outage
    // is clipped to the period (an open one runs to its end) and the rows of an equipment are
    // ordered by start; `reach` is the latest end of the earlier rows. A row that starts after
    // the reach opens a new merged outage and counts whole; a row that starts within it counts
    // only the part beyond it (nothing when it ends within it). Rows whose up_time lies before
    // their down_time are left out (outageDataErrors counts them).
    // The figures are worked out for one access point at a time, from its outages that reach
    // into the period (ended after its start, or still open: two ranges of the access points'
    // index, read apart so that each is a range): a few dozen rows ordered by their times, not
    // every outage of the period ordered by the access points' names.
    // The values in the order of their places: the period's length, the clip ends and the
    // range of the outages (ended ones, then open ones), the filter of the points.
    QVariantList params{period.seconds()};
    params << period.start << period.start << period.end << period.end << period.start << period.end;
    params << period.start << period.start << period.end << period.end;
    const QString pointFilter = filterSql(filter, params, QStringLiteral("p."));

    const data::Engine &engine = m_db.engine();
    const QString ofPoint = QStringLiteral("o.equipment = p.equipment AND o.circle = p.circle AND o.SSA = p.SSA");
    const QString figures =
        QStringLiteral(
            "SELECT SUM(CASE WHEN reach IS NULL OR s > reach THEN 1 ELSE 0 END) AS outages, "
            "SUM(CASE WHEN reach IS NULL OR s >= reach THEN %1 WHEN e > reach THEN %2 ELSE 0 END) AS minutes FROM "
            "(SELECT s, e, MAX(e) OVER (ORDER BY s, e ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING) AS reach FROM "
            "(SELECT CASE WHEN o.down_time < ? THEN ? ELSE o.down_time END AS s, CASE WHEN o.up_time > ? THEN ? ELSE o.up_time END AS e "
            "FROM olt_status o WHERE %3 AND o.up_time > ? AND o.down_time < ? AND o.up_time >= o.down_time "
            "UNION ALL SELECT CASE WHEN o.down_time < ? THEN ? ELSE o.down_time END, ? "
            "FROM olt_status o WHERE %3 AND o.up_time IS NULL AND o.down_time < ?) clipped) ordered")
            .arg(engine.minutesBetween(QStringLiteral("s"), QStringLiteral("e")),
                 engine.minutesBetween(QStringLiteral("reach"), QStringLiteral("e")), ofPoint);
    // Every access point once, from the index that begins with its three names.
    const QString points =
        engine.distinctKeys(QStringLiteral("olt_status"), {QStringLiteral("equipment"), QStringLiteral("circle"), QStringLiteral("SSA")});
    const QString source = engine.withFiguresOfEachRow(points, QStringLiteral("p"),
                                                       {QStringLiteral("circle"), QStringLiteral("SSA"), QStringLiteral("equipment")},
                                                       QStringLiteral("WHERE p.equipment IS NOT NULL") + pointFilter, figures,
                                                       {QStringLiteral("outages"), QStringLiteral("minutes")});
    const QString sql =
        QStringLiteral(
            "SELECT %1d.circle AS CIRCLE, d.SSA AS SSA, d.equipment AS EQUIPMENT, "
            "ROUND(CAST(100.0 - 100.0 * 60 * COALESCE(d.minutes, 0) / ? AS NUMERIC(12,3)), 3) AS [AVAILABILITY %], "
            "COALESCE(d.outages, 0) AS OUTAGES, "
            "ROUND(CAST(COALESCE(d.minutes, 0) AS NUMERIC(14,1)), 1) AS [DOWN MINUTES], "
            "ROUND(CAST(COALESCE(d.minutes / d.outages, 0) AS NUMERIC(14,1)), 1) AS [MTTR MINUTES] "
            "FROM (%2) d "
            "ORDER BY 4, 5 DESC, d.circle, d.SSA, d.equipment")
            .arg(top > 0 ? QStringLiteral("TOP %1 ").arg(top) : QString(), source);
    return {sql, params};
}

std::vector<NocStore::Availability> NocStore::availabilityRows(const Period &period, const Filter &filter, int top)
{
    const data::Statement st = availability(period, filter, top);
    std::vector<Availability> out;
    m_db.each(st.sql, st.params, [&](const data::Row &r) { out.push_back(availabilityFrom([&](int c) { return r.text(c); })); });
    return out;
}

NocStore::Availability NocStore::availabilityFrom(const std::function<QString(int column)> &cell)
{
    return {cell(0), cell(1), cell(2), cell(3).toDouble(), cell(4).toInt(), cell(5).toDouble(), cell(6).toDouble()};
}

int NocStore::outageDataErrors(const Period &period, const Filter &filter)
{
    QVariantList params{period.start, period.end, period.start, period.end};
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM olt_status WHERE up_time < down_time "
                                       "AND ((down_time >= ? AND down_time < ?) OR (up_time > ? AND up_time < ?))")
                        + filterSql(filter, params);
    return m_db.requireFirstRow(sql, params).value(0).toInt();
}

// --------------------------------------------------------------------------- complaint ageing

data::Statement NocStore::ageing(AgeingBy by, const AgeLimits &limits, const Filter &filter) const
{
    // Ages are compared as issue times against thresholds worked out here: a complaint aged
    // exactly 4 hours is in "4-24 H", exactly 24 hours in "1-3 DAYS", exactly 72 hours in
    // "OVER 3 DAYS"; it is past the target once its age exceeds the target.
    const QDateTime h4 = limits.now.addSecs(-4 * 3600);
    const QDateTime h24 = limits.now.addSecs(-24 * 3600);
    const QDateTime h72 = limits.now.addSecs(-72 * 3600);
    const QDateTime target = limits.now.addSecs(-3600LL * limits.targetHours);
    QVariantList params{h4, h4, h24, h24, h72, h72, target};
    const QString key = by == AgeingBy::Ssa ? QStringLiteral("ssa") : QStringLiteral("fe");
    const QString name = by == AgeingBy::Ssa ? QStringLiteral("SSA") : QStringLiteral("ENGINEER");
    const QString sql =
        QStringLiteral("SELECT %1 AS %2, COUNT(*) AS [OPEN], "
                       "SUM(CASE WHEN [issue date] > ? THEN 1 ELSE 0 END) AS [UNDER 4 H], "
                       "SUM(CASE WHEN [issue date] <= ? AND [issue date] > ? THEN 1 ELSE 0 END) AS [4-24 H], "
                       "SUM(CASE WHEN [issue date] <= ? AND [issue date] > ? THEN 1 ELSE 0 END) AS [1-3 DAYS], "
                       "SUM(CASE WHEN [issue date] <= ? THEN 1 ELSE 0 END) AS [OVER 3 DAYS], "
                       "SUM(CASE WHEN [issue date] < ? THEN 1 ELSE 0 END) AS [PAST TARGET] "
                       "FROM complain WHERE status <> 'CLOSED'%3 GROUP BY %1 ORDER BY 7 DESC, 2 DESC, 1")
            .arg(key, name, filterSql(filter, params));
    return {sql, params};
}

std::vector<NocStore::Ageing> NocStore::ageingRows(AgeingBy by, const AgeLimits &limits, const Filter &filter)
{
    const data::Statement st = ageing(by, limits, filter);
    std::vector<Ageing> out;
    m_db.each(st.sql, st.params, [&](const data::Row &r) {
        out.push_back({r.text(0), number(r, 1), number(r, 2), number(r, 3), number(r, 4), number(r, 5), number(r, 6)});
    });
    return out;
}

int NocStore::pastTarget(const AgeLimits &limits, const Filter &filter)
{
    QVariantList params{limits.now.addSecs(-3600LL * limits.targetHours)};
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM complain WHERE status <> 'CLOSED' AND [issue date] < ?") + filterSql(filter, params);
    return m_db.requireFirstRow(sql, params).value(0).toInt();
}

// ------------------------------------------------------------------------------------ per day

std::vector<NocStore::DayCount> NocStore::perDay(const QString &sql, const QVariantList &params)
{
    std::vector<DayCount> out;
    m_db.each(sql, params, [&](const data::Row &r) {
        const QVariant v = r.value(0);
        const QDate day = v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
                              ? v.toDate()
                              : QDate::fromString(v.toString().left(10), Qt::ISODate);
        out.push_back({day, number(r, 1)});
    });
    std::sort(out.begin(), out.end(), [](const DayCount &a, const DayCount &b) { return a.day < b.day; });
    return out;
}

std::vector<NocStore::DayCount> NocStore::outagesPerDay(const Period &period, const Filter &filter)
{
    QVariantList params{period.start, period.end};
    const QString day = m_db.engine().dayOf(QStringLiteral("down_time"));
    const QString sql = QStringLiteral("SELECT %1, COUNT(*) FROM olt_status WHERE down_time >= ? AND down_time < ? "
                                       "AND (up_time IS NULL OR up_time >= down_time)%2 GROUP BY %1")
                            .arg(day, filterSql(filter, params));
    return perDay(sql, params);
}

std::vector<NocStore::DayCount> NocStore::complaintsPerDay(const QString &column, const QString &condition, const Period &period,
                                                           const Filter &filter)
{
    QVariantList params{period.start, period.end};
    const QString sql = QStringLiteral("SELECT %1, COUNT(*) FROM complain WHERE %2 >= ? AND %2 < ?%3%4 GROUP BY %1")
                            .arg(m_db.engine().dayOf(column), column, condition, filterSql(filter, params));
    return perDay(sql, params);
}

std::vector<NocStore::DayCount> NocStore::complaintsLoggedPerDay(const Period &period, const Filter &filter)
{
    return complaintsPerDay(QStringLiteral("[issue date]"), {}, period, filter);
}

std::vector<NocStore::DayCount> NocStore::complaintsClosedPerDay(const Period &period, const Filter &filter)
{
    // By the close date alone, as the NOC performance figures count closed complaints: one
    // reopened since was still closed that day.
    return complaintsPerDay(QStringLiteral("[close date]"), {}, period, filter);
}

} // namespace qvt
