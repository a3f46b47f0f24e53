/*
 * Drives Vario::value() step by step and checks the level it returns, from -100 to 100, along with
 * the climbing, invalid and steady outputs. The level comes from a telemetry item, a received
 * alarm code or a value set by Lua, depending on varioMode. Smoothing builds on the level kept in
 * model.runtime.vario, so the order and number of step() calls matter within a test. The last test
 * covers how a switch picks the active setting.
 */
#include "model/record/Model.h"
#include "model/record/VoiceTelemetry.h"
#include "model/system/PhysicalControls.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr uint32_t Sensor = 0x5678;
constexpr uint8_t Param = 2;
constexpr uint8_t SettingSlot = 4;

// Physical slot 4 with a value and a control set by the test.
class SettingSources : public SwitchSources
{
public:
    // Ignores the slot, so a test moves the switch by setting one field.
    int32_t physicalSwitchValue(uint8_t, bool) override { return value; }
    PhysicalControl* physicalControlAt(uint8_t slot) override
    {
        // Null stands for a slot without a control, which makes the limits unavailable.
        return slot == SettingSlot && hasControl ? &control : nullptr;
    }

    int32_t value = 0;
    bool hasControl = true;
    PhysicalControl control{};
};

class VarioTest : public ::testing::Test
{
protected:
    // Starts from a state in which a level is produced: model running, sensor mode, setting 0
    // enabled and bound to the test's sensor. A test then changes what it needs.
    VarioTest()
    {
        setSwitchSources(&sources);
        sources.control.upper = 3000;
        sources.control.lower = -3000;
        model.runtime.runState = Model::RunRunning;
        vario.varioMode = Vario::ModeSensor;
        VarioSetting& setting = vario.setting(0);
        setting.enabled = 1;
        setting.sensorId = Sensor;
        setting.sensorParam = Param;
        setting.settingDecimals = 1;
    }
    // The sources are a member, so the global pointer must not outlive the fixture.
    ~VarioTest() override { setSwitchSources(nullptr); }

    void setClimb(int32_t value, uint8_t decimals, const char* unit = "m/s")
    {
        Telemetry* item = model.findTelemetry(Sensor, Param);
        if (!item) {
            Telemetry record;
            record.resetFor(Sensor, Param);
            std::strncpy(record.unit, unit, Telemetry::UnitSize - 1);
            model.addTelemetry(record);
            // Looked up again, because the item to update is the one in the model, not the local
            // record.
            item = model.findTelemetry(Sensor, Param);
        }
        model.telemetryRuntime(*item).setValue(*item, 1, value, decimals);
    }

    // One call stands for 20 ms; the outputs land in the fixture's fields.
    int16_t step(bool hold = false)
    {
        return vario.value(model, &climbing, hold, &invalid, 20, &steady);
    }

    SettingSources sources;
    Model model;
    Vario& vario = model.vario;
    bool climbing = false;
    bool invalid = false;
    bool steady = false;
};

// A value with one decimal is scaled to 50 and approached by a quarter of the way: (3 * 0 + 50) /
// 4 = 12, then 21. Truncation stops it at 47, since (3 * 47 + 50) / 4 is 47 again.
TEST_F(VarioTest, RawSensorValueIsSmoothed)
{
    setClimb(5, 1); // 0.5 m/s with one decimal
    EXPECT_EQ(step(), 12);
    EXPECT_FALSE(invalid);
    EXPECT_FALSE(climbing) << "a raw value is not a climb rate";
    EXPECT_EQ(step(), 21); // (36 + 50) / 4
    for (int i = 0; i < 30; ++i) {
        step();
    }
    EXPECT_EQ(step(), 47) << "settles below 50 (truncation)";
    EXPECT_EQ(step(true), 47) << "hold keeps the level";
}

