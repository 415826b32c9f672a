#include "screens/onu/StatusStore.h"

#include "data/Db.h"

namespace qvt::onu {

namespace {

// The columns the customers of a scope are grouped by before their account states: those of
// the index that serves the scope.
const QString kServiceGroups = QStringLiteral("service");
const QString kAreaGroups = QStringLiteral("service, circle, ssa");

const QString kActiveSites = QStringLiteral("select * from BTS where STATUS='ACTIVE' AND SITE_NAME<>'NA'");

// The expression compared byte for byte, with case and trailing blanks, whatever the column's
// own collation (written as on SQL Server; each engine names its own binary collation).
QString binary(const QString &expression) { return expression + QStringLiteral(" COLLATE Latin1_General_BIN2"); }

QString countWhen(const QString &condition)
{
    return QStringLiteral("SUM(CASE WHEN ") + condition + QStringLiteral(" THEN n ELSE 0 END)");
}

} // namespace

QString StatusStore::countStatement(const data::Engine &engine, const QString &condition, const QString &groupColumns)
{
    // The customers are first counted per byte-exact status and policy; the few groups are then
    // classified. SQLite groups in the order of the index that serves the condition (one pass,
    // no sorting); the server engines hash on the byte-exact values alone (grouping by a
    // case-insensitive column too would make PostgreSQL hash every row through its collation).
    const QString status = binary(QStringLiteral("status"));
    const QString policy = binary(QStringLiteral("policy"));
    const QString groupPrefix = engine.groupsInIndexOrder() ? groupColumns + QStringLiteral(", ") : QString();
    const QString groups = QStringLiteral("select ") + status + QStringLiteral(" AS status, ") + policy
        + QStringLiteral(" AS policy, COUNT(*) AS n from cdata where ") + condition + QStringLiteral(" group by ") + groupPrefix
        + status + QStringLiteral(", ") + policy;
    const QString active = engine.equalsExactly(QStringLiteral("status"), QStringLiteral("active"));
    const QString suspended = engine.equalsExactly(QStringLiteral("LTRIM(RTRIM(policy))"), QStringLiteral("Zaru_Susp"));
    return QStringLiteral("select SUM(n), ")
        + countWhen(active + QStringLiteral(" AND NOT ") + suspended) + QStringLiteral(", ")
        + countWhen(engine.equalsExactly(QStringLiteral("status"), QStringLiteral("inactive"))) + QStringLiteral(", ")
        + countWhen(active + QStringLiteral(" AND ") + suspended) + QStringLiteral(", ")
        + countWhen(engine.equalsExactly(QStringLiteral("status"), QStringLiteral("MarkedForDeletion"))) + QStringLiteral(", ")
        + countWhen(engine.equalsExactly(QStringLiteral("status"), QStringLiteral("DELETED")))
        + QStringLiteral(" from (") + groups + QStringLiteral(") accounts");
}

data::Statement StatusStore::activeSitesOfCircle(const QString &circle)
{
    return {kActiveSites + QStringLiteral(" and circle=? order by SITE_NAME asc"), {circle}};
}

data::Statement StatusStore::activeSitesOfSsa(const QString &circle, const QString &ssa)
{
    return {kActiveSites + QStringLiteral(" and circle=? AND SSA=? order by SITE_NAME asc"), {circle, ssa}};
}

data::Statement StatusStore::activeOltSites() { return {kActiveSites + QStringLiteral(" AND EQUIPMENT_TYPE='OLT'"), {}}; }

data::Statement StatusStore::activeSites() { return {kActiveSites, {}}; }

StatusCounts StatusStore::countCircle(const QString &circle, const QString &service)
{
    return count(QStringLiteral("circle=? AND SERVICE=?"), {circle, service}, kAreaGroups);
}

StatusCounts StatusStore::countSsa(const QString &circle, const QString &ssa, const QString &service)
{
    return count(QStringLiteral("circle=? AND SSA=? AND SERVICE=?"), {circle, ssa, service}, kAreaGroups);
}

StatusCounts StatusStore::countFtth(Ftth which)
{
    return count(which == Ftth::Only ? QStringLiteral("service='FTTH'") : QStringLiteral("service<>'FTTH'"), {}, kServiceGroups);
}

StatusCounts StatusStore::count(const QString &condition, const QVariantList &params, const QString &groupColumns)
{
    const data::Row row = m_db.requireFirstRow(countStatement(m_db.engine(), condition, groupColumns), params);
    // SUM over no rows is NULL: no customer, nothing counted.
    const auto n = [&](int i) { return row.text(i).toLongLong(); };
    return {n(0), n(1), n(2), n(3), n(4), n(5)};
}

} // namespace qvt::onu
