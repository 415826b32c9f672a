#include "ui/FormKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace qvt::ui {

namespace {

class EnterFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() & ~Qt::KeypadModifier)
            return false;
        auto *widget = qobject_cast<QWidget *>(parent());
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(widget, &tab);
        return true;
    }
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
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                return false;
        }
        m_fn();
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

void enterMovesFocus(std::initializer_list<QWidget *> widgets)
{
    for (QWidget *w : widgets)
        install(w, new EnterFilter(w));
}

void onFocusLost(QWidget *widget, std::function<void()> fn)
{
    widget->installEventFilter(new CallbackFilter(widget, QEvent::FocusOut, std::move(fn)));
}

void onDoubleClick(QWidget *widget, std::function<void()> fn)
{
    auto *filter = new CallbackFilter(widget, QEvent::MouseButtonDblClick, std::move(fn));
    widget->installEventFilter(filter);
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
    combo->setCurrentIndex(combo->findText(text));
    combo->blockSignals(block);
    combo->setEditText(text);
}

} // namespace qvt::ui
