/*
 * Checks how a stored unit and the user's choice lead to a unit kind, a converted value and a text
 * to show, and that telemetry scrambling can be undone. item() and sample() build the records that
 * the conversions read or change in place. Values are integers scaled by the item's decimals. Some
 * results depend on appConfig(), which the tests share, so the fixture sets the two settings back.
 */
#include "model/telemetry/TelemetryUnits.h"
#include "model/system/Config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

Telemetry item(const char* unit, uint8_t choice)
{
    Telemetry t;
    // The field's last byte is left out of the copy to keep room for the terminator.
    std::strncpy(t.unit, unit, sizeof t.unit - 1);
    t.unitIndex = choice;
    return t;
}

// An item of `unit` whose values all hold `value`.
TelemetrySample sample(const char* unit, uint8_t choice, int32_t value, uint8_t decimals = 0)
{
    TelemetrySample s{item(unit, choice), {}};
    s.item.decimals = decimals;
    TelemetryRuntime& v = s.values;
    // The four values start equal, so one expected number shows whether a conversion reached each
    // of them.
    v.value = v.shownValue = v.minimum = v.maximum = value;
    return s;
}

class TelemetryUnitsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        appConfig().distanceFeet = 0;
        appConfig().temperatureFahrenheit = 0;
    }
};

