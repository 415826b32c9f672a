#include "data/DatabaseConfig.h"

#include <QUrl>

namespace qvt::data {

int DatabaseConfig::defaultPort(Backend backend)
{
    switch (backend) {
    case Backend::PostgreSql: return 5432;
    case Backend::SqlServer: return 1433;
    case Backend::Sqlite: return 0;
    }
    return 0;
}

QString backendName(Backend backend)
{
    switch (backend) {
    case Backend::PostgreSql: return QStringLiteral("postgresql");
    case Backend::SqlServer: return QStringLiteral("mssql");
    case Backend::Sqlite: return QStringLiteral("sqlite");
    }
    return {};
}

std::optional<DatabaseConfig> DatabaseConfig::fromUrl(const QString &text, QString *error)
{
    auto fail = [&](const QString &why) -> std::optional<DatabaseConfig> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QString trimmed = text.trimmed();
    const int schemeEnd = trimmed.indexOf(QStringLiteral("://"));
    if (schemeEnd <= 0)
        return fail(QStringLiteral("The database URL \"%1\" has no scheme; use sqlite:///path, "
                                   "postgresql://user@host:port/db or mssql://user@host:port/db.")
                        .arg(trimmed));
    const QString scheme = trimmed.left(schemeEnd).toLower();
    DatabaseConfig config;
    if (scheme == QLatin1String("sqlite")) {
        config.backend = Backend::Sqlite;
        config.path = QUrl::fromPercentEncoding(trimmed.mid(schemeEnd + 3).toUtf8());
        if (config.path.isEmpty())
            return fail(QStringLiteral("The SQLite database URL names no file: use sqlite:///path/to/file.db."));
        return config;
    }
    if (scheme == QLatin1String("postgresql") || scheme == QLatin1String("postgres"))
        config.backend = Backend::PostgreSql;
    else if (scheme == QLatin1String("mssql") || scheme == QLatin1String("sqlserver"))
        config.backend = Backend::SqlServer;
    else
        return fail(QStringLiteral("Unknown database kind \"%1\": use sqlite, postgresql or mssql.").arg(scheme));

    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return fail(QStringLiteral("The database URL \"%1\" is not of the form %2://user@host:port/database.")
                        .arg(trimmed, scheme));
    if (!url.password().isEmpty())
        return fail(QStringLiteral("Put the database password into the settings file, not into the URL."));
    config.host = url.host();
    config.port = url.port(defaultPort(config.backend));
    if (!url.userName().isEmpty())
        config.user = url.userName();
    const QString db = url.path().mid(1);
    if (!db.isEmpty())
        config.catalog = db;
    return config;
}

QString DatabaseConfig::describe() const
{
    if (backend == Backend::Sqlite)
        return QStringLiteral("sqlite://") + path;
    return QStringLiteral("%1://%2@%3:%4/%5").arg(backendName(backend), user, host).arg(port).arg(catalog);
}

} // namespace qvt::data
