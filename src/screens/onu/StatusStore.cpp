#include "screens/onu/StatusStore.h"

#include "data/Db.h"

namespace qvt::onu {

namespace {

// The columns the customers of a scope are grouped by before their account states: those of
// the index that serves the scope.
const QString kServiceGroups = QStringLiteral("service");
const QString kAreaGroups = QStringLiteral("service, circle, ssa");

const QString kActiveSites = QStringLiteral("select * from BTS where STATUS='ACTIVE' AND SITE_NAME<>'NA'");

// The collation that compares texts byte for byte, with case and trailing blanks, whatever
// the column's own collation.
QString binary(data::Backend backend, const QString &expression)
{
    switch (backend) {
    case data::Backend::Sqlite: return expression + QStringLiteral(" COLLATE BINARY");
    case data::Backend::PostgreSql: return expression + QStringLiteral(" COLLATE \"C\"");
    case data::Backend::SqlServer: return expression + QStringLiteral(" COLLATE Latin1_General_BIN2");
    }
    return expression;
}

// "expression = 'word'" byte for byte. The words are fixed pieces of the program. SQL Server
// pads the shorter text with blanks before comparing, whatever the collation, so there the
// lengths are compared too.
QString exactlyEquals(data::Backend backend, const QString &expression, const QString &word)
{
    if (backend != data::Backend::SqlServer)
        return binary(backend, expression) + QStringLiteral(" = '") + word + u'\'';
    return u'(' + binary(backend, expression) + QStringLiteral(" = N'") + word + QStringLiteral("' AND DATALENGTH(") + expression
        + QStringLiteral(") = DATALENGTH(N'") + word + QStringLiteral("'))");
}

QString countWhen(const QString &condition)
{
    return QStringLiteral("SUM(CASE WHEN ") + condition + QStringLiteral(" THEN n ELSE 0 END)");
}

} // namespace

QString StatusStore::countStatement(data::Backend backend, const QString &condition, const QString &groupColumns)
{
    // The customers are first counted per byte-exact status and policy; the few groups are then
    // classified. SQLite groups in the order of the index that serves the condition (one pass,
    // no sorting); the server engines hash on the byte-exact values alone (grouping by a
    // case-insensitive column too would make PostgreSQL hash every row through its collation).
    const QString status = binary(backend, QStringLiteral("status"));
    const QString policy = binary(backend, QStringLiteral("policy"));
    const QString groupPrefix = backend == data::Backend::Sqlite ? groupColumns + QStringLiteral(", ") : QString();
    const QString groups = QStringLiteral("select ") + status + QStringLiteral(" AS status, ") + policy
        + QStringLiteral(" AS policy, COUNT(*) AS n from cdata where ") + condition + QStringLiteral(" group by ") + groupPrefix
        + status + QStringLiteral(", ") + policy;
    const QString active = exactlyEquals(backend, QStringLiteral("status"), QStringLiteral("active"));
    const QString suspended = exactlyEquals(backend, QStringLiteral("LTRIM(RTRIM(policy))"), QStringLiteral("Zaru_Susp"));
    return QStringLiteral("select SUM(n), ")
        + countWhen(active + QStringLiteral(" AND NOT ") + suspended) + QStringLiteral(", ")
        + countWhen(exactlyEquals(backend, QStringLiteral("status"), QStringLiteral("inactive"))) + QStringLiteral(", ")
        + countWhen(active + QStringLiteral(" AND ") + suspended) + QStringLiteral(", ")
        + countWhen(exactlyEquals(backend, QStringLiteral("status"), QStringLiteral("MarkedForDeletion"))) + QStringLiteral(", ")
        + countWhen(exactlyEquals(backend, QStringLiteral("status"), QStringLiteral("DELETED")))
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
    const data::Row row = m_db.requireFirstRow(countStatement(m_db.dialect().backend(), condition, groupColumns), params);
    // SUM over no rows is NULL: no customer, nothing counted.
    const auto n = [&](int i) { return row.text(i).toLongLong(); };
    return {n(0), n(1), n(2), n(3), n(4), n(5)};
}

} // namespace qvt::onu
