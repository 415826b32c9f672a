/*
 * Builds throwaway databases for tests, then fills and reads them. sqlite() and postgres() each
 * make a TestDatabase that owns a ConnectionFactory on a fresh database, and they create the
 * schema on it before handing it back. forBackend picks between them from the "backend" column
 * that addBackendRows adds. For PostgreSQL, a second factory on the maintenance database creates
 * the new catalog by name, and the destructor drops it after the main factory is released. The
 * insert and query helpers open a connection from m_factory on every call, so they rely on one of
 * the builders having set it.
 */
#include "TestDatabase.h"

#include "data/Passwords.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QTest>
#include <QtDebug>

namespace qvt::test {

namespace {
// Empty when the variable is unset, which postgresConfigured reads as "no server".
QString postgresUrl() { return qEnvironmentVariable("QVT_TEST_POSTGRES_URL"); }
} // namespace

void TestDatabase::addBackendRows()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

bool TestDatabase::postgresConfigured() { return !postgresUrl().isEmpty(); }
// Only the exact value "1" counts; any other value, or none, gives false.
bool TestDatabase::postgresRequired() { return qEnvironmentVariable("QVT_TEST_REQUIRE_POSTGRES") == QLatin1String("1"); }

std::unique_ptr<TestDatabase> TestDatabase::forBackend(const QString &backend)
{
    // Any other name, including a misspelled one, falls through to SQLite.
    if (backend == QLatin1String("postgresql"))
        return postgres();
    return sqlite();
}

std::unique_ptr<TestDatabase> TestDatabase::sqlite()
{
    std::unique_ptr<TestDatabase> t(new TestDatabase);
    t->m_kind = Kind::Sqlite;
    // The folder holding test.db is owned by the object, so it is removed together with it.
    t->m_dir = std::make_unique<QTemporaryDir>();
    data::DatabaseConfig config;
    config.backend = data::Backend::Sqlite;
    config.path = t->m_dir->filePath(QStringLiteral("test.db"));
    t->m_factory = std::make_unique<data::ConnectionFactory>(config, true);
    // The schema is created before the object is returned, so callers start on a complete, empty
    // schema.
    data::Db db = t->m_factory->open();
    data::schema::create(db);
    return t;
}

std::unique_ptr<TestDatabase> TestDatabase::postgres()
{
    if (!postgresConfigured()) {
        qInfo("PostgreSQL tests need QVT_TEST_POSTGRES_URL (./test.sh sets it)");
        return nullptr;
    }
    QString error;
    auto adminConfig = data::DatabaseConfig::fromUrl(postgresUrl(), &error);
    if (!adminConfig) {
        qWarning("QVT_TEST_POSTGRES_URL: %s", qPrintable(error));
        return nullptr;
    }
    adminConfig->password = qEnvironmentVariable("QVT_TEST_POSTGRES_PASSWORD");
    // Counts databases made by this process; with the pid it yields names such as qvt_test_4711_1,
    // then qvt_test_4711_2, so repeated calls and parallel test processes get distinct catalogs.
    static int counter = 0;
    std::unique_ptr<TestDatabase> t(new TestDatabase);
    t->m_kind = Kind::Postgres;
    t->m_pgName = QStringLiteral("qvt_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    t->m_admin = std::make_unique<data::ConnectionFactory>(*adminConfig);
    {
        // The admin Db is scoped to this block and goes out of scope before the new catalog is
        // opened.
        data::Db admin = t->m_admin->open();
        admin.exec(QStringLiteral("CREATE DATABASE ") + t->m_pgName);
    }
    // Same server and credentials as the admin config, including the password set above, but
    // pointed at the new catalog.
    data::DatabaseConfig config = *adminConfig;
    config.catalog = t->m_pgName;
    t->m_factory = std::make_unique<data::ConnectionFactory>(config);
    data::Db db = t->m_factory->open();
    data::schema::create(db);
    return t;
}

TestDatabase::~TestDatabase()
{
    m_factory.reset(); // closes the connections it keeps
    // The main factory is reset first, so its own connections are not held while the catalog is
    // dropped; an ActionError from the drop is only logged and does not leave the destructor.
    if (m_kind == Kind::Postgres && m_admin) {
        try {
            data::Db admin = m_admin->open();
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_pgName + QStringLiteral(" WITH (FORCE)"));
        } catch (const ActionError &e) {
            qInfo("could not drop %s: %s", qPrintable(m_pgName), qPrintable(e.message()));
        }
    }
}

QString TestDatabase::url() const
{
    const auto &c = m_factory->config();
    return c.backend == data::Backend::Sqlite ? QStringLiteral("sqlite://") + c.path : c.describe();
}

void TestDatabase::insert(const QString &table, const QVariantMap &values)
{
    // A QVariantMap's keys() and values() come in the same key order, so each column lines up with
    // its value.
    insertRows(table, values.keys(), {values.values()});
}

void TestDatabase::insertRows(const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
{
    QStringList names;
    QStringList marks;
    for (const QString &c : columns) {
        // A column name with a space, or named user in any case, is bracketed: "crm ip" becomes
        // [crm ip] and User becomes [User], while USER_NAME stays as is.
        names << (c.contains(u' ') || c.compare(QLatin1String("user"), Qt::CaseInsensitive) == 0
                      ? u'[' + c + u']'
                      : c);
        marks << QStringLiteral("?");
    }
    // For example, table CRM with columns A,B gives INSERT INTO CRM(A,B) VALUES(?,?); each row
    // binds its values in column order.
    const QString sql = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(table, names.join(u','), marks.join(u','));
    data::Db db = open();
    // Every row is executed on one connection inside a single db.transaction call.
    db.transaction([&] {
        for (const QVariantList &row : rows)
            db.exec(sql, row);
    });
}

void TestDatabase::insertUsers(const QList<UserRow> &users)
{
    // STATUS comes from mac: the default "NA" gives INACTIVE and any other value ACTIVE. The
    // password is hashed unless plainText is set, and crm_ip is always empty.
    for (const UserRow &u : users)
        insert(QStringLiteral("CRM"), {{QStringLiteral("USER_NAME"), u.name},
                                       {QStringLiteral("CRM_ID"), u.id},
                                       {QStringLiteral("STATUS"), u.mac == QLatin1String("NA") ? QStringLiteral("INACTIVE") : QStringLiteral("ACTIVE")},
                                       {QStringLiteral("PASSWORD"), u.plainText ? u.password : hashPassword(u.password)},
                                       {QStringLiteral("crm_ip"), QStringLiteral("")},
                                       {QStringLiteral("MAC"), u.mac}});
}

QList<QStringList> TestDatabase::select(const QString &sql, const QVariantList &params)
{
    data::Db db = open();
    QList<QStringList> out;
    db.each(sql, params, [&](const data::Row &row) {
        QStringList values;
        // Each column is read through row.text, so callers compare strings whatever the column
        // type.
        for (int i = 0; i < row.size(); ++i)
            values << row.text(i);
        out << values;
    });
    return out;
}

QString TestDatabase::scalar(const QString &sql, const QVariantList &params)
{
    const auto rows = select(sql, params);
    // No rows, or a first row with no columns, gives a null QString; otherwise the result is the
    // first column of the first row, and any further rows are ignored.
    return rows.isEmpty() || rows.first().isEmpty() ? QString() : rows.first().first();
}

} // namespace qvt::test
