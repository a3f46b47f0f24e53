/*
 * Maps a telemetry item's stored unit text to a unit kind and converts values and text to the unit
 * the user chose. The tables drive this: the stored text selects a row and the item's unitIndex a
 * column with its display text and factor. Temperature has no row and is handled by formula.
 * Values are integers with a separate decimals count, which conversion leaves unchanged. The
 * descrambler for received telemetry frames is here as well.
 */
#include "model/telemetry/TelemetryUnits.h"

#include "model/system/Config.h"
#include "platform/DeviceText.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

struct UnitChoice
{
    const char* text;
    float factor;
};

struct UnitTable
{
    int kind;
    const char* key; // stored unit text
    UnitChoice choices[5];
    int count;
};

// Column 0 is the stored unit with factor 1, and unitIndex is saved as a column number, so
// reordering choices changes the meaning of saved items. The key can differ from the text shown,
// as with "mlM" and "ml/m".
constexpr UnitTable unitTables[] = {
    {UnitKindDistance,
     "m",
     {{"m", 1.0f}, {"km", 0.001f}, {"ft.", 3.28084f}, {"yd.", 1.09361f}, {"mi.", 0.000621371f}},
     5},
    {UnitKindSpeed,
     "m/s",
     {{"m/s", 1.0f}, {"km/h", 3.6f}, {"ft/s", 3.28084f}, {"mph", 2.23694f}, {"kt.", 1.94384f}},
     5},
    {UnitKindPressure,
     "kPa",
     {{"kPa", 1.0f}, {"hPa", 10.0f}, {"psi", 0.14503789f}, {"atm", 0.00986923f}, {"b", 0.01f}},
     5},
    {UnitKindVolume,
     "ml",
     {{"ml", 1.0f}, {"l", 0.001f}, {"hl", 0.00001f}, {"floz", 0.033814f}, {"gal", 0.00026417f}},
     5},
    {UnitKindFlow,
     "mlM",
     {{"ml/m", 1.0f}, {"l/m", 0.001f}, {"oz/m", 0.03381f}, {"gpm", 0.0002641f}, {nullptr, 0.0f}},
     4},
};

// Used for both distance and speed, so feet must stay in column 2 of both rows.
constexpr int DistanceFeetChoice = 2;
constexpr int FahrenheitOffset = 32;

const UnitTable* tableOfKind(int kind)
{
    for (const UnitTable& table : unitTables) {
        if (table.kind == kind) {
            return &table;
        }
    }
    return nullptr;
}

// Accepts any single byte before the C. A degree sign in UTF-8 takes two bytes and would not
// match.
bool isTemperatureUnit(const char* unit)
{
    return std::strlen(unit) == 2 && unit[1] == 'C';
}

// The unit field as a terminated text (the field may lack its terminator).
void copyUnit(const Telemetry& item, char (&unit)[Telemetry::UnitSize + 1])
{
    std::memcpy(unit, item.unit, Telemetry::UnitSize);
    unit[Telemetry::UnitSize] = '\0';
}

// Clears the field first and leaves its last byte zero, so the result is terminated; longer text
// is cut.
void setUnitText(Telemetry& item, const char* text)
{
    std::memset(item.unit, 0, sizeof item.unit);
    std::strncpy(item.unit, text, sizeof item.unit - 1);
}

int32_t saturate(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v));
}

// Nearest integer of v × factor in single precision, halves away from zero.
int32_t scaled(int32_t v, float factor)
{
    // Single precision holds integers exactly up to 16777216, so 16777217 comes back as 16777216
    // even with factor 1.
    const float product = static_cast<float>(v) * factor;
    // Range is tested before rounding, as the limit 2147483648 is exact in a float while INT32_MAX
    // is not. The negated comparison also catches NaN, which gives INT32_MAX.
    if (!(product < 2147483648.0f)) {
        return INT32_MAX;
    }
    if (!(product >= -2147483648.0f)) {
        return INT32_MIN;
    }
    return saturate(std::llround(product));
}

// Converts current, shown, minimum and maximum values together so they stay in the same unit.
void convertValues(TelemetrySample& sample, int32_t (*convert)(int32_t, float, int), float factor)
{
    TelemetryRuntime& values = sample.values;
    for (int32_t* v : {&values.value, &values.shownValue, &values.minimum, &values.maximum}) {
        *v = convert(*v, factor, sample.item.decimals);
    }
}

} // namespace

int unitKindOfText(const char* unit)
{
    for (const UnitTable& table : unitTables) {
        if (std::strcmp(unit, table.key) == 0) {
            return table.kind;
        }
    }
    return isTemperatureUnit(unit) ? UnitKindTemperature : UnitKindNone;
}

int unitChoiceCount(int kind)
{
    const UnitTable* table = tableOfKind(kind);
    return table ? table->count : 0;
}

const char* unitChoiceText(int kind, int choice)
{
    const UnitTable* table = tableOfKind(kind);
    if (!table || choice < 0 || choice >= table->count) {
        return nullptr;
    }
    return table->choices[choice].text;
}

