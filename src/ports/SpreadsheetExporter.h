#pragma once

#include <QString>

class QAbstractItemModel;

namespace qvt {

// What an export made: the file, and whether a spreadsheet program opened it.
struct ExportedFile {
    QString path;      // empty when the operator cancelled the export
    QString notOpened; // why no program opened the file; empty when one did
};

// Exports a whole grid (header row included, rows the grid has not read yet too) to a new
// spreadsheet file named after the window's caption, opens it with the desktop's default
// spreadsheet program and leaves the same cells on the clipboard as tab and carriage-return
// separated text. Throws ActionError when the file cannot be written. A file that no program
// opens stays written (and the rows on the clipboard): that is told in notOpened, not thrown.
// When the operator cancels the export, no file stays, nothing is opened, the clipboard keeps
// what it had and the path is empty.
class SpreadsheetExporter {
public:
    virtual ~SpreadsheetExporter() = default;
    virtual ExportedFile exportGrid(QAbstractItemModel &grid, const QString &windowCaption) = 0;
};

// The message after an export: the file's name, its folder, the rows on the clipboard, and
// a note when no program opened the file.
QString exportedMessage(const ExportedFile &file);

} // namespace qvt
