/*
 * Declares every deployment value as a SettingKey constant, together with the Settings object that
 * resolves those constants. A lookup converts the key's INI path, finds it in the loaded map and
 * otherwise falls back to the key's default string; number() then parses that text as an integer.
 * The secret flag matters only to permissionWarning(), which warns just for secret keys the map
 * actually holds. A key must also appear in all() for that check to see it.
 */
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace qvt {

// One deployment value: its INI key (group/name), the value used when the file does not set
// it, and whether it is a secret (never logged, never shown in a message).
struct SettingKey {
    // Converted with fromLatin1 when looked up. It must match, case included, the group/name form
    // that QSettings::allKeys() reports.
    const char *key;
    // Converted with fromUtf8. An empty default makes text() return empty and number() return 0
    // for an unset key.
    const char *defaultValue;
    // Within Settings this affects only permissionWarning(). text() and number() treat secret and
    // plain keys alike.
    bool secret;
    // Settings itself never reads this text.
    const char *description;
};

// Every key the program reads. docs/settings.md lists the same keys.
namespace keys {
// Database
inline constexpr SettingKey DatabaseUrl{"Database/Url", "", false,
    "Database URL: sqlite:///path, postgresql://user@host:port/test or mssql://user@host:port/test. "
    "Empty: Backend, Server, Port, Catalog and User below (SQLite: the per-user data folder)."};
// Read through text(). A file that sets this key to an empty value gets an empty string, not the
// sqlite default.
inline constexpr SettingKey DatabaseBackend{"Database/Backend", "sqlite", false, "sqlite, postgresql or mssql, when Url is empty."};
inline constexpr SettingKey DatabaseServer{"Database/Server", "localhost", false, "Database server address."};
// Example: unset gives "" and toInt fails, and the empty default fails too, so number() returns 0
// rather than either port named here.
inline constexpr SettingKey DatabasePort{"Database/Port", "", false, "Server port; empty: 5432 (PostgreSQL) or 1433 (SQL Server)."};
inline constexpr SettingKey DatabaseCatalog{"Database/Catalog", "test", false, "Database (catalog) name."};
inline constexpr SettingKey DatabaseUser{"Database/User", "sa", false, "Database login."};
// A secret with a compiled-in default. permissionWarning() counts it only when the file itself
// sets Database/Password.
inline constexpr SettingKey DatabasePassword{"Database/Password", "quintal582", true, "Database password."};
inline constexpr SettingKey DatabaseOdbcDriver{"Database/OdbcDriver", "FreeTDS", false, "ODBC driver name used for mssql URLs."};
// number() gives 5 when the key is unset. A file value such as "5s" fails toInt and also falls
// back to 5.
inline constexpr SettingKey DatabaseConnectTimeout{"Database/ConnectTimeoutSeconds", "5", false, "Time limit for reaching the database server."};
inline constexpr SettingKey DatabaseStatementTimeout{"Database/StatementTimeoutSeconds", "10", false,
    "Time limit of one database statement; a server that does not answer in time loses the connection."};
inline constexpr SettingKey DatabaseIdleSeconds{"Database/IdleSeconds", "30", false,
    "A desk's connection kept for its next action is closed after this many idle seconds."};

// Notification gateways
inline constexpr SettingKey SmsGatewayHost{"Notification/SmsGatewayHost", "", false, "Host of the SMS gateway (plain HTTP)."};
inline constexpr SettingKey SmsUser{"Notification/SmsUser", "t1velmorant", false, "SMS account user name."};
// Marked secret, so setting it in a group- or other-readable file makes permissionWarning() return
// its message.
inline constexpr SettingKey SmsPassword{"Notification/SmsPassword", "63190274", true, "SMS account password."};
inline constexpr SettingKey SmsSender{"Notification/SmsSender", "TRKMSG", false, "Sender shown to SMS receivers."};
inline constexpr SettingKey WhatsAppHost{"Notification/WhatsAppHost", "", false, "Host of the WhatsApp message API (HTTPS)."};
inline constexpr SettingKey WhatsAppInstance{"Notification/WhatsAppInstance", "", false, "Instance number at the WhatsApp API."};
inline constexpr SettingKey WhatsAppToken{"Notification/WhatsAppToken", "r2kd8vw0mx5qh3ta", true, "Access token of the WhatsApp instance."};
inline constexpr SettingKey WhatsAppCaFile{"Notification/WhatsAppCaFile", "", false, "File of the certificate authorities the WhatsApp API's certificate is checked against (PEM); empty: the system's."};
inline constexpr SettingKey HookHost{"Notification/HookHost", "", false, "Host of the complaint-closed hook (plain HTTP)."};
// If the file gives the recipients separated by unquoted commas, load() rejoins the parts with
// commas, so the text keeps those separators.
inline constexpr SettingKey FaultOpenCcList{"Notification/FaultOpenCcList", "", false, "Copy recipients of fault-opening mails, each preceded by \";\"."};
inline constexpr SettingKey FaultUpdateCcList{"Notification/FaultUpdateCcList", "", false, "Copy recipients of fault-update mails, each preceded by \";\"."};
inline constexpr SettingKey NocPhoneList{"Notification/NocPhoneList", "", false, "The NOC's phone numbers joined by \"/\" (last line of fault mails)."};

// Mail
inline constexpr SettingKey SmtpServer{"Smtp/Server", "", false, "SMTP server host."};
// number() gives 587 when unset or unparsable. Settings does not cross-check a value such as 465
// against Smtp/Tls.
inline constexpr SettingKey SmtpPort{"Smtp/Port", "587", false, "SMTP port."};
// Plain text. Settings does not compare it with the three words listed, so any spelling passes
// through unchanged.
inline constexpr SettingKey SmtpTls{"Smtp/Tls", "starttls", false, "starttls, tls (implicit, port 465) or none."};
inline constexpr SettingKey SmtpUser{"Smtp/User", "", false, "SMTP login; empty: no login."};
inline constexpr SettingKey SmtpPassword{"Smtp/Password", "", true, "SMTP password."};
inline constexpr SettingKey SmtpFrom{"Smtp/From", "", false, "Sender address of the mails; empty: the SMTP login when it is an address."};
inline constexpr SettingKey SmtpCaFile{"Smtp/CaFile", "", false, "File of the certificate authorities the mail server's certificate is checked against; empty: the system's."};

// OLT management server, web phone, OLT consoles
inline constexpr SettingKey OltServerBaseAddress{"Olt/OltServerBaseAddress", "", false, "Scheme and host of the OLT management server, no trailing slash."};
inline constexpr SettingKey SipServerAddress{"Olt/SipServerAddress", "", false, "SIP server the web phone registers with."};
inline constexpr SettingKey WebPhoneExtensionCustomer{"Olt/WebPhoneExtensionCustomer", "", false, "Web phone extension of the customer screen."};
inline constexpr SettingKey WebPhoneExtensionOnu{"Olt/WebPhoneExtensionOnu", "", false, "Web phone extension of the ONU screen."};
inline constexpr SettingKey WebPhonePasswordCustomer{"Olt/WebPhonePasswordCustomer", "293", true, "Web phone password of the customer screen's extension."};
inline constexpr SettingKey WebPhonePasswordOnu{"Olt/WebPhonePasswordOnu", "726", true, "Web phone password of the ONU screen's extension."};
// A user name that is not marked secret, so setting only this key never triggers
// permissionWarning().
inline constexpr SettingKey OltConsoleUser{"Olt/ConsoleUser", "admin", false, "User name of the OLT web consoles."};
inline constexpr SettingKey OltConsolePassword{"Olt/ConsolePassword", "m8zq@t472035", true, "Password of the OLT web consoles."};

// Customer registration and its tools
inline constexpr SettingKey MtnlSipDomain{"Customer/MtnlSipDomain", "", false, "SIP domain of MTNL customers."};
inline constexpr SettingKey LdapLookupHost{"Customer/LdapLookupHost", "", false, "Host of the operator's directory lookup (HTTP, port 8080)."};
inline constexpr SettingKey RegistrationPortalHost{"Customer/RegistrationPortalHost", "", false, "Host of the operator's registration portal (HTTP)."};
// Settings does not enforce the five-character length. text() returns whatever the file holds.
inline constexpr SettingKey SipPasswordPrefix{"Customer/SipPasswordPrefix", "Qz7k#", true, "Five-character prefix of the SIP passwords built for ZTE (and ONU-screen) accounts."};
inline constexpr SettingKey SipPasswordNew{"Customer/SipPasswordNew", "7316", true, "SIP password of \"NEW\", \"CDOT\" and other providers' accounts."};
inline constexpr SettingKey SipPasswordUtster{"Customer/SipPasswordUtster", "5082", true, "SIP password of \"UTSTER\" accounts."};
inline constexpr SettingKey DefaultWifiPassword{"Customer/DefaultWifiPassword", "40917253", true, "Wi-Fi password given to new customers."};
// As with the prefix above, the eight-character length is not checked here.
inline constexpr SettingKey DefaultBroadbandPassword{"Customer/DefaultBroadbandPassword", "Bb4u#qvt", true, "Broadband (WAN) password of non-MTNL ONUs (eight characters)."};

// Complaint desk: policy pages and the router tool
inline constexpr SettingKey PolicyHost{"Policy/Host", "", false, "Host of the policy pages; empty: the database server's address."};
// The default is returned exactly as written in this string whenever the file does not set the
// key.
inline constexpr SettingKey RouterToolCommand{"RouterTool/Command", "c:\\winbox.exe", false, "The winbox router tool program."};
inline constexpr SettingKey RouterToolUser{"RouterTool/User", "admin", false, "User name passed to the router tool."};
inline constexpr SettingKey RouterToolPassword{"RouterTool/Password", "58207731946", true, "Password passed to the router tool."};

// CPE radio script
inline constexpr SettingKey RadioCpeOpsPassword{"Radio/CpeOpsPassword", "r9m@tkwl", true, "Password of the cpeops user in the radio script."};
inline constexpr SettingKey RadioAdminPassword{"Radio/AdminPassword", "k@vnr5ut", true, "Administrator password in the radio script."};

// Complaints
inline constexpr SettingKey ComplaintTargetHours{"Complaints/TargetHours", "24", false,
    "Hours within which a complaint should be closed: the open-complaint board colours the complaints open longer, the NOC dashboard counts them."};

// Network time limits
inline constexpr SettingKey HttpTimeoutSeconds{"Network/HttpTimeoutSeconds", "15", false, "Time limit of one gateway or hook request."};
// number() gives 30 when unset. Converting that to any other unit is left to the caller.
inline constexpr SettingKey PageWaitSeconds{"Network/PageWaitSeconds", "30", false, "Time limit of a wait for a web page in a browser pane."};
inline constexpr SettingKey SmtpTimeoutSeconds{"Network/SmtpTimeoutSeconds", "30", false, "Time limit of sending one mail."};
} // namespace keys

// The settings of this program run: one INI file, read once at start.
class Settings {
public:
    // Defaults only (tests start from here and set what they need).
    Settings() = default;
    // Reads the file; an empty name uses the standard locations (per user, then /etc/xdg).
    static Settings load(const QString &fileName);

    // Never fails: any key, listed in all() or not, gets either its stored value or its default.
    QString text(const SettingKey &key) const;
    // Falls back to the default only when the trimmed value does not parse. A stored "0" is kept
    // as 0.
    int number(const SettingKey &key) const;
    // Overrides or adds a value in memory only. Nothing is written to the file, and fileName()
    // stays as it was.
    void set(const SettingKey &key, const QString &value) { m_values.insert(QString::fromLatin1(key.key), value); }

    // The file actually read (empty when none exists).
    QString fileName() const { return m_fileName; }
    // A warning for the operator when the file holds secrets and others may read it; else empty.
    QString permissionWarning() const;

    // permissionWarning() iterates this list, so a new key has to be added here as well as
    // declared above for its secret flag to count.
    static const std::vector<SettingKey> &all();

private:
    // Set only when load() found an existing file. It is the file whose permissions
    // permissionWarning() checks.
    QString m_fileName;
    // Keyed by the group/name path. Values are always text, with comma lists already rejoined by
    // load().
    QHash<QString, QString> m_values;
};

} // namespace qvt
