/*
 * Runs the telemetry logger in a temporary work folder and compares the files it writes line by
 * line. The fixture plugs in a fake Lua runtime and a recorder for toasts, brings the shared
 * system state to the point where logging is allowed, and advances the logger in 20 ms ticks. The
 * first tick opens a log and writes its title and description lines; data groups follow on the
 * eleventh. The log is stopped, inside a ModelEdit, before its file is read back, and in automatic
 * mode the logger must be started again before another log can open.
 */
#include "model/telemetry/TelemetryLogger.h"

#include "devices/registry/DeviceRegistry.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/LuaServices.h"
#include "model/system/UiNotifier.h"
#include "model/telemetry/TelemetryItems.h"
#include "model/tick/TimerRuntime.h"
#include "platform/FileLayer.h"
#include "support/FileSizeLimit.h"
#include "support/FreshSystemState.h"
#include "support/TempWorkDir.h"
#include "support/UiText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sstream>
#include <string>
#include <vector>

// The telemetry logger: the files it writes, line by line, and when it opens,
// closes and refuses them.
namespace {

constexpr const char* DayFolder = "Log/20120301";
constexpr const char* Tx = "1234557890";
constexpr int32_t TickMs = 20;
constexpr uint32_t ReceiverId = 0x00120034;
constexpr uint32_t SensorId = 0xA4120011;

struct LogVariable
{
    const char* name;
    const char* unit;
    int32_t value;
    int32_t decimals;
};

// The Lua runtime as the logger sees it: a state and log variables.
class LogVariables : public LuaServices
{
public:
    bool isLuaRunning() override { return running; }
    int logVariableSlots() override { return static_cast<int>(variables.size()); }
    // Slots count from 1, while the vector counts from 0.
    bool logVariableInfo(int slot, String* name, String* unit) override
    {
        *name = variables[slot - 1].name;
        *unit = variables[slot - 1].unit;
        return true;
    }
    int sampleLogVariables(LogVariableSample* samples) override
    {
        // Returns before touching the samples, so the caller has only the result code to go by.
        if (disabled)
            return LogVariablesLuaDisabled;
        for (size_t i = 0; i < variables.size() && i < MaxLogVariables; ++i)
            samples[i] = {variables[i].value, variables[i].decimals, true};
        return LogVariablesSampled;
    }

    bool running = true;
    bool disabled = false;
    std::vector<LogVariable> variables;
};

// Keeps the toasts shown.
class ToastLog : public UiNotifier
{
public:
    void showToastText(const char* text, int seconds) override
    {
        texts.push_back(text ? text : "");
        // The duration is checked here, so it holds for each toast in any case.
        EXPECT_EQ(seconds, 3);
    }
    void deferWarnings(int32_t) override {}
    void selectColourScheme(int) override {}

    std::vector<std::string> texts;
};

// A character as the logger writes labels: the device set, '?' when unmapped.
char deviceChar(uint32_t codePoint)
{
    const char mapped = String::deviceCharFor(codePoint);
    return mapped ? mapped : '?';
}

// A line break at the end of the text adds no empty last line, so the counts below are the lines
// really written.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The members are public so the cases' lambdas can change them.
class TelemetryLoggerTest : public TempWorkDir
{
public:
    void SetUp() override
    {
        TempWorkDir::SetUp();
        // Globals now point at members of this fixture; TearDown has to undo that before they are
        // destroyed.
        setLuaServices(&lua);
        previousNotifier = uiNotifier();
        setUiNotifier(&toasts);
        model.clear(true);
        meetCondition();
    }
    void TearDown() override
    {
        // The log is closed first, while the services and the work folder it was opened with are
        // still in place.
        stopLog();
        setLuaServices(nullptr);
        setUiNotifier(previousNotifier);
        resetSystemState();
        appConfig().loggingStatus = 2;
        TempWorkDir::TearDown();
    }

