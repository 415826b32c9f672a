#pragma once

#include "ports/Launcher.h"

namespace qvt {

// The real adapter: QDesktopServices and QProcess::startDetached.
class DesktopLauncher final : public Launcher {
public:
    void openUrl(const QUrl &url) override;
    void openFile(const QString &path) override;
    void startProgram(const QString &program, const QStringList &arguments) override;
};

} // namespace qvt
