#pragma once

#include "ports/Titles.h"
#include "ui/Screen.h"

#include <QLineEdit>
#include <QList>

// What the three directory windows (Form10, Form11, Form12) say around an update.
namespace qvt::directory {

inline const QString kSure = QStringLiteral("ARE YOU SURE TO UPDATE");

// Refuses an empty box ("PLEASE ENTER ALL THE DATA"), then asks; true on Yes.
inline bool confirmUpdate(Messages &messages, const QList<QLineEdit *> &required)
{
    for (const QLineEdit *box : required) {
        if (box->text().isEmpty()) {
            messages.info(titles::QvtNoc, QStringLiteral("PLEASE ENTER ALL THE DATA"));
            return false;
        }
    }
    return messages.askYesNo(titles::QvtNoc, kSure);
}

// The answer to an update that changed `changed` rows of the named row.
inline void replyUpdated(ui::Reply &reply, int changed, const QString &what)
{
    reply.info(titles::QvtNoc, changed > 0 ? QStringLiteral("DATA UPDATED SUCCESSFULLY")
                                           : QStringLiteral("NO ") + what + QStringLiteral(" IS STORED: NOTHING WAS UPDATED"));
}

} // namespace qvt::directory
