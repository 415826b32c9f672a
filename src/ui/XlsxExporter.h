#pragma once

#include "ui/SpreadsheetExporter.h"

namespace qvt {

class Launcher;
class Clock;

// Writes .xlsx files with libxlsxwriter under the user's documents folder and opens them with
// the desktop's default spreadsheet program; puts the cells on the clipboard as text.
class XlsxExporter final : public SpreadsheetExporter {
public:
    XlsxExporter(Launcher &launcher, const Clock &clock);
    QString exportGrid(QAbstractItemModel &grid, const QString &windowName) override;

private:
    Launcher &m_launcher;
    const Clock &m_clock;
};

} // namespace qvt
