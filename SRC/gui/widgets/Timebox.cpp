/*
 * Holds a time as separate hours, minutes and seconds plus a sign, and tells DigitPartsBox which
 * parts exist and how to move between them. Edits go through setTime(), which limits each part on
 * its own, so a step never carries into the next part. Moving between parts is arithmetic on the
 * Field numbers, so their order must match the editing order, and parts that are hidden or do not
 * apply are skipped.
 */
#include "gui/widgets/Timebox.h"

#include "platform/String.h"

#include <algorithm>

namespace {

constexpr int32_t MaxMinutesSeconds = 59;
constexpr int PartDigits = 2;

uint8_t limitedPart(int32_t value, int32_t max)
{
    // The narrowing comes before the limits: 60 seconds become 59 and -1 becomes 0, but 200 wraps
    // to -56 and so ends as 0, not as the maximum.
    return static_cast<uint8_t>(std::clamp<int32_t>(static_cast<int8_t>(value), 0, max));
}

} // namespace

Timebox::Timebox(bool duration, int32_t ms, int32_t fontId)
    : DigitPartsBox(fontId, ":"), durationMode(duration ? 1 : 0)
{
    setMilliseconds(ms);
}

Timebox::Timebox(bool duration, bool isNegative, int32_t h, int32_t m, int32_t s, int32_t fontId)
    : DigitPartsBox(fontId, ":"), durationMode(duration ? 1 : 0)
{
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
    // Only the hours are capped: a duration of 100 h 5 min becomes 99:05:00.
    hours = static_cast<uint8_t>(std::min<int64_t>(totalSeconds / 3600, maxHours()));
    // Fractions of a second are dropped but the sign stays: -500 ms is kept as negative 0:00:00,
    // which milliseconds() returns as 0.
    negative = ms < 0 ? 1 : 0;
}

int32_t Timebox::milliseconds() const
{
    // The largest value, 99:59:59, is 359999000 and fits 32 bits.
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

uint8_t Timebox::firstValueField() const
{
    return showsHours() ? FieldHours : FieldMinutes;
}

void Timebox::stepField(int direction)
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
}

uint8_t Timebox::firstPart() const
{
    return durationMode ? static_cast<uint8_t>(FieldSign) : firstValueField();
}

void Timebox::nextPart()
{
    // So after FieldLeft editing starts again at the front; the checks below move on past a sign
    // or hours part that is not in use.
    field = static_cast<uint8_t>(field + 1); // 255 becomes 0
    if (!durationMode && field == FieldSign)
        field = firstValueField();
    if (!showsHours() && field == FieldHours)
        field = FieldMinutes;
}

bool Timebox::previousPart()
{
    // FieldLeft counts as -1, so going back from it gives -2 and stays left.
    const int previous = (field == FieldLeft ? -1 : field) - 1;
    if (previous < 0 || (!durationMode && previous == FieldSign) ||
        (!durationMode && !showsHours() && previous == FieldHours)) {
        field = FieldLeft;
        return false;
    }
    // Reached only by a duration with hidden hours: going back from the minutes skips to the sign.
    if (!showsHours() && previous == FieldHours)
        field = FieldSign;
    else
        field = static_cast<uint8_t>(previous);
    return true;
}

// Lists the parts from the last to the first; `parts` needs room for up to four.
int Timebox::listParts(ShownPart* parts) const
{
    int count = 0;
    parts[count++] = digitsPart(seconds, PartDigits, FieldSeconds, false);
    parts[count++] = digitsPart(minutes, PartDigits, FieldMinutes, true);
    if (showsHours())
        parts[count++] = digitsPart(hours, PartDigits, FieldHours, true);
    if (durationMode) {
        ShownPart& sign = parts[count++];
        sign.text = negative ? "-" : "+";
        sign.field = FieldSign;
    }
    return count;
}
