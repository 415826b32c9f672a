/*
 * Helpers that give forms their keyboard and list behaviour through event filters and QComboBox
 * settings. EnterFilter swallows Return and Enter, then either sends a Tab or moves the focus to
 * the box nextBox finds; CallbackFilter runs a function on one event type and lets the event go
 * on. A box is a line edit, list, text area or spin box, a list's own line edit standing for its
 * list, and formOf bounds each search to one window or one screen of the main window. Each filter
 * is made a child of its widget and goes with it.
 */
#include "ui/FormKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QWidget>

namespace qvt::ui {

namespace {

// The form a control belongs to: its window, or its screen inside the main window.
QWidget *formOf(QWidget *widget)
{
    QWidget *form = widget;
    // The climb stops at a top window or at a widget whose parent is an MDI subwindow, that is,
    // the screen itself.
    while (form->parentWidget() && !form->isWindow() && !qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        form = form->parentWidget();
    return form;
}

// A control the operator types into or chooses from.
bool isBox(const QWidget *w)
{
    if (qobject_cast<const QLineEdit *>(w))
        return !qobject_cast<const QComboBox *>(w->parentWidget()); // a list's own edit counts as the list
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QPlainTextEdit *>(w)
        || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

class EnterFilter final : public QObject {
public:
    EnterFilter(QObject *parent, EnterGoesTo goesTo) : QObject(parent), m_goesTo(goesTo) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Any modifier but the keypad one lets the key through, so Shift+Enter reaches the box,
        // while keypad Enter still moves the focus.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() & ~Qt::KeypadModifier)
            return false;
        // The filter's parent is the widget it was made for; a list's line edit shares its list's
        // filter, so there this is the list, not the edit.
        auto *widget = qobject_cast<QWidget *>(parent());
        if (m_goesTo == EnterGoesTo::NextControl) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            // The Tab goes to the widget, so the focus moves exactly as a pressed Tab would move
            // it.
            QApplication::sendEvent(widget, &tab);
        } else if (QWidget *next = nextBox(widget)) {
            next->setFocus(Qt::TabFocusReason);
        }
        // Enter is swallowed even when no next box exists, so it never reaches the box.
        return true;
    }

private:
    EnterGoesTo m_goesTo;
};

class CallbackFilter final : public QObject {
public:
    CallbackFilter(QObject *parent, QEvent::Type type, std::function<void()> fn)
        : QObject(parent), m_type(type), m_fn(std::move(fn))
    {
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != m_type)
            return false;
        if (m_type == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // Opening a list's drop-down or switching windows is not leaving the widget.
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                return false;
        }
        m_fn();
        // The event goes on to the widget either way.
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_fn;
};

void install(QWidget *widget, QObject *filter)
{
    widget->installEventFilter(filter);
    // An editable list takes its keys and focus in its line edit.
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(filter);
}

} // namespace

void enterMovesFocus(std::initializer_list<QWidget *> widgets, EnterGoesTo goesTo)
{
    for (QWidget *w : widgets)
        install(w, new EnterFilter(w, goesTo));
}

QWidget *nextBox(QWidget *from)
{
    QWidget *form = formOf(from);
    // A list's edit stands for the list.
    if (qobject_cast<QComboBox *>(from->parentWidget()))
        from = from->parentWidget();
    // One lap of the focus chain: it stops on coming back to the start or on a null link.
    for (QWidget *w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        // A read-only line edit is skipped although it counts as a box.
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && isBox(w) && form->isAncestorOf(w)
            && !(qobject_cast<QLineEdit *>(w) && static_cast<QLineEdit *>(w)->isReadOnly()))
            return w;
    }
    return nullptr;
}

bool takesTyping(const QWidget *widget)
{
    if (!widget)
        return false;
    if (auto *combo = qobject_cast<const QComboBox *>(widget->parentWidget()))
        widget = combo; // a list's own edit stands for the list
    if (!isBox(widget) || !widget->isVisible() || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus))
        return false;
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return !edit->isReadOnly();
    if (auto *text = qobject_cast<const QPlainTextEdit *>(widget))
        return !text->isReadOnly();
    if (auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    // Lists and spin boxes count with no read-only check.
    return true;
}

QWidget *firstBox(QWidget *form)
{
    for (QWidget *w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
        // A list's own edit is skipped; the list itself is returned when the chain reaches it.
        if (form->isAncestorOf(w) && takesTyping(w) && !qobject_cast<QComboBox *>(w->parentWidget()))
            return w;
    }
    return nullptr;
}

void onFocusLost(QWidget *widget, std::function<void()> fn)
{
    // Only the widget itself is watched here, not a list's line edit.
    widget->installEventFilter(new CallbackFilter(widget, QEvent::FocusOut, std::move(fn)));
}

void onDoubleClick(QWidget *widget, std::function<void()> fn)
{
    auto *filter = new CallbackFilter(widget, QEvent::MouseButtonDblClick, std::move(fn));
    widget->installEventFilter(filter);
    // A list's line edit gets the mouse events, so it shares the same filter.
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(filter);
}

void onClick(QWidget *widget, std::function<void()> fn)
{
    widget->installEventFilter(new CallbackFilter(widget, QEvent::MouseButtonPress, std::move(fn)));
}

void prepareList(QComboBox *combo, const QString &text)
{
    combo->setEditable(true);
    // NoInsert keeps typed text out of the entries; with index -1 no entry is chosen and the text
    // shows alone.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

void clearList(QComboBox *combo)
{
    combo->clear();
    combo->setEditText(QString());
}

void addEntries(QComboBox *combo, const QStringList &entries)
{
    const QString text = combo->currentText();
    // Adding entries to an empty list can make the first one current and change the text; signals
    // are held meanwhile and the text read before is put back.
    const bool block = combo->blockSignals(true);
    combo->addItems(entries);
    combo->blockSignals(block);
    if (combo->isEditable())
        combo->setEditText(text);
}

void setListText(QComboBox *combo, const QString &text)
{
    if (!combo->isEditable()) {
        combo->setCurrentText(text);
        return;
    }
    // The entry of that text becomes the current one too: an editable list whose text names an
    // entry other than its current one reports that entry as chosen when its box loses the
    // focus (even to another window), which would run the list's choice as if the operator had
    // made it.
    const bool block = combo->blockSignals(true);
    // findText gives -1 when no entry matches, which leaves no entry current.
    combo->setCurrentIndex(combo->findText(text));
    combo->blockSignals(block);
    combo->setEditText(text);
}

} // namespace qvt::ui
