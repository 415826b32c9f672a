#pragma once

#include "data/Store.h"

#include <QString>

#include <optional>

namespace qvt {

// The statements of the circle directory (Form10): one circle's contacts.
class CircleDirectoryStore : public data::Store {
public:
    using Store::Store;

    // Columns 1 to 6 of circle.
    struct Circle {
        QString cbh, cbhm, email, cgm, cgmMobile, cgmEmail;
    };

    // The circle's row (the last one wins), or nothing.
    std::optional<Circle> circle(const QString &name);
    // Writes the contacts of the named circle; the rows changed.
    int update(const QString &name, const Circle &circle);
};

} // namespace qvt
