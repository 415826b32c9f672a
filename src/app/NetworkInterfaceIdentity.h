#pragma once

#include "ports/MachineIdentity.h"

namespace qvt {

// The real adapter, on QNetworkInterface.
class NetworkInterfaceIdentity final : public MachineIdentity {
public:
    QStringList macAddresses() const override;
    QString ipAddress() const override;
};

} // namespace qvt
