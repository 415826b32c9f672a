#include "data/DatabaseSettings.h"

#include "ports/Settings.h"

#include <QStandardPaths>

namespace qvt {

QString defaultSqlitePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/qvt-crm/qvt-crm.db");
}

std::optional<data::DatabaseConfig> databaseConfig(const Settings &settings, const QString &urlOverride,
                                                   QString *error)
{
    QString url = urlOverride.trimmed();
    if (url.isEmpty())
        url = settings.text(keys::DatabaseUrl).trimmed();
    if (url.isEmpty()) {
        const QString backend = settings.text(keys::DatabaseBackend).trimmed().toLower();
        if (backend == QLatin1String("sqlite")) {
            url = QStringLiteral("sqlite://") + defaultSqlitePath();
        } else {
            QString port = settings.text(keys::DatabasePort).trimmed();
            url = QStringLiteral("%1://%2@%3%4/%5")
                      .arg(backend, settings.text(keys::DatabaseUser), settings.text(keys::DatabaseServer),
                           port.isEmpty() ? QString() : u':' + port, settings.text(keys::DatabaseCatalog));
        }
    }
    auto config = data::DatabaseConfig::fromUrl(url, error);
    if (!config)
        return std::nullopt;
    config->password = settings.text(keys::DatabasePassword);
    config->odbcDriver = settings.text(keys::DatabaseOdbcDriver);
    config->connectTimeoutSeconds = qMax(1, settings.number(keys::DatabaseConnectTimeout));
    config->statementTimeoutSeconds = qMax(1, settings.number(keys::DatabaseStatementTimeout));
    config->idleSeconds = qMax(1, settings.number(keys::DatabaseIdleSeconds));
    return config;
}

} // namespace qvt