    // Everything logging needs: timers running, a Lua state, status "On",
    // not disabled, no model lock, RF on, automatic mode.
    void meetCondition()
    {
        // Comes first, as the settings below would be lost if the shared state were reset after
        // them.
        resetSystemState();
        lua.running = true;
        Config& config = appConfig();
        config.loggingStatus = 2;
        config.loggingStopped = 0;
        config.modelLockCode = Config::NoModelLock;
        model.globalOptions[LogModeByte] &= ~LogModeBit;
        setLoggerState(LoggerStarted);
    }

    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            // The clock moves before the call, so after tick() it still holds the time the logger
            // saw last, which the data keys are checked against.
            wallClock += TickMs;
            logger.tick(model, TickMs, wallClock);
        }
    }

    // The names of the logs of the day folder, sorted.
    std::vector<std::string> logNames() const
    {
        std::vector<std::string> names;
        if (DIR* dir = opendir((workDir() + "/" + DayFolder).c_str())) {
            while (const dirent* entry = readdir(dir)) {
                if (entry->d_name[0] != '.')
                    names.push_back(entry->d_name);
            }
            closedir(dir);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    void stopLog()
    {
        // stopTelemetryLog changes the model's run-time state and is called with an edit held,
        // which ends when this function returns.
        const ModelEdit edit(model);
        model.stopTelemetryLog();
    }
    std::vector<std::string> onlyLogLines()
    {
        // Closing the log first makes sure that its last lines are in the file; stopping a log
        // that is already stopped does no harm here.
        stopLog();
        const std::vector<std::string> names = logNames();
        EXPECT_EQ(names.size(), 1u);
        // With no log the check above has already failed, and the empty result keeps front() from
        // being called on an empty vector.
        return names.empty() ? std::vector<std::string>()
                             : linesOf(readFile(std::string(DayFolder) + "/" + names.front()));
    }

    void addSensor(uint8_t param, const char* label, const char* unit, bool logged)
    {
        Telemetry item;
        item.resetFor(SensorId, param);
        std::strcpy(item.label, label);
        std::strcpy(item.unit, unit);
        if (!logged)
            item.flags &= ~Telemetry::FlagLog;
        model.telemetryItems.append(item);
    }

    // The option packs its byte index above the low 8 bits and its bit mask into them; these two
    // constants take it apart.
    static constexpr int LogModeByte = Model::OptLogMode >> 8;
    static constexpr uint8_t LogModeBit = Model::OptLogMode & 0xFF;

    LogVariables lua;
    ToastLog toasts;
    UiNotifier* previousNotifier = nullptr;
    Model model;
    TelemetryLogger logger;
    // Larger than 32 bits on purpose: the keys hold 5000000000 - 4294967296 = 705032704 plus the
    // time ticked since.
    int64_t wallClock = 5000000000LL; // the low 32 bits go into data keys
};

TEST(TelemetryLogKeyTest, ZeroPaddedTimeAndLowHalvesOfTheIds)
{
    String out;
    EXPECT_STREQ(appendLogKey(out, 12345, 42002, 17).c_str(), "000012345;4200200017;");
    out.clear();
    // Only the low 16 bits of each half count: 0x10003 becomes 00003 and 0xFFFFF becomes 65535.
    EXPECT_STREQ(appendLogKey(out, 7, 0x10000 + 3, 0xFFFFF).c_str(), "000000007;0000365535;");
    out.clear();
    // In the packed form the low half is written first, so 42002 comes before 17.
    EXPECT_STREQ(appendLogKeyPacked(out, 12345, 42002u | (17u << 16)).c_str(),
                 "000012345;4200200017;");
}

TEST_F(TelemetryLoggerTest, BareModelGivesTitleAndTransmitterLine)
{
    model.name = "Glider";
    tick();
    const std::vector<std::string> lines = onlyLogLines();
    EXPECT_EQ(lines, (std::vector<std::string>{"# Glider", "000000000;1234557890;0;Tx; "}));
    const std::string name = logNames().front();
    // The name starts with hour and minute; the seconds can differ from run to run and are not
    // compared.
    EXPECT_EQ(name.rfind("12-22-", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".log");
}

TEST_F(TelemetryLoggerTest, DescriptionBlockInItsOrder)
{
    model.name = "";
    model.saveControls[2].assignSource(SwitchItem::KindTimer, 0, 1); // only slot 3
    lua.variables = {{"Alt", "m", 0, 0}, {"Höhe", "", 0, 0}};
    model.modelFlags |= Model::FlagLogReceiver;
    model.receiverId1 = static_cast<int32_t>(ReceiverId);
    model.receiverId2 = 77; // no second receiver without double path
    model.receiverFlags |= Model::Receiver900Enabled;
    model.receiver900Id = 0x00010002;
    // The name given here ends up in the receiver's title line. The 900 receiver is not
    // registered, so its title ends in a bare space.
    deviceRegistry().addDevice(ReceiverId, 0, 0, 0, 0, 0, 0, "REX 6");
    model.servoTelemetry[3].set(0x00050006, 9, 0);
    std::strcpy(model.servoTelemetry[3].label, "Temp");
    std::strcpy(model.servoTelemetry[3].unit, "°C");
    addSensor(1, "Volt", "V", true);
    // Its log flag is cleared, so it must not show up among the expected lines.
    addSensor(2, "Hidden", "A", false);
    tick();

    const std::string control = "000000000;" + std::string(Tx) + ";3;" + uiText(TextId::Control) +
                                " " + model.saveControls[2].name().c_str() + "; ";
    const std::string degree(1, deviceChar(0xB0));
    // Ids are written low half first: 0x00120034 gives 00052 and 00018. Controls are numbered by
    // slot from 1, Lua variables from 51, and servo entries from 200, so slot 3 is 203 with its
    // own index 9 in the label. A missing unit is written as a space.
    const std::vector<std::string> expected = {
        "# ",
        "000000000;1234557890;0;Tx; ",
        control,
        "000000000;1234557890;51;Alt;m",
        std::string("000000000;1234557890;52;H") + deviceChar(0xF6) + "he; ",
        "000000000;0005200018;0;Rx REX 6; ",
        "000000000;0005200018;1;U Rx;V",
        "000000000;0005200018;2;A1; ",
        "000000000;0005200018;3;A2; ",
        "000000000;0005200018;4;Q;%",
        "000000000;0000200001;0;RxB ; ",
        "000000000;0000200001;1;U Rx;V",
        "000000000;0000200001;2;A1; ",
        "000000000;0000200001;3;A2; ",
        "000000000;0000600005;203;9) Temp;" + degree + "C",
        "000000000;0001742002;1;Volt;V",
    };
    EXPECT_EQ(onlyLogLines(), expected);
    // The registry is shared by the process, so the device added above must not stay for later
    // cases.
    deviceRegistry().reset(true);
}

TEST_F(TelemetryLoggerTest, DoublePathDescribesBothReceivers)
{
    model.modelFlags |= Model::FlagLogReceiver | Model::FlagDoublePath;
    model.receiverId1 = 1;
    model.receiverId2 = 2;
    tick();
    std::vector<std::string> titles;
    for (const std::string& line : onlyLogLines()) {
        // Picks out the voltage line of each receiver, whose label carries a number only when
        // there are two.
        if (line.find(";1;U ") != std::string::npos)
            titles.push_back(line);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"000000000;0000100000;1;U Rx1;V",
                                                "000000000;0000200000;1;U Rx2;V"}));
}

