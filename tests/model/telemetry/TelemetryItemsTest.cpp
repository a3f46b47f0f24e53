/*
 * Checks a model's telemetry records and the run-time values kept beside them. The records sit in
 * a list that a lookup sorts when needed, while the values lie in a runtime array at the same
 * index, so sorting, inserting and deleting must move both together. A new value goes in through
 * setValue, which also updates the record's decimals and rescales the range seen so far. Servo
 * telemetry has a store of its own but is read as records of a built-in sensor. Several cases
 * change process-wide configuration and logger state, which TearDown puts back.
 */
#include "model/telemetry/TelemetryItems.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/tick/TimerRuntime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

Telemetry makeItem(uint32_t id, uint8_t param, const char* label = "", const char* unit = "")
{
    Telemetry t;
    t.resetFor(id, param);
    // strncpy writes no terminator when the text fills the limit, so the last byte is left as
    // resetFor set it.
    std::strncpy(t.label, label, sizeof t.label - 1);
    std::strncpy(t.unit, unit, sizeof t.unit - 1);
    return t;
}

class TelemetryItemsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The model is new for each case, but these settings are shared by the whole process and
        // would leak into later cases.
        appConfig().temperatureFahrenheit = 0;
        appConfig().loggingStatus = 2;
        setLoggerState(LoggerStopped);
    }
    Model model;
};

TEST_F(TelemetryItemsTest, NewRecord)
{
    Telemetry t;
    // Set beforehand to show that resetFor clears what an earlier use left in the record.
    t.decimals = 5;
    t.resetFor(1000, 3);
    const uint32_t id = t.sensorId;
    EXPECT_EQ(id, 1000u);
    EXPECT_EQ(t.param, 3);
    EXPECT_EQ(t.flags, Telemetry::FlagLog);
    EXPECT_EQ(t.decimals, 0);
    EXPECT_FALSE(TelemetryRuntime().isFresh());
}

TEST_F(TelemetryItemsTest, FirstValueThenMoreDecimalsRescaleTheRange)
{
    Telemetry t = makeItem(1000, 1);
    TelemetryRuntime v;
    v.setValue(t, 1, 12, 0);
    EXPECT_TRUE(v.hasValues);
    EXPECT_TRUE(v.newValue);
    EXPECT_EQ(v.minimum, 12);
    EXPECT_EQ(v.maximum, 12);
    EXPECT_EQ(v.shownValue, 12);

    // The record's old decimals tell how to scale the range, and setValue then stores the new ones
    // in the record, which is why it takes the record as well as the value.
    v.setValue(t, 1, 125, 1); // 12.5: old 12 becomes 120
    EXPECT_EQ(v.minimum, 120);
    EXPECT_EQ(v.maximum, 125);
    EXPECT_EQ(v.shownValue, 125);
    EXPECT_EQ(t.decimals, 1);

    // Going back, 120 and 125 are both cut to 12; only then does the new 10 lower the minimum, and
    // the maximum stays 12.
    v.setValue(t, 1, 10, 0); // one decimal dropped
    EXPECT_EQ(v.minimum, 10);
    EXPECT_EQ(v.maximum, 12);
    EXPECT_EQ(v.age, 0);
}

TEST_F(TelemetryItemsTest, ShownValueFollowsOnlyFormatChanges)
{
    Telemetry t = makeItem(1000, 1);
    TelemetryRuntime v;
    v.setValue(t, 4, 100, 0);
    // Same type and decimals as before, so the shown value stays at 100 although the value itself
    // has changed.
    v.setValue(t, 4, 200, 0);
    EXPECT_EQ(v.shownValue, 100);
    v.setValue(t, 8, 300, 0);
    EXPECT_EQ(v.shownValue, 300);
    // Rescaling the old maximum of 300 by two decimals would give 30000, so the expected 400 shows
    // that it was left out.
    v.setValue(t, Telemetry::TypeGps, 400, 2);
    EXPECT_EQ(v.shownValue, 400);
    EXPECT_EQ(v.maximum, 400); // not rescaled for a GPS value
}

TEST_F(TelemetryItemsTest, ClearValuesKeepsAGpsPosition)
{
    Telemetry gps = makeItem(1000, 1);
    TelemetryRuntime position;
    position.setValue(gps, Telemetry::TypeGps, 0x123456, 1);
    // Only the marks that say a value is present go; the last position can still be read, whereas
    // the voltage below drops to 0.
    position.clearValues(gps);
    EXPECT_EQ(position.value, 0x123456);
    EXPECT_FALSE(position.hasValues);
    EXPECT_FALSE(position.newValue);
    EXPECT_FALSE(position.isFresh());

    Telemetry volts = makeItem(1000, 2);
    TelemetryRuntime voltage;
    voltage.setValue(volts, 1, 77, 1);
    voltage.clearValues(volts);
    EXPECT_EQ(voltage.value, 0);
    EXPECT_EQ(voltage.maximum, 0);
}

