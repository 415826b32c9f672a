#pragma once

#include "data/Store.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qvt {

// The operator's network as every screen lists it: circles, the SSAs of a circle, the sites of
// an SSA, the field engineers, the NGN providers. One statement each, shared by the customer
// screens, the complaint desk, the fault desk, the SLA board, the status report and the ONU
// screen. Values come back as stored unless the call asks for them trimmed.
class NetworkDirectory : public data::Store {
public:
    using Store::Store;

    struct Engineer {
        QString name;   // as stored
        QString mobile; // as stored
    };

    struct NgnSettings {
        QString sipDomain;
        QString voipVlan;
    };

    enum class Trim { No, Yes };

    // Every circle, in table order.
    QStringList circles(Trim trim = Trim::No);
    // The SSAs of a circle.
    QStringList ssas(const QString &circle, Trim trim = Trim::No);
    // The OLT sites of an SSA that carry the service (the inner-VLAN pool's sites).
    QStringList oltSites(const QString &circle, const QString &ssa, const QString &service);
    // The access sites of an SSA that are not INACTIVE, each once.
    QStringList accessSites(const QString &circle, const QString &ssa);
    // The engineers' clusters of a circle, each once, trimmed.
    QStringList clusters(const QString &circle);
    // The BNGs of the equipment slots of a circle, each once.
    QStringList bngs(const QString &circle);

    // The field engineers of an SSA, in table order.
    std::vector<Engineer> engineersOfSsa(const QString &circle, const QString &ssa);
    // The field engineers of a cluster of a circle, in table order.
    std::vector<Engineer> engineersOfCluster(const QString &circle, const QString &cluster);
    // The mobile of the named engineer of the cluster (the last row wins), or nothing.
    std::optional<QString> engineerMobile(const QString &circle, const QString &cluster, const QString &name);

    // Every NGN provider, each once.
    QStringList ngnProviders();
    // The provider's SIP domain and VoIP VLAN in the circle (the last row wins), or nothing.
    std::optional<NgnSettings> ngnSettings(const QString &provider, const QString &circle);
};

} // namespace qvt
