/*
 * Builds the nested-loop wait and the worker-thread run on top of it. The single-shot timer exits
 * the loop, while finish() sets the flag and then exits it. wait() reports the flag rather than
 * the loop's exit code, so a finish that comes just as the timer fires still counts as finished.
 */
#include "net/EventWait.h"

#include <QThread>

#include <exception>
#include <memory>

namespace qvt::net {

EventWait::EventWait(int timeoutMs) : m_timeoutMs(timeoutMs)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer); // a time limit does not end early
    QObject::connect(&m_timer, &QTimer::timeout, &m_loop, [this] { m_loop.exit(1); });
}

void EventWait::finish()
{
    m_finished = true;
    m_loop.exit(0);
}

void EventWait::restartTimer()
{
    // Only a running timer is restarted, so a call before wait() or after it has ended does
    // nothing.
    if (m_timer.isActive())
        m_timer.start(m_timeoutMs);
}

bool EventWait::wait()
{
    if (m_finished)
        return true;
    m_timer.start(m_timeoutMs);
    m_loop.exec();
    m_timer.stop();
    return m_finished;
}

QString secondsText(int ms)
{
    const double s = ms / 1000.0;
    return s == 1.0 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(s);
}

void runOffUiThread(const std::function<void()> &work)
{
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    // The loop is skipped when the work has already ended before it could be entered.
    if (!thread->isFinished())
        loop.exec();
    // finished is emitted from the thread before it fully ends, so this join is needed before the
    // QThread is destroyed.
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace qvt::net
