#pragma once

#include "data/DatabaseConfig.h"
#include "data/Engine.h"

#include <QSqlDatabase>
#include <QString>

namespace qvt::data {

class Db;

// Opens connections to the configured database; safe to use from any thread (each Db has a
// connection of its own, in the thread that uses it).
//
// A connection given back by an action stays open for the next action of the same thread
// for a while (DatabaseConfig::idleSeconds, at most kIdlePerThread of them): opening costs a
// round trip and, on PostgreSQL, the start of a server process (several milliseconds), which
// would otherwise be paid by every click. Many desks share one server, so an idle desk holds
// at most one connection, and none once the idle time is over (a timer of the thread closes
// it where the thread runs an event loop; elsewhere the next action does: IdleConnections.h).
// A kept connection that turns out dead is replaced at its first statement; one on which a
// statement failed is closed.
//
// A server (or pooler) without a free connection is asked again for up to the connect time
// limit; then the action ends with the busy message, never the server's own text.
class ConnectionFactory {
public:
    static constexpr int kIdlePerThread = 1;

    explicit ConnectionFactory(DatabaseConfig config, bool allowCreate = false);
    ~ConnectionFactory();
    ConnectionFactory(const ConnectionFactory &) = delete;
    ConnectionFactory &operator=(const ConnectionFactory &) = delete;

    const DatabaseConfig &config() const { return m_config; }
    Backend backend() const { return m_config.backend; }
    const Engine &engine() const { return Engine::of(m_config.backend); }
    // The connection of one user action (data/Db.h).
    Db open() const;

    // Opens a new named Qt connection; throws DbError with a message free of secrets.
    QSqlDatabase openConnection(const QString &name) const;

    // A kept connection of this thread (its name), or an empty text when there is none.
    QString takeIdle() const;
    // Keeps an open connection for a later action of this thread, or closes it.
    void giveBack(const QString &name, bool keep) const;
    // Closes the kept connections of this thread.
    void closeIdle() const;

private:
    qint64 idleMs() const { return qint64(m_config.idleSeconds) * 1000; }

    DatabaseConfig m_config;
    bool m_allowCreate;
    quint64 m_id;
};

// A fresh connection name, unique within the process.
QString newConnectionName(const QString &prefix);

// Closes the named Qt connection and forgets it.
void closeConnection(const QString &name);

} // namespace qvt::data
