/*
 * Reads and writes the six contact columns of one circle in the CIRCLE table.
 */
#include "screens/faults/CircleDirectoryStore.h"

#include "data/Db.h"

namespace qvt {

std::optional<CircleDirectoryStore::Circle> CircleDirectoryStore::circle(const QString &name)
{
    const auto row = m_db.lastRow(QStringLiteral("select * from CIRCLE where circle=?"), {name});
    if (!row)
        return std::nullopt;
    // Column 0 is not read. The contacts are taken by position from columns 1 to 6 of select *, so
    // the table's column order matters.
    return Circle{row->text(1), row->text(2), row->text(3), row->text(4), row->text(5), row->text(6)};
}

int CircleDirectoryStore::update(const QString &name, const Circle &c)
{
    return m_db.exec(QStringLiteral("UPDATE CIRCLE SET CBH=?,CBHM=?,EMAIL=?,CGM=?,CGM_MOBILE=?,CGM_EMAIL=? WHERE CIRCLE=?"),
                     {c.cbh, c.cbhm, c.email, c.cgm, c.cgmMobile, c.cgmEmail, name});
}

} // namespace qvt
