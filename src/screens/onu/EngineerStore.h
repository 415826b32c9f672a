#pragma once

#include "data/Store.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qvt::onu {

// The statements of the engineer directory (Form7). Stored names may carry blanks around
// them: names are compared and listed trimmed.
class EngineerStore : public data::Store {
public:
    using Store::Store;

    struct Engineer {
        QString name;  // trimmed
        QString phone; // trimmed
    };

    // Every engineer's name, trimmed, in table order.
    QStringList names();
    // The last engineer whose trimmed name is exactly this name (with case), or nothing.
    std::optional<Engineer> find(const QString &name);
    // Adds an engineer; the area may be empty.
    void add(const QString &name, const QString &phone, const QString &area);
    // Gives the engineers of this name (stored name trimmed) the phone number; returns the
    // rows changed.
    int setPhone(const QString &name, const QString &phone);
};

} // namespace qvt::onu
