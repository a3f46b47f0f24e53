#pragma once

#include "gui/widgets/DigitPartsBox.h"

#include <cstdint>

// The date field: a calendar date from 2000/01/01 to 2100/12/31, shown
// right-aligned as YYYY/MM/DD and edited as a DigitPartsBox: the year, the
// month, then the day. The rotary keys step the edited part by one within
// its limits (no wrap); a shorter month shortens the day.
class Datebox : public DigitPartsBox
{
public:
    enum Field : uint8_t
    {
        FieldYear = 0,
        FieldMonth = 1,
        FieldDay = 2,
    };
    static constexpr uint16_t FirstYear = 2000;
    static constexpr uint16_t LastYear = 2100;

    // Padding 10, enabled, field 0, the date stored as setDate() does.
    Datebox(uint16_t year, uint8_t month, uint8_t day, int32_t font);

    // --- Virtual operations ---
    // Width of the date text + 2 x padding + 8.
    int32_t preferredWidth() override;

    // Limits the year to 2000..2100, the month to 1..12 and the day to
    // 1..the month's length, and stores them. Returns 1; does not notify.
    int setDate(uint16_t newYear, uint8_t newMonth, uint8_t newDay);
    void getDate(uint16_t& outYear, uint8_t& outMonth, uint8_t& outDay) const;

    // Days of the month in the year (February 29 in leap years).
    static uint8_t monthLength(uint16_t year, uint8_t month);

    // --- Record ---
    uint16_t year = FirstYear;
    uint8_t month = 1;
    uint8_t day = 1;

private:
    int listParts(ShownPart* parts) const override;
    void stepField(int direction) override;
    uint8_t lastPart() const override { return FieldDay; }
};
