#include "ports/SpreadsheetExporter.h"

#include <QDir>
#include <QFileInfo>

namespace qvt {

QString exportedMessage(const ExportedFile &file)
{
    const QFileInfo info(file.path);
    // The name and the folder on lines of their own: a message box does not break them.
    QString text = QStringLiteral("The grid was exported to the spreadsheet\n%1\nin the folder\n%2\n\nThe rows are also on "
                                  "the clipboard.")
                       .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
    if (!file.notOpened.isEmpty())
        text += QStringLiteral("\n\nNote: %1 Open the file from that folder, or paste the rows into a spreadsheet.")
                    .arg(file.notOpened);
    return text;
}

} // namespace qvt
