#include "screens/onu/EngineerStore.h"

#include "data/Db.h"

namespace qvt::onu {

QStringList EngineerStore::names() { return m_db.column(QStringLiteral("SELECT * FROM engineer"), {}, 0, true); }

// The names are trimmed here, not by the statements: LTRIM and RTRIM remove blanks only, so a
// name listed without its carriage return would match no row. The directory is a short list.
std::optional<EngineerStore::Engineer> EngineerStore::find(const QString &name)
{
    std::optional<Engineer> found;
    m_db.each(QStringLiteral("SELECT * FROM engineer"), {}, [&](const data::Row &row) {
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
    // The rows are then updated by their names as stored, compared byte for byte.
    QStringList stored;
    m_db.each(QStringLiteral("SELECT Engineer FROM engineer"), {}, [&](const data::Row &row) {
        if (row.trimmed(0).compare(name, Qt::CaseInsensitive) == 0 && !stored.contains(row.text(0)))
            stored << row.text(0);
    });
    if (stored.isEmpty())
        return 0;
    QVariantList params{phone};
    QStringList marks;
    for (const QString &n : stored) {
        params << n;
        marks << QStringLiteral("?");
    }
    return m_db.exec(QStringLiteral("UPDATE engineer set Phone=? where Engineer COLLATE Latin1_General_BIN2 IN (%1)")
                         .arg(marks.join(u',')),
                     params);
}

} // namespace qvt::onu
