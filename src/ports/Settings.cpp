/*
 * Reads one INI file into a flat map from key path to text and answers lookups against it, falling
 * back to each key's compiled-in default. load() returns a Settings holding only defaults when no
 * file is found. permissionWarning() compares the file's read bits with the secret keys the map
 * actually holds.
 */
#include "ports/Settings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace qvt {

const std::vector<SettingKey> &Settings::all()
{
    using namespace keys;
    // This function-local static is built on the first call and then shared. permissionWarning()
    // walks this list, so a secret key left out of it never triggers the warning.
    static const std::vector<SettingKey> list = {
        DatabaseUrl, DatabaseBackend, DatabaseServer, DatabasePort, DatabaseCatalog, DatabaseUser,
        DatabasePassword, DatabaseOdbcDriver, DatabaseConnectTimeout, DatabaseStatementTimeout, DatabaseIdleSeconds,
        SmsGatewayHost, SmsUser, SmsPassword, SmsSender, WhatsAppHost, WhatsAppInstance, WhatsAppToken, WhatsAppCaFile,
        HookHost, FaultOpenCcList, FaultUpdateCcList, NocPhoneList,
        SmtpServer, SmtpPort, SmtpTls, SmtpUser, SmtpPassword, SmtpFrom, SmtpCaFile,
        OltServerBaseAddress, SipServerAddress, WebPhoneExtensionCustomer, WebPhoneExtensionOnu,
        WebPhonePasswordCustomer, WebPhonePasswordOnu, OltConsoleUser, OltConsolePassword,
        MtnlSipDomain, LdapLookupHost, RegistrationPortalHost, SipPasswordPrefix, SipPasswordNew,
        SipPasswordUtster, DefaultWifiPassword, DefaultBroadbandPassword,
        PolicyHost, RouterToolCommand, RouterToolUser, RouterToolPassword,
        RadioCpeOpsPassword, RadioAdminPassword, ComplaintTargetHours,
        HttpTimeoutSeconds, PageWaitSeconds, SmtpTimeoutSeconds,
    };
    return list;
}

Settings Settings::load(const QString &fileName)
{
    Settings s;
    QString path = fileName;
    if (path.isEmpty()) {
        // Per-user file first, then the system-wide one.
        path = QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("qvt-crm/qvt-crm.ini"));
    }
    // A missing file is not an error: the caller gets defaults and an empty fileName(), and
    // permissionWarning() then stays silent.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return s;
    s.m_fileName = path;
    QSettings ini(path, QSettings::IniFormat);
    for (const QString &key : ini.allKeys()) {
        // For example, the line a=x,y,z is read as the list x, y, z and stored back as the single
        // text x,y,z, so text() sees one string.
        const QVariant v = ini.value(key);
        // An unquoted value with commas comes back as a list.
        s.m_values.insert(key, v.typeId() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString());
    }
    return s;
}

QString Settings::text(const SettingKey &key) const
{
    const auto it = m_values.constFind(QString::fromLatin1(key.key));
    // A key present in the map wins even when its value is empty. Only an absent key falls back to
    // the default.
    return it != m_values.constEnd() ? *it : QString::fromUtf8(key.defaultValue);
}

int Settings::number(const SettingKey &key) const
{
    bool ok = false;
    // Example: a stored " 12 " gives 12. A stored "abc" or "" falls back to the default parsed the
    // same way, and a key whose default is empty, such as Database/Port, then yields 0.
    const int n = text(key).trimmed().toInt(&ok);
    return ok ? n : QString::fromUtf8(key.defaultValue).toInt();
}

QString Settings::permissionWarning() const
{
    if (m_fileName.isEmpty())
        return {};
    const QFileInfo info(m_fileName);
    // Only a file that its group or other users can read can produce the warning. An owner-only
    // file returns empty whatever it contains.
    if (!(info.permissions() & (QFile::ReadGroup | QFile::ReadOther)))
        return {};
    bool holdsSecret = false;
    for (const SettingKey &k : all()) {
        // Only secrets present in the map count, whether they came from the file or from set(). A
        // secret that is merely defaulted never counts.
        if (k.secret && m_values.contains(QString::fromLatin1(k.key)))
            holdsSecret = true;
    }
    if (!holdsSecret)
        return {};
    return QStringLiteral("The settings file %1 holds passwords and can be read by other users of this "
                          "computer. Allow only its owner to read it (chmod 600).")
        .arg(m_fileName);
}

} // namespace qvt
