#pragma once

#include "data/Store.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qvt::onu {

// The statements of the engineer directory (Form7). Stored names may carry white space around
// them (blanks, and a tab or line end from an imported list): names are listed, compared and
// updated by one rule, the stored name with white space removed at both ends (as
// QString::trimmed does), and the stored names stay as they are.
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
    // Gives the engineers whose trimmed name is this name (without regard to case, as the
    // database compares names) the phone number; returns the rows changed.
    int setPhone(const QString &name, const QString &phone);
};

} // namespace qvt::onu
