/*
 * Queries the VOIP address pool for the VoIP IP screen. It assigns a free address to a telephone
 * number while holding the number's allocation key, and reports whether the address was assigned,
 * was already held by the number, was taken or is not in the pool.
 */
#include "screens/customer/VoipIpStore.h"

#include "data/Db.h"
#include "screens/customer/ResourcePools.h"

namespace qvt::customer {

QStringList VoipIpStore::bngs(const QString &circle, const QString &service)
{
    return m_db.column(QStringLiteral("select DISTINCT BNG from VOIP WHERE CIRCLE=? AND SERVICE=?"), {circle, service}, 0,
                       true);
}

QStringList VoipIpStore::freeAddresses(const QString &service, const QString &bng)
{
    return m_db.column(QStringLiteral("select IP FROM VOIP WHERE SERVICE=? AND BNG=? AND ID COLLATE Latin1_General_BIN2='NA'"), {service, bng}, 0,
                       true);
}

std::optional<QString> VoipIpStore::addressOf(const QString &number)
{
    const auto row = m_db.lastRow(QStringLiteral("select IP FROM VOIP WHERE ID=?"), {number});
    if (!row)
        return std::nullopt;
    return row->trimmed(0);
}

VoipIpStore::Assignment VoipIpStore::assign(const QString &number, const QString &address)
{
    using Outcome = Assignment::Outcome;
    Assignment a;
    // Checked before the transaction opens, so a number that reads as NA throws ActionError with
    // nothing locked or written.
    refuseFreeMarker(number);
    m_db.transaction([&] {
        holdAllocationKey(m_db, AllocationKey::VoiceNumber, number);
        std::optional<QString> found;
        m_db.each(QStringLiteral("select ID, IP from VOIP where ID=?"), {number}, [&](const data::Row &row) {
            found = row.text(0);
            a.heldAddress = row.text(1);
        });
        // Compared exactly: a row the database matched only by case or blanks does not count as
        // holding, and falls through to the update.
        if (found == number) {
            a.outcome = Outcome::NumberHolds;
            return;
        }
        a.heldAddress.clear();
        // The address is taken only while it is still NA; zero rows changed means it is held by
        // someone or absent.
        if (m_db.exec(QStringLiteral("update VOIP set ID=? where IP=? AND ID COLLATE Latin1_General_BIN2='NA'"), {number, address}) > 0) {
            a.outcome = Outcome::Assigned;
            return;
        }
        // If no row is found, the outcome stays NotInPool.
        m_db.each(QStringLiteral("select ID from VOIP where IP=?"), {address}, [&](const data::Row &row) {
            a.outcome = Outcome::AddressTaken;
            if (a.holder.isEmpty() && !isFreeMarker(row.text(0)))
                a.holder = row.text(0);
        });
    });
    return a;
}

} // namespace qvt::customer
