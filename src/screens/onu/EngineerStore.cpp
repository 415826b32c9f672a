#include "screens/onu/EngineerStore.h"

#include "data/Db.h"

namespace qvt::onu {

QStringList EngineerStore::names() { return m_db.column(QStringLiteral("SELECT * FROM engineer"), {}, 0, true); }

std::optional<EngineerStore::Engineer> EngineerStore::find(const QString &name)
{
    // The database narrows the rows down without regard to case; the name must match with case.
    std::optional<Engineer> found;
    m_db.each(QStringLiteral("SELECT * FROM engineer WHERE LTRIM(RTRIM(Engineer))=?"), {name}, [&](const data::Row &row) {
        if (row.trimmed(0) == name)
            found = Engineer{row.trimmed(0), row.trimmed(1)};
    });
    return found;
}

void EngineerStore::add(const QString &name, const QString &phone, const QString &area)
{
    // An empty area is stored as empty text, not as NULL.
    m_db.exec(QStringLiteral("insert into engineer values(?,?,?)"), {name, phone, area.isNull() ? QStringLiteral("") : area});
}

int EngineerStore::setPhone(const QString &name, const QString &phone)
{
    return m_db.exec(QStringLiteral("UPDATE engineer set Phone=? where LTRIM(RTRIM(Engineer))=?"), {phone, name});
}

} // namespace qvt::onu
