#pragma once

#include "net/Notice.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the desks tell people, and whom: the notices of an opened and an updated fault, of a
// changed password and of a closed complaint, composed from plain values. The windows ask
// their questions, call these and hand the notices on to be sent.
namespace qvt {

// Who is told about a fault of an SSA and its circle.
struct FaultContacts {
    // ssa columns 3 to 9: the SSA's own field engineer, ZARU's SDEs for broadband and for
    // transmission, ZARU's GM
    QString feMobile, sdeBbMobile, sdeBbEmail, sdeTxMobile, sdeTxEmail, gmMobile, gmEmail;
    // circle columns 2 and 3: the circle's head
    QString cbhm, email;
};

// Where a fault is, as its mail's subject and its texts name it.
struct FaultPlace {
    QString circle, ssa, site;
};

// What a fault mail takes from the settings: its fixed copy list (FaultOpenCcList or
// FaultUpdateCcList, each address after a ";") and the NOC's phones (NocPhoneList).
struct FaultMailSettings {
    QString ccList;
    QString nocPhones;
};

struct OpenedFault {
    FaultPlace place;
    qint64 number = 0;
    QString type;          // the fault type chosen
    QDateTime opened;
    QString usersAffected; // the site's connected users, as shown
};

struct UpdatedFault {
    FaultPlace place;
    qint64 number = 0;
    QString update; // the update text typed
    int downTimeHours = 0;
};

// The notices of a fault, in the order they are sent: for every contact mobile that names
// someone (field engineer, SDE broadband, SDE transmission, GM, circle head) its SMS and then
// its WhatsApp message, then the one e-mail. Without remindZaru, ZARU's people (the SDEs and
// the GM) are left out. The mail's lists hold only the addresses there are; a mail left with
// none is still listed, for the sending step to say that nobody got it.
QList<net::Notice> faultOpenedNotices(const OpenedFault &fault, const FaultContacts &contacts, bool remindZaru,
                                      const FaultMailSettings &settings);
QList<net::Notice> faultUpdatedNotices(const UpdatedFault &fault, const FaultContacts &contacts, bool remindZaru,
                                       const FaultMailSettings &settings);

// The SMS that tells a user, at the user id (his mobile), that his password was changed.
net::Notice passwordChangedNotice(const QString &userId, const QString &name);

// The complaint-closed hook's request for the customer of a closed complaint; nothing when the
// complaint's mobile names nobody.
std::optional<net::Notice> complaintClosedNotice(const QString &mobile, const QString &complaintNumber);

// A stored mobile number as the gateways take it: its digits, blanks removed; empty when the
// text holds anything else, nothing, or the number 0 (no mobile).
QString mobileDigits(const QString &stored);
// A ";"-separated address list without its empty entries.
QString addressList(const QString &joined);

} // namespace qvt
