/*
 * Keeps a calendar date valid while its parts are stepped. setDate() limits whatever it is given,
 * so stepField() can add or subtract one without checks and hand the result over. listParts()
 * supplies the digits that DigitPartsBox paints and shownText() joins.
 */
#include "gui/widgets/Datebox.h"

#include "graphics/Font.h"
#include "platform/String.h"

#include <algorithm>

namespace {

constexpr uint8_t MonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int32_t ExtraWidth = 8;
constexpr int YearDigits = 4;
constexpr int MonthDayDigits = 2;
constexpr int DateParts = 3;

bool isLeapYear(uint16_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

Datebox::Datebox(uint16_t initialYear, uint8_t initialMonth, uint8_t initialDay, int32_t fontId)
    : DigitPartsBox(fontId, "/")
{
    setDate(initialYear, initialMonth, initialDay);
}

uint8_t Datebox::monthLength(uint16_t forYear, uint8_t forMonth)
{
    if (forMonth == 2 && isLeapYear(forYear))
        return 29;
    return MonthLengths[std::clamp<int>(forMonth, 1, 12) - 1];
}

int Datebox::setDate(uint16_t newYear, uint8_t newMonth, uint8_t newDay)
{
    // Year and month go first because the day's limit depends on them: day 31 in February 2023
    // becomes 28.
    year = std::clamp(newYear, FirstYear, LastYear);
    month = std::clamp<uint8_t>(newMonth, 1, 12);
    day = std::clamp<uint8_t>(newDay, 1, monthLength(year, month));
    return 1;
}

void Datebox::getDate(uint16_t& outYear, uint8_t& outMonth, uint8_t& outDay) const
{
    outYear = year;
    outMonth = month;
    outDay = day;
}

int Datebox::listParts(ShownPart* parts) const
{
    parts[0] = digitsPart(day, MonthDayDigits, FieldDay, false);
    parts[1] = digitsPart(month, MonthDayDigits, FieldMonth, true);
    parts[2] = digitsPart(year, YearDigits, FieldYear, true);
    return DateParts;
}

int32_t Datebox::preferredWidth()
{
    String text;
    shownText(text);
    // With padding 10 this is the text plus 28, of which paint() uses 8 on the right and 4 for
    // each of the three parts.
    return textWidth(font, text.c_str()) + 2 * padding + ExtraWidth;
}

void Datebox::stepField(int direction)
{
    uint16_t newYear = year;
    uint8_t newMonth = month;
    uint8_t newDay = day;
    switch (field) {
    case FieldYear:
        newYear = static_cast<uint16_t>(newYear + direction);
        break;
    case FieldMonth:
        newMonth = static_cast<uint8_t>(newMonth + direction);
        break;
    default:
        // Day 31 + 1 = 32 is cut back to 31, and 1 - 1 = 0 is raised to 1.
        newDay = static_cast<uint8_t>(newDay + direction);
        break;
    }
    setDate(newYear, newMonth, newDay);
}
