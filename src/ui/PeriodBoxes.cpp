/*
 * Reads the start box, then the end box, with parseDateTimeText. The first one it cannot read is
 * named in a message and gets the focus, and nothing is returned; otherwise both values come back
 * as read, start first.
 */
#include "ui/PeriodBoxes.h"

#include "data/DateTexts.h"
#include "ports/Messages.h"

#include <QLineEdit>

namespace qvt::ui {

std::optional<std::pair<QDateTime, QDateTime>> readPeriod(Messages &messages, const QString &title, const PeriodBox &start,
                                                         const PeriodBox &end, const QString &hint)
{
    QDateTime ends[2];
    const PeriodBox *boxes[2] = {&start, &end};
    for (int i = 0; i < 2; ++i) {
        ends[i] = data::parseDateTimeText(boxes[i]->box->text());
        if (!ends[i].isValid()) {
            messages.info(title, QStringLiteral("THE %1 \"%2\" IS NOT A DATE AND TIME. ").arg(boxes[i]->name, boxes[i]->box->text()) + hint);
            boxes[i]->box->setFocus();
            return std::nullopt;
        }
    }
    return std::make_pair(ends[0], ends[1]);
}

} // namespace qvt::ui
