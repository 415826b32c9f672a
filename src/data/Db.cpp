#include "data/Db.h"

#include "data/DateTexts.h"
#include "data/Schema.h"
#include "data/VectorState.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/socket.h>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QTimer>
#include <QSqlRecord>

namespace qvt::data {

namespace {

QString errorDetail(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        // A server that stops in the middle of a statement leaves the driver without a text.
        text = QStringLiteral("the connection to the database was lost");
    if (!error.nativeErrorCode().isEmpty())
        text += QStringLiteral(" [%1]").arg(error.nativeErrorCode());
    return text;
}

// Cuts the connections of statements that run past their time limit. A server that does not
// answer at all (frozen, or the network gone without a reset) would otherwise hold the desk
// until the operating system gives up on the connection: the socket is shut down, the driver's
// wait ends with an error and the connection is dropped.
class StatementWatch {
public:
    static StatementWatch &instance()
    {
        static StatementWatch *watch = new StatementWatch; // lives as long as the process
        return *watch;
    }

    quint64 arm(int socket, int seconds)
    {
        std::lock_guard lock(m_mutex);
        const quint64 id = ++m_next;
        m_armed.push_back({id, socket, std::chrono::steady_clock::now() + std::chrono::seconds(seconds)});
        if (!m_thread.joinable())
            m_thread = std::thread([this] { loop(); });
        m_wake.notify_one();
        return id;
    }

    // True when the time limit cut the statement.
    bool disarm(quint64 id)
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_armed.begin(); it != m_armed.end(); ++it) {
            if (it->id == id) {
                const bool cut = it->cut;
                m_armed.erase(it);
                return cut;
            }
        }
        return false;
    }

private:
    struct Armed {
        quint64 id;
        int socket;
        std::chrono::steady_clock::time_point deadline;
        bool cut = false;
    };

    void loop()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            auto next = std::chrono::steady_clock::time_point::max();
            const auto now = std::chrono::steady_clock::now();
            for (Armed &a : m_armed) {
                if (a.cut)
                    continue;
                if (a.deadline <= now) {
                    ::shutdown(a.socket, SHUT_RDWR);
                    a.cut = true;
                } else {
                    next = std::min(next, a.deadline);
                }
            }
            if (next == std::chrono::steady_clock::time_point::max())
                m_wake.wait(lock);
            else
                m_wake.wait_until(lock, next);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Armed> m_armed;
    quint64 m_next = 0;
    std::thread m_thread;
};

// The statement with every ? outside quotes replaced by its value as a literal, escaped by the
// driver (as the driver itself does for its prepared statements).
QString withValues(const QString &sql, const QVariantList &params, const QSqlDriver *driver)
{
    qsizetype used = 0;
    const QString out = replacePlaceholders(sql, [&](qsizetype n) {
        if (n >= params.size())
            throw ProgramError(QStringLiteral("The statement has more ? than values."));
        used = n + 1;
        const QVariant &p = params.at(n);
        if (!p.isValid() || p.isNull())
            return QStringLiteral("NULL");
        QSqlField field(QString(), p.metaType());
        field.setValue(p);
        return driver->formatValue(field);
    });
    if (used != params.size())
        throw ProgramError(QStringLiteral("The statement has fewer ? than values."));
    return out;
}

QString busyMessage() { return QStringLiteral("THE DATABASE SERVER IS BUSY, PLEASE TRY AGAIN."); }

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

// Closes the kept connection `name` of this thread once it has been idle for `limit` ms, by a
// timer due in `after` ms. A timer may fire early (a coarse one by up to 5 %): one that finds
// the connection idle for less than the limit waits again for the rest. One that finds it
// taken (or closed) ends.
void closeWhenIdle(quint64 factory, const QString &name, qint64 limit, qint64 after)
{
    QTimer::singleShot(std::chrono::milliseconds(after), Qt::PreciseTimer, [factory, name, limit] {
        auto &kept = idlePool().entries;
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            if (it->factory != factory || it->name != name)
                continue;
            const qint64 idle = it->since.elapsed();
            if (idle < limit) {
                closeWhenIdle(factory, name, limit, limit - idle);
                return;
            }
            closeConnection(it->name);
            kept.erase(it);
            return;
        }
    });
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
    : m_factory(&factory), m_engine(&factory.engine()), m_name(newConnectionName(QStringLiteral("qvt")))
{
}

