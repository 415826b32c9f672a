#pragma once

#include "data/DatabaseConfig.h"

#include <QString>

namespace qvt::data {

// Statements are written once, in SQL Server form ([bracketed names], TOP n), with ? for
// every value. A Dialect maps the few differences for the engine actually connected.
class Dialect {
public:
    explicit Dialect(Backend backend) : m_backend(backend) {}
    Backend backend() const { return m_backend; }

    // The statement in this engine's form: bracketed names become quoted lower-case names on
    // PostgreSQL (where the schema is lower case), "SELECT [DISTINCT] TOP n" becomes a LIMIT.
    QString translate(const QString &sqlServerSql) const;

    // "<column> + ?" appending a text parameter to a text column (NULL counts as empty).
    QString appendText(const QString &column) const;

    // The insert with the new identity value returned as the single row of its result.
    QString insertReturningId(const QString &insertSql, const QString &idColumn) const;

    // Starts a transaction that takes the write lock at once (SQLite: BEGIN IMMEDIATE).
    QString beginTransaction() const;

private:
    Backend m_backend;
};

} // namespace qvt::data
