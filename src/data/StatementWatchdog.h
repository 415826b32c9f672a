#pragma once

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace qvt::data {

// Cuts the connections of statements that run past their time limit. A server that does not
// answer at all (frozen, or the network gone without a reset) would otherwise hold the desk
// until the operating system gives up on the connection: the socket is shut down, the driver's
// wait ends with an error and the connection is dropped. One thread of its own watches every
// statement of the process; it starts with the first statement watched.
class StatementWatchdog {
public:
    // The one watchdog of the process (it lives as long as the process).
    static StatementWatchdog &instance();

    // Watches the statement about to run on the connection's socket: the socket is cut once
    // `seconds` have passed. The number returned ends the watch.
    quint64 arm(int socket, int seconds);
    // Ends the watch; true when the time limit cut the statement.
    bool disarm(quint64 id);

private:
    StatementWatchdog() = default;

    struct Armed {
        quint64 id;
        int socket;
        std::chrono::steady_clock::time_point deadline;
        bool cut = false;
    };

    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Armed> m_armed;
    quint64 m_next = 0;
    std::thread m_thread;
};

} // namespace qvt::data
