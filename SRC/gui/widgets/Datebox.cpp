#include "gui/widgets/Datebox.h"

#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/DigitFields.h"
#include "platform/String.h"

#include <algorithm>

namespace {

constexpr uint8_t MonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int32_t ExtraWidth = 8;

bool isLeapYear(uint16_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

Datebox::Datebox(uint16_t initialYear, uint8_t initialMonth, uint8_t initialDay, int32_t fontId)
    : font(fontId)
{
    padding = 10;
    flags = FlagEnabled;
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

void Datebox::formatDate(String& text) const
{
    text.appendFixed(year, 0, 4, '.', true);
    text.append("/");
    text.appendFixed(month, 0, 2, '.', true);
    text.append("/");
    text.appendFixed(day, 0, 2, '.', true);
}

int32_t Datebox::preferredWidth()
{
    String text;
    formatDate(text);
    return textWidth(font, text.c_str()) + 2 * padding + ExtraWidth;
}

int32_t Datebox::preferredHeight()
{
    return fontHeight(font);
}

void Datebox::step(int direction)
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
        newDay = static_cast<uint8_t>(newDay + direction);
        break;
    }
    setDate(newYear, newMonth, newDay);
    notify();
}

bool Datebox::handleEvent(int event, int)
{
    switch (event) {
    case KEY_ENTER:
        if (field == FieldDay) {
            setEditing(false);
            field = FieldYear;
            screenManager().setWaitRelease();
        } else if (isEditing()) {
            ++field;
        } else {
            if (focus())
                setEditing(true);
            field = FieldYear;
        }
        return true;
    case KEY_ESC:
        if (!isEditing())
            return false;
        if (field > FieldYear)
            --field;
        else
            setEditing(false);
        return true;
    case KEY_UP:
    case KEY_DOWN:
        if (!isEditing())
            return false;
        step(event == KEY_UP ? 1 : -1);
        return true;
    case KEY_MENU:
        return isEditing();
    default:
        return false;
    }
}

void Datebox::paint(Canvas& canvas, bool highlighted)
{
    if (!isVisible())
        return;
    String yearText, monthText, dayText;
    yearText.appendFixed(year, 0, 4, '.', true);
    monthText.appendFixed(month, 0, 2, '.', true);
    dayText.appendFixed(day, 0, 2, '.', true);
    const digit_fields::Part parts[] = {
        {dayText.c_str(), false, field == FieldDay},
        {monthText.c_str(), true, field == FieldMonth},
        {yearText.c_str(), true, field == FieldYear},
    };
    digit_fields::paintParts(canvas, parts, 3, "/", padding, font, highlighted, isEditing());
}
