#include "devices/registry/DeviceRegistry.h"
#include "model/record/LuaControlFields.h"
#include "model/record/Model.h"
#include "model/support/ModelFileTestSupport.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "platform/FirmwareHeap.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

// The full fixtures (tests/data/model/full-*.jsn, one per model type) set
// every key of the model file away from its default, every list with
// elements. A field that the reader, the writer, Model::copyFrom or
// Model::clear forgets therefore changes the written file.

namespace {

// Control Sa (Control-T slot 0) is a push button in these tests, so that the
// latching option of its control setup is read.
constexpr int PushButtonSlot = 0;

// Runs in a fresh working folder and puts back the settings that loading
// and copying a model change: the control table, the colour scheme, the
// radio modes and the device registry.
class ModelFixtureTest : public TempWorkDir, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        TempWorkDir::SetUp();
        initFirmwareHeap();
        Config& config = appConfig();
        savedControls = config.controls;
        savedSwitchType = config.switchTypes[PushButtonSlot];
        savedColorScheme = config.colorScheme;
        savedWirelessMode = config.wirelessMode;
        savedChanged = config.isChanged();
        savedState = systemState();
        config.switchTypes[PushButtonSlot] = PhysicalControl::TypePushButton;
    }
    void TearDown() override
    {
        Config& config = appConfig();
        config.controls = savedControls;
        config.switchTypes[PushButtonSlot] = savedSwitchType;
        config.colorScheme = savedColorScheme;
        config.wirelessMode = savedWirelessMode;
        if (!savedChanged) {
            config.clearChanged();
        }
        systemState() = savedState;
        deviceRegistry().reset(true);
        TempWorkDir::TearDown();
    }

    // The fixture, loaded from ./Model under its own name.
    std::unique_ptr<Model> loadFixture()
    {
        writeFile(modelFile(), dataFile("model", GetParam()));
        auto model = std::make_unique<Model>();
        EXPECT_EQ(model->load(GetParam(), false), 0) << GetParam();
        return model;
    }
    static std::string modelFile() { return std::string("Model/") + GetParam(); }

    PhysicalControlTable savedControls;
    int32_t savedSwitchType = 0;
    uint8_t savedColorScheme = 0;
    int32_t savedWirelessMode = 0;
    bool savedChanged = false;
    SystemState savedState;
};

TEST_P(ModelFixtureTest, SavingTheLoadedModelWritesTheFileBack)
{
    auto model = loadFixture();
    std::remove(modelFile().c_str());
    ASSERT_EQ(model->save(true), 0);
    EXPECT_EQ(firstDifference(readFile(modelFile()), dataFile("model", GetParam())), "");
}

TEST_P(ModelFixtureTest, ACopyWritesTheSameFile)
{
    auto source = loadFixture();
    auto copy = std::make_unique<Model>();
    copy->copyFrom(*source);

    // A copy leaves out the control setups (the file then lists the physical
    // controls) and starts with free Lua controls.
    source->controlSetups.clear();
    for (LuaControl& control : source->luaControls) {
        clearFields(LuaControlFields, control, true);
    }
    EXPECT_EQ(firstDifference(writeText(*copy), writeText(*source)), "");
}

TEST_P(ModelFixtureTest, AClearedModelWritesTheDefaultFile)
{
    auto model = loadFixture();
    const int32_t modelType = model->modelType;
    model->clear(true);
    model->ensureDefaultContent();

    auto fresh = std::make_unique<Model>();
    fresh->clear(true);
    fresh->ensureDefaultContent();
    // Both written as the fixture's type, so that its own keys are compared.
    model->modelType = modelType;
    fresh->modelType = modelType;
    // What a full clear keeps: the description, the logical switches'
    // sources and the telemetry controls' labels and sources.
    fresh->description = model->description;
    for (uint16_t i = 0; i < fresh->logicSwitches.count(); ++i) {
        fresh->logicSwitches[i].switch1 = model->logicSwitches[i].switch1;
        fresh->logicSwitches[i].switch2 = model->logicSwitches[i].switch2;
    }
    for (uint16_t i = 0; i < fresh->telemetryControls.count(); ++i) {
        fresh->telemetryControls[i].label = model->telemetryControls[i].label;
        fresh->telemetryControls[i].enableSwitch = model->telemetryControls[i].enableSwitch;
    }
    EXPECT_EQ(firstDifference(writeText(*model), writeText(*fresh)), "");
}

