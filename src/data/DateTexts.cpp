#include "data/DateTexts.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <optional>

#include <ctime>

namespace qvt::data {

namespace {

QString cFormat(const QDateTime &t, const QString &format) { return QLocale::c().toString(t, format); }

int monthFromName(QStringView name)
{
    static const char *names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                  "jul", "aug", "sep", "oct", "nov", "dec"};
    for (int i = 0; i < 12; ++i) {
        if (name.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

int fullYear(const QString &digits)
{
    const int y = digits.toInt();
    if (digits.size() > 2)
        return y;
    return y <= 29 ? 2000 + y : 1900 + y;
}

// Builds the date-time; hour is 0-23 without a suffix, 1-12 with AM/PM.
QDateTime build(int year, int month, int day, const QString &hour, const QString &minute,
                const QString &second, const QString &suffix)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return {};
    int h = hour.isEmpty() ? 0 : hour.toInt();
    const int m = minute.isEmpty() ? 0 : minute.toInt();
    const int s = second.isEmpty() ? 0 : second.toInt();
    if (!suffix.isEmpty()) {
        if (h < 1 || h > 12)
            return {};
        const bool pm = suffix.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0;
        h = (h % 12) + (pm ? 12 : 0);
    }
    const QTime time(h, m, s);
    if (!time.isValid())
        return {};
    return QDateTime(date, time);
}

// The digits at [from, from + count) of the text as a number, or -1 where one is not a digit.
int digitsAt(QStringView text, int from, int count)
{
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// "yyyy-MM-dd HH:mm:ss" (or with T), the form every engine's date-times are read back in: read
// without the general patterns, as every grid cell of a date column comes this way. Anything
// else (nullopt) goes the general way.
std::optional<QDateTime> isoSeconds(QStringView text)
{
    if (text.size() != 19 || text[4] != u'-' || text[7] != u'-' || (text[10] != u' ' && text[10] != u'T') || text[13] != u':'
        || text[16] != u':')
        return std::nullopt;
    const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2), second = digitsAt(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

void appendNumber(QString &out, int n, int width)
{
    char digits[12];
    int size = 0;
    do {
        digits[size++] = char('0' + n % 10);
        n /= 10;
    } while (n > 0);
    for (int i = size; i < width; ++i)
        out += u'0';
    while (size > 0)
        out += QLatin1Char(digits[--size]);
}

} // namespace

QString formatShortDate(const QDate &date) { return QLocale::c().toString(date, QStringLiteral("d-MMM-yy")); }
QString formatEventTime(const QDateTime &t) { return cFormat(t, QStringLiteral("d-MMM-yy h:m AP")); }
QString formatPeriodTime(const QDateTime &t) { return cFormat(t, QStringLiteral("d-MMM-yy h:mm AP")); }
QString formatDeskClock(const QDateTime &t) { return cFormat(t, QStringLiteral("d-MMM-yy hh:mm")); }
QString formatFaultHistoryTime(const QDateTime &t) { return cFormat(t, QStringLiteral("MM/dd/yyyy h:m AP")); }
QString formatStoredDateTime(const QDateTime &t)
{
    // "M/d/yyyy h:mm:ss AP" in the C locale, written directly: every date cell of a grid is
    // written this way. Years of other than four digits take the locale's way.
    const QDate date = t.date();
    if (!t.isValid() || date.year() < 1000 || date.year() > 9999)
        return cFormat(t, QStringLiteral("M/d/yyyy h:mm:ss AP"));
    const QTime time = t.time();
    QString out;
    out.reserve(22);
    appendNumber(out, date.month(), 1);
    out += u'/';
    appendNumber(out, date.day(), 1);
    out += u'/';
    appendNumber(out, date.year(), 4);
    out += u' ';
    appendNumber(out, time.hour() % 12 == 0 ? 12 : time.hour() % 12, 1);
    out += u':';
    appendNumber(out, time.minute(), 2);
    out += u':';
    appendNumber(out, time.second(), 2);
    out += time.hour() < 12 ? QLatin1String(" AM") : QLatin1String(" PM");
    return out;
}
QString formatDayStart(const QDate &d) { return QLocale::c().toString(d, QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:01"); }
QString formatDayEnd(const QDate &d) { return QLocale::c().toString(d, QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"); }

QDateTime parseDateTimeText(const QString &input)
{
    if (const auto stored = isoSeconds(input))
        return *stored;
    const QString text = input.trimmed();
    static const QString timePart = QStringLiteral("(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*([AaPp][Mm])?)?");
    static const QRegularExpression dayMonthYear(QStringLiteral("^(\\d{1,2})-([A-Za-z]{3})-(\\d{2}|\\d{4})") + timePart + u'$');
    static const QRegularExpression monthDayYear(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4}|\\d{2})") + timePart + u'$');
    static const QRegularExpression iso(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?(?:Z|[+-]\\d{2}(?::?\\d{2})?)?$"));

    if (auto m = dayMonthYear.match(text); m.hasMatch()) {
        const int month = monthFromName(m.capturedView(2));
        if (month == 0)
            return {};
        return build(fullYear(m.captured(3)), month, m.captured(1).toInt(), m.captured(4), m.captured(5),
                     m.captured(6), m.captured(7));
    }
    if (auto m = monthDayYear.match(text); m.hasMatch()) {
        return build(fullYear(m.captured(3)), m.captured(1).toInt(), m.captured(2).toInt(), m.captured(4),
                     m.captured(5), m.captured(6), m.captured(7));
    }
    if (auto m = iso.match(text); m.hasMatch()) {
        return build(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4),
                     m.captured(5), m.captured(6), QString());
    }
    return {};
}

QDateTime complaintNotClosedDate() { return QDateTime(QDate(1990, 4, 4), QTime(0, 0)); }
QDateTime faultNotClosedDate() { return QDateTime(QDate(1970, 4, 4), QTime(0, 0)); }

QDateTime eventTime(const QDateTime &now) { return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())); }

int pendingHours(const QDateTime &issue, const QDateTime &now)
{
    // Wall-clock arithmetic on the fields, so that a change of summer time does not count.
    const qint64 days = issue.date().daysTo(now.date());
    return int(days * 24 + now.time().hour() - issue.time().hour());
}

void settleLocalTimeZone()
{
#ifdef Q_OS_UNIX
    static const char *const zoneFile = "/etc/localtime";
    if (qEnvironmentVariableIsSet("TZ") || !QFile::exists(QLatin1String(zoneFile)))
        return;
    qputenv("TZ", QByteArray(":") + zoneFile);
    tzset();
#endif
}

} // namespace qvt::data
