#pragma once

#include "ports/SpreadsheetExporter.h"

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
// The file is "<window's caption> <yyyy-MM-dd HH.mm.ss>.xlsx" (" (2)", " (3)" ... when that
// name is taken). The header is row 1, as text; cells of number and date-time columns are
// numbers and date-times, all others text (never read as a number or a formula).
//
// The export streams: a worker thread writes the rows the grid holds (read from its table,
// not copied), then the rows the grid has not read yet, which the window's thread takes from
// the grid's cursor (QueryResultModel::unreadRows) a chunk at a time and hands over through a
// short queue, so memory stays flat however many rows there are. The clipboard text goes to a
// temporary file as it is written and is read from there when something is pasted (the file
// goes when the clipboard drops the text). The window stays responsive; an export that takes
// longer than the progress delay shows its progress with a Cancel button, and a cancelled
// export removes its partial file and leaves the clipboard as it was.
class XlsxExporter final : public SpreadsheetExporter {
public:
    XlsxExporter(Launcher &launcher, const Clock &clock);
    ExportedFile exportGrid(QAbstractItemModel &grid, const QString &windowCaption) override;

    // How long an export runs before its progress shows.
    void setProgressDelayMs(int ms) { m_progressDelayMs = ms; }

    // Rows the window's thread reads per chunk, and chunks waiting for the writer at most.
    static constexpr int kChunkRows = 2000;
    static constexpr int kQueuedChunks = 4;

private:
    Launcher &m_launcher;
    const Clock &m_clock;
    int m_progressDelayMs = 500;
    bool m_busy = false;
};

// Writes the table, header in row 1, to a new .xlsx file as an export does (constant memory:
// rows go to the file in order). Throws ActionError when the file cannot be written.
void writeXlsx(const ResultTable &table, const QString &path);

// A new, empty file for what a window saves at that time (an export, a chart), reserved
// under the folder and named after the caption given, with the extension ("xlsx", "png");
// numbered when the name is taken. Throws ActionError when the folder cannot be created or
// written.
QString reserveExportFile(const QString &folder, const QString &windowCaption, const QDateTime &time,
                          const QString &extension = QStringLiteral("xlsx"));

} // namespace qvt
