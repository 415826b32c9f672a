#include "ui/SingleAction.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWidget>

namespace qvt::ui {

namespace {

// What the operator closes: the window's frame inside the main window, else the window itself.
// Closing the frame closes the window in it and removes both; closing only the window inside
// would leave an empty frame behind.
QWidget *frameOf(QWidget *window)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        return frame;
    return window;
}

} // namespace

SingleAction::SingleAction(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

SingleAction::Run::~Run()
{
    if (m_owner)
        m_owner->finish();
}

SingleAction::Run SingleAction::start()
{
    if (m_running)
        return Run(nullptr);
    m_running = true;
    return Run(this);
}

void SingleAction::finish()
{
    m_running = false;
    if (m_closeRequested && m_window) {
        m_closeRequested = false;
        // After the action's own code has returned.
        QTimer::singleShot(0, m_window, [window = m_window] {
            if (window)
                frameOf(window)->close();
        });
    }
}

bool SingleAction::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close && m_running) {
        m_closeRequested = true;
        event->ignore();
        return true;
    }
    return false;
}

} // namespace qvt::ui
