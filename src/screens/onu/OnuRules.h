#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace qvt {
class Settings;
}

// The rules of the ONU screens that need neither a window nor a database.
namespace qvt::onu {

// The search input as it is looked up: every "-" and every blank removed (the digits as
// typed), and that once more without one leading "0" ("00123" also as "0123"), since a
// telephone number may be stored with its leading "0" or without it. Both are the same when
// the input does not begin with "0".
struct SearchKeys {
    QString typed;
    QString withoutLeadingZero;
};
SearchKeys searchKeys(const QString &input);

// Two boxes filled from one "/"-joined column value (SIP domain / VoIP VLAN, SIP user / SIP
// password, Wi-Fi name / Wi-Fi password). Split at the first "/": the first box gets what
// stands before it, the second what follows. A value without "/" leaves the first box as it
// is and puts the whole value into the second; a NULL value leaves both boxes as they are.
struct PairBoxes {
    QString first;
    QString second;
};
PairBoxes splitPair(const std::optional<QString> &value, PairBoxes boxes);

// The joined value stored for two boxes. The first value must not hold "/": the next search
// would split the stored value elsewhere (a "/" in the second value is harmless).
QString joinPair(const QString &first, const QString &second);
bool pairSplitsBack(const QString &first);

// The broadband (WAN) password and MTU of a customer: an MTNL customer (service "MTNL" with
// its blanks trimmed, in capitals) uses his BA and 1480; everyone else the default password
// and "0833".
struct Broadband {
    QString password;
    QString mtu;
};
inline const QString kDefaultMtu = QStringLiteral("0833");
Broadband broadbandFor(const QString &service, const QString &ba, const QString &defaultPassword);

// The SIP account the ONU screen proposes for an NGN provider (compared exactly, with case):
// "CDOT" gets "91" + the telephone number and the CDOT password, "UTSTER" "+91" + number and
// its own password, every other provider "+91" + number and a password built from the
// five-character prefix and the number's last four characters.
struct SipAccountSettings {
    QString passwordPrefix; // five characters
    QString passwordCdot;
    QString passwordUtster;
    static SipAccountSettings fromSettings(const Settings &settings);
};
struct SipAccount {
    QString user;
    QString password;
};
SipAccount sipAccountFor(const QString &provider, const QString &indicator, const SipAccountSettings &settings);

// A Wi-Fi name as it is sent and stored: every blank becomes "-".
QString wifiNameToSend(const QString &name);
// A Wi-Fi password must have at least eight characters (blanks count).
bool wifiPasswordLongEnough(const QString &password);

// ------------------------------------------------------------------------ account states

// Where one customer row counts besides "ALL USER". The status is compared exactly as stored
// (with case, without trimming); the policy with its blanks trimmed. A NULL status counts
// nowhere else, nor does "active" with a NULL policy.
enum class AccountState { Other, Active, Inactive, Suspended, MarkedForDeletion, Deleted };
AccountState classifyAccount(const QVariant &status, const QVariant &policy);

struct StatusCounts {
    qint64 all = 0;
    qint64 active = 0;
    qint64 inactive = 0;
    qint64 suspended = 0;
    qint64 markedForDeletion = 0;
    qint64 deleted = 0;
    bool operator==(const StatusCounts &) const = default;
};

} // namespace qvt::onu
