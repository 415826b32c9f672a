#include "ui/Teardown.h"

#include <QWidget>

namespace qvt::ui {

void detachControls(QWidget &window)
{
    for (QObject *child : window.findChildren<QObject *>()) {
        QObject::disconnect(child, nullptr, &window, nullptr);
        // The Enter and focus filters of ui/FormKeys.h are plain objects owned by their control.
        if (auto *control = qobject_cast<QWidget *>(child)) {
            for (QObject *filter : control->children()) {
                if (!filter->isWidgetType())
                    control->removeEventFilter(filter);
            }
        }
    }
}

} // namespace qvt::ui