Db::Db(Db &&other) noexcept
    : m_factory(other.m_factory), m_engine(other.m_engine), m_name(std::exchange(other.m_name, QString())),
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

void Db::fail(const QString &what, const QSqlError &error)
{
    m_failed = true;
    const int limit = m_factory->config().statementTimeoutSeconds;
    if (m_timedOut)
        throw DbError(QStringLiteral("%1 failed: the database did not answer within %2 seconds; the connection was "
                                     "closed. Please try again.")
                          .arg(what)
                          .arg(limit));
    if (m_engine->isServerFull(error))
        throw DbError(busyMessage());
    if (m_engine->isBusy(error))
        throw DbError(QStringLiteral("%1 failed: another desk is writing to the database and did not finish within "
                                     "%2 seconds. Please try again.")
                          .arg(what)
                          .arg(m_factory->config().connectTimeoutSeconds));
    const QString message = QStringLiteral("%1 failed: %2").arg(what, errorDetail(error));
    if (m_engine->isProgramFault(error))
        throw ProgramError(message);
    throw DbError(message);
}

bool Db::execute(QSqlQuery &q, const QString &text, const QVariantList &params)
{
    // No engine stores a NUL in text alike (PostgreSQL refuses it, the others cut or keep it):
    // it is refused on every engine before anything is sent.
    for (const QVariant &p : params) {
        if (p.typeId() == QMetaType::QString && p.toString().contains(QChar(0)))
            throw ActionError(QStringLiteral("A text contains the control character NUL, which cannot be stored. "
                                             "Remove it and try again; nothing was written."));
    }
    m_timedOut = false;
    q.setForwardOnly(true);
    // The time limit covers the wait for the server: prepare and execute.
    const int limit = m_factory->config().statementTimeoutSeconds;
    const int socket = limit > 0 ? m_engine->socketOf(m_db) : -1;
    const quint64 watch = socket >= 0 ? StatementWatch::instance().arm(socket, limit) : 0;
    const bool ok = executeUnwatched(q, text, params);
    if (watch && StatementWatch::instance().disarm(watch)) {
        m_timedOut = true;
        m_failed = true; // the connection is cut: never kept
        return false;
    }
    return ok;
}

bool Db::executeUnwatched(QSqlQuery &q, const QString &text, const QVariantList &params)
{
    if (params.isEmpty()) {
        clearWideVectorState(); // the statement runs in exec(): see VectorState.h
        return q.exec(text);    // a fixed statement needs no preparing (PostgreSQL cannot prepare DDL)
    }
    if (m_engine->bindsInText()) {
        QVariantList values;
        values.reserve(params.size());
        for (const QVariant &p : params)
            values << bindable(p);
        return q.exec(withValues(text, values, m_db.driver()));
    }
    if (!q.prepare(m_engine->typedForValues(text, params)))
        return false;
    for (const QVariant &p : params)
        q.addBindValue(bindable(p));
    clearWideVectorState(); // the statement runs in exec(): see VectorState.h
    return q.exec();
}

QVariant Db::bindable(const QVariant &value) const
{
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
        // A date-time that is not set is NULL (an open outage's end), never an empty text.
        const QDateTime time = value.toDateTime();
        return time.isValid() ? m_engine->bindableDateTime(time) : QVariant();
    }
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QStringLiteral(""); // an empty text is stored as empty text, not NULL
    return value;
}

QSqlQuery Db::run(const QString &sql, const QVariantList &params)
{
    const QString text = m_engine->translate(sql);
    QSqlQuery q(connection());
    if (execute(q, text, params)) {
        m_proven = true;
        return q;
    }
    // A connection kept from an earlier action may have been dropped by the server since
    // (restart, idle limit). If it cannot run the simplest statement either, open a new one
    // and try once more.
    if (m_reused && !m_proven && m_transactions == 0 && !m_timedOut && !m_engine->isProgramFault(q.lastError())) {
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
            fail(QStringLiteral("The database statement"), again.lastError());
        }
    }
    fail(QStringLiteral("The database statement"), q.lastError());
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
    while ((clearWideVectorState(), q.next())) {
        QVector<QVariant> values(n);
        for (int i = 0; i < n; ++i)
            values[i] = q.value(i);
        fn(Row(shared, std::move(values)));
    }
    if (q.lastError().isValid())
        fail(QStringLiteral("Reading the result"), q.lastError());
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
    const QString sql = m_engine->insertReturningId(insertSql, idColumn);
    if (sql.isEmpty())
        throw ProgramError(QStringLiteral("The insert statement has no VALUES list."));
    // The new number's row comes before the statement has finished, and on its own the insert
    // commits only when it finishes: SQLite reports a commit that fails there (another
    // connection reading a file kept with a rollback journal) to nobody, and the number would
    // name a row that was never stored. So the statement runs to its end inside a transaction
    // whose commit is checked; inside the caller's transaction, the caller's commit decides.
    if (m_transactions > 0)
        return insertedId(sql, params);
    qint64 id = 0;
    transaction([&] { id = insertedId(sql, params); });
    return id;
}

