#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>

class QLineEdit;

namespace qvt {
class Messages;
}

namespace qvt::ui {

// A box of a period and what the operator calls it ("START DATE").
struct PeriodBox {
    QLineEdit *box;
    QString name;
};

// Reads the two boxes of a period with the program's own date reading (every date text the
// desks use, and yyyy-mm-dd hh:mm:ss). A box it cannot read is named to the operator — "THE
// <name> "<text>" IS NOT A DATE AND TIME. <hint>" — and gets the focus; then nothing is returned.
std::optional<std::pair<QDateTime, QDateTime>> readPeriod(Messages &messages, const QString &title, const PeriodBox &start,
                                                         const PeriodBox &end, const QString &hint);

} // namespace qvt::ui
