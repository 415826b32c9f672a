/*
 * Database statements of the inner-VLAN screen over the OLT table. A row whose ID is exactly 'NA'
 * is free, and binding writes the customer's id and MAC into it. bind holds the customer-id key
 * and then runs the held-id check and the take in one transaction. changeMac and release update
 * rows by id, and release writes 'NA' back so the row appears in freeRows again. Each writing
 * method checks the id against the free marker first.
 */
#include "screens/customer/InnerVlanStore.h"

#include "data/Db.h"
#include "screens/customer/ResourcePools.h"

namespace qvt::customer {

std::vector<InnerVlanStore::FreeRow> InnerVlanStore::freeRows(const QString &site)
{
    std::vector<FreeRow> out;
    // The binary collation makes 'NA' match with its case, so a row whose ID is "na" is not listed
    // as free.
    m_db.each(QStringLiteral("select OUT_VLAN, IN_VLAN, SN from OLT where SITE=? AND ID COLLATE Latin1_General_BIN2='NA'"), {site},
              [&](const data::Row &row) { out.push_back({row.text(0), row.text(1), row.text(2)}); });
    return out;
}

std::optional<InnerVlanStore::Binding> InnerVlanStore::bindingOf(const QString &userId)
{
    const auto row = m_db.lastRow(
        QStringLiteral("select circle, SSA, SITE, IN_VLAN, SERVICE, MAC, ID, OUT_VLAN from OLT WHERE ID=?"), {userId});
    if (!row)
        return std::nullopt;
    return Binding{row->text(0), row->text(1), row->text(2), row->text(3),
                   row->text(4), row->text(5), row->text(6), row->text(7)};
}

std::optional<QString> InnerVlanStore::telephoneOf(const QString &userId)
{
    const auto row = m_db.lastRow(QStringLiteral("select indicator from cdata WHERE ID=?"), {userId});
    if (!row)
        return std::nullopt;
    return row->text(0);
}

InnerVlanStore::BindResult InnerVlanStore::bind(const QString &userId, const QString &mac, const QString &outerVlan,
                                                const QString &innerVlan, const QString &site)
{
    using Outcome = BindResult::Outcome;
    BindResult r;
    // The id is checked against the free marker before the transaction opens.
    refuseFreeMarker(userId);
    m_db.transaction([&] {
        holdAllocationKey(m_db, AllocationKey::CustomerId, userId);
        const std::optional<HeldVlan> held = vlanHeldBy(m_db, userId);
        // A customer id is one id in any case, as the database finds it.
        if (held && held->id.compare(userId, Qt::CaseInsensitive) == 0) {
            r.outcome = Outcome::IdPresent;
            r.heldInnerVlan = held->innerVlan;
            return;
        }
        const VlanTake take = takeFreeVlan(m_db, site, outerVlan, innerVlan, userId, mac);
        switch (take.result) {
        case VlanTake::Result::Taken: r.outcome = Outcome::Bound; break;
        case VlanTake::Result::HeldByOther: r.outcome = Outcome::HeldByOther; break;
        case VlanTake::Result::NoSuchRow: r.outcome = Outcome::NoSuchRow; break;
        }
        // holder is copied for every take result, but the screen reads it only for HeldByOther.
        r.holder = take.holder;
    });
    return r;
}

int InnerVlanStore::changeMac(const QString &userId, const QString &mac)
{
    refuseFreeMarker(userId); // would rewrite every free row
    return m_db.exec(QStringLiteral("update OLT set MAC=? where ID=?"), {mac, userId});
}

int InnerVlanStore::release(const QString &userId)
{
    refuseFreeMarker(userId);
    // Writing 'NA' to both columns puts the rows back in the set freeRows lists. A result of zero
    // means no row carried this id.
    return m_db.exec(QStringLiteral("update OLT set ID='NA', MAC='NA' where ID=?"), {userId});
}

} // namespace qvt::customer
