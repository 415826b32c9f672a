#include "data/IdleConnections.h"

#include "data/ConnectionFactory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <mutex>
#include <vector>

namespace qvt::data {

namespace {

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

QString takeIdleConnection(quint64 factory, qint64 idleMs)
{
    auto &entries = idlePool().entries;
    for (auto it = entries.end(); it != entries.begin();) {
        --it;
        if (it->factory != factory)
            continue;
        const QString name = it->name;
        const bool fresh = it->since.elapsed() < idleMs;
        entries.erase(it);
        if (fresh)
            return name;
        closeConnection(name);
        return takeIdleConnection(factory, idleMs);
    }
    return {};
}

bool keepIdleConnection(quint64 factory, const QString &name, int most, qint64 idleMs)
{
    auto &entries = idlePool().entries;
    int kept = 0;
    for (const IdleConnection &e : entries)
        kept += e.factory == factory ? 1 : 0;
    if (kept >= most)
        return false;
    if (QCoreApplication *app = QCoreApplication::instance(); app && app->thread() == QThread::currentThread())
        closeIdleAtApplicationEnd();
    IdleConnection e{factory, name, {}};
    e.since.start();
    entries.push_back(std::move(e));
    // Closed when its idle time is over, by a timer of this thread where one can run.
    if (QThread::currentThread()->eventDispatcher())
        closeWhenIdle(factory, name, idleMs, idleMs);
    return true;
}

void closeIdleConnections(quint64 factory)
{
    auto &entries = idlePool().entries;
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->factory == factory) {
            closeConnection(it->name);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace qvt::data
