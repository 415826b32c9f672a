#pragma once

#include <QDateTime>

namespace qvt {

// Where the program reads the local time. Tests use a fixed, settable clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

} // namespace qvt
