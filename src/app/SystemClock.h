#pragma once

#include "ports/Clock.h"

namespace qvt {

// The real clock: the computer's local time.
class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace qvt
