#pragma once

#include "gui/FormComponent.h"

#include <cstdint>

class Canvas;
class String;

// The date field: a calendar date from 2000/01/01 to 2100/12/31, shown
// right-aligned as YYYY/MM/DD. Enter starts editing on the year and moves on
// to the month and the day; Enter on the day ends editing, Esc goes back one
// part and leaves editing from the year. The rotary keys step the edited
// part by one within its limits (no wrap); every step is stored at once and
// reported through notifyCallback, also when the limits left it unchanged.
class Datebox : public FormComponent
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
    // fontHeight(font).
    int32_t preferredHeight() override;
    void paint(Canvas& canvas, bool highlighted) override;
    bool handleEvent(int event, int repeat) override;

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
    int32_t font;
    uint8_t field = FieldYear;

private:
    // The date as painted: YYYY/MM/DD.
    void formatDate(String& text) const;
    void step(int direction);
};