// A choice past the unit's table gives no kind, and the tables differ in length: 4 is valid for m
// but not for mlM. Temperature keeps its kind even with 9. The text must match exactly, so Km and
// the display text ml/m are not recognised.
TEST_F(TelemetryUnitsTest, KindNeedsAValidChoice)
{
    struct Case
    {
        const char* unit;
        uint8_t choice;
        int kind;
    } cases[] = {
        {"m", 4, UnitKindDistance},
        {"m", 7, UnitKindNone},
        {"m/s", 0, UnitKindSpeed},
        {"kPa", 1, UnitKindPressure},
        {"ml", 3, UnitKindVolume},
        {"mlM", 3, UnitKindFlow},
        {"mlM", 4, UnitKindNone},
        {"ml/m", 0, UnitKindNone},
        {"\xDF"
         "C",
         9, UnitKindTemperature},
        {"Km", 0, UnitKindNone},
        {"V", 0, UnitKindNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(telemetryUnitKind(item(c.unit, c.choice)), c.kind) << c.unit << " " << +c.choice;
    }
}

TEST_F(TelemetryUnitsTest, ApplyUserUnitsConvertsValuesAndUnitText)
{
    TelemetrySample altitude = sample("m", 2, 1234, 1);
    applyUserUnits(altitude);
    EXPECT_STREQ(altitude.item.unit, "ft.");
    EXPECT_EQ(altitude.values.value, 4049);
    EXPECT_EQ(altitude.values.shownValue, 4049);
    EXPECT_EQ(altitude.values.minimum, 4049);
    EXPECT_EQ(altitude.values.maximum, 4049);
    EXPECT_EQ(altitude.item.decimals, 1);

    TelemetrySample negative = sample("m/s", 1, -10);
    applyUserUnits(negative);
    EXPECT_EQ(negative.values.value, -36);
    EXPECT_STREQ(negative.item.unit, "km/h");

    TelemetrySample zero = sample("m", 4, 0);
    applyUserUnits(zero);
    EXPECT_EQ(zero.values.value, 0);
}

// A bad choice is set to 0 in the record itself and the value stays unconverted. The text can
// still change: stored mlM is shown as ml/m.
TEST_F(TelemetryUnitsTest, ChoicePastTheTableIsReset)
{
    TelemetrySample distance = sample("m", 7, 500);
    applyUserUnits(distance);
    EXPECT_EQ(distance.item.unitIndex, 0);
    EXPECT_EQ(distance.values.value, 500);
    EXPECT_STREQ(distance.item.unit, "m");

    TelemetrySample flow = sample("mlM", 4, 500);
    applyUserUnits(flow);
    EXPECT_EQ(flow.item.unitIndex, 0);
    EXPECT_STREQ(flow.item.unit, "ml/m");
}

// With choice 0 the system setting decides. The first call leaves the sample in Celsius, so the
// second can convert it: 25.0 * 1.8 + 32 = 77.0.
TEST_F(TelemetryUnitsTest, TemperatureFollowsTheSystemSetting)
{
    TelemetrySample celsius = sample("\xDF"
                                     "C",
                                     0, 250, 1);
    applyUserUnits(celsius);
    EXPECT_STREQ(celsius.item.unit, "\xDF"
                                    "C");

    appConfig().temperatureFahrenheit = 1;
    applyUserUnits(celsius);
    EXPECT_STREQ(celsius.item.unit, "F");
    EXPECT_EQ(celsius.values.value, 770);
}

// The 32 is scaled by the decimals too: 250 with one decimal gives 450 + 320 = 770. The inexact
// rows go up: 33.8 to 34, 318.2 to 319, 28.4 to 29. Results too large for 32 bits stop at
// INT32_MAX; with ten decimals the scaled 32 alone is too large.
TEST_F(TelemetryUnitsTest, CelsiusToFahrenheit)
{
    struct Case
    {
        int32_t value;
        int decimals;
        int32_t expected;
    } cases[] = {
        {250, 1, 770},        {1, 0, 34},   {-1, 1, 319},
        {-2, 0, 29},          {0, 2, 3200}, {INT32_MAX, 0, INT32_MAX},
        {100, 10, INT32_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(celsiusToFahrenheit(c.value, c.decimals), c.expected) << c.value;
    }
}

// The choice passed in selects Fahrenheit here, as the system setting stays off. Kind None and a
// flow choice past its table return the value unchanged.
TEST_F(TelemetryUnitsTest, ConvertUnitValueForTheAnalyzer)
{
    EXPECT_FLOAT_EQ(convertUnitValue(10.0f, UnitKindDistance, 2), 32.8084f);
    EXPECT_FLOAT_EQ(convertUnitValue(100.0f, UnitKindTemperature, 1), 212.0f);
    EXPECT_FLOAT_EQ(convertUnitValue(100.0f, UnitKindTemperature, 0), 100.0f);
    EXPECT_FLOAT_EQ(convertUnitValue(7.0f, UnitKindNone, 3), 7.0f);
    EXPECT_FLOAT_EQ(convertUnitValue(7.0f, UnitKindFlow, 4), 7.0f);
}

// The earlier choice of 3 is overwritten: 0 for metric, 2 for feet. Pressure goes to 0 even while
// the feet setting is on.
TEST_F(TelemetryUnitsTest, NewItemsTakeTheDistanceSetting)
{
    Telemetry speed = item("m/s", 3);
    selectDistanceUnit(speed);
    EXPECT_EQ(speed.unitIndex, 0);
    appConfig().distanceFeet = 1;
    selectDistanceUnit(speed);
    EXPECT_EQ(speed.unitIndex, 2);
    Telemetry pressure = item("kPa", 3);
    selectDistanceUnit(pressure);
    EXPECT_EQ(pressure.unitIndex, 0);
}

TEST_F(TelemetryUnitsTest, UnitTextFollowsTheChoice)
{
    const struct
    {
        const char* unit;
        uint8_t choice;
        const char* text;
    } cases[] = {
        {"m", 1, "km"},
        {"m", 7, "m"}, // choice past the table: the stored unit
        {"\xB0"
         "C",
         1, "\u00B0F"}, // temperature with a choice
        {"\xB0"
         "C",
         0,
         "\u00B0"
         "C"}, // device text converted to UTF-8
        {"V", 0, "V"},
    };
    for (const auto& c : cases) {
        // Starting with a prefix shows that the unit is appended and existing text is kept.
        String text("U=");
        appendUnitText(text, item(c.unit, c.choice));
        EXPECT_EQ(std::string(text.c_str()), std::string("U=") + c.text) << c.unit << +c.choice;
    }
}

// Running the routine twice restores the bytes, so it serves both directions. The check between
// the two runs rules out a routine that changes nothing.
TEST_F(TelemetryUnitsTest, DescramblerIsItsOwnInverseAndKeepsTheFirstByte)
{
    uint8_t bytes[40];
    for (int i = 0; i < 40; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7);
    }
    uint8_t scrambled[40];
    std::memcpy(scrambled, bytes, sizeof bytes);
    descrambleTelemetry(scrambled, sizeof scrambled);
    EXPECT_EQ(scrambled[0], bytes[0]);
    EXPECT_NE(std::memcmp(scrambled, bytes, sizeof bytes), 0);
    descrambleTelemetry(scrambled, sizeof scrambled);
    EXPECT_EQ(std::memcmp(scrambled, bytes, sizeof bytes), 0);
    descrambleTelemetry(nullptr, 5);
}

} // namespace
