/*
 * Builds the message shown after an export: where the spreadsheet went and, when opening it
 * failed, why.
 */
#include "ui/SpreadsheetExporter.h"

#include <QDir>
#include <QFileInfo>

namespace qvt {

QString exportedMessage(const ExportedFile &file)
{
    const QFileInfo info(file.path);
    QString text = QStringLiteral("The grid was exported to the spreadsheet %1 in the folder %2. The rows are also on "
                                  "the clipboard.")
                       .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
    // An empty notOpened means the file was opened, so no note is added.
    if (!file.notOpened.isEmpty())
        text += QStringLiteral("\n\nNote: %1 Open the file from that folder, or paste the rows into a spreadsheet.")
                    .arg(file.notOpened);
    return text;
}

} // namespace qvt
