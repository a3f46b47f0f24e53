/*
 * Checks how names such as P1, SA, O1 and CH2 lead to stick, switch, servo and trainer values. The
 * fixture installs a switch source object and empties the servo list, and its helpers fill control
 * slots and servo channels directly. The tests then read them through Lua, where a raw 4000
 * corresponds to 1.0. Switch items are created from a name and a mode string and read back through
 * their info or value.
 */
#include "LuaSystemFixture.h"

#include "model/tick/ModelSwitchSources.h"

#include <string>

// The system library's inputs, control sources and servo outputs.
namespace {

class LuaSystemInputsTest : public LuaSystemTest
{
protected:
    void SetUp() override
    {
        LuaSystemTest::SetUp();
        // Registers the address of a fixture member, so TearDown must clear it before the fixture
        // object is destroyed.
        setSwitchSources(&sources);
        model().servos.clear();
    }
    void TearDown() override
    {
        setSwitchSources(nullptr);
        model().servos.clear();
        // The 24-channel test sets this option, and left in place it would change the length of
        // the servo list in later tests.
        model().channelOptions = 0;
        LuaSystemTest::TearDown();
    }

    static Model& model() { return appConfig().model; }
    static PhysicalControl& control(int slot) { return appConfig().controls.controls[slot]; }
    // Makes the slot a present stick with an id one above the slot number. Slot 8 gets id 9 and
    // the name "C09", which the label checks rely on. Two digits are enough for slots up to 98.
    static void setControl(int slot, int16_t value)
    {
        control(slot).init(PhysicalControl::TypeStick);
        control(slot).id = static_cast<int16_t>(slot + 1);
        // Named "C" and the two-digit slot number.
        char* name = control(slot).name;
        name[0] = 'C';
        name[1] = static_cast<char>('0' + (slot + 1) / 10);
        name[2] = static_cast<char>('0' + (slot + 1) % 10);
        name[3] = '\0';
        control(slot).value = value;
    }
    // The new servo takes the next free channel, because the count is read before the append: the
    // first servo gets channel 0, the second channel 1. The output belongs to the runtime data of
    // that channel and not to the servo entry. A failed ASSERT ends only this helper, not the
    // calling test.
    static void addServo(int16_t code, int16_t output)
    {
        ModelServo servo{};
        servo.reset();
        servo.servoCode = code;
        servo.channel = static_cast<uint8_t>(model().servos.count());
        ASSERT_EQ(model().servos.append(servo), 0);
        model().runtime.servos[servo.channel].output = output;
    }

