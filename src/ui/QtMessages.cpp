/*
 * Implements Messages with modal QMessageBoxes over the active window, showing plain text and
 * using kAppTitle whenever the title is empty.
 */
#include "ui/QtMessages.h"

#include <QApplication>
#include <QMessageBox>

namespace qvt {

namespace {
QString titleOrApp(const QString &title) { return title.isEmpty() ? kAppTitle : title; }
}

void QtMessages::show(const QString &title, const QString &text, Icon icon)
{
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    switch (icon) {
    case Icon::None: boxIcon = QMessageBox::NoIcon; break;
    case Icon::Information: boxIcon = QMessageBox::Information; break;
    case Icon::Warning: boxIcon = QMessageBox::Warning; break;
    case Icon::Critical: boxIcon = QMessageBox::Critical; break;
    }
    // When no window of the program is active, activeWindow gives null and the box has no parent.
    QMessageBox box(boxIcon, titleOrApp(title), text, QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText); // typed values show as typed, never as markup
    box.exec();
}

bool QtMessages::askWithDefault(const QString &title, const QString &text, bool defaultYes)
{
    QMessageBox box(QMessageBox::Question, titleOrApp(title), text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    // Enter presses the default button; askYesNo passes false, so its default is No.
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    // Any answer but Yes, including closing the box, gives false.
    return box.exec() == QMessageBox::Yes;
}

} // namespace qvt
