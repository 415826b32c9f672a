#pragma once

#include <QString>
#include <QStringList>

namespace qvt {

// This computer's network identity, as the login binds it to the user's row.
class MachineIdentity {
public:
    virtual ~MachineIdentity() = default;
    // MACAddressWMI: one empty entry, then the MAC of every network adapter that has one
    // (loopback excluded), in the system's order, as "CC:2D:E0:0C:8A:5A".
    virtual QStringList macAddresses() const = 0;
    // The first IPv4 address of the last adapter that has one, as text; empty when none.
    virtual QString ipAddress() const = 0;

    // MachineMAC: the last entry of the MAC list, or empty text.
    QString machineMac() const
    {
        QString mac;
        for (const QString &entry : macAddresses())
            mac = entry;
        return mac;
    }
};

} // namespace qvt