TEST_F(TelemetryItemsTest, DisplayUnit)
{
    // The degree texts are split into two literals because a hex escape takes in as many hex
    // digits as follow, and both C and F are hex digits.
    struct Case
    {
        const char* unit;
        uint8_t index;
        int fahrenheit;
        const char* shown;
    } cases[] = {
        {"m", 2, 0, "ft."},
        {"m/s", 4, 0, "kt."},
        {"kPa", 1, 0, "hPa"},
        {"ml", 3, 0, "floz"},
        {"mlM", 3, 0, "gpm"},
        {"mlM", 4, 0, "mlM"},
        {"m", 5, 0, "m"},
        {"Km", 0, 1, "Km"},
        {"\xDF"
         "C",
         0, 1,
         "\xDF"
         "F"},
        {"\xDF"
         "C",
         0, 0,
         "\xDF"
         "C"},
        {"V", 3, 0, "V"},
    };
    // An index with no conversion for the unit, such as 5 for m or 3 for V, leaves the unit as it
    // is. The Fahrenheit setting changes the degree unit but not Km.
    for (const Case& c : cases) {
        appConfig().temperatureFahrenheit = c.fahrenheit;
        Telemetry t = makeItem(1000, 1, "", c.unit);
        t.unitIndex = c.index;
        // The plus turns the uint8_t into an int, so the failure text shows a number and not a
        // character.
        EXPECT_STREQ(t.displayUnit(), c.shown) << c.unit << " " << +c.index;
    }
}

TEST_F(TelemetryItemsTest, MetersToFeet)
{
    // The results fit a factor of 3.2808 cut towards zero: 100 gives 328.08, so 328, and -1 gives
    // -3. Two billion metres would pass the 32-bit range, so the result stops at its limit and
    // does not wrap.
    const int32_t cases[][2] = {{1, 3},
                                {100, 328},
                                {-1, -3},
                                {0, 0},
                                {600000000, 1968480000},
                                {2000000000, INT32_MAX},
                                {-2000000000, INT32_MIN}};
    for (const auto& c : cases) {
        EXPECT_EQ(metersToFeet(c[0]), c[1]) << c[0];
    }
}

TEST_F(TelemetryItemsTest, LookupsSortLazily)
{
    uint32_t index = 0;
    // A failed lookup also sets the index to all ones, so a caller never keeps the position of an
    // earlier hit.
    EXPECT_EQ(model.findTelemetry(5, 1, &index), nullptr);
    EXPECT_EQ(index, 0xFFFFFFFFu);
    EXPECT_FALSE(model.telemetryItems.isSorted());

    // The id has its top bit set: compared as a signed number it would sort first, but it is
    // expected last.
    model.telemetryItems.append(makeItem(0x90000000u, 0, "Big"));
    model.telemetryItems.append(makeItem(300, 2, "B"));
    model.telemetryItems.append(makeItem(300, 1, "A"));
    Telemetry* found = model.findTelemetry(300, 2, &index);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->label, "B");
    // The record was appended second and is also second after sorting by sensor and parameter; Big
    // has moved from position 0 to 2.
    EXPECT_EQ(index, 1u);
    EXPECT_TRUE(model.telemetryItems.isSorted());
    EXPECT_STREQ(model.telemetry(2)->label, "Big");
    EXPECT_EQ(model.telemetry(3), nullptr);
    EXPECT_EQ(model.telemetry(-1), nullptr);
    EXPECT_EQ(model.findTelemetry(300, 3, &index), nullptr);
    EXPECT_EQ(index, 0xFFFFFFFFu);
    EXPECT_STREQ(model.telemetryValue(300, 1).item.label, "A");
    // A value lookup without a match returns a sample whose sensor id is 0, not a null pointer.
    const uint32_t missing = model.telemetryValue(300, 9).item.sensorId;
    EXPECT_EQ(missing, 0u);
}

