#include "gui/widgets/Timebox.h"

#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/DigitFields.h"
#include "platform/String.h"

#include <algorithm>

namespace {

constexpr int32_t MaxMinutesSeconds = 59;

uint8_t limitedPart(int32_t value, int32_t max)
{
    return static_cast<uint8_t>(std::clamp<int32_t>(static_cast<int8_t>(value), 0, max));
}

} // namespace

Timebox::Timebox(bool duration, int32_t ms, int32_t fontId)
    : font(fontId), durationMode(duration ? 1 : 0)
{
    padding = 10;
    flags = FlagEnabled;
    setMilliseconds(ms);
}

Timebox::Timebox(bool duration, bool isNegative, int32_t h, int32_t m, int32_t s, int32_t fontId)
    : font(fontId), durationMode(duration ? 1 : 0)
{
    padding = 10;
    flags = FlagEnabled;
    setTime(isNegative, h, m, s);
}

int32_t Timebox::maxHours() const
{
    return durationMode ? MaxDurationHours : MaxDayHours;
}

void Timebox::setTime(bool isNegative, int32_t h, int32_t m, int32_t s)
{
    negative = durationMode && isNegative ? 1 : 0;
    hours = limitedPart(h, maxHours());
    minutes = limitedPart(m, MaxMinutesSeconds);
    seconds = limitedPart(s, MaxMinutesSeconds);
}

void Timebox::setMilliseconds(int32_t ms)
{
    negative = 0;
    if (ms < 0 && !durationMode) {
        hours = minutes = seconds = 0;
        return;
    }
    // 64 bits, so that the most negative value has a magnitude too.
    const int64_t totalSeconds = (ms < 0 ? -int64_t(ms) : int64_t(ms)) / 1000;
    seconds = static_cast<uint8_t>(totalSeconds % 60);
    minutes = static_cast<uint8_t>((totalSeconds / 60) % 60);
    hours = static_cast<uint8_t>(std::min<int64_t>(totalSeconds / 3600, maxHours()));
    negative = ms < 0 ? 1 : 0;
}

int32_t Timebox::milliseconds() const
{
    const int32_t ms = hours * 3600000 + minutes * 60000 + seconds * 1000;
    return negative ? -ms : ms;
}

bool Timebox::time(bool& outNegative, uint8_t& outHours, uint8_t& outMinutes,
                   uint8_t& outSeconds) const
{
    outNegative = negative != 0;
    outHours = hours;
    outMinutes = minutes;
    outSeconds = seconds;
    return outNegative;
}

int32_t Timebox::preferredHeight()
{
    return fontHeight(font);
}

uint8_t Timebox::firstValueField() const
{
    return showsHours() ? FieldHours : FieldMinutes;
}

void Timebox::step(int direction)
{
    bool sign = negative != 0;
    int32_t h = hours;
    int32_t m = minutes;
    int32_t s = seconds;
    switch (field) {
    case FieldSeconds:
        s += direction;
        break;
    case FieldMinutes:
        m += direction;
        break;
    case FieldHours:
        h += direction;
        break;
    case FieldSign:
        sign = !sign;
        break;
    default:
        break;
    }
    setTime(sign, h, m, s);
    notify();
}

void Timebox::enter()
{
    if (field == FieldSeconds) {
        setEditing(false);
        field = FieldSign;
        screenManager().setWaitRelease();
    } else if (isEditing()) {
        field = static_cast<uint8_t>(field + 1); // 255 becomes 0
        if (!durationMode && field == FieldSign)
            field = firstValueField();
        if (!showsHours() && field == FieldHours)
            field = FieldMinutes;
    } else {
        if (focus())
            setEditing(true);
        field = durationMode ? static_cast<uint8_t>(FieldSign) : firstValueField();
    }
}

void Timebox::back()
{
    const int previous = (field == FieldLeft ? -1 : field) - 1;
    if (previous < 0 || (!durationMode && previous == FieldSign) ||
        (!durationMode && !showsHours() && previous == FieldHours)) {
        field = FieldLeft;
        setEditing(false);
    } else if (!showsHours() && previous == FieldHours) {
        field = FieldSign;
    } else {
        field = static_cast<uint8_t>(previous);
    }
}

bool Timebox::handleEvent(int event, int)
{
    switch (event) {
    case KEY_ENTER:
        enter();
        return true;
    case KEY_ESC:
        if (!isEditing())
            return false;
        back();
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

void Timebox::paint(Canvas& canvas, bool highlighted)
{
    if (!isVisible())
        return;
    String secondsText, minutesText, hoursText;
    secondsText.appendFixed(seconds, 0, 2, '.', true);
    minutesText.appendFixed(minutes, 0, 2, '.', true);
    hoursText.appendFixed(hours, 0, 2, '.', true);
    digit_fields::Part parts[4] = {
        {secondsText.c_str(), false, field == FieldSeconds},
        {minutesText.c_str(), true, field == FieldMinutes},
    };
    int count = 2;
    if (showsHours())
        parts[count++] = {hoursText.c_str(), true, field == FieldHours};
    if (durationMode)
        parts[count++] = {negative ? "-" : "+", false, field == FieldSign};
    digit_fields::paintParts(canvas, parts, count, ":", padding, font, highlighted, isEditing());
}
