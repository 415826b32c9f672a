/*
 * Holds the SQL behind the fault desk, run on the store's connection m_db. Where several rows can
 * match, lastRow makes the last one the answer, so duplicated rows do not fail a lookup. The
 * grid's statements all share one select, the not-closed condition and an ordering by fault
 * number. Updates and closes build the history append from the engine's appendText, so the append
 * works in whichever SQL dialect the engine speaks.
 */
#include "screens/faults/FaultStore.h"

#include "data/DateTexts.h"
#include "data/Db.h"

namespace qvt {

namespace {

// The open faults in number order, oldest first (the number is the table's key): the indexes
// of the open faults alone (all, by circle, by SSA) hold them in this order, so that the grid
// reads its first rows, and each further batch after the last number it holds, without
// reading the closed ones.
const QString kOpenFaults = QStringLiteral("select * from BTS_FAULT where ");
// Only the exact status CLOSED is left out, so OPEN and any other status are listed.
const QString kNotClosed = QStringLiteral("STATUS<>'CLOSED'");
const QList<data::SortColumn> kByNumber = {{QStringLiteral("[FAULT ID]"), false, false}};

} // namespace

QStringList FaultStore::equipmentEntries(const QString &circle, const QString &ssa, const QString &site)
{
    // Column 0 of each ACTIVE row is the site name, so the list holds that name once per matching
    // row.
    return m_db.column(QStringLiteral("select site from af_site where circle=? and ssa=? and site=? and status='ACTIVE'"),
                       {circle, ssa, site}, 0, true);
}

std::optional<FaultStore::SiteDetails> FaultStore::siteDetails(const QString &circle, const QString &ssa, const QString &site)
{
    // Unlike equipmentEntries this has no status filter, so an inactive row can supply the
    // details.
    const auto row = m_db.lastRow(QStringLiteral("select * from af_site where circle=? and ssa=? and site=?"), {circle, ssa, site});
    if (!row)
        return std::nullopt;
    return SiteDetails{row->text(u"service"), row->text(u"ip"), row->text(u"VLAN"), row->text(u"user"), row->text(u"LIVE")};
}

std::optional<QString> FaultStore::userAtMachine(const QString &mac)
{
    // A blank or whitespace-only MAC is never looked up, so it cannot match rows stored without a
    // MAC.
    if (mac.trimmed().isEmpty())
        return std::nullopt;
    const auto row = m_db.lastRow(QStringLiteral("SELECT * FROM CRM WHERE MAC=?"), {mac});
    if (!row)
        return std::nullopt;
    return row->trimmed(0);
}

qint64 FaultStore::open(const NewFault &f)
{
    // The close date gets faultNotClosedDate's value, the down time 0 and the status OPEN; the
    // fault number is read back from the [FAULT ID] column of the inserted row.
    return m_db.insertReturningId(
        QStringLiteral("INSERT INTO BTS_FAULT(CIRCLE,SSA,[SITE NAME],FAULT,[ISSUE DATE],[CLOSE DATE],[DOWN TIME],STATUS,ID,[USER]) "
                       "VALUES(?,?,?,?,?,?,0,'OPEN',?,?)"),
        {f.circle, f.ssa, f.site, f.history, f.opened, data::faultNotClosedDate(), f.tunnelId, f.users},
        QStringLiteral("[FAULT ID]"));
}

std::optional<FaultStore::Fault> FaultStore::fault(qint64 number)
{
    // Columns 0 to 5 are read by position, so they depend on the column order of bts_fault.
    const auto row = m_db.lastRow(QStringLiteral("select * from bts_fault where [fault id]=?"), {number});
    if (!row)
        return std::nullopt;
    Fault f;
    f.number = row->value(0).toLongLong();
    f.circle = row->text(1);
    f.ssa = row->text(2);
    f.site = row->text(3);
    f.history = row->text(4);
    f.issued = row->dateTime(5);
    f.status = row->text(u"STATUS");
    f.tunnelId = row->text(u"ID");
    return f;
}

std::optional<FaultStore::Tunnel> FaultStore::tunnel(const QString &tunnelId)
{
    const auto row = m_db.lastRow(QStringLiteral("select * from BTS where id=?"), {tunnelId});
    if (!row)
        return std::nullopt;
    return Tunnel{row->text(u"LIVE"), row->text(u"SSID"), row->text(u"bng"), row->text(u"ip")};
}

FaultStore::Contacts FaultStore::contacts(const QString &ssa, const QString &circle)
{
    Contacts c;
    // Phones are kept as stored and e-mails trimmed; a missing ssa or circle row leaves those
    // fields empty rather than failing.
    if (const auto row = m_db.lastRow(QStringLiteral("SELECT * FROM ssa WHERE ssa=?"), {ssa})) {
        c.feMobile = row->text(3);
        c.sdeBbMobile = row->text(4);
        c.sdeBbEmail = row->trimmed(5);
        c.sdeTxMobile = row->text(6);
        c.sdeTxEmail = row->trimmed(7);
        c.gmMobile = row->text(8);
        c.gmEmail = row->trimmed(9);
    }
    if (const auto row = m_db.lastRow(QStringLiteral("select * from circle where circle=?"), {circle})) {
        c.cbhm = row->text(2);
        c.email = row->trimmed(3);
    }
    return c;
}

int FaultStore::appendUpdate(qint64 number, const QString &entry, int downTimeHours)
{
    // appendText gives the expression that appends the first bound value to the column, so the
    // parameters bind in this order: entry, hours, number.
    return m_db.exec(QStringLiteral("update bts_fault set fault=") + m_db.engine().appendText(QStringLiteral("fault"))
                         + QStringLiteral(",[DOWN TIME]=? where [FAULT ID]=?"),
                     {entry, downTimeHours, number});
}

int FaultStore::close(qint64 number, const QString &entry, const QDateTime &closed)
{
    // The parameters bind as entry, close time, number, matching the order of the placeholders.
    return m_db.exec(QStringLiteral("UPDATE BTS_FAULT SET FAULT=") + m_db.engine().appendText(QStringLiteral("FAULT"))
                         + QStringLiteral(",STATUS='CLOSED',[CLOSE DATE]=? where [fault id]=?"),
                     {entry, closed, number});
}

data::Statement FaultStore::openFaults()
{
    return data::Statement::ordered(kOpenFaults + kNotClosed, {}, kByNumber);
}

data::Statement FaultStore::openFaultsOfCircle(const QString &circle)
{
    return data::Statement::ordered(kOpenFaults + QStringLiteral("CIRCLE=? AND ") + kNotClosed, {circle}, kByNumber);
}

data::Statement FaultStore::openFaultsOfSsa(const QString &ssa)
{
    return data::Statement::ordered(kOpenFaults + QStringLiteral("SSA=? AND ") + kNotClosed, {ssa}, kByNumber);
}

} // namespace qvt