// One runtime value of an item, set away from its default.
struct RuntimeCase
{
    const char* name;
    void (*set)(ModelRuntime&);
    int32_t (*get)(const ModelRuntime&);
};

constexpr int32_t SetValue = 1234;

const RuntimeCase runtimeCases[] = {
    {"logic switch", [](ModelRuntime& r) { r.logicSwitches[3].output = SetValue; },
     [](const ModelRuntime& r) -> int32_t { return r.logicSwitches[3].output; }},
    {"servo", [](ModelRuntime& r) { r.servos[2].preCurveOutput = SetValue; },
     [](const ModelRuntime& r) -> int32_t { return r.servos[2].preCurveOutput; }},
    {"servo test", [](ModelRuntime& r) { r.servos[1].startTest(SetValue); },
     [](const ModelRuntime& r) -> int32_t { return r.servos[1].testCycle; }},
    {"function", [](ModelRuntime& r) { r.functions[1].linkedOutput = SetValue; },
     [](const ModelRuntime& r) -> int32_t { return r.functions[1].linkedOutput; }},
    {"free mix", [](ModelRuntime& r) { r.freeMixes[0].switchFade = SetValue; },
     [](const ModelRuntime& r) -> int32_t { return r.freeMixes[0].switchFade; }},
    {"sequencer", [](ModelRuntime& r) { r.sequencers[4].output = SetValue; },
     [](const ModelRuntime& r) -> int32_t { return r.sequencers[4].output; }},
    {"command", [](ModelRuntime& r) { r.commands[0].currentValue = SetValue; },
     [](const ModelRuntime& r) -> int32_t { return r.commands[0].currentValue; }},
    {"telemetry control", [](ModelRuntime& r) { r.telemetryControls[2].output = SetValue; },
     [](const ModelRuntime& r) -> int32_t { return r.telemetryControls[2].output; }},
    {"telemetry control delay",
     [](ModelRuntime& r) { r.telemetryControls[2].delayTimer = SetValue; },
     [](const ModelRuntime& r) -> int32_t { return r.telemetryControls[2].delayTimer; }},
    {"sequencer state", [](ModelRuntime& r) { r.sequencers[0].state = SequencerRuntime::Armed; },
     [](const ModelRuntime& r) -> int32_t { return r.sequencers[0].state; }},
    {"timer", [](ModelRuntime& r) { r.timers[1].flags = TimerRuntime::Running; },
     [](const ModelRuntime& r) -> int32_t { return r.timers[1].flags; }},
    {"event sound", [](ModelRuntime& r) { r.eventSounds[0].countdown = SetValue; },
     [](const ModelRuntime& r) -> int32_t { return r.eventSounds[0].countdown; }},
    {"sound of control", [](ModelRuntime& r) { r.controlSounds[3].stillCount = 12; },
     [](const ModelRuntime& r) -> int32_t { return r.controlSounds[3].stillCount; }},
    {"alarm", [](ModelRuntime& r) { r.alarms[0].repeatCount = 1; },
     [](const ModelRuntime& r) -> int32_t { return r.alarms[0].repeatCount; }},
    {"alarm shown", [](ModelRuntime& r) { r.alarms[0].shown = false; },
     [](const ModelRuntime& r) -> int32_t { return r.alarms[0].shown; }},
    {"alarm pre-flight cleared", [](ModelRuntime& r) { r.alarms[0].preflightCleared = true; },
     [](const ModelRuntime& r) -> int32_t { return r.alarms[0].preflightCleared; }},
    {"alarm last above", [](ModelRuntime& r) { r.alarms[0].lastAbove = true; },
     [](const ModelRuntime& r) -> int32_t { return r.alarms[0].lastAbove; }},
    {"vario level", [](ModelRuntime& r) { r.vario.level = -SetValue; },
     [](const ModelRuntime& r) -> int32_t { return r.vario.level; }},
    {"vario climbing", [](ModelRuntime& r) { r.vario.climbing = 1; },
     [](const ModelRuntime& r) -> int32_t { return r.vario.climbing; }},
    {"Lua control", [](ModelRuntime& r) { r.luaControls[6].setTarget(0.5f, 0, 1); },
     [](const ModelRuntime& r) -> int32_t { return r.luaControls[6].smoothing; }},
    {"servo telemetry",
     [](ModelRuntime& r) {
         r.servoTelemetry[3].receiveValue(1, reinterpret_cast<const uint8_t*>("\x12"));
     },
     [](const ModelRuntime& r) -> int32_t { return r.servoTelemetry[3].maximum; }},
    {"telemetry item", [](ModelRuntime& r) { r.telemetryItems[1].minimum = SetValue; },
     [](const ModelRuntime& r) -> int32_t { return r.telemetryItems[1].minimum; }},
    {"telemetry item age", [](ModelRuntime& r) { r.telemetryItems[0].age = 0; },
     [](const ModelRuntime& r) -> int32_t { return r.telemetryItems[0].age; }},
};

