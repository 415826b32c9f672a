#pragma once

#include "data/Store.h"
#include "screens/common/NetworkDirectory.h"

#include <QString>

#include <optional>

namespace qvt::onu {

// The statements of the ONU configuration screen (Form9). Values come back as stored.
class OnuStore : public data::Store {
public:
    using Store::Store;

    // The customer row found by the search. The "/"-joined columns are none when NULL.
    struct Customer {
        QString id, name, ssa, circle, ap, indicator, service, ba;
        std::optional<QString> nasIp;   // SIP domain / VoIP VLAN
        std::optional<QString> otc;     // SIP user / SIP password
        std::optional<QString> cpeType; // Wi-Fi name / Wi-Fi password
    };
    struct OltRow {
        QString mac;
        QString innerVlan;
    };
    struct Site {
        QString ip;
        QString live;
    };

    NetworkDirectory network() const { return NetworkDirectory(m_db); }

    // The customer whose id or telephone number (indicator) is one of the two keys (the
    // search as typed and without its leading "0"); the last row wins.
    std::optional<Customer> findCustomer(const QString &key, const QString &otherKey);
    std::optional<Customer> findCustomer(const QString &key) { return findCustomer(key, key); }
    // The customer's inner-VLAN row (the last row wins).
    std::optional<OltRow> oltRow(const QString &customerId);
    // The access site's OLT address and live state (the last row wins).
    std::optional<Site> site(const QString &siteName);

    // The customer's VoIP settings and account; returns the rows changed.
    int storeVoice(const QString &customerId, const QString &nasIp, const QString &otc);
    // The customer's Wi-Fi settings; returns the rows changed.
    int storeWifi(const QString &customerId, const QString &cpeType);

    // Another customer that holds this ONU MAC on his inner-VLAN row, or nothing.
    std::optional<QString> macHolder(const QString &mac, const QString &customerId);

    struct MacUpdate {
        enum class Outcome {
            Stored,      // the customer's inner-VLAN row holds the MAC now
            HeldByOther, // another customer's row holds it (holder): nothing was written
            NoInnerVlan, // the customer has no inner-VLAN row
        };
        Outcome outcome = Outcome::NoInnerVlan;
        QString holder;
    };
    // Writes the MAC into the customer's inner-VLAN row unless another customer holds it. The
    // check and the write hold the MAC's allocation lock in one transaction, so that of two
    // desks storing one MAC for two customers at once the second finds the first one's. An
    // empty MAC, or "NA", binds nobody and is written without the check.
    MacUpdate storeMac(const QString &customerId, const QString &mac);
};

} // namespace qvt::onu
