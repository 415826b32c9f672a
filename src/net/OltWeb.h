#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace qvt {
class Settings;
class Messages;
}

namespace qvt::net {

class BrowserView;

// The pages of the OLT management server. Each takes the OLT's IP as its first key "ip",
// then the further keys of the page in their fixed order. Empty values keep their key; every
// value is percent-encoded.
enum class OltPage {
    OnuStatus,      // /olt/onu_status.php       mac
    OnuWanStatus,   // /olt/onu_wan_status.php   mac
    OnuPhoneStatus, // /olt/onu_phone_status.php mac
    OnuWifiStatus,  // /olt/onu_wifi_status.php  mac
    OnuWanConfig,   // /olt/onu_wan_config.php   mac, bb_id, bb_inner_vlan, bb_pas, bb_mtu
    OnuPhoneConfig, // /olt/onu_phone_config.php mac, voip_vlan, pas, sip, phone ("+" in phone becomes "k")
    OnuWifiConfig,  // /olt/onu_wifi_config.php  mac, name (blanks become "-"), pas
    OnuWifiConfig5, // /olt/onu_wifi_config5.php mac, name (blanks become "-"), pas
    OnuOffline,     // /olt/onu_offline.php      (ip only)
    OnuRestart,     // /olt/onu_restart.php      mac
    OnuReset,       // /olt/onu_reset.php        mac
    Usage,          // /olt/usage.php            mac
    VlanCheck,      // /olt/vlan_check.php       vlan
    OnuMac,         // /olt/onu_mac.php          mac (full or partial)
};

// The page address; values are the page's further keys in order (missing ones are empty).
QUrl oltPageUrl(const Settings &settings, OltPage page, const QString &oltIp, const QStringList &values = {});

// The OLT's own web console: "https://" + OLT IP.
QUrl oltConsoleUrl(const QString &oltIp);

// The click-to-call web phone, as the customer screen or the ONU screen opens it; the
// number to call gets a "0" in front.
enum class WebPhoneScreen { Customer, Onu };
QUrl webPhoneUrl(const Settings &settings, WebPhoneScreen screen, const QString &number);

// LoginOltConsole: opens the console in the view and logs in with the console account
// (first form, fields "User" and "pass"). A console without that form just stays shown; a
// console that does not load gets no account.
void LoginOltConsole(BrowserView &view, const Settings &settings, const QString &oltIp);

// The MAC text as the lookup sends it: four hexadecimal digits typed without ":" become
// "8A:5A" (first two, ":", last two); a text with ":" is kept.
QString rewriteTypedMac(const QString &macText);
// The full MAC in a lookup answer: characters 11 to 27 of an answer of exactly 84 characters,
// trimmed; empty for any other answer.
QString macFromLookupAnswer(const QString &answer);

// LookUpOnuMac: rewrites the typed MAC (the box shows the rewrite at once), loads the lookup
// page in the view, asks "PRESS OK TO IMPORT MAC" and, when the answer holds a full MAC,
// replaces macText with it. Failing steps are skipped (the box keeps its text).
void LookUpOnuMac(BrowserView &view, Messages &messages, const Settings &settings, const QString &oltIp,
                  QString &macText);

} // namespace qvt::net
