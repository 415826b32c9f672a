#pragma once

#include <QString>

namespace qvt::customer {

// The RouterOS console script that sets up a customer's radio on its inner VLAN: a full-rights
// user "cpeops", the inner VLAN interface on wlan1 with the PPPoE client on it, RoMON and the
// MAC server on, no remote DNS, the administrator's password, the radio named after the
// telephone number and the inner VLAN, station-WDS mode. Lines end in CR LF; the script starts
// with one empty line and ends with two.
QString radioScript(const QString &innerVlan, const QString &telephone, const QString &cpeOpsPassword,
                    const QString &adminPassword);

} // namespace qvt::customer
