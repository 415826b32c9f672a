#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace qvt::data {
class Db;
}

// The shared network resources that the customer screens hand out: the inner VLAN rows of
// the OLT table and the addresses of the VOIP table. Many desks take from the same pools at
// once, so a row is taken only by an update that still finds it free ("NA"), and the number
// of rows that update changed is what the desk is told.
namespace qvt::customer {

// "NA" marks a free pool row; statements test it exactly ("ID COLLATE Latin1_General_BIN2='NA'",
// binary on every engine). An id that any engine would compare equal to it (any case, blanks
// around it, fullwidth or superscript letters, invisible characters between them) must never
// be bound: the row would look free to every other desk.
bool isFreeMarker(const QString &id);
// Throws ActionError when the customer id or number reads as the free marker.
void refuseFreeMarker(const QString &idOrNumber);

// The locks that make a desk's check-then-write on one customer atomic against the other
// desks (two desks registering the same id, or binding the same MAC, at the same moment).
enum class AllocationKey { CustomerId = 1, OnuMac = 2, VoiceNumber = 3 };

// Inside a transaction: waits until no other desk holds the same key, then holds it until the
// transaction ends. Keys compare without regard to case and surrounding blanks. SQLite needs
// nothing: a write transaction there already holds the whole database.
void holdAllocationKey(data::Db &db, AllocationKey kind, const QString &value);
// Several keys at once, in the order of AllocationKey (ids before MACs before numbers).
void holdAllocationKeys(data::Db &db, const QList<std::pair<AllocationKey, QString>> &keys);

// ----------------------------------------------------------------------------- inner VLANs

struct HeldVlan {
    QString id;        // as stored
    QString innerVlan; // IN_VLAN
};
// The inner VLAN row bound to the id (as the database compares ids); the last row wins.
std::optional<HeldVlan> vlanHeldBy(data::Db &db, const QString &userId);

struct VlanTake {
    enum class Result {
        Taken,       // the row was free and is now bound to the customer
        HeldByOther, // the row is bound to someone else (holder; empty when it changed meanwhile)
        NoSuchRow,   // no row has this site, outer and inner VLAN
    };
    Result result = Result::NoSuchRow;
    QString holder;
};

// Binds the row of the site with these outer and inner VLANs to the customer and MAC, only
// while it is free.
VlanTake takeFreeVlan(data::Db &db, const QString &site, const QString &outerVlan, const QString &innerVlan,
                      const QString &userId, const QString &mac);

} // namespace qvt::customer
