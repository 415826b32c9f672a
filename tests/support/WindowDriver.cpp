/*
 * Helpers that find a window's controls by object name, then read, check or operate them the way a
 * test needs. The free functions take the window and a name. WindowDriver's methods forward to
 * them, or to QTest on the control that get finds, and a missing name ends the run with qFatal.
 * layoutProblems and textMismatches collect their findings into one text with one line per
 * finding, so an empty string means nothing was found.
 */
#include "WindowDriver.h"

#include "ui/ResultGrid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

namespace qvt::test {

QString controlText(const QWidget *window, const QString &name)
{
    QObject *o = window->findChild<QObject *>(name);
    // The casts are tried in this order and the first match wins; a missing name, or a widget of
    // any other kind, reaches qFatal.
    if (auto *e = qobject_cast<QLineEdit *>(o))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(o))
        return c->currentText();
    if (auto *l = qobject_cast<QLabel *>(o))
        return l->text();
    if (auto *p = qobject_cast<QPlainTextEdit *>(o))
        return p->toPlainText();
    if (auto *b = qobject_cast<QAbstractButton *>(o))
        return b->text();
    qFatal("no text control %s", qPrintable(name));
}

QString layoutProblems(const QWidget &window)
{
    // Only names such as Text1, Combo12, Command3, Label4 or WebBrowser1 are checked; "Text" or
    // "TextA" are skipped.
    static const QRegularExpression controlName(QStringLiteral("^(Text|Combo|Command|Label|WebBrowser)\\d+$"));
    QList<QWidget *> controls;
    for (QWidget *c : window.findChildren<QWidget *>()) {
        if (controlName.match(c->objectName()).hasMatch())
            controls << c;
    }
    QString out;
    const auto say = [&](QWidget *c, const QString &what) { out += c->objectName() + u' ' + what + u'\n'; };
    const QRect inside = window.rect();
    for (QWidget *c : controls) {
        if (!c->isVisible())
            say(c, QStringLiteral("is hidden"));
        // Mapping to window coordinates lets nested controls be compared with the window and with
        // one another.
        const QRect r(c->mapTo(&window, QPoint(0, 0)), c->size());
        if (!inside.contains(r))
            say(c, QStringLiteral("lies outside the window"));
        QString caption;
        if (auto *b = qobject_cast<QAbstractButton *>(c))
            caption = b->text();
        else if (auto *l = qobject_cast<QLabel *>(c))
            caption = l->text();
        // A caption wider in the control's own font than the control is reported, for example a
        // 60-pixel button whose text measures 72.
        if (!caption.isEmpty() && c->width() < c->fontMetrics().horizontalAdvance(caption))
            say(c, QStringLiteral("is too narrow for \"%1\"").arg(caption));
        for (QWidget *other : controls) {
            // A control and a container it sits in overlap by nature, so such pairs are skipped;
            // any other overlapping pair is reported once from each side.
            if (other == c || other->isAncestorOf(c) || c->isAncestorOf(other))
                continue;
            if (r.intersects(QRect(other->mapTo(&window, QPoint(0, 0)), other->size())))
                say(c, QStringLiteral("covers ") + other->objectName());
        }
    }
    return out;
}

QString textMismatches(const QWidget *window, const QList<QPair<QString, QString>> &expected)
{
    QString out;
    for (const auto &[name, text] : expected) {
        const QString actual = controlText(window, name);
        // The comparison is exact, so case and surrounding spaces count.
        if (actual != text)
            out += QStringLiteral("%1: \"%2\", expected \"%3\"\n").arg(name, actual, text);
    }
    return out;
}

QStringList gridColumn(const QWidget *window, int column)
{
    // Always reads MSHFlexGrid1, taking each row's display data from the model as a string.
    auto *grid = control<ResultGrid>(*window, QStringLiteral("MSHFlexGrid1"));
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, column).data().toString();
    return out;
}

QStringList listEntries(const QWidget *window, const QString &name)
{
    auto *combo = control<QComboBox>(*window, name);
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

bool chooseEntry(const QWidget *window, const QString &name, const QString &entry)
{
    return choose(control<QComboBox>(*window, name), entry);
}

bool choose(QComboBox *combo, const QString &entry)
{
    // findText gives -1 for an unknown entry. The current index then stays, an editable list still
    // takes the text, and activated(-1) is emitted, so handlers see the entry as typed.
    const int i = combo->findText(entry);
    if (i >= 0)
        combo->setCurrentIndex(i);
    if (combo->isEditable())
        combo->setEditText(entry);
    emit combo->activated(i);
    return i >= 0;
}

void leaveField(const QWidget *window, const QString &name)
{
    // The focus-out is sent straight to the control with the tab reason, so its handlers run
    // without real focus moving.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(control<QWidget>(*window, name), &out);
}

void WindowDriver::doubleClick(const QString &name) const
{
    QTest::mouseDClick(get<QWidget>(name), Qt::LeftButton);
}

void WindowDriver::keys(const QString &name, const QString &text) const
{
    QTest::keyClicks(get<QWidget>(name), text);
}

void WindowDriver::press(const QString &name, Qt::Key key) const
{
    QTest::keyClick(get<QWidget>(name), key);
}

void WindowDriver::type(const QString &name, const QString &value) const
{
    // Unlike controlText, labels and buttons are refused here; the value is set directly, without
    // key events.
    QObject *o = m_window->findChild<QObject *>(name);
    if (auto *e = qobject_cast<QLineEdit *>(o))
        e->setText(value);
    else if (auto *c = qobject_cast<QComboBox *>(o))
        c->setEditText(value);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(o))
        p->setPlainText(value);
    else
        qFatal("no input control %s", qPrintable(name));
}

} // namespace qvt::test