// Kind of the item, or none when its unitIndex has no column in that row: flow has four choices,
// so index 4 gives none.
int telemetryUnitKind(const Telemetry& item)
{
    char unit[Telemetry::UnitSize + 1];
    copyUnit(item, unit);
    const int kind = unitKindOfText(unit);
    if (kind == UnitKindTemperature) {
        return kind;
    }
    return item.unitIndex < unitChoiceCount(kind) ? kind : UnitKindNone;
}

// Sets the initial choice of a newly found item, replacing any earlier unitIndex.
void selectDistanceUnit(Telemetry& item)
{
    char unit[Telemetry::UnitSize + 1];
    copyUnit(item, unit);
    item.unitIndex = 0;
    const bool distance = std::strcmp(unit, "m") == 0 || std::strcmp(unit, "m/s") == 0;
    if (distance && appConfig().distanceFeet == 1) {
        item.unitIndex = DistanceFeetChoice;
    }
}

// Rewrites the sample in place. With decimals 1, 125 m at index 2 becomes 125 × 3.28084 = 410.1,
// stored as 410 and read as 41.0 ft. A converted unit text is no longer a table key, so a second
// call does not scale it again.
void applyUserUnits(TelemetrySample& sample)
{
    Telemetry& item = sample.item;
    char unit[Telemetry::UnitSize + 1];
    copyUnit(item, unit);
    const int kind = unitKindOfText(unit);
    if (const UnitTable* table = tableOfKind(kind)) {
        // A choice outside the row falls back to the stored unit, and the index is corrected in
        // the sample too.
        if (item.unitIndex >= table->count) {
            item.unitIndex = 0;
        }
        const UnitChoice& choice = table->choices[item.unitIndex];
        setUnitText(item, choice.text);
        convertValues(
            sample, [](int32_t v, float factor, int) { return scaled(v, factor); }, choice.factor);
        return;
    }
    if (kind == UnitKindTemperature && appConfig().temperatureFahrenheit == 1) {
        convertValues(
            sample, [](int32_t v, float, int decimals) { return celsiusToFahrenheit(v, decimals); },
            0.0f);
        setUnitText(item, "F");
    }
}

// Floating-point counterpart for single values, without rounding. An unknown kind or choice
// returns x unchanged.
float convertUnitValue(float x, int kind, int choice)
{
    if (kind == UnitKindTemperature) {
        return choice != 0 ? x * 9.0f / 5.0f + FahrenheitOffset : x;
    }
    const UnitTable* table = tableOfKind(kind);
    if (!table || choice < 0 || choice >= table->count) {
        return x;
    }
    return x * table->choices[choice].factor;
}

// Works on the scaled integer, so the 32 must be scaled as well: 21.7 is 217 with one decimal,
// 1953 / 5 is 390 remainder 3, rounded to 391, plus 320 gives 711, read as 71.1.
int32_t celsiusToFahrenheit(int32_t value, int decimals)
{
    const int64_t nine = 9 * int64_t(value);
    const int64_t q = nine / 5;
    const int64_t r = nine - 5 * q;
    int64_t offset = FahrenheitOffset;
    // Stops once the offset has left the 32-bit range, so a large decimals count cannot overflow
    // the 64-bit product.
    for (int i = 0; i < decimals && offset <= INT32_MAX; ++i) {
        offset *= 10;
    }
    return saturate(q + (r > 2 ? 1 : 0) + offset);
}

namespace {

// The UTF-8 text the user's choice selects; null when the stored unit is
// shown as it is.
const char* userUnitText(const Telemetry& item)
{
    const int kind = telemetryUnitKind(item);
    if (kind == UnitKindTemperature) {
        return item.unitIndex != 0 ? "\u00B0F" : nullptr;
    }
    return unitChoiceText(kind, item.unitIndex);
}

} // namespace

void appendUnitText(String& text, const Telemetry& item)
{
    // A chosen text comes from the tables and is appended directly; a stored unit is device text
    // and goes through appendDeviceText.
    if (const char* chosen = userUnitText(item)) {
        text.append(chosen);
        return;
    }
    char unit[Telemetry::UnitSize + 1] = {};
    std::memcpy(unit, item.unit, Telemetry::UnitSize);
    appendDeviceText(text, unit);
}

void descrambleTelemetry(uint8_t* bytes, uint8_t length)
{
    if (!bytes) {
        return;
    }
    // The first key byte is 0: the frame's length and type byte stays plain.
    uint8_t key = 0;
    // The key depends on the position alone, not on the data, so running it twice restores the
    // input. The first three keys are 0, 0x5B and 0xFB; starting at another byte would shift them
    // all.
    for (uint8_t i = 0; i < length; ++i) {
        bytes[i] ^= key;
        key = static_cast<uint8_t>(key * 13u + 0x5Bu + i);
    }
}
