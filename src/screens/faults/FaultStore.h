#pragma once

#include "data/Store.h"
#include "screens/common/NetworkDirectory.h"
#include "screens/common/Notices.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace qvt {

// The statements of the fault desk (Form8): the site and equipment details, the faults of
// BTS_FAULT with their histories, and the people a fault is announced to. Values come back
// as stored; the desk trims where it shows a value trimmed.
class FaultStore : public data::Store {
public:
    using Store::Store;

    // The details of a site's equipment: the last af_site row of the site, in any status.
    struct SiteDetails {
        QString service, ip, vlan, users, live;
    };

    // One fault of BTS_FAULT.
    struct Fault {
        qint64 number = 0;
        QString circle, ssa, site; // columns 1 to 3
        QString history;           // 4 FAULT
        QDateTime issued;          // 5 [ISSUE DATE]
        QString status;
        QString tunnelId;          // ID
    };

    // The tunnel (bts row) of a fault's equipment.
    struct Tunnel {
        QString live, ssid, bng, ip;
    };

    // Who is told about a fault of an SSA and circle.
    using Contacts = FaultContacts;

    struct NewFault {
        QString circle, ssa, site;
        QString history;
        QDateTime opened;
        QString tunnelId;
        QString users;
    };


    // The circles, SSAs and sites, on this store's connection.
    NetworkDirectory network() const { return NetworkDirectory(m_db); }
    // One entry (the site's name) per ACTIVE af_site row of the site.
    QStringList equipmentEntries(const QString &circle, const QString &ssa, const QString &site);
    std::optional<SiteDetails> siteDetails(const QString &circle, const QString &ssa, const QString &site);

    // The name (column 0 of CRM) of the user logged in on the computer with this MAC; the
    // last row wins. An empty MAC names no computer: nothing (a row with an empty MAC is
    // another user's, logged in from a computer without one).
    std::optional<QString> userAtMachine(const QString &mac);

    // Stores a new OPEN fault and returns its number, taken from the insert itself.
    qint64 open(const NewFault &fault);
    std::optional<Fault> fault(qint64 number);
    std::optional<Tunnel> tunnel(const QString &tunnelId);
    // The contacts of the SSA (last ssa row wins) and of the circle (last circle row wins).
    Contacts contacts(const QString &ssa, const QString &circle);

    // Appends the entry to the stored history and sets the down time; the rows changed.
    int appendUpdate(qint64 number, const QString &entry, int downTimeHours);
    // Appends the entry, sets CLOSED and the close time; the rows changed.
    int close(qint64 number, const QString &entry, const QDateTime &closed);

    // The grid's lists: every fault not closed, of a circle, of an SSA.
    static data::Statement openFaults();
    static data::Statement openFaultsOfCircle(const QString &circle);
    static data::Statement openFaultsOfSsa(const QString &ssa);
};

} // namespace qvt
