/*
 * Answers each directory question with one parameterised statement against the store's database.
 * Lists come from m_db.column, engineer rows from walking every row with m_db.each, and single
 * answers from m_db.lastRow, which yields nothing when no row matches. Filters are bound as ?
 * parameters in the order the statement names them, so no caller text is pasted into the SQL.
 */
#include "screens/common/NetworkDirectory.h"

#include "data/Db.h"

namespace qvt {

namespace {

// Walks every row the statement yields and keeps column 0 as the name and column 1 as the mobile,
// both untrimmed; a statement with no rows gives an empty vector.
std::vector<NetworkDirectory::Engineer> engineerRows(data::Db &db, const QString &sql, const QVariantList &params)
{
    std::vector<NetworkDirectory::Engineer> out;
    db.each(sql, params, [&](const data::Row &row) { out.push_back({row.text(0), row.text(1)}); });
    return out;
}

} // namespace

QStringList NetworkDirectory::circles(Trim trim)
{
    // The fourth argument of column is the trim flag, so Trim::Yes asks for trimmed values; column
    // 0 is the only one selected.
    return m_db.column(QStringLiteral("select circle from circle"), {}, 0, trim == Trim::Yes);
}

QStringList NetworkDirectory::ssas(const QString &circle, Trim trim)
{
    return m_db.column(QStringLiteral("select SSA from ssa where circle=?"), {circle}, 0, trim == Trim::Yes);
}

QStringList NetworkDirectory::oltSites(const QString &circle, const QString &ssa, const QString &service)
{
    // DISTINCT keeps a site once even when several OLT rows share it; circle, SSA and service must
    // all match.
    return m_db.column(QStringLiteral("select DISTINCT SITE from OLT where circle=? AND SSA=? AND SERVICE=?"),
                       {circle, ssa, service});
}

QStringList NetworkDirectory::accessSites(const QString &circle, const QString &ssa)
{
    // Rows whose status is INACTIVE are left out; a row with a null status also fails the <> test
    // in SQL and is left out as well.
    return m_db.column(QStringLiteral("select distinct site from af_site where circle=? and ssa=? and status<>'INACTIVE'"),
                       {circle, ssa});
}

QStringList NetworkDirectory::clusters(const QString &circle)
{
    // Trimming is always asked for here, since there is no Trim parameter to turn it off.
    return m_db.column(QStringLiteral("select DISTINCT CLUSTER from FE where circle=?"), {circle}, 0, true);
}

QStringList NetworkDirectory::bngs(const QString &circle)
{
    return m_db.column(QStringLiteral("select distinct BNG from bts where circle=?"), {circle});
}

std::vector<NetworkDirectory::Engineer> NetworkDirectory::engineersOfSsa(const QString &circle, const QString &ssa)
{
    return engineerRows(m_db, QStringLiteral("select name, mobile from FE where circle=? and ssa=?"), {circle, ssa});
}

std::vector<NetworkDirectory::Engineer> NetworkDirectory::engineersOfCluster(const QString &circle, const QString &cluster)
{
    return engineerRows(m_db, QStringLiteral("select name, mobile from FE where circle=? and CLUSTER=?"), {circle, cluster});
}

std::optional<QString> NetworkDirectory::engineerMobile(const QString &circle, const QString &cluster, const QString &name)
{
    const auto row = m_db.lastRow(QStringLiteral("select mobile from FE where circle=? and CLUSTER=? and name=?"),
                                  {circle, cluster, name});
    if (!row)
        return std::nullopt;
    // Column 0 comes back untrimmed; the complaint desk trims it before showing it.
    return row->text(0);
}

QStringList NetworkDirectory::ngnProviders()
{
    return m_db.column(QStringLiteral("select distinct ngn_provider FROM NGN"));
}

std::optional<NetworkDirectory::NgnSettings> NetworkDirectory::ngnSettings(const QString &provider, const QString &circle)
{
    const auto row = m_db.lastRow(QStringLiteral("select sip_domain, voip_vlan FROM NGN where ngn_provider=? and circle=?"),
                                  {provider, circle});
    if (!row)
        return std::nullopt;
    // sip_domain is column 0 and voip_vlan column 1, both as stored.
    return NgnSettings{row->text(0), row->text(1)};
}

} // namespace qvt
