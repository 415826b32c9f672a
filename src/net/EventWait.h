#pragma once

#include <QEventLoop>
#include <QString>
#include <QTimer>

#include <functional>

namespace qvt::net {

// A wait of the user-interface thread that keeps every window responsive: it runs a nested
// event loop until finish() is called or the time limit passes.
//
// Whatever the wait is for must be able to tell it so while it runs (a signal connected to
// finish()); finish() before wait() makes wait() return at once.
class EventWait {
public:
    explicit EventWait(int timeoutMs);
    EventWait(const EventWait &) = delete;
    EventWait &operator=(const EventWait &) = delete;

    // Ends the wait; harmless when nothing waits.
    void finish();
    // Waits; true when finish() was called, false when the time limit passed first.
    bool wait();
    // Starts the time limit again (while the operator answers a question, for example).
    void restartTimer();

private:
    QEventLoop m_loop;
    QTimer m_timer;
    int m_timeoutMs;
    bool m_finished = false;
};

// A time limit as the messages say it: "1 second", "30 seconds", "0.5 seconds".
QString secondsText(int ms);

// Runs work on a worker thread while the user-interface thread waits with an EventWait
// (no time limit of its own: the work must end by itself). An exception thrown by the work
// is thrown again here.
void runOffUiThread(const std::function<void()> &work);

} // namespace qvt::net
