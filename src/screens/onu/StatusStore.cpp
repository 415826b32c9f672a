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

QString countWhen(const QString &condition) { return QStringLiteral("SUM(CASE WHEN ") + condition + QStringLiteral(" THEN 1 ELSE 0 END)"); }

} // namespace

QString StatusStore::countStatement(data::Backend backend, const QString &condition)
{
    const QString active = exactlyEquals(backend, QStringLiteral("status"), QStringLiteral("active"));
    const QString suspendedPolicy = exactlyEquals(backend, QStringLiteral("LTRIM(RTRIM(policy))"), QStringLiteral("Zaru_Susp"));
    return QStringLiteral("select COUNT(*), ")
        + countWhen(active + QStringLiteral(" AND NOT ") + suspendedPolicy) + QStringLiteral(", ")
        + countWhen(exactlyEquals(backend, QStringLiteral("status"), QStringLiteral("inactive"))) + QStringLiteral(", ")
        + countWhen(active + QStringLiteral(" AND ") + suspendedPolicy) + QStringLiteral(", ")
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
    return {n(0), n(1), n(2), n(3), n(4), n(5)};
}

} // namespace qvt::onu
