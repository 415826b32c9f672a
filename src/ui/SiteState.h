#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace qvt::ui {

// Whether an access site is up, as the desks show it: green (0, 255, 0) when its LIVE word is
// "UP" (exactly, blanks around it aside: "up" is not), red (255, 0, 0) for anything else,
// nothing included.
QColor siteStateColour(const QString &live);

// Paints the widget's background (the palette role it fills: a box's Base, a label's Window)
// in the colour of the site's state.
void showSiteState(QWidget *widget, const QString &live);

} // namespace qvt::ui
