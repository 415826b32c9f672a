#include "data/ConnectionFactory.h"

#include "data/ActionError.h"
#include "data/Db.h"
#include "data/ErrorText.h"
#include "data/IdleConnections.h"

#include <QAtomicInteger>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace qvt::data {

QString newConnectionName(const QString &prefix)
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("%1-%2").arg(prefix).arg(counter.fetchAndAddRelaxed(1) + 1);
}

void closeConnection(const QString &name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

ConnectionFactory::ConnectionFactory(DatabaseConfig config, bool allowCreate)
    : m_config(std::move(config)), m_allowCreate(allowCreate)
{
    static QAtomicInteger<quint64> counter;
    m_id = counter.fetchAndAddRelaxed(1) + 1;
}

ConnectionFactory::~ConnectionFactory() { closeIdle(); }

Db ConnectionFactory::open() const { return Db(*this); }

QString ConnectionFactory::takeIdle() const { return takeIdleConnection(m_id, idleMs()); }

void ConnectionFactory::giveBack(const QString &name, bool keep) const
{
    if (keep && QSqlDatabase::database(name, false).isOpen() && keepIdleConnection(m_id, name, kIdlePerThread, idleMs()))
        return;
    closeConnection(name);
}

void ConnectionFactory::closeIdle() const { closeIdleConnections(m_id); }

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
