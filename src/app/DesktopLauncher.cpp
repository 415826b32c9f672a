/*
 * Implements the Launcher port on the desktop. URLs and local files go to QDesktopServices, and
 * programs start detached from this process. A file or program that cannot be started throws
 * ActionError naming it.
 */
#include "app/DesktopLauncher.h"

#include "data/ActionError.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace qvt {

void DesktopLauncher::openUrl(const QUrl &url) { QDesktopServices::openUrl(url); }

void DesktopLauncher::openFile(const QString &path)
{
    // The message names only the file, not the full path.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        throw ActionError(QStringLiteral("No program could be started to open %1.").arg(QFileInfo(path).fileName()));
}

void DesktopLauncher::startProgram(const QString &program, const QStringList &arguments)
{
    if (!QProcess::startDetached(program, arguments))
        throw ActionError(QStringLiteral("The program %1 could not be started.").arg(program));
}

} // namespace qvt
