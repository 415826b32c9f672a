/*
 * Reads and updates rows of the bts table for the equipment screen. Both writes share one
 * statement and one value list; updateIfFree only adds the condition that the site name is still
 * NA.
 */
#include "screens/faults/EquipmentStore.h"

#include "data/Db.h"

namespace qvt {

namespace {

const QString kUpdate = QStringLiteral("UPDATE BTS SET SSA=?,[user]=?,SITE_NAME=?,SSID=?,EQUIPMENT_TYPE=?,STATUS=?,ZARU_EQ=?,"
                                       "ZARU_IP=?,ZARU_PORT=?,ZARU_PORT_TYPE=?,LMMP=? WHERE ID=?");

// The values follow the placeholders of kUpdate, with the id last for WHERE ID=?; circle, BNG and
// IP are never written.
QVariantList updateValues(const EquipmentStore::Tunnel &t)
{
    return {t.ssa, t.users, t.siteName, t.ssid, t.equipmentType, t.status, t.zaruEq, t.zaruIp, t.zaruPort, t.zaruPortType,
            t.lmmp, t.id};
}

} // namespace

std::optional<EquipmentStore::Tunnel> EquipmentStore::tunnel(const QString &id)
{
    const auto row = m_db.lastRow(QStringLiteral("select * from bts where id=?"), {id});
    if (!row)
        return std::nullopt;
    Tunnel t;
    // Columns of select * are mapped by position, so this order must match the table's column
    // order.
    QString *fields[] = {&t.id, &t.circle, &t.ssa, &t.ssid, &t.bng, &t.ip, &t.siteName, &t.equipmentType, &t.status,
                         &t.zaruEq, &t.zaruIp, &t.zaruPort, &t.zaruPortType, &t.lmmp, &t.users};
    for (int i = 0; i < int(std::size(fields)); ++i)
        *fields[i] = row->text(i);
    return t;
}

QStringList EquipmentStore::freeAddresses(const QString &bng)
{
    return m_db.column(QStringLiteral("select IP from bts where BNG=? AND SITE_NAME='NA'"), {bng}, 0, true);
}

std::optional<QString> EquipmentStore::tunnelAt(const QString &bng, const QString &ip)
{
    const auto row = m_db.lastRow(QStringLiteral("select ID from bts where BNG=? AND IP=?"), {bng, ip});
    if (!row)
        return std::nullopt;
    return row->text(0);
}

int EquipmentStore::update(const Tunnel &t) { return m_db.exec(kUpdate, updateValues(t)); }

int EquipmentStore::updateIfFree(const Tunnel &t)
{
    // Appending this to the WHERE makes the update change nothing once another desk has named the
    // site.
    return m_db.exec(kUpdate + QStringLiteral(" AND SITE_NAME='NA'"), updateValues(t));
}

} // namespace qvt
