#include "data/Db.h"

#include "data/DateTexts.h"
#include "data/Schema.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QThread>

#include <mutex>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace qvt::data {

namespace {

QString errorDetail(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (!error.nativeErrorCode().isEmpty())
        text += QStringLiteral(" [%1]").arg(error.nativeErrorCode());
    return text;
}

// ODBC attribute values in braces; a closing brace is doubled.
QString odbcBraced(const QString &value)
{
    QString v = value;
    v.replace(u'}', QStringLiteral("}}"));
    return u'{' + v + u'}';
}

void closeConnection(const QString &name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The connections kept open between actions, per thread and factory.
struct IdleConnection {
    quint64 factory;
    QString name;
    QElapsedTimer since;
};

struct IdlePool {
    std::vector<IdleConnection> entries;
    ~IdlePool()
    {
        for (const IdleConnection &e : entries)
            closeConnection(e.name);
    }
};

IdlePool &idlePool()
{
    thread_local IdlePool pool;
    return pool;
}

// Kept connections of the application's thread are closed while the application still
// exists (the database drivers do not outlive it); other threads close theirs when they end.
void closeIdleOfThisThread()
{
    auto &entries = idlePool().entries;
    for (const IdleConnection &e : entries)
        closeConnection(e.name);
    entries.clear();
}

void closeIdleAtApplicationEnd()
{
    static std::once_flag once;
    std::call_once(once, [] { qAddPostRoutine(closeIdleOfThisThread); });
}

} // namespace

QString newConnectionName(const QString &prefix)
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("%1-%2").arg(prefix).arg(counter.fetchAndAddRelaxed(1) + 1);
}

// ---------------------------------------------------------------------------------------- Row

Row::Row(std::shared_ptr<const QStringList> names, QVector<QVariant> values)
    : m_names(std::move(names)), m_values(std::move(values))
{
    for (int i = 0; i < m_values.size() && i < m_names->size(); ++i) {
        QVariant &v = m_values[i];
        // SQLite has no date-time type and hands these columns back as text.
        if (v.typeId() == QMetaType::QString && schema::isDateTimeColumn(m_names->at(i))) {
            const QDateTime dt = parseStoredDateTime(v.toString());
            if (dt.isValid())
                v = dt;
        }
    }
}

const QStringList &Row::names() const
{
    static const QStringList none;
    return m_names ? *m_names : none;
}

int Row::indexOf(QStringView name) const
{
    if (m_names) {
        for (int i = 0; i < m_names->size(); ++i) {
            if (name.compare(m_names->at(i), Qt::CaseInsensitive) == 0)
                return i;
        }
    }
    throw ProgramError(QStringLiteral("The result has no column named \"%1\".").arg(name));
}

QVariant Row::value(int position) const
{
    if (position < 0 || position >= m_values.size())
        throw ProgramError(QStringLiteral("The result has no column %1.").arg(position));
    return m_values.at(position);
}

QVariant Row::value(QStringView name) const { return m_values.at(indexOf(name)); }
QString Row::text(int position) const { return toText(value(position)); }
QString Row::text(QStringView name) const { return toText(value(name)); }

QDateTime Row::dateTime(int position) const
{
    const QVariant v = value(position);
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime() : parseStoredDateTime(toText(v));
}

QDateTime Row::dateTime(QStringView name) const { return dateTime(indexOf(name)); }

QString Row::toText(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("");
    switch (value.typeId()) {
    case QMetaType::QDateTime: return formatStoredDateTime(value.toDateTime());
    case QMetaType::QDate: return formatStoredDateTime(value.toDate().startOfDay());
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    default: return value.toString();
    }
}

// ----------------------------------------------------------------------------------------- Db

Db::Db(const ConnectionFactory &factory)
    : m_factory(&factory), m_dialect(factory.backend()), m_name(newConnectionName(QStringLiteral("qvt")))
{
}

Db::Db(Db &&other) noexcept
    : m_factory(other.m_factory), m_dialect(other.m_dialect), m_name(std::exchange(other.m_name, QString())),
      m_db(std::move(other.m_db)), m_opened(std::exchange(other.m_opened, false)), m_reused(other.m_reused),
      m_proven(other.m_proven), m_failed(other.m_failed), m_transactions(other.m_transactions),
      m_openError(std::move(other.m_openError))
{
}

Db::~Db()
{
    if (m_name.isEmpty() || !m_opened)
        return;
    m_db = QSqlDatabase();
    m_factory->giveBack(m_name, !m_failed && m_transactions == 0);
}

QSqlDatabase &Db::connection()
{
    if (m_openError)
        throw DbError(*m_openError);
    if (!m_opened) {
        const QString kept = m_factory->takeIdle();
        if (!kept.isEmpty()) {
            m_name = kept;
            m_db = QSqlDatabase::database(m_name, false);
            m_opened = true;
            m_reused = true;
            return m_db;
        }
        try {
            m_db = m_factory->openConnection(m_name);
            m_opened = true;
        } catch (const DbError &e) {
            m_openError = e.message();
            throw;
        }
    }
    return m_db;
}