TEST_F(TelemetryItemsTest, ServoTelemetryIsBuiltinSensor14)
{
    ServoTelemetryItem& entry = model.servoTelemetry[2];
    entry.deviceId = 77;
    entry.index = 1;
    entry.valueType = 2;
    // The bytes are low byte first: 0xFFFE as a signed 16-bit number is -2.
    model.runtime.servoTelemetry[2].receiveValue(2, reinterpret_cast<const uint8_t*>("\xFE\xFF"));
    entry.decimals = 1;
    std::strcpy(entry.label, "Temp");
    std::strcpy(entry.unit, "V");

    // Parameters count from 1, so slot 2 is read as parameter 3.
    const TelemetrySample sample = model.telemetryValue(ServoTelemetrySensorId, 3);
    const Telemetry& record = sample.item;
    const uint32_t id = record.sensorId;
    EXPECT_EQ(id, 14u);
    EXPECT_EQ(record.param, 3);
    EXPECT_EQ(record.flags, Telemetry::FlagLog | Telemetry::FlagUtf8);
    EXPECT_EQ(sample.values.value, -2);
    EXPECT_TRUE(sample.values.hasValues);
    EXPECT_STREQ(record.label, "Temp");
    EXPECT_EQ(record.decimals, 1);
    // 0 and 17 lie just outside the range of slots and give the empty sample.
    for (uint8_t param : {0, 17}) {
        const uint32_t empty = model.telemetryValue(ServoTelemetrySensorId, param).item.sensorId;
        EXPECT_EQ(empty, 0u);
    }
    // The age alone decides whether a value is there; the -2 received earlier does not count any
    // more.
    model.runtime.servoTelemetry[2].age = ServoTelemetryItem::NoValue;
    EXPECT_FALSE(model.builtinTelemetry(14, 3).values.hasValues);
}

TEST_F(TelemetryItemsTest, CollectSensorsAppendsServoEntriesInUse)
{
    model.telemetryItems.append(makeItem(300, 1));
    model.telemetryItems.append(makeItem(200, 1));
    model.servoTelemetry[5].deviceId = 9;
    model.servoTelemetry[5].index = 2;
    model.servoTelemetry[6].deviceId = 9; // index 0: not in use

    Vector<Telemetry> out;
    model.collectSensors(out);
    ASSERT_EQ(out.count(), 3);
    const uint32_t last = out[2].sensorId;
    EXPECT_EQ(last, 14u);
    EXPECT_EQ(out[2].param, 6);

    // With room for one entry the servo record, collected last, is the one that remains.
    Vector<Telemetry> tooSmall(1, true);
    model.collectSensors(tooSmall);
    ASSERT_EQ(tooSmall.count(), 1);
    const uint32_t only = tooSmall[0].sensorId;
    EXPECT_EQ(only, 14u);
}

TEST_F(TelemetryItemsTest, ClearFlagsAndValues)
{
    Telemetry device = makeItem(300, 0, "Dev");
    device.flags |= Telemetry::FlagTranslated | Telemetry::FlagUserLabel;
    Telemetry value = makeItem(300, 1, "Volt");
    value.flags |= Telemetry::FlagTranslated | Telemetry::FlagUserLabel;
    model.telemetryItems.append(device);
    model.telemetryItems.append(value);
    model.telemetryRuntime(*model.telemetry(1)).setValue(*model.telemetry(1), 1, 5, 0);

    model.clearTelemetryFlags();
    // The record with parameter 0 stands for the device and keeps both flags; the value record
    // loses them.
    EXPECT_EQ(model.telemetry(0)->flags & 0xC0, 0xC0);
    EXPECT_EQ(model.telemetry(1)->flags & 0xC0, 0);

    {
        const ModelEdit edit(model); // run-time state only
        model.resetTelemetryValues();
    }
    EXPECT_FALSE(model.telemetryRuntime(*model.telemetry(1)).isFresh());
}

// Turning logging off takes the running model's edit, or works inside the
// caller's; the values are run-time state, so the model stays unmodified.
TEST_F(TelemetryItemsTest, TurningLoggingOffClearsTheRunningModelsValues)
{
    Model& running = appConfig().model;
    running.telemetryItems.clear();
    running.telemetryItems.append(makeItem(300, 1));
    // The check stops the program in debug builds only. In other builds the call simply runs,
    // which does no harm as the values are set again below.
    EXPECT_DEBUG_DEATH(running.resetTelemetryValues(), "outside a ModelEdit");
    for (const bool callerEdits : {false, true}) {
        SCOPED_TRACE(callerEdits ? "inside the caller's edit" : "no edit held");
        running.modified = 0;
        running.runtime.telemetryItems[0].setValue(*running.telemetry(0), 1, 5, 0);
        // The optional lets the same loop body run with and without an edit held, and reset() ends
        // the edit before the lock is checked again.
        std::optional<ModelEdit> caller;
        if (callerEdits)
            caller.emplace(running);
        appConfig().setLoggingStatus(0);
        // The call must leave the lock as it found it: released when it took its own edit, still
        // held when the caller has one.
        EXPECT_EQ(Model::isLocked(), callerEdits);
        caller.reset();
        EXPECT_FALSE(Model::isLocked());
        EXPECT_FALSE(running.runtime.telemetryItems[0].isFresh());
        EXPECT_EQ(running.modified, 0);
    }
    running.telemetryItems.clear();
}

