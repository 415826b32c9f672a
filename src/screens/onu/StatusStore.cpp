#include "screens/onu/StatusStore.h"

#include "data/Db.h"

namespace qvt::onu {

namespace {

const QString kActiveSites = QStringLiteral("select * from BTS where STATUS='ACTIVE' AND SITE_NAME<>'NA'");

// "column = 'word'" compared byte for byte: with case and with trailing blanks counting,
// although the schema compares texts without regard to case. The words are fixed pieces of
// the program. SQL Server pads the shorter text with blanks before comparing, whatever the
// collation, so there the lengths are compared too.
QString exactlyEquals(data::Backend backend, const QString &column, const QString &word)
{
    switch (backend) {
    case data::Backend::Sqlite:
        return column + QStringLiteral(" COLLATE BINARY = '") + word + u'\'';
    case data::Backend::PostgreSql:
        return column + QStringLiteral(" COLLATE \"C\" = '") + word + u'\'';
    case data::Backend::SqlServer:
        return u'(' + column + QStringLiteral(" COLLATE Latin1_General_BIN2 = N'") + word + QStringLiteral("' AND DATALENGTH(")
            + column + QStringLiteral(") = DATALENGTH(N'") + word + QStringLiteral("'))");
    }
    return {};
}

// The policy, its blanks trimmed, is exactly "Zaru_Susp". Trimming costs more than the rest of
// a row's counting, so SQLite first looks whether the word is there at all (INSTR compares
// case-sensitively).
QString suspendedPolicy(data::Backend backend)
{
    const QString trimmed = exactlyEquals(backend, QStringLiteral("LTRIM(RTRIM(policy))"), QStringLiteral("Zaru_Susp"));
    if (backend == data::Backend::Sqlite)
        return QStringLiteral("INSTR(policy, 'Zaru_Susp') > 0 AND ") + trimmed;
    return trimmed;
}

QString countWhen(const QString &condition) { return QStringLiteral("SUM(CASE WHEN ") + condition + QStringLiteral(" THEN 1 ELSE 0 END)"); }

} // namespace

// All, active with a policy, inactive, suspended, marked for deletion, deleted: the active
// customers are those active with a policy that is not the suspension (count() subtracts), so
// each row's policy is trimmed once at most.
QString StatusStore::countStatement(data::Backend backend, const QString &condition)
{
    const QString active = exactlyEquals(backend, QStringLiteral("status"), QStringLiteral("active"));
    return QStringLiteral("select COUNT(*), ")
        + countWhen(active + QStringLiteral(" AND policy IS NOT NULL")) + QStringLiteral(", ")
        + countWhen(exactlyEquals(backend, QStringLiteral("status"), QStringLiteral("inactive"))) + QStringLiteral(", ")
        + countWhen(active + QStringLiteral(" AND ") + suspendedPolicy(backend)) + QStringLiteral(", ")
        + countWhen(exactlyEquals(backend, QStringLiteral("status"), QStringLiteral("MarkedForDeletion"))) + QStringLiteral(", ")
        + countWhen(exactlyEquals(backend, QStringLiteral("status"), QStringLiteral("DELETED")))
        + QStringLiteral(" from cdata where ") + condition;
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
    return count(QStringLiteral("circle=? AND SERVICE=?"), {circle, service});
}

StatusCounts StatusStore::countSsa(const QString &circle, const QString &ssa, const QString &service)
{
    return count(QStringLiteral("circle=? AND SSA=? AND SERVICE=?"), {circle, ssa, service});
}

StatusCounts StatusStore::countFtth(Ftth which)
{
    return count(which == Ftth::Only ? QStringLiteral("service='FTTH'") : QStringLiteral("service<>'FTTH'"), {});
}

StatusCounts StatusStore::count(const QString &condition, const QVariantList &params)
{
    const data::Row row = m_db.requireFirstRow(countStatement(m_db.dialect().backend(), condition), params);
    // SUM over no rows is NULL: no customer, nothing counted.
    const auto n = [&](int i) { return row.text(i).toLongLong(); };
    return {n(0), n(1) - n(3), n(2), n(3), n(4), n(5)};
}

} // namespace qvt::onu