    ModelSwitchSources sources;
};

// Looks up names of each kind, then names that must not match. Lookup is strict here: lower case
// "sa", the leading zero in "P03" and numbers out of range all give 0.0. Ten names return only
// eight results, and no names return none.
TEST_F(LuaSystemInputsTest, GetInputsByName)
{
    // The value tells which slot was read. P9 gives 0.5, which is 2000 of 4000 and so slot 20; SA
    // gives 0.2, which is 800 and so slot 8.
    for (int slot = 0; slot < PhysicalControlTable::Count; ++slot)
        setControl(slot, static_cast<int16_t>(100 * slot));
    // Slots 2 and 3 get values that break the pattern, so that a mix-up of P3 and P4 shows at
    // once: -2000 reads as -0.5 and 1000 as 0.25.
    control(2).value = -2000;
    control(3).value = 1000;
    control(17).init(PhysicalControl::TypeAbsent);
    addServo(1, 2000);
    addServo(2, -4000);
    // The trainer array counts from 0, so this is CH2: 400 of 4000 gives 0.1.
    systemState().trainer.ppm[1] = 400;
    systemState().trainer.ppmFrameAge = 0;
    expectResults({
        // P3 and P4 are the table's slots 3 and 2.
        {"local a, b = system.getInputs('P3', 'P4') return a .. ' ' .. b", "0.25 -0.5"},
        {"return system.getInputs('P1')", "0.0"},
        {"return system.getInputs('P2')", "0.025"},
        {"return system.getInputs('P9')", "0.5"},
        {"return system.getInputs('P10')", "0.525"},
        {"return system.getInputs('P11')", "0.25"},
        {"return system.getInputs('P26')", "0.625"},
        {"return system.getInputs('SA')", "0.2"},
        {"return system.getInputs('SL')", "0.475"},
        {"return system.getInputs('SM')", "0.55"},
        {"return system.getInputs('SP')", "0.625"},
        // Slot 17 is disabled: absent.
        {"return system.getInputs('SJ')", "0.0"},
        {"return system.getInputs('O1')", "0.5"},
        {"return system.getInputs('O2')", "-1.0"},
        {"return system.getInputs('O3')", "0.0"},
        {"return system.getInputs('CH2')", "0.1"},
        {"return system.getInputs('T40')", "0.0"},
        // Not recognised: 0, never nil.
        {"return system.getInputs('XYZ')", "0.0"},
        {"return system.getInputs('P27')", "0.0"},
        {"return system.getInputs('P03')", "0.0"},
        {"return system.getInputs('P0')", "0.0"},
        {"return system.getInputs('CH9')", "0.0"},
        {"return system.getInputs('SQ')", "0.0"},
        {"return system.getInputs('sa')", "0.0"},
        {"return system.getInputs('O100')", "0.0"},
        {"return select('#', system.getInputs())", "0"},
        {"return select('#', system.getInputs('P1', 'P2', 'P3', 'P4', 'P5', 'P6', 'P7', 'P8', "
         "'P9', 'P10'))",
         "8"},
        {"return system.getInputs(1)",
         "error: test:1: bad argument #1 to 'getInputs' (string expected, got number)"},
    });
}

// Checks the mode string, the flags and the on position of created switches, then their values.
// Mode letters are accepted in either case and any order, and unknown ones are dropped: 'psic' is
// reported as PSCI and 'xs' as S. An E that was not asked for appears for cH2 and for the names
// without a source.
TEST_F(LuaSystemInputsTest, CreateSwitchAndItsInfo)
{
    setControl(8, 4000);
    setControl(0, -2000);
    // Slot 3 is what P3 refers to, so the 'P3' row has a known name but no usable control.
    control(3).init(PhysicalControl::TypeAbsent);
    struct Case
    {
        const char* create;
        const char* info; // mode, proportional, assigned, activeOn
    };
    // The third argument is limited to 1, so 3 becomes 1.0, while NaN or a missing argument gives
    // 0.0.
    const Case cases[] = {
        {"'SA', 'S'", "S false true 0.0"},
        {"'sA', 'xs'", "S false true 0.0"},
        {"'P1', 'P'", "P true true 0.0"},
        {"'SB', 'psic', 0.5", "PSCI false true 0.5"},
        {"'SB', 'SE', 3", "SE false true 1.0"},
        {"'SB', 'SE', 0/0", "SE false true 0.0"},
        {"'L3', 'SE', -0.25", "SE false true -0.25"},
        {"'cH2', 'P'", "PE true true 0.0"},
        // Only the first letter may be either case.
        {"'ch2', 'P'", "PE true false 0.0"},
        // Unknown names and disabled controls point at no source.
        {"'XYZ', 'S'", "SE false false 0.0"},
        {"'P3', 'S'", "SE false false 0.0"},
        {"'P11', 'S'", "SE false false 0.0"},
    };
    for (const Case& c : cases) {
        // Each row's arguments are pasted into the Lua call as source text, which is why the names
        // carry their own quotes.
        EXPECT_EQ(eval(std::string("local i = system.getSwitchInfo(system.createSwitch(") +
                       c.create +
                       ")) return i.mode .. ' ' .. tostring(i.proportional) .. ' ' .. "
                       "tostring(i.assigned) .. ' ' .. i.activeOn"),
                  c.info)
            << c.create;
    }
    expectResults({
        {"return system.getSwitchInfo(system.createSwitch('SA', 'S')).label", "C09"},
        {"return system.getSwitchInfo(system.createSwitch('P1', 'P')).label", "C01"},
        // A switch is on in its activeOn position.
        {"return system.getSwitchInfo(system.createSwitch('SA', 'S', 1)).value", "1.0"},
        {"return system.getSwitchInfo(system.createSwitch('SA', 'S', -1)).value", "-1.0"},
        {"return system.getSwitchInfo(system.createSwitch('P1', 'P')).value", "-0.5"},
        {"local a, b, c = system.getInputsVal(system.createSwitch('P1', 'P'), nil, "
         "system.createSwitch('SA', 'SI', 1)) return a .. ' ' .. tostring(b) .. ' ' .. c",
         "-0.5 nil -1.0"},
        {"return select('#', system.getSwitchInfo())", "0"},
        {"return select('#', system.getInputsVal())", "0"},
        {"return system.getSwitchInfo({})",
         "error: test:1: bad argument #1 to 'getSwitchInfo' (SwitchItem expected, got table)"},
    });
}

// The list has a fixed length whatever the number of servos. Channels without a servo report id -1
// and value 0.0.
TEST_F(LuaSystemInputsTest, ServosUpTo16ChannelsUnless24ChannelMode)
{
    addServo(1, 1000);
    addServo(2, -4000);
    expectResults({
        {"return #system.getServos()", "16"},
        {"return system.getServos()[1].id", "1"},
        {"return system.getServos()[1].value", "0.25"},
        {"return system.getServos()[2].value", "-1.0"},
        {"return system.getServos()[3].id", "-1"},
        {"return system.getServos()[3].value", "0.0"},
        {"return type(system.getServos()[1].label)", "string"},
    });
    model().channelOptions = Model::Channel24;
    EXPECT_EQ(eval("return #system.getServos()"), "24");
}

// Raw acceleration passes through unchanged, while small gyro values read as 0: 59 is dropped and
// 61 is kept whole, not reduced by the width of the band.
TEST_F(LuaSystemInputsTest, MotionSensors)
{
    accelValue[0] = 100;
    accelValue[2] = -2000;
    gyroValue[1] = 59; // inside the dead band
    gyroValue[2] = 61;
    expectResults({
        {"local m = system.getRawIMU() return m.ax .. ' ' .. m.ay .. ' ' .. m.az", "100 0 -2000"},
        {"local m = system.getRawIMU() return m.gx .. ' ' .. m.gy .. ' ' .. m.gz", "0 0 61"},
        {"local m = system.getIMU() return math.type(m.r) .. ' ' .. math.type(m.ax)",
         "float float"},
    });
    // The second output is read as p. The value 12.5 is exact in binary, so its text can be
    // compared directly.
    model().accelerometer.mix.out[1] = 12.5f;
    EXPECT_EQ(eval("return system.getIMU(1).p"), "12.5");
    // The sensor arrays are globals outside the model, so they are cleared by hand. The checks
    // above are EXPECTs, which let the test go on to this point even when one fails.
    accelValue[0] = accelValue[2] = 0;
    gyroValue[1] = gyroValue[2] = 0;
    model().accelerometer.mix.out[1] = 0;
}

} // namespace
