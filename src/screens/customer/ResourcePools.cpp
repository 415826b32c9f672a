#include "screens/customer/ResourcePools.h"

#include "data/Db.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace qvt::customer {

bool isFreeMarker(const QString &id) { return id.trimmed().compare(QLatin1String("NA"), Qt::CaseInsensitive) == 0; }

void holdAllocationKey(data::Db &db, AllocationKey kind, const QString &value)
{
    // Every desk must derive the same lock from the same key: a fixed hash, not qHash.
    const QByteArray digest =
        QCryptographicHash::hash(value.trimmed().toCaseFolded().toUtf8(), QCryptographicHash::Sha1);
    const qint32 key = qFromBigEndian<qint32>(digest.constData());
    switch (db.dialect().backend()) {
    case data::Backend::Sqlite:
        return;
    case data::Backend::PostgreSql:
        db.firstRow(QStringLiteral("SELECT 1 FROM pg_advisory_xact_lock(?, ?)"), {int(kind), key});
        return;
    case data::Backend::SqlServer:
        db.exec(QStringLiteral("EXEC sp_getapplock @Resource = ?, @LockMode = 'Exclusive', "
                               "@LockOwner = 'Transaction', @LockTimeout = 10000"),
                {QStringLiteral("qvt-allocation-%1-%2").arg(int(kind)).arg(key)});
        return;
    }
}

std::optional<HeldVlan> vlanHeldBy(data::Db &db, const QString &userId)
{
    std::optional<HeldVlan> held;
    db.each(QStringLiteral("select ID, IN_VLAN from OLT where ID=?"), {userId},
            [&](const data::Row &row) { held = HeldVlan{row.text(0), row.text(1)}; });
    return held;
}

VlanTake takeFreeVlan(data::Db &db, const QString &site, const QString &outerVlan, const QString &innerVlan,
                      const QString &userId, const QString &mac)
{
    const int rows = db.exec(QStringLiteral("update OLT set ID=?, MAC=? where OUT_VLAN=? AND IN_VLAN=? AND SITE=? "
                                            "AND ID='NA'"),
                             {userId, mac, outerVlan, innerVlan, site});
    if (rows > 0)
        return {VlanTake::Result::Taken, {}};
    // Say why: the row is someone else's, or there is no such row.
    VlanTake why{VlanTake::Result::NoSuchRow, {}};
    db.each(QStringLiteral("select ID from OLT where OUT_VLAN=? AND IN_VLAN=? AND SITE=?"), {outerVlan, innerVlan, site},
            [&](const data::Row &row) {
                why.result = VlanTake::Result::HeldByOther;
                if (why.holder.isEmpty() && !isFreeMarker(row.text(0)))
                    why.holder = row.text(0);
            });
    return why;
}

} // namespace qvt::customer