void Db::fail(const QString &what, const QString &detail)
{
    m_failed = true;
    throw DbError(QStringLiteral("%1 failed: %2").arg(what, detail));
}

bool Db::execute(QSqlQuery &q, const QString &text, const QVariantList &params)
{
    q.setForwardOnly(true);
    if (params.isEmpty())
        return q.exec(text); // a fixed statement needs no preparing (PostgreSQL cannot prepare DDL)
    if (!q.prepare(text))
        return false;
    for (const QVariant &p : params) {
        if (p.typeId() == QMetaType::QDateTime || p.typeId() == QMetaType::QDate)
            q.addBindValue(bindableDateTime(p.toDateTime(), m_dialect.backend()));
        else if (p.typeId() == QMetaType::QString && p.toString().isNull())
            q.addBindValue(QStringLiteral("")); // an empty text is stored as empty text, not NULL
        else
            q.addBindValue(p);
    }
    return q.exec();
}

QSqlQuery Db::run(const QString &sql, const QVariantList &params)
{
    const QString text = m_dialect.translate(sql);
    QSqlQuery q(connection());
    if (execute(q, text, params)) {
        m_proven = true;
        return q;
    }
    // A connection kept from an earlier action may have been dropped by the server since
    // (restart, idle limit). If it cannot run the simplest statement either, open a new one
    // and try once more.
    if (m_reused && !m_proven && m_transactions == 0) {
        QSqlQuery probe(m_db);
        if (!probe.exec(QStringLiteral("SELECT 1"))) {
            const QSqlError first = q.lastError();
            q = QSqlQuery();
            probe = QSqlQuery();
            m_db = QSqlDatabase();
            closeConnection(m_name);
            m_opened = false;
            m_reused = false;
            m_name = newConnectionName(QStringLiteral("qvt"));
            QSqlQuery again(connection());
            if (execute(again, text, params)) {
                m_proven = true;
                return again;
            }
            fail(QStringLiteral("The database statement"), errorDetail(again.lastError()));
        }
    }
    fail(QStringLiteral("The database statement"), errorDetail(q.lastError()));
}

QSqlQuery Db::cursor(const QString &sql, const QVariantList &params) { return run(sql, params); }

int Db::exec(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = run(sql, params);
    return q.numRowsAffected();
}

void Db::each(const QString &sql, const QVariantList &params, const std::function<void(const Row &)> &fn)
{
    QSqlQuery q = run(sql, params);
    const QSqlRecord rec = q.record();
    QStringList names;
    names.reserve(rec.count());
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    auto shared = std::make_shared<const QStringList>(std::move(names));
    const int n = rec.count();
    while (q.next()) {
        QVector<QVariant> values(n);
        for (int i = 0; i < n; ++i)
            values[i] = q.value(i);
        fn(Row(shared, std::move(values)));
    }
    if (q.lastError().isValid())
        fail(QStringLiteral("Reading the result"), errorDetail(q.lastError()));
}

std::vector<Row> Db::rows(const QString &sql, const QVariantList &params)
{
    std::vector<Row> out;
    each(sql, params, [&](const Row &r) { out.push_back(r); });
    return out;
}

QStringList Db::column(const QString &sql, const QVariantList &params, int position, bool trim)
{
    QStringList out;
    each(sql, params, [&](const Row &r) { out << (trim ? r.trimmed(position) : r.text(position)); });
    return out;
}

std::optional<Row> Db::lastRow(const QString &sql, const QVariantList &params)
{
    std::optional<Row> last;
    each(sql, params, [&](const Row &r) { last = r; });
    return last;
}

std::optional<Row> Db::firstRow(const QString &sql, const QVariantList &params)
{
    std::optional<Row> first;
    each(sql, params, [&](const Row &r) {
        if (!first)
            first = r;
    });
    return first;
}

Row Db::requireFirstRow(const QString &sql, const QVariantList &params)
{
    auto row = firstRow(sql, params);
    if (!row)
        throw DbError(QStringLiteral("The database returned no row where one was expected."));
    return *row;
}

bool Db::exists(const QString &sql, const QVariantList &params) { return firstRow(sql, params).has_value(); }

qint64 Db::insertReturningId(const QString &insertSql, const QVariantList &params, const QString &idColumn)
{
    const QString sql = m_dialect.insertReturningId(insertSql, idColumn);
    if (sql.isEmpty())
        throw DbError(QStringLiteral("The insert statement has no VALUES list."));
    QSqlQuery q = run(sql, params);
    while (!q.isSelect() && q.nextResult()) {
    }
    if (!q.next())
        fail(QStringLiteral("Reading the new number"), errorDetail(q.lastError()));
    bool ok = false;
    const qint64 id = q.value(0).toLongLong(&ok);
    if (!ok)
        throw DbError(QStringLiteral("The database returned no new number."));
    return id;
}

