#pragma once

#include "gui/widgets/DigitPartsBox.h"

#include <cstdint>

// The time field: hours, minutes and seconds as a time of day (hours
// 0..23) or as a signed duration (hours 0..99 after a "+" or "-" sign),
// shown right-aligned as hh:mm:ss, or mm:ss when the hours are hidden, and
// edited as a DigitPartsBox: the sign of a duration, the hours when shown,
// the minutes, then the seconds. The rotary keys step the edited part by
// one within its limits (no wrap, no carry) or toggle the sign. Esc on the
// first part leaves `field` at FieldLeft.
class Timebox : public DigitPartsBox
{
public:
    enum Field : uint8_t
    {
        FieldSign = 0,
        FieldHours = 1,
        FieldMinutes = 2,
        FieldSeconds = 3,
        FieldLeft = 255, // editing was left backwards
    };
    enum TimeFlag : uint8_t
    {
        ShowHours = 0x01, // the hours part is shown and edited
    };
    static constexpr int32_t MaxDurationHours = 99;
    static constexpr int32_t MaxDayHours = 23;

    // Padding 10, enabled, ShowHours, field 0; the value as setMilliseconds().
    Timebox(bool duration, int32_t ms, int32_t font);
    // Padding 10, enabled, ShowHours, field 0; the value as setTime().
    Timebox(bool duration, bool isNegative, int32_t h, int32_t m, int32_t s, int32_t font);

    // Takes each part as a signed 8-bit value and limits hours to 0..99
    // (duration) or 0..23, minutes and seconds to 0..59; the sign is kept
    // only in duration mode. Does not notify.
    void setTime(bool isNegative, int32_t h, int32_t m, int32_t s);
    // Splits |ms| into whole hours, minutes and seconds (hours limited as
    // above); a negative time of day becomes 0:00:00.
    void setMilliseconds(int32_t ms);
    // The value in milliseconds, negative for a negative duration.
    int32_t milliseconds() const;
    // The parts through out-parameters; returns `negative`.
    bool time(bool& outNegative, uint8_t& outHours, uint8_t& outMinutes, uint8_t& outSeconds) const;

    bool showsHours() const { return (timeFlags & ShowHours) != 0; }

    // --- Record ---
    uint8_t hours = 0;
    uint8_t minutes = 0;
    uint8_t seconds = 0;
    uint8_t durationMode;
    uint8_t negative = 0;
    uint8_t timeFlags = ShowHours;

private:
    // The part editing starts on in time-of-day mode: hours, or minutes when
    // the hours are hidden.
    uint8_t firstValueField() const;
    int32_t maxHours() const;

    int listParts(ShownPart* parts) const override;
    void stepField(int direction) override;
    uint8_t firstPart() const override;
    uint8_t lastPart() const override { return FieldSeconds; }
    void nextPart() override;
    bool previousPart() override;
};
