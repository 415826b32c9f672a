#pragma once

#include "ports/Messages.h"

namespace qvt {

// Message boxes on QMessageBox, over the active window.
class QtMessages final : public Messages {
public:
    void show(const QString &title, const QString &text, Icon icon) override;
    bool askYesNo(const QString &title, const QString &text) override { return askWithDefault(title, text, false); }
    bool askWithDefault(const QString &title, const QString &text, bool defaultYes) override;
};

} // namespace qvt
