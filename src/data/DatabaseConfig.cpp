#include "data/DatabaseConfig.h"

#include "data/Engine.h"

#include <QUrl>

namespace qvt::data {

int DatabaseConfig::defaultPort(Backend backend) { return Engine::of(backend).defaultPort(); }

QString backendName(Backend backend) { return Engine::of(backend).name(); }

QString urlWithoutPassword(const QString &url)
{
    // scheme://user:password@host...: everything between the first ':' after the user and the
    // last '@' of the authority is the password (it may hold ':' and '@' itself).
    const qsizetype schemeEnd = url.indexOf(QStringLiteral("://"));
    const qsizetype start = schemeEnd < 0 ? 0 : schemeEnd + 3;
    qsizetype end = url.indexOf(u'/', start);
    if (end < 0)
        end = url.size();
    const qsizetype at = url.lastIndexOf(u'@', end - 1);
    if (at < start)
        return url;
    const qsizetype colon = url.indexOf(u':', start);
    if (colon < 0 || colon > at)
        return url;
    return url.left(colon + 1) + QStringLiteral("***") + url.mid(at);
}

std::optional<DatabaseConfig> DatabaseConfig::fromUrl(const QString &text, QString *error)
{
    auto fail = [&](const QString &why) -> std::optional<DatabaseConfig> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QString trimmed = text.trimmed();
    const QString shown = urlWithoutPassword(trimmed);
    const int schemeEnd = trimmed.indexOf(QStringLiteral("://"));
    if (schemeEnd <= 0)
        return fail(QStringLiteral("The database URL \"%1\" has no scheme; use sqlite:///path, "
                                   "postgresql://user@host:port/db or mssql://user@host:port/db.")
                        .arg(shown));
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
                        .arg(shown, scheme));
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