TEST_P(ModelFixtureTest, ItemRuntimeIsNeverWrittenAndResetByCopyLoadAndClear)
{
    const auto source = loadFixture();
    const std::string written = writeText(*source);
    const ModelRuntime defaults;
    for (const RuntimeCase& c : runtimeCases) {
        SCOPED_TRACE(c.name);
        auto model = loadFixture();
        c.set(model->runtime);
        ASSERT_NE(c.get(model->runtime), c.get(defaults));
        EXPECT_EQ(firstDifference(writeText(*model), written), "");

        // A copy takes nothing of the runtime, neither its own nor the source's.
        auto running = loadFixture();
        c.set(running->runtime);
        model->copyFrom(*running);
        EXPECT_EQ(c.get(model->runtime), c.get(defaults)) << "copy";
        c.set(model->runtime);
        EXPECT_EQ(model->load(GetParam(), false), 0);
        EXPECT_EQ(c.get(model->runtime), c.get(defaults)) << "load";
        c.set(model->runtime);
        model->clear(false);
        EXPECT_EQ(c.get(model->runtime), c.get(defaults)) << "clear";
    }
}

// Load and copy put an asymmetric sequencer with a list B at the end of B.
TEST_P(ModelFixtureTest, SequencersRestAfterLoadAndCopy)
{
    const auto source = loadFixture();
    auto copy = std::make_unique<Model>();
    copy->copyFrom(*source);
    int resting = 0;
    for (int i = 0; i < Sequencer::Count; ++i) {
        SCOPED_TRACE(i);
        const Sequencer& s = source->sequencers[i];
        const bool atEndOfB = s.hasFlag(Sequencer::FlagAsymmetric) && s.countB > 0;
        const int32_t rest = atEndOfB ? s.endB() : 0;
        resting += atEndOfB ? 1 : 0;
        EXPECT_EQ(source->runtime.sequencers[i].elapsed, rest) << "load";
        EXPECT_EQ(copy->runtime.sequencers[i].elapsed, rest) << "copy";
    }
    EXPECT_GT(resting, 0);
}

INSTANTIATE_TEST_SUITE_P(ModelTypes, ModelFixtureTest,
                         ::testing::Values("full-aero.jsn", "full-heli.jsn", "full-gen.jsn",
                                           "full-multi.jsn"));

} // namespace
