#pragma once

#include "data/Db.h"

#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

namespace qvt::test {

// A desk user's CRM row; the password is stored as its hash unless plainText (older rows).
struct UserRow {
    QString name;
    QString id;
    QString password;
    QString mac = QStringLiteral("NA");
    bool plainText = false;
};

// A fresh database with the program's schema, removed again when the object goes:
// an SQLite file in a temporary folder, or a new database on the PostgreSQL server named by
// QVT_TEST_POSTGRES_URL (postgresql://user@host:port/maintenance-db).
class TestDatabase {
public:
    enum class Kind { Sqlite, Postgres };

    // For tests that run on every backend: adds the rows "sqlite" and "postgresql" (column
    // "backend") to the data table; call it from initTestCase_data() and open the database
    // with QVT_OPEN_DATABASE.
    static void addBackendRows();
    // "sqlite" or "postgresql".
    static std::unique_ptr<TestDatabase> forBackend(const QString &backend);

    static std::unique_ptr<TestDatabase> sqlite();
    // Fails the test (returns nullptr) when the configured server cannot be reached.
    static std::unique_ptr<TestDatabase> postgres();
    static bool postgresConfigured();
    // QVT_TEST_REQUIRE_POSTGRES=1: a PostgreSQL row without a server fails instead of skipping.
    static bool postgresRequired();

    ~TestDatabase();

    Kind kind() const { return m_kind; }
    data::ConnectionFactory &factory() { return *m_factory; }
    data::Db open() { return m_factory->open(); }
    QString url() const;

    // Inserts one row, naming its columns.
    void insert(const QString &table, const QVariantMap &values);
    // Inserts rows, all with the same columns (in the order given).
    void insertRows(const QString &table, const QStringList &columns, const QList<QVariantList> &rows);
    // Inserts desk users into CRM (STATUS "ACTIVE" when bound to a MAC, else "INACTIVE").
    void insertUsers(const QList<UserRow> &users);
    // The rows of a query, every value as text.
    QList<QStringList> select(const QString &sql, const QVariantList &params = {});
    // The single value of a query, as text.
    QString scalar(const QString &sql, const QVariantList &params = {});

private:
    TestDatabase() = default;

    Kind m_kind = Kind::Sqlite;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<data::ConnectionFactory> m_factory;
    std::unique_ptr<data::ConnectionFactory> m_admin; // PostgreSQL maintenance database
    QString m_pgName;
};

} // namespace qvt::test
