#include "screens/onu/StatusStore.h"

#include "data/Db.h"

namespace qvt::onu {

namespace {

const QString kActiveSites = QStringLiteral("select * from BTS where STATUS='ACTIVE' AND SITE_NAME<>'NA'");

// The policy, its blanks trimmed, is exactly "Zaru_Susp". Trimming costs more than the rest of
// a row's counting, so where the engine has a cheaper test it looks for the word first.
QString suspendedPolicy(const data::Engine &engine)
{
    const QString trimmed = engine.equalsExactly(QStringLiteral("LTRIM(RTRIM(policy))"), QStringLiteral("Zaru_Susp"));
    const QString first = engine.mayContain(QStringLiteral("policy"), QStringLiteral("Zaru_Susp"));
    return first.isEmpty() ? trimmed : first + QStringLiteral(" AND ") + trimmed;
}

QString countWhen(const QString &condition) { return QStringLiteral("SUM(CASE WHEN ") + condition + QStringLiteral(" THEN 1 ELSE 0 END)"); }

} // namespace

// All, active with a policy, inactive, suspended, marked for deletion, deleted: the active
// customers are those active with a policy that is not the suspension (count() subtracts), so
// each row's policy is trimmed once at most.
QString StatusStore::countStatement(const data::Engine &engine, const QString &condition)
{
    // The status is compared byte for byte: with case and with trailing blanks counting.
    const auto exactly = [&](const QString &column, const QString &word) { return engine.equalsExactly(column, word); };
    const QString active = exactly(QStringLiteral("status"), QStringLiteral("active"));
    return QStringLiteral("select COUNT(*), ")
        + countWhen(active + QStringLiteral(" AND policy IS NOT NULL")) + QStringLiteral(", ")
        + countWhen(exactly(QStringLiteral("status"), QStringLiteral("inactive"))) + QStringLiteral(", ")
        + countWhen(active + QStringLiteral(" AND ") + suspendedPolicy(engine)) + QStringLiteral(", ")
        + countWhen(exactly(QStringLiteral("status"), QStringLiteral("MarkedForDeletion"))) + QStringLiteral(", ")
        + countWhen(exactly(QStringLiteral("status"), QStringLiteral("DELETED")))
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
    const data::Row row = m_db.requireFirstRow(countStatement(m_db.engine(), condition), params);
    // SUM over no rows is NULL: no customer, nothing counted.
    const auto n = [&](int i) { return row.text(i).toLongLong(); };
    return {n(0), n(1) - n(3), n(2), n(3), n(4), n(5)};
}

} // namespace qvt::onu
