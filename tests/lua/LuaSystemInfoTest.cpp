/*
 * Runs short Lua chunks against the system library and compares the text of their results with
 * expected strings. Most tests first write values into the shared config, link state or model,
 * then let Lua read them back, or let Lua write and inspect the C++ side afterwards. Functions
 * with no result to read are checked through the line they print, a recording notifier or a
 * request structure. State that the fixture does not save is put back at the end of the test that
 * changed it.
 */
#include "LuaSystemFixture.h"

#include "lua/LuaExternalView.h"
#include "model/record/ModelEdit.h"
#include "platform/Clock.h"
#include "support/RecordingNotifier.h"

#include <cstring>
#include <string>

// The system library's information, properties, messages and status lines.
namespace {

using LuaSystemInfoTest = LuaSystemTest;

// Covers the calls that take no arguments. Values that depend on the host, such as the CPU load
// and the serial code, are checked by type only, and the seconds by range.
TEST_F(LuaSystemInfoTest, InformationAnswers)
{
    std::strcpy(appConfig().languageCode, "de");
    appConfig().userName.assign("Pilot");
    expectResults({
        {"return system.getVersion()", "6.03"},
        {"return select('#', system.getDeviceType())", "2"},
        {"return system.getDeviceType()", "Orvo KW-24 II"},
        {"return select(2, system.getDeviceType())", "1"},
        {"return system.getLocale()", "de"},
        {"return system.getUserName()", "Pilot"},
        {"return math.type(system.getCPU())", "integer"},
        {"return type(system.getSerialCode())", "string"},
        // The emulated clock reads 2012-03-01 12:22 at any host time.
        {"local t = system.getDateTime() return t.year", "2012"},
        {"local t = system.getDateTime() return t.mon", "3"},
        {"local t = system.getDateTime() return t.day", "1"},
        {"local t = system.getDateTime() return t.hour", "12"},
        {"local t = system.getDateTime() return t.min", "22"},
        {"local t = system.getDateTime() return t.sec >= 0 and t.sec < 60", "true"},
        {"local t = system.getDateTime() return t.dst", "false"},
    });
    // The language code is not among the fixture's saved settings, so it is set to "en" by hand.
    std::strcpy(appConfig().languageCode, "en");
}

TEST_F(LuaSystemInfoTest, ClockAndCounterMove)
{
    // Reading the same clock first gives a lower bound. The two seconds of slack allow for a
    // second boundary passing between this read and the one made by Lua.
    const uint32_t before = rtcSeconds();
    const std::string now = eval("return system.getTime()");
    EXPECT_GE(std::stoul(now), before);
    EXPECT_LE(std::stoul(now), before + 2);
    // The counter counts milliseconds from a random start, wrapping at 32 bits.
    EXPECT_EQ(eval("local a = system.getTimeCounter() local b = system.getTimeCounter() "
                   "local d = (b - a) & 0xFFFFFFFF return d < 1000"),
              "true");
}

// Fills the link state with raw integers and checks the scaled values Lua sees. Voltages are
// stored in hundredths, so 512 becomes 5.12. The chunks multiply by 100 and round before
// comparing, because the text of a floating-point value could carry extra digits.
TEST_F(LuaSystemInfoTest, TxTelemetryOfTheEmulatedBatteryAndReceivers)
{
    ReceiverLink& link = systemState().link;
    link.receiverValues[0] = 512; // receiver 1: 5.12 V
    link.receiverValues[1] = 87;  // receiver 1: 87 %
    link.receiverValues[2] = 499;
    // Stored as 255 in a 16-bit field. The expected rx2Percent of -1 shows that the low byte is
    // read as a signed number.
    link.receiverValues[3] = static_cast<int16_t>(0xFF); // signed byte -1
    link.rx900Voltage = 600;
    link.rx900Quality = 40;
    link.antennaSignal[0] = 31;
    // The second rx900Signal entry is read as the sixth and last RSSI value. It is also a signed
    // byte, so 0xFE gives -2.
    link.rx900Signal[1] = 0xFE;
    expectResults({
        {"return math.floor(system.getTxTelemetry().txVoltage * 100 + 0.5)", "380"},
        {"return system.getTxTelemetry().txBattPercent", "64"},
        {"return system.getTxTelemetry().txCurrent", "0"},
        {"return system.getTxTelemetry().rx1Percent", "87"},
        {"return system.getTxTelemetry().rx2Percent", "-1"},
        {"return system.getTxTelemetry().rxBPercent", "40"},
        {"return math.floor(system.getTxTelemetry().rx1Voltage * 100 + 0.5)", "512"},
        {"return math.floor(system.getTxTelemetry().rx2Voltage * 100 + 0.5)", "499"},
        {"return math.floor(system.getTxTelemetry().rxBVoltage * 100 + 0.5)", "600"},
        {"return #system.getTxTelemetry().RSSI", "6"},
        {"return system.getTxTelemetry().RSSI[1]", "31"},
        {"return system.getTxTelemetry().RSSI[6]", "-2"},
    });
}

// The rows share one config and depend on their order, since each write stays in force for later
// rows. Out-of-range numbers are pulled to the nearest limit: Color 99 becomes 22 and -4 becomes
// 0. Unknown names are ignored when set and give no result when read, while a value of the wrong
// type raises an argument error.
TEST_F(LuaSystemInfoTest, PropertiesReadAndClampWhatTheySet)
{
    Config& config = appConfig();
    // TxMode counts from 1 in Lua, so a stored 2 is read as 3.
    config.transmitterMode = 2;
    config.soundEnabled = 1;
    config.soundVolume = 7;
    expectResults({
        {"return system.getProperty('TxMode')", "3"},
        {"return system.getProperty('Volume')", "7"},
        {"return select('#', system.getProperty('NoSuchName'))", "0"},
        {"return select('#', system.getProperty('AudioRedir'))", "0"},
        {"return select('#', system.setProperty('Color', 3))", "0"},
        {"system.setProperty('Color', 99) return system.getProperty('Color')", "22"},
        {"system.setProperty('Color', -4) return system.getProperty('Color')", "0"},
        {"system.setProperty('Backlight', 5000) return system.getProperty('Backlight')", "1000"},
        {"system.setProperty('BacklightMode', 9) return system.getProperty('BacklightMode')", "3"},
        {"system.setProperty('CpuLimit', 5) return system.getProperty('CpuLimit')", "1"},
        {"system.setProperty('CpuLimit', 0) return system.getProperty('CpuLimit')", "0"},
        {"system.setProperty('VolumeBeep', 150) return system.getProperty('VolumeBeep')", "100"},
        {"system.setProperty('VolumePlayback', 40) return system.getProperty('VolumePlayback')",
         "40"},
        {"system.setProperty('Volume', 30) return system.getProperty('Volume')", "16"},
        // Volume 0 switches the sound off.
        {"system.setProperty('Volume', -3) return system.getProperty('Volume')", "0"},
        {"system.setProperty('WirelessEnabled', 0) return system.getProperty('WirelessEnabled')",
         "0"},
        {"system.setProperty('WirelessEnabled', 1) return system.getProperty('WirelessEnabled')",
         "1"},
        {"system.setProperty('NoSuchName', 1) return 'ignored'", "ignored"},
        {"system.setProperty('TQParser', true) return 'no effect'", "no effect"},
        {"return system.setProperty('Color', 'x')", "error: test:1: bad argument #2 to "
                                                    "'setProperty' (number expected, got string)"},
    });
    // The last volume row set -3, which is clamped to 0 and clears soundEnabled. A row added after
    // it that raises the volume would break this check.
    EXPECT_EQ(config.soundEnabled, 0);
    EXPECT_TRUE(config.isChanged());
}

// Sets the wireless mode by name from different starting modes and reads the name back. The
// starting mode matters: mode 3 ignores the write, while an unknown name written in mode 0 reads
// back as Default.
TEST_F(LuaSystemInfoTest, WirelessModeByName)
{
    Config& config = appConfig();
    struct Case
    {
        int32_t mode;
        // Null means that nothing is written, so the row checks only how the starting mode is
        // named.
        const char* set;
        const char* read;
    };
    const Case cases[] = {
        {0, "Teacher", "Teacher"},
        {0, "Student", "Student"},
        {2, "Default", "Default"},
        {0, "Unknown", "Default"},
        {4, "Student", "Student"},
        {4, nullptr, "Teacher"},
        // DoublePath keeps its mode.
        {3, "Teacher", "DoublePath"},
        {3, "Default", "DoublePath"},
    };
    for (const Case& c : cases) {
        config.wirelessMode = c.mode;
        const std::string chunk =
            c.set ? std::string("system.setProperty('WirelessMode', '") + c.set + "') " : "";
        EXPECT_EQ(eval(chunk + "return system.getProperty('WirelessMode')"), c.read)
            << c.mode << " " << (c.set ? c.set : "");
    }
    // A mode without a name is reported as nil and not as an error.
    config.wirelessMode = 7;
    EXPECT_EQ(eval("return system.getProperty('WirelessMode')"), "nil");
}

// Compares the printed line of each sound, vibration and redirection call, including its newline.
// The long playNumber row shows both texts being cut: the unit "meters" keeps only "mete", and the
// 50-letter label is shortened too. An unknown redirection name prints nothing.
TEST_F(LuaSystemInfoTest, StatusLinesOfSoundsVibrationAndRedirection)
{
    // Gives system sound 0 a file name, which the playSystemSound(0) row expects in its output.
    appConfig().setSystemSoundName("Start.wav", 0);
    struct Case
    {
        const char* chunk;
        const char* line;
    };
    const Case cases[] = {
        {"system.playFile('a.wav')", "Lua: Start playback: a.wav [mode 3]\n"},
        {"system.playFile('b.wav', AUDIO_IMMEDIATE)", "Lua: Start playback: b.wav [mode 2]\n"},
        {"system.playNumber(12.5, 1, 'V', 'Volt')", "Lua: Play number: \"Volt = 12.5V\"\n"},
        {"system.playNumber(3, 9)", "Lua: Play number: \" = 3\"\n"},
        {"system.playNumber(1, 0, 'meters', string.rep('x', 50))",
         "Lua: Play number: \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx = 1mete\"\n"},
        {"assert(system.playNumber(2, 0) == true)", "Lua: Play number: \" = 2\"\n"},
        {"system.playBeep(3, 100000, 1)", "Lua: Beep\n"},
        {"system.playSystemSound(0)", "Lua: Start playback: Start.wav\n"},
        {"system.stopPlayback(1)", "Lua: Stop playback background\n"},
        {"system.stopPlayback(2)", "Lua: Stop playback foreground\n"},
        {"system.stopPlayback()", "Lua: Stop playback\n"},
        {"system.vibration(false, 1)", "Lua: Start vibration: Left (1x long)\n"},
        {"system.vibration(true, 2)", "Lua: Start vibration: Right (1x short)\n"},
        {"system.vibration(true, 5)", "Lua: Stop vibration\n"},
        {"system.setProperty('AudioRedir', 'Both')", "Lua: Audio redir: Both\n"},
        {"system.setProperty('AudioRedir', 'Loud')", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printed(c.chunk), c.line) << c.chunk;
    // Sound numbers 12 and -1 lie outside the accepted range on either side and raise an argument
    // error, so these rows compare error texts instead of printed lines.
    expectResults({
        {"return system.isPlayback()", "false"},
        {"system.playSystemSound(12)",
         "error: test:1: bad argument #1 to 'playSystemSound' (Not a system sound)"},
        {"system.playSystemSound(-1)",
         "error: test:1: bad argument #1 to 'playSystemSound' (Not a system sound)"},
    });
}

TEST_F(LuaSystemInfoTest, MessageBoxShowsAToast)
{
    RecordingNotifier notifier;
    setUiNotifier(&notifier);
    EXPECT_EQ(run("system.messageBox('Hello') system.messageBox('Later', 7)"), "");
    // The notifier lives on this stack frame. It is unregistered before the ASSERT below, because
    // a failing ASSERT leaves the function at once and would keep a pointer to a dead object.
    setUiNotifier(nullptr);
    ASSERT_EQ(notifier.toasts.size(), 2u);
    EXPECT_EQ(notifier.toasts[0], "Hello");
    EXPECT_EQ(notifier.toasts[1], "Later");
    // Only the second message passes a duration, so this is the 7 from 'Later'.
    EXPECT_EQ(notifier.lastSeconds, 7);
}

// Checks both sides of the length limit: 257 bytes leave no request waiting and raise no error,
// while 256 bytes are stored whole.
TEST_F(LuaSystemInfoTest, OpenExternalTakesPathsUpTo256Bytes)
{
    lua_runtime::ExternalViewRequest& request = lua_runtime::externalViewRequest();
    // The request is one shared object, so it is emptied before the checks and again after them.
    request = {};
    EXPECT_EQ(run("system.openExternal(string.rep('x', 257))"), "");
    EXPECT_FALSE(request.waiting);
    EXPECT_EQ(run("system.openExternal('Apps/help.html')"), "");
    EXPECT_TRUE(request.waiting);
    EXPECT_STREQ(request.path, "Apps/help.html");
    EXPECT_EQ(run("system.openExternal(string.rep('y', 256))"), "");
    // The length of 256 also shows that a terminating zero follows the longest path.
    EXPECT_EQ(std::strlen(request.path), 256u);
    request = {};
}

// The level is the first argument times 100, rounded half away from zero and limited to 100 either
// way: 0.125 gives 12.5 and so 13, and 7 gives 100. A true third argument replaces the level with
// 0x3FFF. NaN gives 0. Outside ModeLua the call changes nothing and raises no error.
TEST_F(LuaSystemInfoTest, SetVarioOnlyForTheLuaSource)
{
    Model& model = appConfig().model;
    struct Case
    {
        int32_t mode;
        const char* chunk;
        int16_t level;
        uint8_t climbing;
    };
    const Case cases[] = {
        {Vario::ModeLua, "system.setVario(0.125, true, false)", 13, 1},
        {Vario::ModeLua, "system.setVario(-0.125, false, false)", -13, 0},
        {Vario::ModeLua, "system.setVario(7, true, false)", 100, 1},
        {Vario::ModeLua, "system.setVario(-7, false, false)", -100, 0},
        {Vario::ModeLua, "system.setVario(0.5, true, true)", 0x3FFF, 1},
        {Vario::ModeLua, "system.setVario(0/0, false, false)", 0, 0},
        {Vario::ModeSensor, "system.setVario(0.5, true, false)", 55, 0},
    };
    for (const Case& c : cases) {
        model.vario.varioMode = c.mode;
        // Starts each row from values that a successful call would overwrite. In the ModeSensor
        // row 55 and 0 must survive, where ModeLua would have stored 50 and 1.
        model.runtime.vario = {55, 0};
        EXPECT_EQ(run(c.chunk), "");
        EXPECT_EQ(model.runtime.vario.level, c.level) << c.chunk;
        EXPECT_EQ(model.runtime.vario.climbing, c.climbing) << c.chunk;
    }
    // The vario settings are not in the fixture's saved set, so they are put back here.
    model.vario.varioMode = Vario::ModeOff;
    model.runtime.vario = {};
}

} // namespace
