#include "ui/Screen.h"

#include "ports/SpreadsheetExporter.h"
#include "ports/Titles.h"
#include "ui/ClickableLabel.h"
#include "ui/FormKeys.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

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

// A window's controls are destroyed after the window's own members (its Ui pointers, its
// state), and a control can still act while it goes: an editable list that holds the text of
// one of its entries reports it as chosen when it loses the focus. This cuts every signal from
// the window's controls to the window and removes the event filters of ui/FormKeys.h, so no
// handler runs on a half-destroyed window.
void detachControls(QWidget &window)
{
    for (QObject *child : window.findChildren<QObject *>()) {
        QObject::disconnect(child, nullptr, &window, nullptr);
        // The Enter and focus filters of ui/FormKeys.h are plain objects owned by their control.
        if (auto *control = qobject_cast<QWidget *>(child)) {
            for (QObject *filter : control->children()) {
                if (!filter->isWidgetType())
                    control->removeEventFilter(filter);
            }
        }
    }
}

} // namespace

// One wait of a window at a time (the wait keeps the window working, so a second click or a
// close could come in the middle of it):
// - a second start while one runs is refused (the click does nothing);
// - closing the window while the wait runs is held back and done when the wait ends, so the
//   window is never deleted under the wait's feet; a window inside the main window is then
//   closed with its frame.
// A filter object of its own rather than the window's closeEvent: it sees the close before any
// handler of the window does.
class Screen::WaitGuard : public QObject {
public:
    explicit WaitGuard(QWidget *window) : QObject(window), m_window(window) { window->installEventFilter(this); }

    // False when a wait runs already.
    bool start()
    {
        if (m_running)
            return false;
        m_running = true;
        return true;
    }

    void finish()
    {
        m_running = false;
        if (m_closeRequested && m_window) {
            m_closeRequested = false;
            // After the wait's own code has returned.
            QTimer::singleShot(0, m_window, [window = m_window] {
                if (window)
                    frameOf(window)->close();
            });
        }
    }

    bool running() const { return m_running; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Close && m_running) {
            m_closeRequested = true;
            event->ignore();
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    bool m_running = false;
    bool m_closeRequested = false;
};

Screen::Screen(AppContext &context, QWidget *parent) : QWidget(parent), m_ctx(context), m_wait(new WaitGuard(this)) {}

Screen::~Screen()
{
    // The window's own members are gone by now; its controls go after this, and none of them
    // may reach a handler of the window on the way.
    detachControls(*this);
}

bool Screen::waiting() const { return m_wait->running(); }

Screen::Wait::Wait(WaitGuard *guard, std::initializer_list<QWidget *> disabled) : m_guard(guard)
{
    if (!m_guard)
        return;
    for (QWidget *control : disabled) {
        if (control && control->isEnabled()) {
            control->setEnabled(false);
            m_disabled.emplace_back(control);
        }
    }
}

Screen::Wait::~Wait()
{
    for (const QPointer<QWidget> &control : m_disabled) {
        if (control)
            control->setEnabled(true);
    }
    if (m_guard)
        m_guard->finish();
}

Screen::Wait Screen::startWait(std::initializer_list<QWidget *> disabled)
{
    const bool started = m_wait->start();
    if (started) {
        const QWidget *focus = focusWidget();
        for (QWidget *control : disabled) {
            if (control && focus && (control == focus || control->isAncestorOf(focus))) {
                focusFirstBox();
                break;
            }
        }
    }
    return Wait(started ? m_wait : nullptr, disabled);
}

void Screen::focusFirstBox()
{
    if (QWidget *box = firstBox(this))
        box->setFocus(Qt::TabFocusReason); // as Tab does: a box's text is selected, typing replaces it
}

void Screen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_actionsWatched) {
        m_actionsWatched = true;
        watchActions();
    }
}

void Screen::watchActions()
{
    // Connected after the window's own handlers (made in its constructor), so this runs when
    // the action has ended.
    for (QPushButton *button : findChildren<QPushButton *>())
        connect(button, &QPushButton::clicked, this, &Screen::actionEnded);
    for (ClickableLabel *link : findChildren<ClickableLabel *>())
        connect(link, &ClickableLabel::clicked, this, &Screen::actionEnded);
}

void Screen::actionEnded()
{
    if (!isVisible())
        return; // the action closed the window
    if (takesTyping(focusWidget()))
        return; // in a box: the action's own choice, or the operator typing during a wait
    focusFirstBox();
}

void Screen::exportToSpreadsheet(QAbstractItemModel &grid)
{
    act([&](Reply &reply) {
        const ExportedFile file = m_ctx.spreadsheets.exportGrid(grid, windowTitle());
        if (!file.path.isEmpty()) // empty: the operator cancelled it
            reply.info(titles::QvtCrm, exportedMessage(file));
    });
}

} // namespace qvt::ui
