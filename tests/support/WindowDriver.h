#pragma once

// Drives a window by its control names, as an operator would, and the fixture that every
// window test builds: a database (seeded with the test's rows), the fakes of the ports and the
// window on them.

#include "TestContext.h"

#include "ui/ResultGrid.h"

#include <QAction>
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
    ResultGrid *grid(const QString &name = QStringLiteral("MSHFlexGrid1")) const { return get<ResultGrid>(name); }
    QWidget *window() const { return m_window; }

    // What the control shows.
    QString shown(const QString &name) const { return controlText(m_window, name); }
    // Types the value into a box or a list.
    void type(const QString &name, const QString &value) const;
    void click(const QString &name) const { button(name)->click(); }
    // Chooses the menu entry (a QAction of the window) of that name.
    void trigger(const QString &name) const { get<QAction>(name)->trigger(); }
    // A double click of the left mouse button on the control.
    void doubleClick(const QString &name) const;
    // Key presses into the control, as typed on the keyboard: every character of text, or one key.
    void keys(const QString &name, const QString &text) const;
    void press(const QString &name, Qt::Key key) const;
    bool choose(const QString &name, const QString &entry) const { return chooseEntry(m_window, name, entry); }
    void leave(const QString &name) const { leaveField(m_window, name); }
    QStringList gridColumn(int column) const { return test::gridColumn(m_window, column); }
    QStringList entries(const QString &name) const { return listEntries(m_window, name); }
    QString mismatches(const QList<QPair<QString, QString>> &expected) const { return textMismatches(m_window, expected); }

protected:
    QWidget *m_window;
};

// A fresh SQLite database with the rows a test starts from: Fixture(TestDatabase &) writes them
// (a shared fixture such as ComplaintFixture, or a test's own struct deriving from one).
template <class Fixture>
struct SeededDatabase {
    std::unique_ptr<TestDatabase> db = TestDatabase::sqlite();
    Fixture fixture{*db};
};

// A window of type Window on a test context of a database. prepare (optional) sets up the
// context (settings, session, clock) before the window is created.
//
//   ScreenFixture<Window>(db, prepare)        on a database the test holds;
//   ScreenFixture<Window, Fixture>(prepare)   on a database of its own, seeded with Fixture
//                                             (members db and fixture) before the window opens.
template <class Window, class Fixture = void>
class ScreenFixture;

template <class Window>
class ScreenFixture<Window, void> : public WindowDriver {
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

template <class Window, class Fixture>
class ScreenFixture : public SeededDatabase<Fixture>, public ScreenFixture<Window, void> {
public:
    // The database and its rows come first (the base classes are built in this order).
    explicit ScreenFixture(const std::function<void(TestContext &)> &prepare = {})
        : ScreenFixture<Window, void>(*this->db, prepare)
    {
    }
};

} // namespace qvt::test
