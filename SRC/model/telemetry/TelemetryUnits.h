#pragma once

#include "model/record/Telemetry.h"
#include "platform/String.h"

#include <cstdint>

// Display units of telemetry values: the user's unit choice of an item
// (`unitIndex`) and the system settings "distance-Feet" and
// "temperature-Fahrenheit" turn a sensor's metric value into the unit shown.
// Plain functions on one record, usually a copy taken under the model lock.

// Unit kinds, recognised by an exact match of the stored unit text.
enum TelemetryUnitKind : int
{
    UnitKindNone = 0,
    UnitKindDistance = 1,    // "m"
    UnitKindSpeed = 2,       // "m/s"
    UnitKindTemperature = 3, // two bytes, the second 'C'
    UnitKindPressure = 4,    // "kPa"
    UnitKindVolume = 5,      // "ml"
    UnitKindFlow = 6,        // "mlM"
};

// The kind of the stored unit alone (no check of the unit choice).
int unitKindOfText(const char* unit);
// The number of unit choices of a convertible kind (5, or 4 for flow); 0
// for temperature and the kind "none".
int unitChoiceCount(int kind);
// The unit text of `choice` of a convertible kind; null past its table.
const char* unitChoiceText(int kind, int choice);

// The item's kind when its unit choice is valid for it (temperature always);
// else UnitKindNone.
int telemetryUnitKind(const Telemetry& item);

// Unit choice of a new item: 2 (feet, feet per second) for "m" and "m/s"
// while "distance-Feet" is 1, else 0.
void selectDistanceUnit(Telemetry& item);

// Converts the sample's value, shown value, minimum and maximum in place to
// the chosen unit and sets the unit text to match; the decimals stay. A
// choice past the table is reset to 0. Temperatures become Fahrenheit (unit
// "F") while "temperature-Fahrenheit" is 1.
void applyUserUnits(TelemetrySample& sample);

// One float sample in unit `choice` of `kind` (the analyzer's graph).
float convertUnitValue(float x, int kind, int choice);

// Fahrenheit of a Celsius value scaled by 10^decimals, in the same scale:
// positive values rounded, negative ones truncated toward zero; limited to
// the 32-bit range.
int32_t celsiusToFahrenheit(int32_t value, int decimals);

// Appends the display text of the item's unit under its choice: the table
// text of the choice, "°F" for a temperature with a non-zero choice, else
// the stored unit converted from device text to UTF-8.
void appendUnitText(String& text, const Telemetry& item);

// Undoes, in place, the scrambling of a telemetry payload: a running XOR
// with a key stream that depends only on the byte index, so the same call
// also scrambles.
void descrambleTelemetry(uint8_t* bytes, uint8_t length);
