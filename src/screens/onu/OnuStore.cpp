/*
 * Runs the ONU screen's statements on m_db. A customer row, its OLT (inner-VLAN) row and its
 * access site are read, with the last matching row winning. VoIP, Wi-Fi and MAC values are
 * written, and each write returns the rows changed. storeMac alone may use a transaction: it takes
 * the MAC's allocation key, asks macHolder about other customers, and writes only when none holds
 * the MAC.
 */
#include "screens/onu/OnuStore.h"

#include "data/Db.h"
#include "screens/customer/ResourcePools.h"

namespace qvt::onu {

namespace {

// Keeps a NULL column apart from an empty one, so that splitPair can leave the boxes as they are
// for NULL.
std::optional<QString> nullable(const data::Row &row, QStringView column)
{
    const QVariant value = row.value(column);
    if (value.isNull())
        return std::nullopt;
    return row.text(column);
}

// A MAC that binds nobody: none typed, or the free marker.
bool bindsNobody(const QString &mac) { return mac.trimmed().isEmpty() || customer::isFreeMarker(mac); }

} // namespace

std::optional<OnuStore::Customer> OnuStore::findCustomer(const QString &key, const QString &otherKey)
{
    // Each key is tried both as id and as telephone number; when several rows match, lastRow picks
    // the one the screen shows.
    const auto row = m_db.lastRow(QStringLiteral("select * FROM CDATA WHERE ID IN (?,?) or indicator IN (?,?)"),
                                  {key, otherKey, key, otherKey});
    if (!row)
        return std::nullopt;
    Customer c;
    c.id = row->text(u"id");
    c.name = row->text(u"name");
    c.ssa = row->text(u"ssa");
    c.circle = row->text(u"circle");
    c.ap = row->text(u"AP");
    c.indicator = row->text(u"indicator");
    c.service = row->text(u"SERVICE");
    c.ba = row->text(u"BA");
    c.nasIp = nullable(*row, u"nas_ip");
    c.otc = nullable(*row, u"OTC");
    c.cpeType = nullable(*row, u"cpe type");
    return c;
}

std::optional<OnuStore::OltRow> OnuStore::oltRow(const QString &customerId)
{
    const auto row = m_db.lastRow(QStringLiteral("select MAC, IN_VLAN FROM OLT WHERE ID=?"), {customerId});
    if (!row)
        return std::nullopt;
    return OltRow{row->text(0), row->text(1)};
}

std::optional<OnuStore::Site> OnuStore::site(const QString &siteName)
{
    const auto row = m_db.lastRow(QStringLiteral("select ip, LIVE FROM af_site WHERE site=?"), {siteName});
    if (!row)
        return std::nullopt;
    return Site{row->text(0), row->text(1)};
}

int OnuStore::storeVoice(const QString &customerId, const QString &nasIp, const QString &otc)
{
    return m_db.exec(QStringLiteral("update cdata set nas_ip=?, otc=? where ID=?"), {nasIp, otc, customerId});
}

int OnuStore::storeWifi(const QString &customerId, const QString &cpeType)
{
    return m_db.exec(QStringLiteral("update cdata set [CPE TYPE]=? where ID=?"), {cpeType, customerId});
}

std::optional<QString> OnuStore::macHolder(const QString &mac, const QString &customerId)
{
    if (bindsNobody(mac))
        return std::nullopt;
    // Rows marked "NA" and the customer's own row never count as holders; the first other matching
    // row is named.
    const auto row = m_db.firstRow(QStringLiteral("select ID FROM OLT WHERE MAC=? AND ID<>? AND ID<>'NA'"), {mac, customerId});
    if (!row)
        return std::nullopt;
    return row->text(0);
}

OnuStore::MacUpdate OnuStore::storeMac(const QString &customerId, const QString &mac)
{
    using Outcome = MacUpdate::Outcome;
    // Zero rows changed means the customer has no OLT row, reported as NoInnerVlan.
    auto write = [&] {
        return m_db.exec(QStringLiteral("update OLT set MAC=? where ID=?"), {mac, customerId}) > 0 ? Outcome::Stored
                                                                                                 : Outcome::NoInnerVlan;
    };
    // An empty MAC or "NA" binds nobody, so it is written with neither the allocation key nor the
    // check.
    if (bindsNobody(mac))
        return {write(), {}};
    MacUpdate r;
    m_db.transaction([&] {
        // The key is taken before macHolder runs, so the check and the write follow each other
        // under the same key.
        customer::holdAllocationKey(m_db, customer::AllocationKey::OnuMac, mac);
        if (const auto holder = macHolder(mac, customerId)) {
            r = {Outcome::HeldByOther, *holder};
            // Returning here leaves the OLT row unwritten and r naming the holder.
            return;
        }
        r.outcome = write();
    });
    return r;
}

} // namespace qvt::onu
