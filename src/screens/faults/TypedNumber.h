#pragma once

#include <QString>

#include <optional>

namespace qvt {

// A fault or outage number as the operator typed it (blanks around allowed); nothing when the
// text is no whole number, so that such text names no row and asks the database nothing.
inline std::optional<qint64> typedNumber(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace qvt
