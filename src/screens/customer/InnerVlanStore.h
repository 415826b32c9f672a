#pragma once

#include "data/Store.h"

#include <QString>
#include <optional>
#include <vector>

namespace qvt::data {
class Db;
}

namespace qvt::customer {

// The statements of the inner-VLAN screen (Form17).
class InnerVlanStore : public data::Store {
public:
    using Store::Store;

    struct FreeRow {
        QString outerVlan;
        QString innerVlan;
        QString sn;
    };
    // Every free row of the site, in table order.
    std::vector<FreeRow> freeRows(const QString &site);

    struct Binding {
        QString circle, ssa, site, innerVlan, service, mac, id, outerVlan;
    };
    // The row bound to the user id (last row wins).
    std::optional<Binding> bindingOf(const QString &userId);
    // The customer's telephone number (cdata.indicator, last row wins).
    std::optional<QString> telephoneOf(const QString &userId);

    struct BindResult {
        enum class Outcome {
            Bound,       // the free row is now the customer's
            IdPresent,   // the user id already holds heldInnerVlan
            HeldByOther, // the row belongs to holder (empty: taken by another desk meanwhile)
            NoSuchRow,   // no row of the site has this outer and inner VLAN
        };
        Outcome outcome = Outcome::NoSuchRow;
        QString heldInnerVlan;
        QString holder;
    };
    // Binds the free row of the site with these VLANs to the user id and MAC, in one
    // transaction with the check that the id holds no row yet.
    BindResult bind(const QString &userId, const QString &mac, const QString &outerVlan, const QString &innerVlan,
                    const QString &site);

    // New MAC of the rows bound to the user id; returns the rows changed.
    int changeMac(const QString &userId, const QString &mac);
    // Frees every row bound to the user id; returns the rows changed.
    int release(const QString &userId);

};

} // namespace qvt::customer