// Two decimals in m/s make the value a climb rate, which skips the smoothing. With the minimum at
// -1.0, a climb of -0.30 gives -30 in one step.
TEST_F(VarioTest, ClimbRateWithTwoDecimalsIsTakenAtOnce)
{
    setClimb(50, 2);
    EXPECT_EQ(step(), 50);
    EXPECT_TRUE(climbing);
    setClimb(-30, 2);
    vario.setting(0).minimum = -10;
    EXPECT_EQ(step(), -30);
    EXPECT_FALSE(climbing);
}

struct LevelCase
{
    const char* name;
    int32_t value;
    int32_t deadZonePositive;
    int32_t deadZoneNegative;
    int32_t maximum;
    int32_t minimum;
    int16_t level;
};

// Levels are percentages of the way to the limit and stop at 100. Past a dead zone the level is at
// least 1 in size, even where the share is below one percent. A limit equal to the center gives 0,
// so there is no division by an empty range.
TEST_F(VarioTest, LevelFollowsTheScaleAndTheDeadZones)
{
    const LevelCase cases[] = {
        {"at the center", 0, 0, 0, 10, -10, 0},
        {"at the maximum", 10, 0, 0, 10, -10, 100},
        {"past the maximum", 500, 0, 0, 10, -10, 100},
        {"inside the dead zone", 3, 5, 0, 10, -10, 0},
        {"just past the dead zone", 6, 5, 0, 1000, -10, 1},
        {"half way down", -5, 0, 0, 10, -10, -50},
        {"just past the negative dead zone", -6, 0, -5, 10, -1000, -1},
        {"maximum at the center", 5, 0, 0, 0, -10, 0},
        {"minimum at the center", -5, 0, 0, 10, 0, 0},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        VarioSetting& setting = vario.setting(0);
        setting.deadZonePositive = c.deadZonePositive;
        setting.deadZoneNegative = c.deadZoneNegative;
        setting.maximum = c.maximum;
        setting.minimum = c.minimum;
        // The setting has one decimal and the climb two, so 5 is sent as 50 to mean the same 0.5.
        setClimb(c.value * 10, 2); // one decimal more than the setting
        EXPECT_EQ(step(), c.level);
    }
}

TEST_F(VarioTest, SteadyOutputWithoutDeadZones)
{
    setClimb(5, 2);
    step();
    EXPECT_TRUE(steady);
    vario.setting(0).deadZonePositive = 1;
    step();
    EXPECT_FALSE(steady);
}

// Without a usable value the level keeps three quarters per step: 40, 30, then 22 from 22.5. An
// item whose age is NoValue counts as no sensor.
TEST_F(VarioTest, NoValidSensorDecaysTowardZero)
{
    model.runtime.vario.level = 40;
    EXPECT_EQ(step(), 30);
    EXPECT_TRUE(invalid);
    setClimb(10, 1);
    model.telemetryRuntime(*model.findTelemetry(Sensor, Param)).age = Telemetry::NoValue;
    EXPECT_EQ(step(), 22);
    EXPECT_TRUE(invalid);
}

// The level moves an eighth of the way to the code's target, which is 100 for 'H': (100 + 7 * 12)
// / 8 = 23.
TEST_F(VarioTest, AlarmCodesMoveTheLevelAndExpire)
{
    vario.varioMode = Vario::ModeAlarmCodes;
    model.runtime.terminalAlarmCode = 'H';
    model.runtime.terminalAlarmAge = 0;
    EXPECT_EQ(step(), 12); // (100 + 0) / 8
    EXPECT_FALSE(invalid);
    EXPECT_EQ(step(), 23); // (100 + 84) / 8
    for (int i = 0; i < 18; ++i) {
        step();
    }
    const int16_t before = step();
    EXPECT_EQ(model.runtime.terminalAlarmCode, 0) << "aged past 199";
    EXPECT_LT(step(), before) << "decays once the code expired";
}

// The age stops at 255 after a long step; if it wrapped, an old code would look new. The next call
// then clears the code. Null outputs are accepted.
TEST_F(VarioTest, AlarmCodeAgeSaturatesOnLongSteps)
{
    vario.varioMode = Vario::ModeAlarmCodes;
    model.runtime.terminalAlarmCode = 'S';
    model.runtime.terminalAlarmAge = 199;
    vario.value(model, nullptr, false, nullptr, 200, nullptr);
    EXPECT_EQ(model.runtime.terminalAlarmAge, 255);
    vario.value(model, nullptr, false, nullptr, 20, nullptr);
    EXPECT_EQ(model.runtime.terminalAlarmCode, 0);
}

