#pragma once

#include "ports/Titles.h"

#include <QString>

namespace qvt {

inline const QString &kAppTitle = titles::QvtCrm;

// The only way a window shows a message box. The real adapter uses QMessageBox; tests record
// the messages and answer Yes/No questions from a script, so nothing ever blocks.
class Messages {
public:
    enum class Icon { None, Information, Warning, Critical };

    virtual ~Messages() = default;

    // An OK box. An empty title shows the application title.
    virtual void show(const QString &title, const QString &text, Icon icon) = 0;
    // A Yes/No box; true for Yes.
    virtual bool askYesNo(const QString &title, const QString &text) = 0;
    // A Yes/No box whose default button (the one Enter presses) is Yes when defaultYes.
    virtual bool askWithDefault(const QString &title, const QString &text, bool defaultYes)
    {
        (void)defaultYes;
        return askYesNo(title, text);
    }

    void info(const QString &title, const QString &text) { show(title, text, Icon::Information); }
    void error(const QString &text) { show(kAppTitle, text, Icon::Critical); }
};

} // namespace qvt
