#pragma once

#include "data/Store.h"
#include "screens/common/NetworkDirectory.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qvt {

// The statements of the equipment directory (Form12): one tunnel (bts row) and the free
// tunnels of a BNG.
class EquipmentStore : public data::Store {
public:
    using Store::Store;

    // One bts row; every value as stored.
    struct Tunnel {
        QString id;           // 0 ID
        QString circle;       // 1
        QString ssa;          // 2
        QString ssid;         // 3
        QString bng;          // 4
        QString ip;           // 5
        QString siteName;     // 6 SITE_NAME, "NA" while free
        QString equipmentType; // 7
        QString status;       // 8
        QString zaruEq;       // 9
        QString zaruIp;       // 10
        QString zaruPort;     // 11
        QString zaruPortType; // 12
        QString lmmp;         // 13
        QString users;        // 14 [user]
    };

    // The circles and SSAs, on this store's connection.
    NetworkDirectory network() const { return NetworkDirectory(m_db); }

    // The tunnel with this id (the last row wins), or nothing.
    std::optional<Tunnel> tunnel(const QString &id);
    // The addresses of the BNG's tunnels not given to a site, trimmed.
    QStringList freeAddresses(const QString &bng);
    // The id of the BNG's tunnel at that address (the last row wins), or nothing.
    std::optional<QString> tunnelAt(const QString &bng, const QString &ip);

    // Writes the tunnel's editable columns (all but circle, BNG and address); the rows changed.
    int update(const Tunnel &tunnel);
    // The same, only while the tunnel is still free (SITE_NAME "NA"): 0 when another desk has
    // given it to a site meanwhile, or there is no such tunnel.
    int updateIfFree(const Tunnel &tunnel);
};

} // namespace qvt
