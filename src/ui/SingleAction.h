#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace qvt::ui {

// One action of a window at a time, for actions that wait for the network (the wait keeps
// the window working, so a second click or a close could come in the middle of it):
// - a second start while one runs is refused (the click does nothing);
// - closing the window while the action runs is held back and done when the action ends, so
//   the window is never deleted under the action's feet; a window inside the main window is
//   then closed with its frame.
//
//   ui::SingleAction m_action{this};   // a member of the window
//   void FaultDesk::updateFault() {
//       const auto run = m_action.start();
//       if (!run)
//           return;
//       ...
//   }
class SingleAction : public QObject {
public:
    explicit SingleAction(QWidget *window);

    // Ends the action when it goes.
    class Run {
    public:
        explicit Run(SingleAction *owner) : m_owner(owner) {}
        Run(Run &&other) noexcept : m_owner(other.m_owner) { other.m_owner = nullptr; }
        Run(const Run &) = delete;
        Run &operator=(const Run &) = delete;
        Run &operator=(Run &&) = delete;
        ~Run();
        explicit operator bool() const { return m_owner != nullptr; }

    private:
        QPointer<SingleAction> m_owner;
    };

    // Starts the action; an empty Run (false) when one is already running.
    Run start();
    bool running() const { return m_running; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finish();

    QPointer<QWidget> m_window;
    bool m_running = false;
    bool m_closeRequested = false;
};

} // namespace qvt::ui
