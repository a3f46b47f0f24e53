/*
 * Converts between calendar dates and second counts from 2000-01-01, and answers for the emulated
 * clock. rtcSeconds follows the host, while rtcReadDateTime gives a fixed date and minute with
 * only the second moving. The two conversions count whole years, then whole months, and share the
 * leap-year helpers, so they stay inverse to each other for valid dates.
 */
#include "platform/Clock.h"

#include <QDateTime>
#include <QDebug>
#include <QTime>

namespace {

constexpr uint32_t SecondsPerDay = 86400;
constexpr uint16_t EpochYear = 2000;
constexpr uint8_t MonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool isLeapYear(uint32_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

uint32_t daysInYear(uint32_t year)
{
    return isLeapYear(year) ? 366 : 365;
}

uint32_t daysInMonth(uint32_t year, int month)
{
    return month == 2 && isLeapYear(year) ? 29 : MonthDays[month - 1];
}

} // namespace

uint32_t rtcSeconds()
{
    constexpr int64_t Epoch2000 = 946684800; // 2000-01-01 in Unix seconds
    return static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch() - Epoch2000);
}

int rtcReadDateTime(DateTime* dateTime)
{
    *dateTime = DateTime{};
    dateTime->year = 2012;
    dateTime->month = 3;
    dateTime->day = 1;
    dateTime->weekday = 1;
    dateTime->hour = 12;
    dateTime->minute = 22;
    dateTime->second = static_cast<uint8_t>(QDateTime::currentDateTime().time().second());
    return 1;
}

void secondsToDateTime(uint32_t seconds, DateTime* dateTime)
{
    dateTime->second = static_cast<uint8_t>(seconds % 60);
    dateTime->minute = static_cast<uint8_t>(seconds / 60 % 60);
    dateTime->hour = static_cast<uint8_t>(seconds / 3600 % 24);
    uint32_t days = seconds / SecondsPerDay;
    // Day 0, 2000-01-01, was a Saturday, hence the offset: (0 + 6) % 7 = 6.
    dateTime->weekday = static_cast<uint8_t>((days + 6) % 7);

    uint32_t year = EpochYear;
    while (days >= daysInYear(year))
        days -= daysInYear(year++);
    int month = 1;
    // The days left are fewer than the year has, so the loop stops by month 12 and stays inside
    // MonthDays. Day number 59 of 2000 leaves 28 after January, which is 29 February.
    while (days >= daysInMonth(year, month))
        days -= daysInMonth(year, month++);
    dateTime->year = static_cast<uint16_t>(year);
    dateTime->month = static_cast<uint8_t>(month);
    dateTime->day = static_cast<uint8_t>(days + 1);
}

uint32_t dateTimeToSeconds(const DateTime* dateTime)
{
    const uint32_t year = dateTime->year < EpochYear ? EpochYear : dateTime->year;
    const int month = dateTime->month < 1 ? 1 : (dateTime->month > 12 ? 12 : dateTime->month);
    const uint32_t day = dateTime->day < 1 ? 1 : dateTime->day;

    uint32_t days = 0;
    for (uint32_t y = EpochYear; y < year; ++y)
        days += daysInYear(y);
    for (int m = 1; m < month; ++m)
        days += daysInMonth(year, m);
    // A day beyond the month's end runs on into the next month: 31 April counts as 1 May.
    // debugPrintDate relies on this to normalise.
    days += day - 1;
    return days * SecondsPerDay + dateTime->hour * 3600u + dateTime->minute * 60u +
           dateTime->second;
}

int debugPrintDate(DateTime* dateTime)
{
    secondsToDateTime(dateTimeToSeconds(dateTime), dateTime);
    qDebug("Date: %d. %d. %d, day: %d", dateTime->day, dateTime->month, dateTime->year,
           dateTime->weekday);
    return 1;
}
