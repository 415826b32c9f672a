#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace qvt {

// Hands things to the desktop: addresses to the default browser, files to their default
// program, and external tools started with an argument list (never through a shell).
class Launcher {
public:
    virtual ~Launcher() = default;
    // OpenInDefaultBrowser. Reports nothing: if no browser opens, nothing happens.
    virtual void openUrl(const QUrl &url) = 0;
    // Opens a file with the desktop's default program; throws ActionError when none opens it.
    virtual void openFile(const QString &path) = 0;
    // Starts a program in its own window without waiting; throws ActionError when it cannot start.
    virtual void startProgram(const QString &program, const QStringList &arguments) = 0;
};

} // namespace qvt
