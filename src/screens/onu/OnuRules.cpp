/*
 * Pure rules of the ONU screens: search keys, splitting and joining of the "/"-joined columns,
 * broadband and SIP account defaults, Wi-Fi name and password checks, and the account state of one
 * status and policy pair. All are computed from their arguments, with the SIP passwords read from
 * Settings.
 */
#include "screens/onu/OnuRules.h"

#include "ports/Settings.h"
#include "screens/customer/CustomerRules.h"

namespace qvt::onu {

SearchKeys searchKeys(const QString &input)
{
    QString typed = input;
    // Example: "011-234 5" becomes "0112345", and without its leading zero "112345"; only one zero
    // is dropped.
    typed.remove(u'-');
    typed.remove(u' ');
    return {typed, typed.startsWith(u'0') ? typed.mid(1) : typed};
}

PairBoxes splitPair(const std::optional<QString> &value, PairBoxes boxes)
{
    if (!value)
        return boxes;
    // Only the first "/" splits: "dom/100/x" gives "dom" and "100/x".
    const qsizetype slash = value->indexOf(u'/');
    if (slash < 0) {
        boxes.second = *value;
        return boxes;
    }
    return {value->left(slash), value->mid(slash + 1)};
}

QString joinPair(const QString &first, const QString &second) { return first + u'/' + second; }

bool pairSplitsBack(const QString &first) { return !first.contains(u'/'); }

Broadband broadbandFor(const QString &service, const QString &ba, const QString &defaultPassword)
{
    // Blanks at the ends are ignored but case is not: "mtnl" gets the default password.
    if (customer::trimBlanks(service) == QLatin1String("MTNL"))
        return {ba, QStringLiteral("1480")};
    return {defaultPassword, kDefaultMtu};
}

SipAccountSettings SipAccountSettings::fromSettings(const Settings &settings)
{
    return {settings.text(keys::SipPasswordPrefix), settings.text(keys::SipPasswordNew),
            settings.text(keys::SipPasswordUtster)};
}

SipAccount sipAccountFor(const QString &provider, const QString &indicator, const SipAccountSettings &settings)
{
    if (provider == QLatin1String("CDOT"))
        return {QStringLiteral("91") + indicator, settings.passwordCdot};
    if (provider == QLatin1String("UTSTER"))
        return {QStringLiteral("+91") + indicator, settings.passwordUtster};
    // Example: prefix "abcde" and number "1123456789" give "abcde6789".
    return {QStringLiteral("+91") + indicator, settings.passwordPrefix + customer::lastChars(indicator, 4)};
}

QString wifiNameToSend(const QString &name)
{
    QString sent = name;
    return sent.replace(u' ', u'-');
}

bool wifiPasswordLongEnough(const QString &password) { return password.size() >= 8; }

AccountState classifyAccount(const QVariant &status, const QVariant &policy)
{
    if (status.isNull())
        return AccountState::Other;
    const QString s = status.toString();
    if (s == QLatin1String("inactive"))
        return AccountState::Inactive;
    if (s == QLatin1String("DELETED"))
        return AccountState::Deleted;
    if (s == QLatin1String("MarkedForDeletion"))
        return AccountState::MarkedForDeletion;
    // Example: "active" with policy "Zaru_Susp  " is Suspended. "Active", or "active" with a NULL
    // policy, is Other.
    if (s == QLatin1String("active") && !policy.isNull())
        return customer::trimBlanks(policy.toString()) == QLatin1String("Zaru_Susp") ? AccountState::Suspended
                                                                                      : AccountState::Active;
    return AccountState::Other;
}

} // namespace qvt::onu
