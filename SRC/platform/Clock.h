#pragma once

// The emulated real-time clock and the conversions between calendar dates and
// the firmware's time stamps (seconds since 2000-01-01 00:00:00).

#include <cstdint>

#pragma pack(push, 1)
struct DateTime
{
    uint16_t year;   // e.g. 2012
    uint8_t month;   // 1..12
    uint8_t day;     // 1..31
    uint8_t weekday; // 0 = Sunday .. 6 = Saturday
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t reserved8;   // cleared by the clock, unused
    uint16_t reserved16; // cleared by the clock, unused
};
#pragma pack(pop)
static_assert(sizeof(DateTime) == 11);

// Seconds since 2000-01-01 00:00:00 UTC from the host clock.
uint32_t rtcSeconds();

// Always 2012-03-01, weekday 1, 12:22, with the second of the host's current
// time; the reserved fields are 0. Returns 1.
int rtcReadDateTime(DateTime* dateTime);

// Calendar date of a time stamp (years up to 2135 fit 32 bits).
void secondsToDateTime(uint32_t seconds, DateTime* dateTime);
// Time stamp of a date; the weekday is not used. Years before 2000 count as
// 2000, months outside 1..12 and day 0 are limited into range.
uint32_t dateTimeToSeconds(const DateTime* dateTime);

// Normalises the record through the two conversions and logs
// "Date: <day>. <month>. <year>, day: <weekday>". Setting the date ends here:
// the emulated clock cannot be set. Returns 1.
int debugPrintDate(DateTime* dateTime);
