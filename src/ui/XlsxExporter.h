#pragma once

#include "ui/SpreadsheetExporter.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace qvt {

class Launcher;
class Clock;
class ResultTable;

// Writes .xlsx files with libxlsxwriter under the user's documents folder and opens them with
// the desktop's default spreadsheet program; puts the cells on the clipboard as text.
//
// The file is "<window> <yyyy-MM-dd HH.mm.ss>.xlsx" (" (2)", " (3)" ... when that name is
// taken). The cells are written on a worker thread while the window stays responsive.
class XlsxExporter final : public SpreadsheetExporter {
public:
    XlsxExporter(Launcher &launcher, const Clock &clock);
    QString exportGrid(QAbstractItemModel &grid, const QString &windowName) override;

private:
    Launcher &m_launcher;
    const Clock &m_clock;
};

// Writes the table, header in row 1 and every cell as text, to a new .xlsx file (constant
// memory: rows go to the file in order). Throws ActionError when the file cannot be written.
void writeXlsx(const ResultTable &table, const QString &path);

// The table as the clipboard holds it: cells separated by a tab, rows by a carriage return,
// header row first. A cell holding a tab, line break or double quote is put in double quotes
// (quotes doubled), as spreadsheet programs read pasted text.
QByteArray tabSeparatedText(const ResultTable &table);

// A new, empty file for an export of the window at that time, reserved under the folder.
// Throws ActionError when the folder cannot be created or written.
QString reserveExportFile(const QString &folder, const QString &windowName, const QDateTime &time);

} // namespace qvt