TEST_F(TelemetryLoggerTest, DataGroupsComeOnTheEleventhTick)
{
    lua.variables = {{"A", "", 1234, 1}, {"B", "", -5, 0}, {"C", "", 3, 2},
                     {"D", "", 4, 0},    {"E", "", 5, 0},  {"F", "", -1, 0}};
    // Ten ticks are one too few for data, so only the title and the descriptions are written.
    tick(10);
    stopLog();
    const std::string first = std::string(DayFolder) + "/" + logNames().front();
    EXPECT_EQ(linesOf(readFile(first)).size(), 8u); // title, Tx, six variables
    // The first log has to go, since onlyLogLines expects exactly one file in the folder.
    std::remove((workDir() + "/" + first).c_str());

    meetCondition();
    // A new logger starts counting ticks from zero again, which the eleven ticks below rely on.
    logger = TelemetryLogger();
    tick(11);
    stopLog();
    const std::vector<std::string> lines = onlyLogLines();
    ASSERT_EQ(lines.size(), 10u);
    const std::string key = std::to_string(static_cast<uint32_t>(wallClock)) + ";" + Tx + ";";
    // Each variable takes four fields, beginning with its number and ending with decimals and
    // value. A line holds five variables, so the sixth starts another. Negative values appear as
    // unsigned 32-bit numbers: -5 is 4294967296 - 5 = 4294967291.
    EXPECT_EQ(lines[8], key + "51;1;1;1234;52;1;0;4294967291;53;1;2;3;54;1;0;4;55;1;0;5");
    EXPECT_EQ(lines[9], key + "56;1;0;4294967295");
}

