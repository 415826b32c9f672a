#include "screens/faults/SlaStore.h"

#include "data/Db.h"

#include <QLocale>
#include <QTimeZone>

namespace qvt {

namespace {

// "Not closed" as two ranges around CLOSED (the same rows as "<>", but the status index can
// find them without reading the closed ones).
const QString kNotClosed = QStringLiteral("(Status<'CLOSED' OR Status>'CLOSED')");
// Newest number first; the number is the table's key, so the grid reads on after the last
// outage it holds.
const QList<data::SortColumn> kNewestFirst = {{QStringLiteral("fault_id"), true, false}};

} // namespace

QStringList SlaStore::reasons() { return m_db.column(QStringLiteral("SELECT * FROM AP_RFO"), {}, 0, false); }

QDateTime SlaStore::serverNow()
{
    const QVariant value = m_db.requireFirstRow(QStringLiteral("SELECT CURRENT_TIMESTAMP")).value(0);
    if (value.typeId() == QMetaType::QDateTime) {
        // A time with a zone is brought to this desk's wall clock; one without is the server's
        // own wall clock.
        const QDateTime t = value.toDateTime();
        return t.timeSpec() == Qt::LocalTime ? t : t.toLocalTime();
    }
    // An engine without a date-time type hands the time back as UTC text.
    QDateTime t = QLocale::c().toDateTime(value.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid())
        throw DbError(QStringLiteral("The database server's time \"%1\" cannot be read.").arg(value.toString()));
    t.setTimeSpec(Qt::UTC);
    return t.toLocalTime();
}

std::optional<SlaStore::Outage> SlaStore::outage(qint64 number)
{
    const auto row = m_db.lastRow(QStringLiteral("select rfo,on_the_part_of,IP from olt_status where fault_id=?"), {number});
    if (!row)
        return std::nullopt;
    return Outage{row->text(0), row->text(1), row->text(2)};
}

int SlaStore::close(qint64 number, const QString &rfo, const QString &party)
{
    return m_db.exec(QStringLiteral("update olt_status set rfo=?,on_the_part_of=?,status='CLOSED' where fault_id=?"),
                     {rfo, party, number});
}

data::Statement SlaStore::notClosed()
{
    return data::Statement::ordered(QStringLiteral("select * from olt_status where ") + kNotClosed, {}, kNewestFirst);
}

data::Statement SlaStore::withStatus(const QString &status)
{
    return data::Statement::ordered(QStringLiteral("select * from olt_status where Status=?"), {status}, kNewestFirst);
}

data::Statement SlaStore::withStatusInCircle(const QString &status, const QString &circle)
{
    return data::Statement::ordered(QStringLiteral("select * from olt_status where Status=? and circle=?"), {status, circle}, kNewestFirst);
}

data::Statement SlaStore::withStatusInSsa(const QString &status, const QString &circle, const QString &ssa)
{
    return data::Statement::ordered(QStringLiteral("select * from olt_status where Status=? and circle=? and SSA=?"), {status, circle, ssa},
                                    kNewestFirst);
}

data::Statement SlaStore::dayBefore(const QDate &today)
{
    const QDateTime dayStart(today.addDays(-1), QTime(0, 0));
    const QDateTime todayStart(today, QTime(0, 0));
    return data::Statement::ordered(QStringLiteral("select * from olt_status where (down_time>=? and down_time<?) or (up_time>=? and up_time<?) "
                                                   "or (Status='open' and down_time<?)"),
                                    {dayStart, todayStart, dayStart, todayStart, todayStart}, kNewestFirst);
}

data::Statement SlaStore::repeatedDown(const QDateTime &start, const QDateTime &end)
{
    return {QStringLiteral("SELECT circle,ssa,equipment, COUNT(equipment) AS [COUNT] FROM olt_status where down_time between ? AND ? "
                           "GROUP BY circle,ssa, equipment HAVING COUNT(equipment) > 1"),
            {start, end}};
}

} // namespace qvt
