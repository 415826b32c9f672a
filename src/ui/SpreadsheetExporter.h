#pragma once

#include <QString>

class QAbstractItemModel;

namespace qvt {

// Exports a whole grid (header row included, rows the grid has not read yet too) to a new
// spreadsheet file, opens it with the desktop's default spreadsheet program and leaves the
// same cells on the clipboard as tab and carriage-return separated text. Throws ActionError
// when the file cannot be written or opened. Returns the path of the file written, or an
// empty text when the operator cancelled the export (then no file stays, nothing is opened
// and the clipboard keeps what it had).
class SpreadsheetExporter {
public:
    virtual ~SpreadsheetExporter() = default;
    virtual QString exportGrid(QAbstractItemModel &grid, const QString &windowName) = 0;
};

} // namespace qvt
