#pragma once

#include <QString>

// Mobile and telephone numbers are stored as the numbers they are: digits only. Every screen
// that writes one checks it before anything is written, with the same rule and words.
namespace qvt {

// True for one or more of the digits 0-9 and nothing else.
inline bool isDigitsOnly(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// True when a stored contact mobile names nobody to send to: nothing but blanks, or the number
// 0 ("0", " 0", "000"), as which a contact without a mobile is stored. No SMS, WhatsApp or
// hook request goes out for it.
inline bool namesNoMobile(const QString &stored)
{
    for (const QChar c : stored) {
        if (!c.isSpace() && c != u'0')
            return false;
    }
    return true;
}

inline const QString kMobileDigitsOnly = QStringLiteral("PLEASE ENTER THE MOBILE NUMBER IN DIGITS ONLY");
inline const QString kNumberDigitsOnly = QStringLiteral("PLEASE ENTER THE NUMBER IN DIGITS ONLY");

} // namespace qvt
