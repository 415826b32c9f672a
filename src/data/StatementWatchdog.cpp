/*
 * Keeps a list of watched sockets under one mutex. arm() adds an entry with its deadline, starts
 * the single watcher thread on first use and wakes it. disarm() removes the entry and reports
 * whether it was cut. The watcher shuts down each socket whose deadline has passed and marks it
 * cut, so each socket is shut down once. It then sleeps until the earliest remaining deadline or
 * until arm() wakes it.
 */
#include "data/StatementWatchdog.h"

#include <sys/socket.h>

namespace qvt::data {

StatementWatchdog &StatementWatchdog::instance()
{
    static StatementWatchdog *watch = new StatementWatchdog; // lives as long as the process
    return *watch;
}

quint64 StatementWatchdog::arm(int socket, int seconds)
{
    std::lock_guard lock(m_mutex);
    // Ids start at 1 and are never reused, so disarming an id that is already gone finds nothing
    // and returns false.
    const quint64 id = ++m_next;
    m_armed.push_back({id, socket, std::chrono::steady_clock::now() + std::chrono::seconds(seconds)});
    if (!m_thread.joinable())
        m_thread = std::thread([this] { loop(); });
    // Wakes the watcher so it recomputes its sleep when the new deadline comes before the one it
    // is waiting for.
    m_wake.notify_one();
    return id;
}

bool StatementWatchdog::disarm(quint64 id)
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

void StatementWatchdog::loop()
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
        // With nothing left to watch, the watcher sleeps until arm() notifies it; any wake only
        // leads to another scan.
        if (next == std::chrono::steady_clock::time_point::max())
            m_wake.wait(lock);
        else
            m_wake.wait_until(lock, next);
    }
}

} // namespace qvt::data
