/*
 * Reads and writes one SSA's eight contacts in the SSA table, matched on its SSA column.
 */
#include "screens/faults/SsaDirectoryStore.h"

#include "data/Db.h"

namespace qvt {

std::optional<SsaDirectoryStore::Ssa> SsaDirectoryStore::ssa(const QString &name)
{
    const auto row = m_db.lastRow(QStringLiteral("select * from SSA where SSA=?"), {name});
    if (!row)
        return std::nullopt;
    // Columns are read by position, so the table's column order decides which contact each field
    // gets; columns 0 and 1 are not read.
    return Ssa{row->text(2), row->text(3), row->text(4), row->text(5), row->text(6), row->text(7), row->text(8), row->text(9)};
}

int SsaDirectoryStore::update(const QString &name, const Ssa &s)
{
    // Every contact is written, so a box left blank blanks its stored value.
    return m_db.exec(QStringLiteral("UPDATE SSA SET FE=?,FE_MOBILE=?,SDE_BB_MOBILE=?,SDE_BB_EMAIL=?,SDE_TX_MOBILE=?,"
                                    "SDE_TX_EMAIL=?,GM_MOBILE=?,GM_EMAIL=? WHERE SSA=?"),
                     {s.fe, s.feMobile, s.sdeBbMobile, s.sdeBbEmail, s.sdeTxMobile, s.sdeTxEmail, s.gmMobile, s.gmEmail, name});
}

} // namespace qvt
