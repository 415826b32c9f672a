/*
 * Answers the complaint windows with parameterised statements on the store's connection, and maps
 * complain and cdata rows into plain structs by column position or by name. Single lookups go
 * through lastRow and give nothing when no row matches, so when several rows match, the last one
 * read is returned. Writes return the rows changed, which is how callers tell a missing or already
 * closed complaint. The grid methods run nothing: they hand back a statement with its bound values
 * and sort order for a grid to execute. submit is the one place where two writes share a
 * transaction.
 */
#include "screens/complaints/ComplaintStore.h"

#include "data/DateTexts.h"
#include "data/Db.h"

namespace qvt {

namespace {

// The customer's complaints that are not closed.
const QString kOpenComplaintOf = QStringLiteral("select * from complain WHERE [User ID]=? AND STATUS<>'CLOSED'");

// The board's order: most pending first, and among equal hours the newest number first (the
// order in which the indexes of the open complaints give them); the number is the table's key,
// so the grid reads on after the last complaint it holds.
const QList<data::SortColumn> kMostPendingFirst = {{QStringLiteral("pending"), true, true}, {QStringLiteral("ID"), true, false}};

} // namespace

std::optional<qint64> ComplaintStore::complaintNumber(const QString &text)
{
    bool ok = false;
    // Trimming first lets " 42 " give 42, while "", "4.2", "12abc" or a number beyond qint64 fail
    // the conversion and give nothing.
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

// The first five fields are read by position (column 2 is skipped) and the rest by name, so
// reordering cdata's leading columns moves id, name, mobile, address and circle.
ComplaintStore::Customer ComplaintStore::customerFrom(const data::Row &row)
{
    Customer c;
    c.id = row.text(0);
    c.name = row.text(1);
    c.mobile = row.text(3);
    c.address = row.text(4);
    c.circle = row.text(5);
    c.cluster = row.text(u"CLUSTER");
    c.service = row.text(u"SERVICE");
    c.ba = row.text(u"ba");
    c.policy = row.text(u"policy");
    c.cba = row.text(u"CBA");
    c.email = row.text(u"EMAIL");
    c.paid = row.text(u"PAID");
    c.ap = row.text(u"AP");
    c.port = row.text(u"PORT");
    c.otc = row.text(u"OTC");
    return c;
}

ComplaintStore::Complaint ComplaintStore::complaintFrom(const data::Row &row)
{
    Complaint c;
    c.number = row.text(0);
    c.name = row.text(1);
    c.mobile = row.text(2);
    c.issueText = row.text(3);
    // Column 3 is read twice: once as stored text for display, once as a date-time for arithmetic.
    c.issued = row.dateTime(3);
    c.description = row.text(4);
    c.status = row.text(5);
    c.ssa = row.text(7);
    c.fe = row.text(8);
    c.feMobile = row.text(9);
    c.address = row.text(11);
    c.userId = row.text(12);
    c.circle = row.text(13);
    c.cat = row.text(16);
    return c;
}

// ------------------------------------------------------------------------------------ lists

std::optional<ComplaintStore::Office> ComplaintStore::office(const QString &ssa)
{
    // The domain row is keyed by the SSA's id; its columns 1 and 2 become manager and phone.
    const auto row = m_db.lastRow(QStringLiteral("select * from domain where id=?"), {ssa});
    if (!row)
        return std::nullopt;
    return Office{row->text(1), row->text(2)};
}

// -------------------------------------------------------------------------- customer search

std::optional<ComplaintStore::Customer> ComplaintStore::findCustomer(const QString &key)
{
    // The status condition binds to the mobile comparison alone: a customer found by id,
    // indicator or BA is shown whatever his status.
    const auto row = m_db.lastRow(
        QStringLiteral("select * from cdata where id=? OR indicator=? OR BA=? OR MOBILE=? and status='active'"),
        {key, key, key, key});
    if (!row)
        return std::nullopt;
    return customerFrom(*row);
}

std::optional<ComplaintStore::Site> ComplaintStore::site(const QString &siteName)
{
    // LIVE comes back as stored text; the caller decides what counts as up.
    const auto row = m_db.lastRow(QStringLiteral("SELECT IP,LIVE FROM af_site WHERE site=?"), {siteName});
    if (!row)
        return std::nullopt;
    return Site{row->text(0), row->text(1)};
}

std::optional<QString> ComplaintStore::onuMac(const QString &customerId)
{
    const auto row = m_db.lastRow(QStringLiteral("select * from olt WHERE ID=?"), {customerId});
    if (!row)
        return std::nullopt;
    // MAC is read by name from the last olt row with this id.
    return row->text(u"MAC");
}

ComplaintStore::GridQuery ComplaintStore::complaintHistory(const QString &customerId)
{
    // Only number and issue date are selected, bound to the customer id; nothing runs until a grid
    // executes the statement.
    return data::Statement::ordered(QStringLiteral("select ID,[Issue Date] from complain WHERE [User ID]=?"), {customerId},
                                    {{QStringLiteral("ID"), true, false}});
}

// ------------------------------------------------------------------------------- complaints

std::optional<ComplaintStore::Complaint> ComplaintStore::complaint(const QString &numberText)
{
    // Complaint numbers are whole numbers: any other text names no complaint.
    const auto number = complaintNumber(numberText);
    if (!number)
        return std::nullopt;
    // The parsed number, not the text, is bound, so " 7" finds complaint 7.
    const auto row = m_db.lastRow(QStringLiteral("select * from complain WHERE ID=?"), {*number});
    if (!row)
        return std::nullopt;
    return complaintFrom(*row);
}

std::optional<ComplaintStore::Complaint> ComplaintStore::openComplaintOf(const QString &customerId)
{
    const auto row = m_db.lastRow(kOpenComplaintOf, {customerId});
    if (!row)
        return std::nullopt;
    return complaintFrom(*row);
}

std::optional<ComplaintStore::Complaint> ComplaintStore::lastComplaintOf(const QString &customerId)
{
    // Ordering by ID makes the last row read the highest number: complaints 5, 9 and 12 give 12.
    const auto row = m_db.lastRow(QStringLiteral("select * from complain WHERE [User ID]=? order by ID"), {customerId});
    if (!row)
        return std::nullopt;
    return complaintFrom(*row);
}

qint64 ComplaintStore::submit(const NewComplaint &c)
{
    // Set inside the transaction's lambda through the reference capture; it holds the ID column
    // the insert generates.
    qint64 number = 0;
    m_db.transaction([&] {
        // Status NEW, pending 0 and cat NA are fixed in the text; the 14 bound values follow the
        // 14 placeholders in order, with type going to description and the value of
        // data::complaintNotClosedDate to the close date.
        number = m_db.insertReturningId(
            QStringLiteral("insert into complain(name,mobile,[issue date],description,status,[close date],ssa,fe,[fe mob],"
                           "pending,address,[user id],circle,ap,ne,cat,srv) "
                           "values(?,?,?,?,'NEW',?,?,?,?,0,?,?,?,?,?,'NA',?)"),
            {c.name, c.mobile, c.issued, c.type, data::complaintNotClosedDate(), c.ssa, c.fe, c.feMobile, c.address,
             c.userId, c.circle, c.ap, c.loggedBy, c.service},
            QStringLiteral("ID"));
        // Inside the same transaction, so the customer's name, mobile, address and OTC change only
        // if the complaint row is written too.
        m_db.exec(QStringLiteral("update cdata set name=?,Mobile=?,Address=?,OTC=? where id=?"),
                  {c.name, c.mobile, c.address, c.otc, c.userId});
    });
    return number;
}

int ComplaintStore::appendUpdate(qint64 number, const QString &block, int pending, const QString &cat)
{
    // The bound order pending, block, cat, number assumes the expression from appendText holds one
    // placeholder, which takes the block. No status condition applies, so a matching complaint
    // becomes OPEN whatever its stored status.
    return m_db.exec(QStringLiteral("update complain set Status='OPEN',Pending=?,Description=")
                         + m_db.engine().appendText(QStringLiteral("Description")) + QStringLiteral(",cat=? where id=?"),
                     {pending, block, cat, number});
}

int ComplaintStore::close(qint64 number, const QString &block, const QDateTime &closed, int pending, const QString &user,
                          const QString &cat)
{
    // The Status<>'CLOSED' condition makes closing happen once: a second close of the same number
    // changes 0 rows and does not append its block again.
    return m_db.exec(QStringLiteral("update complain set Status='CLOSED',description=")
                         + m_db.engine().appendText(QStringLiteral("description"))
                         + QStringLiteral(",[close date]=?,Pending=?,ne=?,cat=? where id=? and Status<>'CLOSED'"),
                     {block, closed, pending, user, cat, number});
}

int ComplaintStore::markOffline(const QString &customerId, const QString &mark)
{
    // Only outage rows whose FS is not CLOSED are marked; 0 when the customer has none.
    return m_db.exec(QStringLiteral("update offline_user SET LDR=? where id=? and FS<>'CLOSED'"), {mark, customerId});
}

// ---------------------------------------------------------------------- customer maintenance

int ComplaintStore::updateCustomer(const CustomerEdit &e)
{
    // Every listed column is overwritten, empty values included; the id is only the key.
    return m_db.exec(QStringLiteral("update cdata set AP=?,name=?,Mobile=?,Address=?,CBA=?,EMAIL=?,PAID=? where id=?"),
                     {e.ap, e.name, e.mobile, e.address, e.cba, e.email, e.paid, e.id});
}

std::optional<QString> ComplaintStore::voipAddressHolder(const QString &address)
{
    // Matches the OTC text exactly as stored.
    const auto row = m_db.lastRow(QStringLiteral("SELECT ID FROM CDATA WHERE OTC=?"), {address});
    if (!row)
        return std::nullopt;
    return row->text(u"ID");
}

int ComplaintStore::assignVoipAddress(const QString &customerId, const QString &address)
{
    // The check is repeated in the write, so two desks cannot give one address to two customers.
    return m_db.exec(QStringLiteral("update cdata set OTC=? where id=? and not exists (select 1 from cdata where OTC=?)"),
                     {address, customerId, address});
}

std::optional<ComplaintStore::PolicyKey> ComplaintStore::policyKey(const QString &customerId)
{
    // Unlike the other lookups this takes the first row; both values are trimmed so the page
    // address is built without stray spaces.
    const auto row = m_db.firstRow(QStringLiteral("select ID, NAS_IP from CDATA WHERE id=?"), {customerId});
    if (!row)
        return std::nullopt;
    return PolicyKey{row->trimmed(0), row->trimmed(1)};
}

int ComplaintStore::setAccessPoint(const QString &customerId, const QString &ap)
{
    // Returns 0 when no cdata row has this id.
    return m_db.exec(QStringLiteral("update cdata set ap=? WHERE ID=?"), {ap, customerId});
}

// ---------------------------------------------------------------------- open-complaint board

ComplaintStore::GridQuery ComplaintStore::openComplaints()
{
    // All board statements share kMostPendingFirst, so every filter lists its rows in the same
    // order.
    return data::Statement::ordered(QStringLiteral("select * from complain where Status<>'CLOSED'"), {}, kMostPendingFirst);
}

ComplaintStore::GridQuery ComplaintStore::openComplaintsOfCircle(const QString &circle)
{
    return data::Statement::ordered(QStringLiteral("select * from complain where Status<>'CLOSED' and CIRCLE=?"), {circle}, kMostPendingFirst);
}

ComplaintStore::GridQuery ComplaintStore::openComplaintsOfSsa(const QString &ssa, const QString &circle)
{
    // The SSA is bound before the circle to match the order of the two placeholders.
    return data::Statement::ordered(QStringLiteral("select * from complain where Status<>'CLOSED' and SSA=? AND CIRCLE=?"), {ssa, circle},
                                    kMostPendingFirst);
}

ComplaintStore::GridQuery ComplaintStore::complaintsWithStatus(const QString &status)
{
    // An exact status match, so asking for CLOSED lists closed complaints too.
    return data::Statement::ordered(QStringLiteral("select * from complain where Status=?"), {status}, kMostPendingFirst);
}

ComplaintStore::GridQuery ComplaintStore::openComplaintsOfService(const QString &service)
{
    return data::Statement::ordered(QStringLiteral("select * from complain where Status<>'CLOSED' and srv=?"), {service}, kMostPendingFirst);
}

// --------------------------------------------------------------------------- NOC performance

ComplaintStore::GridQuery ComplaintStore::closersInRange(const QDateTime &start, const QDateTime &end)
{
    // Built without a sort order, so rows come in whatever order the database groups them; closers
    // with exactly one complaint in the range are left out.
    return {QStringLiteral("SELECT NE, COUNT(NE) FROM COMPLAIN where [CLOSE DATE] between ? AND ? GROUP BY NE "
                           "HAVING COUNT(NE) > 1"),
            {start, end}};
}

QString ComplaintStore::loggedInRange(const QDateTime &start, const QDateTime &end)
{
    // A count query always yields one row; its first column comes back as text, such as "17".
    return m_db.requireFirstRow(QStringLiteral("select count(id) from complain where [issue DATE] between ? AND ?"),
                                {start, end})
        .text(0);
}

QString ComplaintStore::closedInRange(const QDateTime &start, const QDateTime &end)
{
    return m_db.requireFirstRow(QStringLiteral("select count(id) from complain where [CLOSE DATE] between ? AND ?"),
                                {start, end})
        .text(0);
}

// Strictly before start: a complaint logged exactly at start is not counted.
QString ComplaintStore::openLoggedBefore(const QDateTime &start)
{
    return m_db.requireFirstRow(QStringLiteral("select count(id) from complain where [ISSUE DATE] < ? AND STATUS<>'CLOSED'"),
                                {start})
        .text(0);
}

} // namespace qvt