TEST_F(TelemetryLoggerTest, LoggingFollowsItsCondition)
{
    struct Case
    {
        const char* name;
        void (*change)(TelemetryLoggerTest& test);
    };
    const Case cases[] = {
        {"timers stopped", [](TelemetryLoggerTest&) { setLoggerState(LoggerStopped); }},
        {"no Lua state", [](TelemetryLoggerTest& t) { t.lua.running = false; }},
        {"status off", [](TelemetryLoggerTest&) { appConfig().loggingStatus = 0; }},
        {"receive only", [](TelemetryLoggerTest&) { appConfig().loggingStatus = 1; }},
        {"disabled at start", [](TelemetryLoggerTest&) { appConfig().loggingStopped = 1; }},
        {"model lock", [](TelemetryLoggerTest&) { appConfig().modelLockCode = 12; }},
        {"RF off", [](TelemetryLoggerTest&) { appConfig().setRfEnabled(false); }},
        {"switch mode, switch unassigned",
         [](TelemetryLoggerTest& t) { t.model.globalOptions[LogModeByte] |= LogModeBit; }},
    };
    for (const Case& c : cases) {
        // Each case starts from a state in which the log does open, so the close that follows can
        // only come from the one change made.
        meetCondition();
        tick();
        ASSERT_TRUE(model.isLogging()) << c.name;
        c.change(*this);
        tick();
        EXPECT_FALSE(telemetryLogFile().open) << c.name;
    }
    // Closing because a condition ended is normal and shows no message, unlike the failures tested
    // below.
    EXPECT_TRUE(toasts.texts.empty());
}

TEST_F(TelemetryLoggerTest, InSwitchModeTheLoggingSwitchStartsTheLog)
{
    setLoggerState(LoggerStopped);
    model.globalOptions[LogModeByte] |= LogModeBit;
    // The logger state was set to stopped above, so here it is the switch alone that starts the
    // log.
    model.loggingSwitch.assignSource(SwitchItem::KindAlwaysOn, 0, 0);
    tick();
    EXPECT_TRUE(telemetryLogFile().open);
}

