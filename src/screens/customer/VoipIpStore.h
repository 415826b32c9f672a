#pragma once

#include "data/Store.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace qvt::data {
class Db;
}

namespace qvt::customer {

// The statements of the VoIP IP screen (Form18) on the address pool VOIP.
class VoipIpStore : public data::Store {
public:
    using Store::Store;

    // The BNGs of the circle and service, trimmed.
    QStringList bngs(const QString &circle, const QString &service);
    // The free addresses of the service's BNG, trimmed.
    QStringList freeAddresses(const QString &service, const QString &bng);
    // The address the number holds (last row wins), trimmed.
    std::optional<QString> addressOf(const QString &number);

    struct Assignment {
        enum class Outcome {
            Assigned,      // the free address is now the number's
            NumberHolds,   // the number already holds heldAddress (as stored)
            AddressTaken,  // the address belongs to holder (empty: taken by another desk meanwhile)
            NotInPool,     // no row has this address
        };
        Outcome outcome = Outcome::NotInPool;
        QString heldAddress;
        QString holder;
    };
    // Gives the address to the number while it is free, in one transaction with the check
    // that the number holds no address yet.
    Assignment assign(const QString &number, const QString &address);

};

} // namespace qvt::customer
