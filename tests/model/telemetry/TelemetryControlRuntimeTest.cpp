/*
 * Checks how a telemetry control turns a sensor reading into an output between -4000 and 4000,
 * either in proportion or as a two-state switch. Each case sets up an item through the fixture
 * helpers and then drives it in 20 ms ticks. The fake inputs supply the reading, while the item's
 * runtime carries the last output and the delay counter from one tick to the next. Smoothing,
 * hysteresis and the switch-off delay build on that carried state, so the order of the calls
 * within a case is part of what is tested.
 */
#include "model/telemetry/TelemetryControlRuntime.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

class FakeInputs : public TelemetryControlInputs
{
public:
    bool telemetryValue(uint32_t sensorId, uint8_t param, TelemetrySample* out) override
    {
        // Records are found by the exact pair of sensor and parameter; on a miss the caller's
        // sample stays untouched and only the false result tells.
        auto it = records.find({sensorId, param});
        if (it == records.end())
            return false;
        *out = it->second;
        return true;
    }
    bool receiverConnected() override { return connected; }
    int32_t receiverVoltage() override { return voltage; }
    int8_t antennaSignal(int antenna) override { return antennas[antenna]; }
    int8_t linkQuality() override { return quality; }
    int signalLevel(uint8_t signal) override
    {
        // Keeps the raw signal, so a case can tell which antenna was chosen as well as which level
        // came out.
        lastSignal = signal;
        return signal / 10;
    }

    // Sets the sensor's value (with its own decimals); age 0 = has a value.
    void sensor(int32_t value, uint8_t decimals = 0, uint8_t age = 0)
    {
        TelemetrySample& t = records[{SensorId, Param}];
        t.item.sensorId = SensorId;
        t.item.param = Param;
        t.item.decimals = decimals;
        t.values.value = value;
        t.values.age = age;
    }

    static constexpr uint32_t SensorId = 0x1234;
    static constexpr uint8_t Param = 3;
    std::map<std::pair<uint32_t, uint8_t>, TelemetrySample> records;
    bool connected = true;
    int32_t voltage = 500;
    int8_t antennas[2] = {0, 0};
    int8_t quality = 0;
    uint8_t lastSignal = 0;
};

class TelemetryControlRuntimeTest : public ::testing::Test
{
protected:
    TelemetryControlRuntimeTest()
    {
        item.sensorId = FakeInputs::SensorId;
        item.param = FakeInputs::Param;
        item.flags = TelemetryControl::FlagEnabled;
    }

    void proportional(int32_t low, int32_t middle, int32_t high, uint8_t smoothing = 0)
    {
        // The flag is only ever added here, and twoState() does not clear it, so a case that wants
        // a switch must not call this first.
        item.flags |= TelemetryControl::FlagProportional;
        item.data.proportional = {low, middle, high, smoothing};
    }

    void twoState(int32_t mode, int32_t threshold, int32_t hysteresis, uint8_t delay = 0)
    {
        item.data.twoState = {};
        // A counter left from an earlier delay would otherwise carry over into the new settings.
        live.delayTimer = 0;
        item.data.twoState.compareMode = mode;
        item.data.twoState.threshold = threshold;
        item.data.twoState.hysteresis = hysteresis;
        item.data.twoState.delay = delay;
    }

    // Drives the item with the sensor at v for one 20 ms tick.
    int16_t at(int32_t v, uint8_t decimals = 0)
    {
        inputs.sensor(v, decimals);
        telemetryControlValue(item, live, inputs, 20);
        return live.output;
    }

    // The enable switch as an always-on source, reversed for "off".
    void enableSwitch(bool on)
    {
        item.enableSwitch.assign(0, SwitchItem::KindAlwaysOn, !on, false, true, false, 0, true);
    }

    TelemetryControl item{0};
    TelemetryControlRuntime live;
    FakeInputs inputs;
};

TEST_F(TelemetryControlRuntimeTest, DisabledGivesZero)
{
    item.flags = TelemetryControl::FlagProportional;
    // A stale output shows that a disabled item is actively set to 0 and not just left alone.
    live.output = 1234;
    EXPECT_EQ(at(100), 0);
}

TEST_F(TelemetryControlRuntimeTest, ProportionalMapping)
{
    proportional(-100, 0, 100);
    // Each half is scaled by itself and clamped at its limit: 50 is half way from middle to high,
    // so 2000, while 250 stays at 4000.
    const std::pair<int32_t, int16_t> cases[] = {
        {0, 0}, {100, 4000}, {250, 4000}, {50, 2000}, {-50, -2000}, {-100, -4000}, {-300, -4000},
    };
    for (const auto& [sensor, expected] : cases)
        EXPECT_EQ(at(sensor), expected) << sensor;
}

TEST_F(TelemetryControlRuntimeTest, ProportionalWithDecimals)
{
    // Limits 4.50 / 6.00 / 8.40 V, sensor 5.60 V.
    item.decimals = 2;
    proportional(450, 600, 840);
    // The values are compared at a common precision: 5.60 lies 40 of 150 steps below the centre,
    // and -40 * 4000 / 150 is -1066.67, cut to -1066.
    EXPECT_EQ(at(56, 1), -1066);
    EXPECT_EQ(at(525, 2), -2000);
}

TEST_F(TelemetryControlRuntimeTest, CentreAtAnEnd)
{
    // With the centre on a limit one half has no width, so a plain division by it would be by
    // zero; the output goes straight to that end.
    proportional(-100, 100, 100);
    EXPECT_EQ(at(100), 4000);
    EXPECT_EQ(at(101), 4000);
    proportional(0, 0, 100);
    EXPECT_EQ(at(-1), -4000);
}

