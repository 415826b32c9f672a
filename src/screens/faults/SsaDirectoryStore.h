#pragma once

#include "data/Store.h"

#include <QString>

#include <optional>

namespace qvt {

// The statements of the SSA contact directory (Form11): one SSA's contacts.
class SsaDirectoryStore : public data::Store {
public:
    using Store::Store;

    // Columns 2 to 9 of ssa.
    struct Ssa {
        QString fe, feMobile, sdeBbMobile, sdeBbEmail, sdeTxMobile, sdeTxEmail, gmMobile, gmEmail;
    };

    // The SSA's row (the last one wins), or nothing.
    std::optional<Ssa> ssa(const QString &name);
    // Writes the contacts of the named SSA; the rows changed.
    int update(const QString &name, const Ssa &ssa);
};

} // namespace qvt
