/*
 * Turns a site's LIVE word into green or red and paints a widget's background with it.
 */
#include "ui/SiteState.h"

#include <QPalette>
#include <QWidget>

namespace qvt::ui {

QColor siteStateColour(const QString &live)
{
    return live.trimmed() == QLatin1String("UP") ? QColor(0, 255, 0) : QColor(255, 0, 0);
}

void showSiteState(QWidget *widget, const QString &live)
{
    // Edits a copy of the palette, then sets it back.
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), siteStateColour(live));
    widget->setPalette(palette);
}

} // namespace qvt::ui
