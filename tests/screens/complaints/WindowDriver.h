#pragma once

// Drives a window by its control names, as an operator would.

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/ResultGrid.h"

namespace qvt::test {

// The text a box, list, label or button shows.
inline QString controlText(const QWidget *window, const QString &name)
{
    QObject *o = window->findChild<QObject *>(name);
    if (auto *e = qobject_cast<QLineEdit *>(o))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(o))
        return c->currentText();
    if (auto *l = qobject_cast<QLabel *>(o))
        return l->text();
    if (auto *p = qobject_cast<QPlainTextEdit *>(o))
        return p->toPlainText();
    if (auto *b = qobject_cast<QPushButton *>(o))
        return b->text();
    qFatal("no text control %s", qPrintable(name));
}

// "" when every control shows its text, else one line per control that does not.
inline QString textMismatches(const QWidget *window, const QList<QPair<QString, QString>> &expected)
{
    QString out;
    for (const auto &[name, text] : expected) {
        const QString actual = controlText(window, name);
        if (actual != text)
            out += QStringLiteral("%1: \"%2\", expected \"%3\"\n").arg(name, actual, text);
    }
    return out;
}

// One column of the window's grid MSHFlexGrid1, as shown.
inline QStringList gridColumn(const QWidget *window, int column)
{
    auto *grid = window->findChild<ResultGrid *>(QStringLiteral("MSHFlexGrid1"));
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, column).data().toString();
    return out;
}

inline QStringList listEntries(const QWidget *window, const QString &name)
{
    auto *combo = window->findChild<QComboBox *>(name);
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// A choice in a list: the entry's text becomes the list's text, then the list reports it.
inline void chooseEntry(const QWidget *window, const QString &name, const QString &entry)
{
    auto *combo = window->findChild<QComboBox *>(name);
    const int i = combo->findText(entry);
    if (i >= 0)
        combo->setCurrentIndex(i);
    combo->setEditText(entry);
    emit combo->activated(i);
}

// The focus leaves the box for another control of the window.
inline void leaveField(const QWidget *window, const QString &name)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(window->findChild<QWidget *>(name), &out);
}

} // namespace qvt::test
