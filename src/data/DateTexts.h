#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// The date and time texts the desks read and type. Month names and AM/PM are always English,
// whatever the desktop's language.
namespace qvt::data {

// "5-Mar-22": the registration date of a customer.
QString formatShortDate(const QDate &date);
// "5-Mar-22 3:7 PM": times of complaint and fault events.
QString formatEventTime(const QDateTime &time);
// "5-Mar-22 3:07 PM": the ends of a period the operator reads and edits (the NOC dashboard).
QString formatPeriodTime(const QDateTime &time);
// "5-Mar-22 15:07": the complaint desk's clock at opening.
QString formatDeskClock(const QDateTime &time);
// "03/05/2022 3:7 PM": times in fault histories.
QString formatFaultHistoryTime(const QDateTime &time);
// "3/5/2022 3:07:00 PM": a date-time read from the database, as grids and fields show it.
QString formatStoredDateTime(const QDateTime &time);
// "2022-03-05 00:00:01" and "2022-03-05 23:59:59": the ends of a chosen day in a range filter.
QString formatDayStart(const QDate &date);
QString formatDayEnd(const QDate &date);

// Reads any of the texts above, and ISO "yyyy-mm-dd hh:mm:ss"; an invalid QDateTime when the
// text is none of them. Two-digit years 00-29 are 2000-2029, 30-99 are 1930-1999.
QDateTime parseDateTimeText(const QString &text);
// The same, for what a database hands back as text (SQLite).
inline QDateTime parseStoredDateTime(const QString &text) { return parseDateTimeText(text); }

// "Not closed yet" in a complaint's close date: 4/4/1990 12:00:00 AM.
QDateTime complaintNotClosedDate();
// "Not closed yet" in a fault's close date: 4/4/1970.
QDateTime faultNotClosedDate();

// The time of an event as the desks write it: the clock's time cut to the minute (no seconds,
// no milliseconds), so that what is stored and what its text says are the same time.
QDateTime eventTime(const QDateTime &now);

// Whole hours from issue to now, counted in clock-hour boundaries: both are cut down to the
// start of their hour (10:59 to 11:01 is 1, 10:01 to 10:59 is 0). Negative when issue lies
// after now.
int pendingHours(const QDateTime &issue, const QDateTime &now);

// Called first thing in a program: names the machine's time zone file in TZ where TZ is not
// set. Otherwise the C library looks the file up again at every local-time conversion (a
// grid of date cells made thousands of such lookups). A change of the machine's time zone
// then applies from the program's next start.
void settleLocalTimeZone();

} // namespace qvt::data