TEST_F(VarioTest, AlarmCodeTargets)
{
    vario.varioMode = Vario::ModeAlarmCodes;
    const struct
    {
        uint8_t code;
        // An eighth of the target, truncated toward zero, as the level starts at 0. A first step
        // of 9 for 'S' therefore means a target between 72 and 79. 'X' leaves the level at 0.
        int16_t firstStep;
    } cases[] = {{0x40, -12}, {'E', 3}, {'I', 6},  {'M', -6},
                 {'O', -9},   {'S', 9}, {'T', -3}, {'X', 0}};
    for (const auto& c : cases) {
        // Level and age carry over between steps, so each row has to reset them.
        model.runtime.vario.level = 0;
        model.runtime.terminalAlarmCode = c.code;
        model.runtime.terminalAlarmAge = 0;
        EXPECT_EQ(step(), c.firstStep) << c.code;
    }
}

// The level is checked but not smoothed: 150 is out of range and gives 0 with the invalid output
// set. The climbing output is copied from the runtime, so it can be true with a negative level.
TEST_F(VarioTest, LuaValueIsPassedThroughWhenInRange)
{
    vario.varioMode = Vario::ModeLua;
    model.runtime.vario.level = 150;
    EXPECT_EQ(step(), 0);
    EXPECT_TRUE(invalid);
    model.runtime.vario.level = -40;
    model.runtime.vario.climbing = 1;
    EXPECT_EQ(step(), -40);
    EXPECT_FALSE(invalid);
    EXPECT_TRUE(climbing);
    EXPECT_TRUE(steady);
}

TEST_F(VarioTest, OffNotRunningOrDisabledGivesZero)
{
    setClimb(50, 2);
    vario.varioMode = Vario::ModeOff;
    EXPECT_EQ(step(), 0);
    vario.varioMode = Vario::ModeSensor;
    model.runtime.runState = Model::RunReady;
    EXPECT_EQ(step(), 0);
    model.runtime.runState = Model::RunRunning;
    vario.setting(0).enabled = 0;
    EXPECT_EQ(step(), 0);
    EXPECT_TRUE(invalid);
    // The level comes back to 50 at once from the telemetry value set at the start.
    EXPECT_EQ(step(true), 50) << "hold works with a disabled setting";
}

TEST_F(VarioTest, ActiveSettingFollowsTheSwitch)
{
    EXPECT_EQ(vario.activeSetting(), 0) << "no source";

    vario.settingSwitch.assignProportional(SettingSlot, SettingSlot + 1);
    // The control's limits of 3000 and -3000 still belong to the middle setting; one step beyond
    // them selects 2 or 0.
    const struct
    {
        int32_t value;
        int setting;
    } proportional[] = {{3500, 2}, {3000, 1}, {0, 1}, {-3000, 1}, {-3001, 0}};
    for (const auto& c : proportional) {
        sources.value = c.value;
        EXPECT_EQ(vario.activeSetting(), c.setting) << c.value;
    }

    // Without a control both limits are 0, so the sign alone decides.
    sources.hasControl = false;
    const struct
    {
        int32_t value;
        int setting;
    } withoutControl[] = {{1, 2}, {0, 1}, {-1, 0}};
    for (const auto& c : withoutControl) {
        sources.value = c.value;
        EXPECT_EQ(vario.activeSetting(), c.setting) << c.value;
    }

    // Assigned as an input with 4000, the switch selects setting 1 at that value and 0 at its
    // negative.
    vario.settingSwitch.assignInput(SettingSlot, SettingSlot + 1, 4000);
    sources.value = 4000;
    EXPECT_EQ(vario.activeSetting(), 1);
    sources.value = -4000;
    EXPECT_EQ(vario.activeSetting(), 0);
}

} // namespace
