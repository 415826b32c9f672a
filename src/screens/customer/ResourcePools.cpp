/*
 * Guards the shared OLT and VOIP pools. It recognises ids that would read as the free marker,
 * holds allocation keys through the database engine, and binds a free inner VLAN row with a
 * conditional update. That update's changed-row count decides the outcome, and the row is read
 * again only on failure, to say why.
 */
#include "screens/customer/ResourcePools.h"

#include "data/Db.h"

#include <algorithm>


namespace qvt::customer {

bool isFreeMarker(const QString &id)
{
    // As the most lenient engine compares: compatibility forms (fullwidth, superscript) as their
    // plain letters, invisible characters (zero-width space, soft hyphen, joiners, variation
    // selectors) left out, blanks around it, any case.
    QString visible;
    // NFKC first turns compatibility forms into plain letters, for example fullwidth ＮＡ into NA,
    // before invisible characters are dropped.
    for (const QChar c : id.normalized(QString::NormalizationForm_KC)) {
        const bool invisible = c.category() == QChar::Other_Format || c.category() == QChar::Other_Control
                               || c == QChar(0x034F) || (c.unicode() >= 0xFE00 && c.unicode() <= 0xFE0F)
                               || c == QChar(0x115F) || c == QChar(0x1160) || c == QChar(0x3164) || c == QChar(0xFFA0);
        if (!invisible)
            visible += c;
    }
    // A lowercase na with a zero-width space between the letters and blanks around them still
    // matches; an empty or blank id does not.
    return visible.trimmed().compare(QLatin1String("NA"), Qt::CaseInsensitive) == 0;
}

void refuseFreeMarker(const QString &idOrNumber)
{
    if (isFreeMarker(idOrNumber))
        throw ActionError(QStringLiteral("\"%1\" reads as NA, the mark of a free row, and cannot be given to a "
                                         "customer. Nothing was changed.")
                              .arg(idOrNumber));
}

void holdAllocationKey(data::Db &db, AllocationKey kind, const QString &value)
{
    db.engine().holdKey(db, int(kind), value);
}

void holdAllocationKeys(data::Db &db, const QList<std::pair<AllocationKey, QString>> &keys)
{
    QList<std::pair<int, QString>> ordered;
    for (const auto &[kind, value] : keys)
        ordered.append({int(kind), value});
    // Sorted by kind, so ids come before MACs and MACs before numbers; stable_sort keeps the
    // caller's order among keys of one kind.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    db.engine().holdKeys(db, ordered);
}

std::optional<HeldVlan> vlanHeldBy(data::Db &db, const QString &userId)
{
    std::optional<HeldVlan> held;
    // Each matching row overwrites held, so the last row read is the one returned.
    db.each(QStringLiteral("select ID, IN_VLAN from OLT where ID=?"), {userId},
            [&](const data::Row &row) { held = HeldVlan{row.text(0), row.text(1)}; });
    return held;
}

VlanTake takeFreeVlan(data::Db &db, const QString &site, const QString &outerVlan, const QString &innerVlan,
                      const QString &userId, const QString &mac)
{
    // The row is taken only while ID is still exactly NA; if another desk bound it first, this
    // update changes zero rows.
    const int rows = db.exec(QStringLiteral("update OLT set ID=?, MAC=? where OUT_VLAN=? AND IN_VLAN=? AND SITE=? "
                                            "AND ID COLLATE Latin1_General_BIN2='NA'"),
                             {userId, mac, outerVlan, innerVlan, site});
    if (rows > 0)
        return {VlanTake::Result::Taken, {}};
    // Say why: the row is someone else's, or there is no such row.
    VlanTake why{VlanTake::Result::NoSuchRow, {}};
    // Any row found here means the row exists but was not free; holder stays empty when every
    // match now reads as free.
    db.each(QStringLiteral("select ID from OLT where OUT_VLAN=? AND IN_VLAN=? AND SITE=?"), {outerVlan, innerVlan, site},
            [&](const data::Row &row) {
                why.result = VlanTake::Result::HeldByOther;
                if (why.holder.isEmpty() && !isFreeMarker(row.text(0)))
                    why.holder = row.text(0);
            });
    return why;
}

} // namespace qvt::customer
