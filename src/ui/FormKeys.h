#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <initializer_list>

class QComboBox;
class QWidget;

namespace qvt::ui {

// Where Enter takes the focus from a box.
enum class EnterGoesTo {
    NextBox,     // the next box (text box, list, text area) of the form in tab order; never a
                 // button, so a blank typed next cannot press one
    NextControl, // the next control in tab order, as Tab (a window whose last box hands on to
                 // its one button, as the login)
};

// Enter in these boxes is swallowed and moves the focus on.
void enterMovesFocus(std::initializer_list<QWidget *> widgets, EnterGoesTo goesTo = EnterGoesTo::NextBox);

// The next box of the form after this widget in tab order, or nullptr when there is none.
QWidget *nextBox(QWidget *from);

// The first box of the form in tab order that the operator can type into (or choose from), or
// nullptr when it has none.
QWidget *firstBox(QWidget *form);

// True when the widget is such a box (a list's own edit counts as its list).
bool takesTyping(const QWidget *widget);

// Runs fn when the focus leaves the widget for another control of the program (not when the
// window merely loses activation to a message box or another program).
void onFocusLost(QWidget *widget, std::function<void()> fn);

// Runs fn on a double-click in the widget.
void onDoubleClick(QWidget *widget, std::function<void()> fn);

// Runs fn when a mouse button is pressed in the widget (a click into a box).
void onClick(QWidget *widget, std::function<void()> fn);

// Drop-down lists behave as the desks know them: the text may be typed, adding entries
// leaves the text as it is, and emptying the list empties the text too.
void prepareList(QComboBox *combo, const QString &text = QString());
void clearList(QComboBox *combo);
void addEntries(QComboBox *combo, const QStringList &entries);
void setListText(QComboBox *combo, const QString &text);

} // namespace qvt::ui