TEST_F(TelemetryControlRuntimeTest, SmoothingKeepsTwentyTwentyFirsts)
{
    proportional(-100, 0, 100, 10);
    // From 0 the first step is 4000 / 21 = 190.47, cut to 190.
    EXPECT_EQ(at(100), 190);
    EXPECT_GT(at(100), 190);
}

TEST_F(TelemetryControlRuntimeTest, InactiveItemSettlesExactlyOnItsDefault)
{
    proportional(-100, 0, 100, 5);
    item.defaultValue = 25;
    enableSwitch(false);
    int16_t previous = 0;
    // An average cut to whole numbers can stall just short of its target, hence the demand for
    // exactly 1000 (a default of 25 times 40). The limit of 200 ticks ends the loop if that is
    // never reached.
    for (int i = 0; i < 200 && live.output != 1000; ++i) {
        at(100);
        EXPECT_GE(live.output, previous);
        previous = live.output;
    }
    EXPECT_EQ(live.output, 1000);
    EXPECT_EQ(at(100), 1000);

    enableSwitch(true);
    EXPECT_GT(at(100), 1000);
}

TEST_F(TelemetryControlRuntimeTest, SensorWithoutValue)
{
    item.defaultValue = -50;
    twoState(1, 10, 0);
    inputs.sensor(100, 0, Telemetry::NoValue);
    telemetryControlValue(item, live, inputs, 20);
    EXPECT_EQ(live.output, -2000);

    TelemetryControl prop{1};
    prop.sensorId = 99; // no such record
    prop.flags = TelemetryControl::FlagEnabled | TelemetryControl::FlagProportional;
    prop.defaultValue = -50;
    prop.data.proportional = {-100, 0, 100, 10};
    TelemetryControlRuntime propLive;
    telemetryControlValue(prop, propLive, inputs, 20);
    EXPECT_EQ(propLive.output, -95); // -2000 / 21, truncated
}

TEST_F(TelemetryControlRuntimeTest, SwitchModesWithHysteresis)
{
    struct Step
    {
        int32_t sensor;
        int16_t expected;
    };
    // Mode 0 "X <" 50 +-5: on below 45, off from 55.
    twoState(0, 50, 5);
    // Inside the band the last output holds: 54 stays on after 44, and 46 stays off after 55. The
    // first 50 keeps the initial 0, which is neither on nor off.
    const Step below[] = {{50, 0}, {44, 4000}, {54, 4000}, {55, -4000}, {46, -4000}, {44, 4000}};
    for (const Step& s : below)
        EXPECT_EQ(at(s.sensor), s.expected) << "X< " << s.sensor;

    // Mode 1 "X >" 50 +-5: on above 55, off at or below 45.
    live.output = 0;
    // The output was reset to 0 first, because the 4000 left by the previous table would be held
    // at the first 50.
    twoState(1, 50, 5);
    const Step above[] = {{50, 0}, {56, 4000}, {46, 4000}, {45, -4000}, {55, -4000}};
    for (const Step& s : above)
        EXPECT_EQ(at(s.sensor), s.expected) << "X> " << s.sensor;
}

TEST_F(TelemetryControlRuntimeTest, EqualsWithinHalfADecimal)
{
    item.decimals = 1;
    twoState(2, 125, 0); // 12.5
    // The threshold of 12.5 takes readings less than 0.05 away: 12.54 and 12.46 match, 12.56 and
    // 12.44 do not.
    EXPECT_EQ(at(1254, 2), 4000);
    EXPECT_EQ(at(1246, 2), 4000);
    EXPECT_EQ(at(1256, 2), -4000);
    EXPECT_EQ(at(1244, 2), -4000);
}

TEST_F(TelemetryControlRuntimeTest, DelayHoldsTheSwitchOn)
{
    twoState(1, 50, 0, 20); // 2.0 s
    EXPECT_EQ(at(60), 4000);
    int ticks = 0;
    // Each call to at() in the condition is one tick, so the 100th one (100 * 20 = 2000 ms)
    // switches off and is not counted.
    while (at(0) == 4000 && ticks < 1000)
        ++ticks;
    EXPECT_EQ(ticks, 99); // off on the tick the counter reaches 2000 ms
    EXPECT_EQ(live.delayTimer, 2000);

    twoState(1, 50, 0, 0);
    EXPECT_EQ(at(60), 4000);
    EXPECT_EQ(at(0), -4000);
}

TEST_F(TelemetryControlRuntimeTest, ReceiverValues)
{
    // Sensor 0 selects the receiver's own values, so the number passed to at() no longer matters
    // below.
    item.sensorId = 0;
    twoState(1, 0, 0);

    item.param = 0; // "...": a value of 0 while receiver 1 is there
    inputs.connected = true;
    EXPECT_EQ(at(0), -4000);
    item.data.twoState.compareMode = 2;
    EXPECT_EQ(at(0), 4000);

    item.param = ReceiverParamAntenna;
    inputs.antennas[0] = -3;
    inputs.antennas[1] = 40;
    twoState(1, 3, 0);
    EXPECT_EQ(at(0), 4000);
    // The larger signed reading is used: 40 wins over -3 and becomes level 4, just above the
    // threshold of 3.
    EXPECT_EQ(inputs.lastSignal, 40);

    item.param = ReceiverParamQuality;
    inputs.quality = 80;
    twoState(0, 50, 0);
    EXPECT_EQ(at(0), -4000);

    item.defaultValue = 10;
    inputs.connected = false;
    EXPECT_EQ(at(0), 400);
    inputs.connected = true;
    // A receiver voltage of 0 counts as no receiver even while connected, so the default of 10
    // gives 400.
    inputs.voltage = 0;
    EXPECT_EQ(at(0), 400);
}

} // namespace