TEST_F(TelemetryItemsTest, LoggingNeedsAnOpenFile)
{
    setLoggerState(LoggerStarted);
    EXPECT_FALSE(model.isLogging());
    telemetryLogFile().open = true;
    EXPECT_TRUE(model.isLogging());
    // Status 1 rules out logging even though the file is open and the logger has started.
    appConfig().loggingStatus = 1;
    EXPECT_FALSE(model.isLogging());
    appConfig().loggingStatus = 2;
    {
        const ModelEdit edit(model);
        model.stopTelemetryLog();
    }
    EXPECT_EQ(loggerState(), LoggerStopped);
    EXPECT_FALSE(telemetryLogFile().open);
    EXPECT_FALSE(model.isLogging());
}

// Each step changes the list's order; the values stay with their item.
TEST_F(TelemetryItemsTest, ValuesFollowTheirItemThroughSortInsertAndDelete)
{
    const uint32_t sensors[] = {500, 300, 400, 100};
    for (uint32_t sensor : sensors) {
        model.telemetryItems.append(makeItem(sensor, 1));
        // Written by hand to the slot of the record just appended; each value equals its sensor
        // id, so a mix-up shows at once.
        model.runtime.telemetryItems[model.telemetryItems.count() - 1].value =
            static_cast<int32_t>(sensor);
    }
    // Gives -1 for a missing record, to tell it from a record that has no value yet and reads 0.
    const auto valueOf = [this](uint32_t sensor) {
        const Telemetry* item = model.findTelemetry(sensor, 1);
        return item ? model.telemetryRuntime(*item).value : -1;
    };
    struct Step
    {
        const char* name;
        void (*change)(Model&);
    };
    // The first step changes nothing because the lookup in valueOf does the sorting. The list then
    // runs 100 300 400 500, then 100 200 300 400 500, then 200 300 400 500, and ends with 600
    // added.
    const Step steps[] = {
        {"lazy sort", [](Model&) {}},
        {"insert before", [](Model& m) { EXPECT_EQ(m.addTelemetry(makeItem(200, 1)), 0); }},
        {"delete before", [](Model& m) { EXPECT_EQ(m.removeTelemetry(0), 0); }},
        {"insert after", [](Model& m) { EXPECT_EQ(m.addTelemetry(makeItem(600, 1)), 0); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(model);
        for (uint32_t sensor : {300u, 400u, 500u}) {
            EXPECT_EQ(valueOf(sensor), static_cast<int32_t>(sensor)) << sensor;
        }
    }
    EXPECT_EQ(valueOf(100), -1);
    EXPECT_EQ(valueOf(200), 0); // added without values
    // The delete moved 500 down from slot 4, and 600 then took that slot, so a 0 for it shows that
    // no old value was left behind.
    EXPECT_EQ(valueOf(600), 0);
    EXPECT_EQ(model.runtime.telemetryItems[model.telemetryItems.count()].value, 0);
}

TEST_F(TelemetryItemsTest, DevicesOfOneNameAreNumbered)
{
    model.telemetryItems.append(makeItem(100, 0, "Vario"));
    model.telemetryItems.append(makeItem(100, 1, "Alt"));
    model.telemetryItems.append(makeItem(200, 0, "GPS"));
    model.telemetryItems.append(makeItem(300, 0, "Vario"));
    model.telemetryItems.append(makeItem(400, 0, "Vario"));
    // Numbers follow the order of the sensor ids and start at 1. A name used once gives 0, and so
    // does a record that is not a device, such as Alt.
    EXPECT_EQ(model.deviceNameIndex(*model.findTelemetry(100, 0)), 1);
    EXPECT_EQ(model.deviceNameIndex(*model.findTelemetry(300, 0)), 2);
    EXPECT_EQ(model.deviceNameIndex(*model.findTelemetry(400, 0)), 3);
    EXPECT_EQ(model.deviceNameIndex(*model.findTelemetry(200, 0)), 0);
    EXPECT_EQ(model.deviceNameIndex(*model.findTelemetry(100, 1)), 0);
}

} // namespace
