#pragma once

// Drives a window by its control names, as an operator would, and the fixture that every
// window test builds: a database, the fakes of the ports and the window on them.

#include "TestContext.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPair>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace qvt::test {

// The text a box, list, label, text area or button shows.
QString controlText(const QWidget *window, const QString &name);
// "" when every control shows its text, else one line per control that does not.
QString textMismatches(const QWidget *window, const QList<QPair<QString, QString>> &expected);
// One column of the window's grid MSHFlexGrid1, as shown.
QStringList gridColumn(const QWidget *window, int column);
// The entries of a drop-down list, in order.
QStringList listEntries(const QWidget *window, const QString &name);
// A choice in a list: the entry's text becomes the list's text, then the list reports it
// (as typed when the list has no such entry). False when the list has no such entry.
bool choose(QComboBox *list, const QString &entry);
bool chooseEntry(const QWidget *window, const QString &name, const QString &entry);
// The focus leaves the box for another control of the window.
void leaveField(const QWidget *window, const QString &name);

// "" when every control of the window (Text, Combo, Command, Label, WebBrowser with a number)
// is visible, inside the window, covers no other control and is wide enough for its caption;
// else one line per control that is not.
QString layoutProblems(const QWidget &window);

// The control of that name; the test ends (qFatal) when the window has none.
template <class Control>
Control *control(const QWidget &window, const QString &name)
{
    auto *c = window.findChild<Control *>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

// The operator's hands on one window.
class WindowDriver {
public:
    explicit WindowDriver(QWidget *window = nullptr) : m_window(window) {}

    template <class Control>
    Control *get(const QString &name) const { return control<Control>(*m_window, name); }
    QLineEdit *box(const QString &name) const { return get<QLineEdit>(name); }
    QComboBox *list(const QString &name) const { return get<QComboBox>(name); }
    QPushButton *button(const QString &name) const { return get<QPushButton>(name); }
    QLabel *label(const QString &name) const { return get<QLabel>(name); }

    // What the control shows.
    QString shown(const QString &name) const { return controlText(m_window, name); }
    // Types the value into a box or a list.
    void type(const QString &name, const QString &value) const;
    void click(const QString &name) const { button(name)->click(); }
    bool choose(const QString &name, const QString &entry) const { return chooseEntry(m_window, name, entry); }
    void leave(const QString &name) const { leaveField(m_window, name); }
    QStringList gridColumn(int column) const { return test::gridColumn(m_window, column); }
    QStringList entries(const QString &name) const { return listEntries(m_window, name); }
    QString mismatches(const QList<QPair<QString, QString>> &expected) const { return textMismatches(m_window, expected); }

protected:
    QWidget *m_window;
};

// A window of type Window on a test context of the database. prepare (optional) sets up the
// context (settings, session, clock) before the window is created.
template <class Window>
class ScreenFixture : public WindowDriver {
public:
    explicit ScreenFixture(TestDatabase &db, const std::function<void(TestContext &)> &prepare = {}) : t(db)
    {
        if (prepare)
            prepare(t);
        w = std::make_unique<Window>(t.ctx);
        m_window = w.get();
    }

    // The last message shown: title and text.
    QPair<QString, QString> lastMessage() const
    {
        const auto &shown = t.messages.shown();
        return shown.isEmpty() ? QPair<QString, QString>() : qMakePair(shown.last().title, shown.last().text);
    }

    TestContext t;
    std::unique_ptr<Window> w;
};

} // namespace qvt::test