void Db::transaction(const std::function<void()> &fn)
{
    exec(m_dialect.beginTransaction());
    ++m_transactions;
    try {
        fn();
    } catch (...) {
        try {
            exec(QStringLiteral("ROLLBACK"));
            --m_transactions;
        } catch (const DbError &) {
            // The connection is gone; the server drops the transaction with it.
        }
        throw;
    }
    exec(QStringLiteral("COMMIT"));
    --m_transactions;
}

// ---------------------------------------------------------------------------- ConnectionFactory

ConnectionFactory::ConnectionFactory(DatabaseConfig config, bool allowCreate)
    : m_config(std::move(config)), m_allowCreate(allowCreate)
{
    static QAtomicInteger<quint64> counter;
    m_id = counter.fetchAndAddRelaxed(1) + 1;
}

ConnectionFactory::~ConnectionFactory() { closeIdle(); }

QString ConnectionFactory::takeIdle() const
{
    auto &entries = idlePool().entries;
    for (auto it = entries.end(); it != entries.begin();) {
        --it;
        if (it->factory != m_id)
            continue;
        const QString name = it->name;
        const bool fresh = it->since.elapsed() < kIdleSeconds * 1000;
        entries.erase(it);
        if (fresh)
            return name;
        closeConnection(name);
        return takeIdle();
    }
    return {};
}

void ConnectionFactory::giveBack(const QString &name, bool keep) const
{
    auto &entries = idlePool().entries;
    if (keep && QSqlDatabase::database(name, false).isOpen()) {
        int kept = 0;
        for (const IdleConnection &e : entries)
            kept += e.factory == m_id ? 1 : 0;
        if (kept < kIdlePerThread) {
            if (QCoreApplication *app = QCoreApplication::instance(); app && app->thread() == QThread::currentThread())
                closeIdleAtApplicationEnd();
            IdleConnection e{m_id, name, {}};
            e.since.start();
            entries.push_back(std::move(e));
            return;
        }
    }
    closeConnection(name);
}

void ConnectionFactory::closeIdle() const
{
    auto &entries = idlePool().entries;
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->factory == m_id) {
            closeConnection(it->name);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

QSqlDatabase ConnectionFactory::openConnection(const QString &name) const
{
    const auto &c = m_config;
    QString driver;
    switch (c.backend) {
    case Backend::Sqlite: driver = QStringLiteral("QSQLITE"); break;
    case Backend::PostgreSql: driver = QStringLiteral("QPSQL"); break;
    case Backend::SqlServer: driver = QStringLiteral("QODBC"); break;
    }
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw DbError(QStringLiteral("The Qt database driver %1 for %2 is not installed.")
                          .arg(driver, backendName(c.backend)));

    QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
    switch (c.backend) {
    case Backend::Sqlite:
        if (!m_allowCreate && !QFileInfo::exists(c.path)) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DbError(QStringLiteral("The database file %1 does not exist. Create it with "
                                         "\"qvt-crm-admin init\".")
                              .arg(c.path));
        }
        db.setDatabaseName(c.path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(c.connectTimeoutSeconds * 2000));
        break;
    case Backend::PostgreSql:
        db.setHostName(c.host);
        db.setPort(c.port);
        db.setDatabaseName(c.catalog);
        db.setUserName(c.user);
        db.setPassword(c.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(c.connectTimeoutSeconds));
        break;
    case Backend::SqlServer:
        db.setDatabaseName(QStringLiteral("DRIVER=%1;SERVER=%2;PORT=%3;DATABASE=%4;UID=%5;PWD=%6;"
                                          "TDS_Version=7.4;ClientCharset=UTF-8;LoginTimeout=%7")
                               .arg(odbcBraced(c.odbcDriver), odbcBraced(c.host))
                               .arg(c.port)
                               .arg(odbcBraced(c.catalog), odbcBraced(c.user), odbcBraced(c.password))
                               .arg(c.connectTimeoutSeconds));
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1")
                                 .arg(c.connectTimeoutSeconds));
        break;
    }
    if (!db.open()) {
        const QString detail = errorDetail(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw DbError(QStringLiteral("The database %1 could not be opened: %2").arg(c.describe(), detail));
    }
    auto setup = [&](const QString &sql) {
        QString detail;
        {
            QSqlQuery q(db);
            if (q.exec(sql))
                return;
            detail = errorDetail(q.lastError());
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw DbError(QStringLiteral("Setting up the database connection failed: %1").arg(detail));
    };
    switch (c.backend) {
    case Backend::Sqlite:
        setup(QStringLiteral("PRAGMA synchronous=NORMAL"));
        break;
    case Backend::PostgreSql:
        // Date-times are wall-clock times, as the desks read them; see bindableDateTime().
        setup(QStringLiteral("SET TIME ZONE 'UTC'"));
        break;
    case Backend::SqlServer:
        break;
    }
    return db;
}

} // namespace qvt::data