TEST_F(TelemetryLoggerTest, ANewLogNeverReplacesAnEarlierOne)
{
    // Takes the plain name for each second of the minute, so the new logs meet an existing file
    // whenever they start.
    for (int second = 0; second < 60; ++second) {
        char name[32];
        std::snprintf(name, sizeof name, "%s/12-22-%02d.log", DayFolder, second);
        writeFile(name, "earlier");
    }
    tick();
    stopLog();
    // Stopping the log also stopped the logger, so without this the second log would not open.
    setLoggerState(LoggerStarted);
    tick();
    stopLog();
    const std::vector<std::string> names = logNames();
    ASSERT_EQ(names.size(), 62u);
    int suffixed = 0;
    for (const std::string& name : names) {
        // A plain name must still hold its old text; the two new logs are known by their longer
        // names.
        if (name.size() == std::strlen("hh-mm-ss.log"))
            EXPECT_EQ(readFile(std::string(DayFolder) + "/" + name), "earlier");
        else
            ++suffixed;
    }
    EXPECT_EQ(suffixed, 2);
}

TEST_F(TelemetryLoggerTest, AFailedWriteStopsLoggingWithItsMessage)
{
    // Many long values over 400 ticks, or 8 seconds, give so much data that even buffered output
    // has to reach the file while the limit holds.
    lua.variables.assign(MaxLogVariables, {"Value", "", 123456789, 0});
    {
        const FileSizeLimit full(0);
        tick(400);
    }
    EXPECT_FALSE(telemetryLogFile().open);
    EXPECT_EQ(appConfig().loggingStatus, 1);
    EXPECT_EQ(toasts.texts, std::vector<std::string>{uiText(TextId::FileCorrupted)});
    // The size limit has ended by now, so it is the status of 1 that keeps a new log from opening.
    tick(20);
    EXPECT_EQ(logNames().size(), 1u); // no new log after the failure
}

TEST_F(TelemetryLoggerTest, ADisabledLuaRuntimeStopsLogging)
{
    lua.variables = {{"A", "", 1, 0}};
    tick();
    lua.disabled = true;
    // Variables are sampled only with the data groups, so the failure needs enough ticks to reach
    // the next group.
    tick(12);
    EXPECT_FALSE(telemetryLogFile().open);
    EXPECT_EQ(appConfig().loggingStatus, 1);
    EXPECT_EQ(toasts.texts, std::vector<std::string>{uiText(TextId::FileCorrupted)});
}

TEST_F(TelemetryLoggerTest, AnUnwritableFolderRefusesTheLog)
{
    // A plain file under the folder's name blocks its creation whatever rights the user running
    // the test has.
    writeFile("Log", "a file where the folder belongs");
    tick();
    EXPECT_FALSE(telemetryLogFile().open);
    EXPECT_EQ(appConfig().loggingStatus, 1);
    EXPECT_EQ(toasts.texts, std::vector<std::string>{uiText(TextId::ErrorOpeningFile)});
}

TEST_F(TelemetryLoggerTest, AgesSaturateAtNoValue)
{
    addSensor(1, "Volt", "V", true);
    // The references stay on the same entries because the list does not change while the cases
    // run.
    uint8_t& itemAge = model.telemetryRuntime(model.telemetryItems[0]).age;
    uint8_t& servoAge = model.runtime.servoTelemetry[0].age;
    struct Case
    {
        int32_t elapsedMs;
        int ticks;
        uint8_t age;
    };
    // Age counts steps of 20 ms, with a started step counted in full: 21 ms adds 2 and 1 ms adds
    // 1. At 200 ms a tick adds 10, so 26 ticks would make 260, which stops at 255 and does not
    // wrap to 4.
    const Case cases[] = {{20, 1, 1},     {21, 1, 2},     {1, 1, 1},      {20, 254, 254},
                          {20, 255, 255}, {20, 300, 255}, {200, 25, 250}, {200, 26, 255}};
    for (const Case& c : cases) {
        itemAge = 0;
        servoAge = 0;
        // Calls the logger directly because tick() always passes 20 ms, while these cases need
        // other intervals.
        for (int i = 0; i < c.ticks; ++i)
            logger.tick(model, c.elapsedMs, wallClock);
        EXPECT_EQ(itemAge, c.age) << c.elapsedMs << " x " << c.ticks;
        EXPECT_EQ(servoAge, c.age) << c.elapsedMs << " x " << c.ticks;
    }
}

} // namespace
