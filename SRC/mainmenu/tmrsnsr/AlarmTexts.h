#pragma once

#include "platform/TextId.h"

#include <cstdint>

class Model;
class String;
struct AlarmSound;
struct TelemetrySample;

// Texts of the alarm screens.
namespace alarm_texts {

// The vibration patterns 0..8 by stored value.
inline constexpr TextId VibrationTexts[] = {
    TextId::Off,          TextId::Left1XLong,   TextId::Left1XShort,
    TextId::Left2XShort,  TextId::Left3XShort,  TextId::Right1XLong,
    TextId::Right1XShort, TextId::Right2XShort, TextId::Right3XShort,
};

// The condition choices: "X <= " (value at or below) and "X > ".
inline constexpr const char* ConditionTexts[] = {"X <= ", "X > "};
inline constexpr int ReceiverVoltageDecimals = 2;

// The list's sensor label and condition text of an alarm (lock held):
// "Voltage Rx" with "X < 4.50V" for the receiver-voltage alarm, the item's
// label with its condition and unit for a sensor that exists, "..." and no
// condition for one that does not, nothing for an alarm without sensor.
void describe(Model& model, const AlarmSound& alarm, String& label, String& condition);

// The current-value text of an alarm's sensor (lock held): "N/A" without
// the item, "-" without a value, else the value and unit, followed by the
// converted value and threshold when the item shows another unit.
void currentValue(Model& model, const AlarmSound& alarm, String& out);

} // namespace alarm_texts
