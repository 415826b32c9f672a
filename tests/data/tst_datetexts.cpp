// The date and time texts the desks read and type, and pending hours.
#include "TestContext.h"

#include "data/DateTexts.h"

#include <QtTest>

#include <ctime>

using namespace qvt::data;

class TestDateTexts : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function, so the setting from TestContext applies to every slot of
    // this class, including each row of a data-driven one.
    void init() { qvt::test::failOnUnexpectedWarnings(); }

    void formats()
    {
        const QDateTime afternoon(QDate(2022, 3, 5), QTime(15, 7, 9));
        // Five past midnight checks the 12-hour forms: hour 0 must read 12 AM, never 0.
        const QDateTime midnight(QDate(2009, 12, 25), QTime(0, 5));
        QCOMPARE(formatShortDate(afternoon.date()), QStringLiteral("5-Mar-22"));
        // In the event form the hour and the minute are not padded: 15:07 reads "3:7 PM", and the
        // year keeps two digits.
        QCOMPARE(formatEventTime(afternoon), QStringLiteral("5-Mar-22 3:7 PM"));
        QCOMPARE(formatEventTime(midnight), QStringLiteral("25-Dec-09 12:5 AM"));
        // The desk clock is the 24-hour form, with the minute padded to two digits.
        QCOMPARE(formatDeskClock(afternoon), QStringLiteral("5-Mar-22 15:07"));
        // The period form is the 12-hour form like the event form, but with the minute padded to
        // two digits.
        QCOMPARE(formatPeriodTime(afternoon), QStringLiteral("5-Mar-22 3:07 PM"));
        QCOMPARE(formatPeriodTime(midnight), QStringLiteral("25-Dec-09 12:05 AM"));
        // The fault history form pads month and day and writes four year digits, yet leaves the
        // minute unpadded.
        QCOMPARE(formatFaultHistoryTime(afternoon), QStringLiteral("03/05/2022 3:7 PM"));
        QCOMPARE(formatStoredDateTime(complaintNotClosedDate()), QStringLiteral("4/4/1990 12:00:00 AM"));
        // The day's start is one second after midnight, not 00:00:00; its end is 23:59:59.
        QCOMPARE(formatDayStart(afternoon.date()), QStringLiteral("2022-03-05 00:00:01"));
        QCOMPARE(formatDayEnd(afternoon.date()), QStringLiteral("2022-03-05 23:59:59"));
        // Not the desktop's language: month names and AM/PM stay English.
        QLocale::setDefault(QLocale(QLocale::Hindi, QLocale::India));
        // Under a Hindi default locale the text must come out byte for byte as under C, so the
        // formatter cannot take its month names or AM/PM from the default locale.
        QCOMPARE(formatEventTime(afternoon), QStringLiteral("5-Mar-22 3:7 PM"));
        // Puts the C locale back so the test functions after this one see the usual default.
        QLocale::setDefault(QLocale::c());
    }

    // Date cells are written without the locale; the text must be the locale's to the letter.
    void storedFormIsTheLocaleForm()
    {
        const QString format = QStringLiteral("M/d/yyyy h:mm:ss AP");
        // The years include three, four and five digits and one before year zero, so the check
        // covers padding and sign as well as ordinary dates.
        for (const QDate &day : {QDate(2022, 3, 5), QDate(1999, 12, 31), QDate(2000, 1, 1), QDate(1000, 10, 10), QDate(9999, 9, 9),
                                 QDate(999, 1, 2), QDate(10000, 1, 1), QDate(-44, 3, 15)}) {
            // A step of 3599 seconds gives 25 samples, 0:00:00, 0:59:59, 1:59:58 and so on up to
            // 23:59:36. Every hour from 0 to 23 is hit with a different minute and second,
            // covering AM, PM and hour 12.
            for (int seconds = 0; seconds < 24 * 3600; seconds += 3599) {
                const QDateTime t(day, QTime(0, 0).addSecs(seconds));
                QCOMPARE(formatStoredDateTime(t), QLocale::c().toString(t, format));
            }
        }
        // A default-constructed, invalid QDateTime is written as an empty string.
        QCOMPARE(formatStoredDateTime(QDateTime()), QString());
    }

    // The zone is named once, never changed: the same offset before and after, and a zone the
    // user set stays.
    void timeZoneIsSettledWithoutChangingIt()
    {
        const QByteArray saved = qgetenv("TZ");
        // Kept apart from the value, because qgetenv gives an empty array both for an unset TZ and
        // for one set to nothing.
        const bool wasSet = qEnvironmentVariableIsSet("TZ");
        // With TZ unset, settleLocalTimeZone finds no zone chosen by the user.
        qunsetenv("TZ");
        const QDateTime summer(QDate(2022, 7, 1), QTime(12, 0));
        // Taken before the call, so it can be compared with a QDateTime built afterwards.
        const int offsetBefore = summer.offsetFromUtc();
        settleLocalTimeZone();
        // The TZ value is checked only where the system has /etc/localtime.
        if (QFile::exists(QStringLiteral("/etc/localtime")))
            QCOMPARE(qgetenv("TZ"), QByteArray(":/etc/localtime"));
        // A freshly built QDateTime must keep the same offset, so naming the zone did not shift
        // local time.
        QCOMPARE(QDateTime(QDate(2022, 7, 1), QTime(12, 0)).offsetFromUtc(), offsetBefore);

        // A zone already set by the user must pass through the call unchanged.
        qputenv("TZ", "Asia/Kolkata");
        settleLocalTimeZone();
        QCOMPARE(qgetenv("TZ"), QByteArray("Asia/Kolkata"));

        if (wasSet)
            qputenv("TZ", saved);
        else
            qunsetenv("TZ");
        // Makes the C library read TZ again after it is restored, so later tests run in the zone
        // they started with.
        tzset();
    }

    void parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        // Each row that must be refused expects this default-constructed, invalid QDateTime.
        const QDateTime invalid;
        QTest::newRow("event time") << "5-Mar-22 3:7 PM" << QDateTime(QDate(2022, 3, 5), QTime(15, 7));
        QTest::newRow("noon") << "5-Mar-22 12:00 PM" << QDateTime(QDate(2022, 3, 5), QTime(12, 0));
        // Month and AM/PM are matched without regard to case, and 12:30 AM is half past midnight.
        QTest::newRow("midnight") << "5-mar-22 12:30 am" << QDateTime(QDate(2022, 3, 5), QTime(0, 30));
        QTest::newRow("desk clock") << "5-Mar-22 15:07" << QDateTime(QDate(2022, 3, 5), QTime(15, 7));
        // A date without a time reads as midnight.
        QTest::newRow("date only") << "5-Mar-22" << QDateTime(QDate(2022, 3, 5), QTime(0, 0));
        QTest::newRow("year 29") << "1-Jan-29" << QDateTime(QDate(2029, 1, 1), QTime(0, 0));
        // The two-digit years here split at 30: "29" becomes 2029 and "30" becomes 1930.
        QTest::newRow("year 30") << "1-Jan-30" << QDateTime(QDate(1930, 1, 1), QTime(0, 0));
        QTest::newRow("stored") << "4/4/1990 12:00:00 AM" << QDateTime(QDate(1990, 4, 4), QTime(0, 0));
        QTest::newRow("fault history") << "03/05/2022 3:7 PM" << QDateTime(QDate(2022, 3, 5), QTime(15, 7));
        QTest::newRow("bare date") << "4/4/1970" << QDateTime(QDate(1970, 4, 4), QTime(0, 0));
        QTest::newRow("iso") << "2022-03-05 23:59:59" << QDateTime(QDate(2022, 3, 5), QTime(23, 59, 59));
        // A fraction after the seconds is accepted and adds nothing to the time here.
        QTest::newRow("iso T ms") << "2022-03-05T08:01:02.000" << QDateTime(QDate(2022, 3, 5), QTime(8, 1, 2));
        QTest::newRow("iso T") << "2022-03-05T08:01:02" << QDateTime(QDate(2022, 3, 5), QTime(8, 1, 2));
        QTest::newRow("iso blank before") << " 2022-03-05 08:01:02" << QDateTime(QDate(2022, 3, 5), QTime(8, 1, 2));
        QTest::newRow("iso 29 Feb leap") << "2024-02-29 00:00:00" << QDateTime(QDate(2024, 2, 29), QTime(0, 0));
        // 2023 is not a leap year, so 29 February must be refused, while the 2024 row just above
        // is accepted.
        QTest::newRow("iso 29 Feb") << "2023-02-29 00:00:00" << invalid;
        QTest::newRow("iso 24:00") << "2022-03-05 24:00:00" << invalid;
        QTest::newRow("iso letter") << "2022-03-05 0a:00:00" << invalid;
        QTest::newRow("iso sign") << "2022-+3-05 00:00:00" << invalid;
        QTest::newRow("blanks around") << "  5-Mar-22 3:7 PM " << QDateTime(QDate(2022, 3, 5), QTime(15, 7));
        // An hour above 12 together with AM/PM is refused, not read as 24-hour time.
        QTest::newRow("13 PM") << "5-Mar-22 13:00 PM" << invalid;
        QTest::newRow("31 Feb") << "31-Feb-22" << invalid;
        // Only English month abbreviations are accepted.
        QTest::newRow("month name") << "5-Mrz-22" << invalid;
        QTest::newRow("25:00") << "2022-03-05 25:00:00" << invalid;
        QTest::newRow("words") << "START DATE" << invalid;
        QTest::newRow("empty") << "" << invalid;
    }
    void parsing()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QCOMPARE(parseDateTimeText(text), expected);
    }

    void everyWrittenFormReadsBack()
    {
        // A step of 7 minutes gives 206 samples from 0:00 to 23:55. Because 7 and 60 share no
        // factor, the minute changes from sample to sample.
        for (int minutes = 0; minutes < 24 * 60; minutes += 7) {
            const QDateTime t(QDate(2023, 11, 30), QTime(minutes / 60, minutes % 60));
            // Each of the five forms that carry a time must parse back to the same minute. Every t
            // has zero seconds, so the forms without seconds lose nothing.
            QCOMPARE(parseDateTimeText(formatEventTime(t)), t);
            QCOMPARE(parseDateTimeText(formatDeskClock(t)), t);
            QCOMPARE(parseDateTimeText(formatPeriodTime(t)), t);
            QCOMPARE(parseDateTimeText(formatStoredDateTime(t)), t);
            QCOMPARE(parseDateTimeText(formatFaultHistoryTime(t)), t);
        }
    }

    // An event is stored at the minute its text shows: seconds and milliseconds are cut, never
    // rounded up into the next minute, hour or day.
    void eventTimeIsTheMinuteItsTextShows_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("stored");
        const QDate d(2022, 3, 5);
        QTest::newRow("on the minute") << QDateTime(d, QTime(15, 7)) << QDateTime(d, QTime(15, 7));
        QTest::newRow("seconds and milliseconds") << QDateTime(d, QTime(15, 7, 59, 999)) << QDateTime(d, QTime(15, 7));
        QTest::newRow("last second of an hour") << QDateTime(d, QTime(9, 59, 30)) << QDateTime(d, QTime(9, 59));
        QTest::newRow("last second of the day") << QDateTime(d, QTime(23, 59, 59)) << QDateTime(d, QTime(23, 59));
    }
    void eventTimeIsTheMinuteItsTextShows()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, stored);
        // eventTime cuts the seconds and milliseconds: 15:07:59.999 becomes 15:07, and 23:59:59
        // stays on the same day.
        QCOMPARE(eventTime(now), stored);
        // The parsed text and the stored value must agree, so what a desk sees is what is kept.
        QCOMPARE(parseDateTimeText(formatEventTime(now)), eventTime(now));
    }

    // Every row matches cutting each time down to its hour and subtracting: 10:59 to 11:01 is 1,
    // 10:01 to 10:59 is 0, 9:00 to 8:59 two days later is 47, and 12:00 to 10:30 is -2.
    void pendingHoursCountClockHours_data()
    {
        QTest::addColumn<QDateTime>("issue");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("hours");
        const QDate d(2022, 3, 5);
        QTest::newRow("10:59 to 11:01") << QDateTime(d, QTime(10, 59)) << QDateTime(d, QTime(11, 1)) << 1;
        QTest::newRow("10:01 to 10:59") << QDateTime(d, QTime(10, 1)) << QDateTime(d, QTime(10, 59)) << 0;
        QTest::newRow("across midnight") << QDateTime(d, QTime(23, 50)) << QDateTime(d.addDays(1), QTime(0, 10)) << 1;
        QTest::newRow("two days") << QDateTime(d, QTime(9, 0)) << QDateTime(d.addDays(2), QTime(8, 59)) << 47;
        QTest::newRow("year end") << QDateTime(QDate(2021, 12, 31), QTime(22, 0)) << QDateTime(QDate(2022, 1, 1), QTime(1, 0)) << 3;
        QTest::newRow("issue in the future") << QDateTime(d, QTime(12, 0)) << QDateTime(d, QTime(10, 30)) << -2;
    }
    void pendingHoursCountClockHours()
    {
        QFETCH(QDateTime, issue);
        QFETCH(QDateTime, now);
        QFETCH(int, hours);
        QCOMPARE(pendingHours(issue, now), hours);
    }
};

QVT_TEST_MAIN(TestDateTexts)
#include "tst_datetexts.moc"