qint64 Db::insertedId(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = run(sql, params);
    while (!q.isSelect() && q.nextResult()) {
    }
    if (!q.next())
        fail(QStringLiteral("Reading the new number"), q.lastError());
    bool ok = false;
    const qint64 id = q.value(0).toLongLong(&ok);
    if (!ok)
        throw DbError(QStringLiteral("The database returned no new number."));
    while ((clearWideVectorState(), q.next())) {
    }
    if (q.lastError().isValid())
        fail(QStringLiteral("Storing the new row"), q.lastError());
    return id;
}

void Db::transaction(const std::function<void()> &fn)
{
    if (m_transactions > 0)
        throw ProgramError(QStringLiteral("A database transaction was started inside another one."));
    exec(m_engine->beginTransaction());
    ++m_transactions;
    auto rollBack = [this] {
        try {
            exec(QStringLiteral("ROLLBACK"));
            --m_transactions;
        } catch (const DbError &) {
            // The connection is gone; the server drops the transaction with it.
        }
    };
    try {
        fn();
    } catch (...) {
        rollBack();
        throw;
    }
    try {
        exec(QStringLiteral("COMMIT"));
    } catch (const DbError &) {
        // A commit that fails (SQLite: another connection still reads a file kept with a
        // rollback journal) may leave the transaction open on the connection: nothing of it
        // is kept.
        rollBack();
        throw;
    }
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
        const bool fresh = it->since.elapsed() < qint64(m_config.idleSeconds) * 1000;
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
            // Closed when its idle time is over, by a timer of this thread where one can run.
            if (QThread::currentThread()->eventDispatcher())
                closeWhenIdle(m_id, name, qint64(m_config.idleSeconds) * 1000, qint64(m_config.idleSeconds) * 1000);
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
    const Engine &engine = this->engine();
    const QString driver = engine.driverName();
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw DbError(QStringLiteral("The Qt database driver %1 for %2 is not installed.").arg(driver, engine.name()));

    QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
    auto drop = [&] {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    };
    try {
        engine.configure(db, c, m_allowCreate);
    } catch (...) {
        drop();
        throw;
    }
    // A full server (or pooler) is asked again, a little later each time, within the connect
    // time limit.
    QElapsedTimer waiting;
    waiting.start();
    int pause = 50;
    while (!db.open()) {
        const QSqlError error = db.lastError();
        if (engine.isServerFull(error)) {
            if (waiting.elapsed() + pause < qint64(c.connectTimeoutSeconds) * 1000) {
                QThread::msleep(pause + QRandomGenerator::global()->bounded(pause));
                pause = qMin(pause * 2, 400);
                continue;
            }
            drop();
            throw DbError(busyMessage());
        }
        QString detail = engine.openFailureReason(error, c);
        if (detail.isEmpty())
            detail = errorDetail(error);
        drop();
        throw DbError(QStringLiteral("The database %1 could not be opened: %2").arg(c.describe(), detail));
    }
    for (const QString &sql : engine.sessionStatements()) {
        QString detail;
        {
            QSqlQuery q(db);
            if (q.exec(sql))
                continue;
            if (engine.isBusy(q.lastError()))
                detail = QStringLiteral("another desk is writing to the database and did not finish within %1 seconds. "
                                        "Please try again.")
                             .arg(c.connectTimeoutSeconds);
            else
                detail = errorDetail(q.lastError());
        }
        drop();
        throw DbError(QStringLiteral("Setting up the database connection failed: %1").arg(detail));
    }
    return db;
}

} // namespace qvt::data
