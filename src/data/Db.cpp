#include "data/Db.h"

#include "data/ErrorText.h"
#include "data/StatementWatchdog.h"
#include "data/VectorState.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace qvt::data {

namespace {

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

} // namespace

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
    const quint64 watch = socket >= 0 ? StatementWatchdog::instance().arm(socket, limit) : 0;
    const bool ok = executeUnwatched(q, text, params);
    if (watch && StatementWatchdog::instance().disarm(watch)) {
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

} // namespace qvt::data
