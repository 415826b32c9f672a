#pragma once

#include <QString>
#include <optional>

namespace qvt::data {

enum class Backend { Sqlite, PostgreSql, SqlServer };

// Where the shared database is and how to log in. Built from a database URL
// (sqlite:///path, postgresql://user@host:port/db, mssql://user@host:port/db) and the
// settings; the password never comes from the URL and never appears in describe().
struct DatabaseConfig {
    Backend backend = Backend::Sqlite;
    QString path;     // SQLite file
    QString host;     // server backends
    int port = 0;
    QString catalog = QStringLiteral("test");
    QString user = QStringLiteral("sa");
    QString password;
    QString odbcDriver = QStringLiteral("FreeTDS");
    int connectTimeoutSeconds = 5;
    // Time limit of one statement, counted from when it is sent until its answer starts; 0: none
    // (bulk loads of the administration tool).
    int statementTimeoutSeconds = 10;
    // A connection kept open for the next action is closed after this many idle seconds.
    int idleSeconds = 30;

    // Parses a database URL; on a malformed URL returns nullopt and sets *error.
    // The error text never carries the URL's password.
    static std::optional<DatabaseConfig> fromUrl(const QString &url, QString *error);
    // The URL again (without password), for messages and logs.
    QString describe() const;
    static int defaultPort(Backend backend);
};

QString backendName(Backend backend);
// The URL with any password in it replaced by "***", for messages.
QString urlWithoutPassword(const QString &url);

} // namespace qvt::data
