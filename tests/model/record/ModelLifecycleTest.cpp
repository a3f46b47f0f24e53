/*
 * Checks how a Model record is built, cleared, copied and made the running model. The tests fill a
 * Model, call clear, copyFrom, makeCurrentModel, restartPairing or Config::setModel, and compare
 * the fields afterwards. The device registry, the configuration and the system state are reached
 * through global accessors and outlive a test, so the fixture empties the registry and a test that
 * changes the others puts them back itself. A derived fixture also measures the firmware heap to
 * show that property nodes are freed.
 */
#include "devices/registry/DeviceRegistry.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/LuaProps.h"
#include "model/system/SystemStatus.h"
#include "platform/FirmwareHeap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

class ModelLifecycleTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a lock that
    // an earlier one left held.
    void SetUp() override { ASSERT_FALSE(Model::isLocked()); }
    void TearDown() override { deviceRegistry().reset(true); }
};

// A physical stick or switch as a function's control.
ModelFunction functionOn(int16_t id, int16_t controlId)
{
    ModelFunction function(id);
    // Control ids count from 1 and the first argument from 0, so control 4 is assigned with index
    // 3. An id of 0 would wrap to 255 in the cast.
    function.control.assignProportional(static_cast<uint8_t>(controlId - 1), controlId);
    return function;
}

TEST_F(ModelLifecycleTest, ConstructionAddsTheDefaultFlightModeAndVoltageAlarm)
{
    Model model;
    EXPECT_EQ(model.flightModeCount, 1);
    EXPECT_EQ(model.flightModes[0].id, 1);
    EXPECT_STREQ(model.flightModes[0].label.c_str(), "Default");
    ASSERT_EQ(model.alarms.count(), 1);
    const AlarmSound& alarm = model.alarms[0];
    // The unary plus hands EXPECT_EQ a promoted copy instead of the member. The macro takes its
    // arguments by reference, which bit-fields and packed members do not allow.
    EXPECT_EQ(+alarm.sensorId, 0u);
    EXPECT_EQ(+alarm.sensorParam, 1);
    // Type and repeat share the setup field. The type is compared in place, the repeat value is
    // shifted down first.
    EXPECT_EQ(alarm.setup & AlarmSound::SetupTypeMask, 2);
    EXPECT_EQ((alarm.setup & AlarmSound::SetupRepeatMask) >> AlarmSound::SetupRepeatShift, 1);
    EXPECT_EQ(alarm.state, AlarmSound::StateActive);
    EXPECT_EQ(+alarm.threshold, 450);
    EXPECT_EQ(+alarm.decimals, 2);
    EXPECT_STREQ(alarm.file, "Low_U.wav");
    EXPECT_EQ(model.runtime.runState, Model::RunNone);
    EXPECT_EQ(model.modelFlags & Model::FlagLoggingSwitchOn, 0);
}

// A model after clear(false) differs from a new one: name and timers survive, but flightModeCount
// ends at 0, where the constructor leaves 1.
TEST_F(ModelLifecycleTest, SettingsClearResetsSettingsAndKeepsContent)
{
    Model model;
    model.name = "Keep";
    model.receiverId1 = 77;
    model.modelType = Model::TypeHelicopter;
    model.throttleCutValue = 1200;
    model.runtime.runState = Model::RunRunning;
    {
        // The edit holds the model lock for this block only, so the lock is free again when clear
        // runs.
        const ModelEdit edit(model);
        model.setGlobalOption(Model::OptReceiver1Pending, true);
    }
    model.modelFlags |= Model::FlagAutotrim;
    model.timers.append(Timer());

    model.clear(false);

    EXPECT_STREQ(model.name.c_str(), "Keep");
    EXPECT_EQ(model.timers.count(), 1);
    EXPECT_EQ(model.receiverId1, 0);
    EXPECT_EQ(model.modelType, Model::TypeAircraft);
    EXPECT_EQ(model.throttleCutValue, -4000);
    EXPECT_EQ(model.runtime.runState, Model::RunNone);
    EXPECT_EQ(model.flightModeCount, 0);
    EXPECT_FALSE(model.globalOption(Model::OptReceiver1Pending));
    // This option is on in a new model. Clearing therefore restores the default option bytes and
    // does not just zero them.
    EXPECT_TRUE(model.globalOption(Model::OptGlobalSnapRoll));
    EXPECT_EQ(model.modelFlags & Model::FlagAutotrim, 0) << "autotrim disarmed";
}

// The full clear also drops the name and the list contents, but the description still survives it.
TEST_F(ModelLifecycleTest, FullClearEmptiesTheModelButKeepsTheDescription)
{
    Model model;
    model.name = "Gone";
    model.description = "Stays";
    model.autotrimSwitch.assignInput(2, 3, 0);
    model.logicSwitches[4].label = "Label";
    model.logicSwitches[4].switch1.assignInput(1, 2, 0);
    model.logicSwitches[4].value1 = 55;
    model.servos[3].servoCode = 260;
    model.alarms.append(AlarmSound());

    model.clear(true);

    EXPECT_STREQ(model.name.c_str(), "");
    EXPECT_STREQ(model.description.c_str(), "Stays");
    EXPECT_FALSE(model.autotrimSwitch.isAssigned());
    // Two alarms are gone here, the one the constructor adds and the one appended above. The servo
    // list instead keeps its full count, with its entries set back to Unassigned.
    EXPECT_EQ(model.alarms.count(), 0);
    EXPECT_EQ(model.servos.count(), Model::DefaultServoCount);
    EXPECT_EQ(+model.servos[3].servoCode, ModelServo::Unassigned);
    const LogicSwitch& logicSwitch = model.logicSwitches[4];
    EXPECT_STREQ(logicSwitch.shortLabel, "L5");
    EXPECT_STREQ(logicSwitch.label.c_str(), "");
    // Control id 2 is the one assigned above. The full clear resets the label and value1 of a
    // logic switch but leaves this assignment in place.
    EXPECT_EQ(+logicSwitch.switch1.controlId, 2);
    EXPECT_EQ(logicSwitch.value1, 0);
}

// Adds a leak check to each test: the bytes in use in the firmware pool must be the same after the
// test body as before it.
class LuaPropsLifecycleTest : public ModelLifecycleTest
{
protected:
    void SetUp() override
    {
        ModelLifecycleTest::SetUp();
        initFirmwareHeap();
        // Read only after the pool has been initialised, because this is the figure that later
        // readings are compared with.
        heapAtStart = heapUsedSize(firmwarePool());
    }
    void TearDown() override
    {
        ModelLifecycleTest::TearDown();
        // Models local to the test body are already destroyed here, so nodes that neither clear,
        // copyFrom nor the destructor freed show up as a difference.
        EXPECT_EQ(heapUsedSize(firmwarePool()), heapAtStart);
    }

    // Appends one entry whose nodes are the integer "count" = 42 followed by the array "list"
    // holding 1 and "two". This covers a sibling chain, a nested chain and a text value, the parts
    // that a copy has to duplicate and a clear has to free.
    static void addProps(Model& model)
    {
        LuaPropNode* elements = newPropIntElement(9, 1);
        // Siblings are linked through next by hand; the finished chain then hangs below the array
        // node as its elements.
        elements->next = newPropStringElement(9, "two");
        LuaPropNode* nodes = newPropInt(9, "count", 42);
        nodes->next = newPropArray(9, "list", elements);
        // From here on the nodes belong to the model, which frees them; the caller keeps no
        // pointer to them.
        model.luaProps.append(LuaPropsEntry{9, 0, nodes});
    }

    uint64_t heapAtStart = 0;
};

TEST_F(LuaPropsLifecycleTest, FullClearFreesThePropertyData)
{
    Model model;
    addProps(model);
    model.clear(true);
    EXPECT_EQ(model.luaProps.count(), 0);
    // Measured while the model still exists, so it is clear that must have freed the nodes and not
    // the destructor.
    EXPECT_EQ(heapUsedSize(firmwarePool()), heapAtStart);
}

// The source is destroyed before the copied nodes are read, so a copy that merely shared the
// pointers would be left with freed memory. The nodes the destination had before must be freed by
// copyFrom, which the heap check in TearDown covers.
TEST_F(LuaPropsLifecycleTest, CopyKeepsItsOwnPropertyData)
{
    Model destination;
    addProps(destination); // replaced by the copy
    {
        auto source = std::make_unique<Model>();
        addProps(*source);
        destination.copyFrom(*source);
        // Stops the test if the entry is missing, since the next line reads element 0.
        ASSERT_EQ(destination.luaProps.count(), 1);
        EXPECT_NE(+destination.luaProps[0].nodes, +source->luaProps[0].nodes);
    }
    const LuaPropNode* nodes = +destination.luaProps[0].nodes;
    ASSERT_NE(nodes, nullptr);
    EXPECT_STREQ(nodes->key, "count");
    EXPECT_EQ(nodes->value.integer, 42);
    ASSERT_NE(nodes->next, nullptr);
    // The array is the second node, so its elements are reached through next. The second element
    // is the text "two".
    const LuaPropNode* elements = nodes->next->value.elements;
    ASSERT_NE(elements, nullptr);
    ASSERT_NE(elements->next, nullptr);
    EXPECT_STREQ(elements->next->value.text, "two");
    destination.clear(true);
}

// A copy takes over the stored settings and lists, while pending requests, the changed mark, the
// new-model flags and the runtime values start afresh.
TEST_F(ModelLifecycleTest, CopyTakesTheSettingsAndResetsTheRuntime)
{
    Model source;
    source.name = "Copied";
    source.description = "Desc";
    setCharField(source.fileName, "0003Copi.jsn");
    source.modelType = Model::TypeMulticopter;
    source.receiverId1 = 0x1234;
    // One lasting flag and one pending flag, to show that the copy masks out single bits: only
    // ReceiverIgnorePpm may remain in the destination.
    source.receiverFlags = Model::ReceiverIgnorePpm | Model::Receiver900Pending;
    source.motorCount = 4;
    source.throttleCutValue = 800;
    {
        const ModelEdit edit(source);
        source.setGlobalOption(Model::OptReceiver2Pending, true);
        source.setGlobalOption(Model::OptLogMode, true);
    }
    source.modified = 1;
    source.newModelFlags = Model::NewModelReceiverRefused;
    source.timers.append(Timer());
    // The function and its spec in flight mode 0 are added as a pair, because listsIntact is
    // expected to hold for the copy at the end of the test.
    source.functions.append(ModelFunction(FunctionId::Ailerons));
    source.flightModes[0].functionSpecs.append(FunctionSpec(FunctionId::Ailerons));
    source.commands.append(Command());
    source.runtime.commands[0].pending = 1;
    source.runtime.runState = Model::RunLoaded;

    Model destination;
    // These values differ from the defaults on purpose. They must be gone after the copy, which
    // shows that the destination's runtime is reset and not just left alone.
    destination.runtime.brakeValue = 300;
    destination.runtime.activeFlightMode = 2;
    destination.luaControls[0].ownerAppId = 5;
    destination.copyFrom(source);

    EXPECT_STREQ(destination.name.c_str(), "Copied");
    EXPECT_STREQ(destination.description.c_str(), "Desc");
    EXPECT_STREQ(destination.fileName, "0003Copi.jsn");
    EXPECT_EQ(destination.modelType, Model::TypeMulticopter);
    EXPECT_EQ(destination.motorCount, 4);
    EXPECT_EQ(destination.throttleCutValue, 800);
    EXPECT_EQ(destination.receiverFlags, Model::ReceiverIgnorePpm);
    EXPECT_FALSE(destination.globalOption(Model::OptReceiver2Pending));
    EXPECT_TRUE(destination.globalOption(Model::OptLogMode));
    EXPECT_EQ(destination.modified, 0);
    EXPECT_EQ(destination.newModelFlags, 0);
    EXPECT_EQ(destination.timers.count(), 1);
    ASSERT_EQ(destination.functions.count(), 1);
    EXPECT_EQ(destination.flightModes[0].functionSpecs.count(), 1);
    ASSERT_EQ(destination.commands.count(), 1);
    EXPECT_EQ(+destination.runtime.commands[0].pending, 0);
    EXPECT_EQ(destination.runtime.brakeValue, 0);
    EXPECT_EQ(destination.runtime.activeFlightMode, 0);
    // Minus one marks that there is no previous flight mode; 0 would be the index of a real one.
    EXPECT_EQ(destination.runtime.previousFlightMode, -1);
    EXPECT_EQ(destination.luaControls[0].ownerAppId, 0);
    EXPECT_TRUE(destination.listsIntact());
}

// One row of the run-state table: the state and flags given to the source, and the state expected
// in the copy.
struct RunStateCase
{
    int32_t sourceState;
    uint8_t newModelFlags;
    int32_t expected;
};

class CopyRunStateTest : public ModelLifecycleTest,
                         public ::testing::WithParamInterface<RunStateCase>
{
};

TEST_P(CopyRunStateTest, FollowsTheSource)
{
    Model source;
    source.runtime.runState = GetParam().sourceState;
    source.newModelFlags = GetParam().newModelFlags;
    Model destination;
    // A state that no row expects, so a copy that left the field untouched would fail in every
    // case.
    destination.runtime.runState = Model::RunRunning;
    destination.copyFrom(source);
    EXPECT_EQ(destination.runtime.runState, GetParam().expected);
}

// Only RunNone without the wizard flag stays RunNone. The wizard flag lifts it to RunLoaded, and
// RunReady falls back to RunLoaded, so a copy never takes over a state beyond loaded in these
// cases.
INSTANTIATE_TEST_SUITE_P(Sources, CopyRunStateTest,
                         ::testing::Values(RunStateCase{Model::RunNone, 0, Model::RunNone},
                                           RunStateCase{Model::RunNone, Model::NewModelWizard,
                                                        Model::RunLoaded},
                                           RunStateCase{Model::RunReady, 0, Model::RunLoaded},
                                           RunStateCase{Model::RunLoaded, 0, Model::RunLoaded}));

// The source has the default servo count and the destination room for 4. The list is copied
// completely or not at all, so the result is 0 servos and not the first 4.
TEST_F(ModelLifecycleTest, CopyIntoTooSmallServoListLeavesItEmpty)
{
    Model source;
    Model destination(4);
    destination.copyFrom(source);
    EXPECT_EQ(destination.servos.count(), 0);
    EXPECT_FALSE(destination.listsIntact() && destination.servos.count() != 0);
}

TEST_F(ModelLifecycleTest, MakingCurrentRegistersTheReceiversInAnEmptiedRegistry)
{
    // A device that belongs to neither model. Its absence later shows that the registry was
    // emptied before the receivers were added.
    deviceRegistry().addDevice(0x5555);
    Model source;
    source.receiverId1 = 0x1001;
    source.receiverId2 = 0x1002;
    source.receiver900Id = 0x1900;
    // This flag gets 0x1900 registered. FlagDoublePath is left unset, which keeps receiverId2 out
    // of the registry.
    source.receiverFlags = Model::Receiver900Enabled;
    Model destination;
    destination.makeCurrentModel(source);

    DeviceRegistry& registry = deviceRegistry();
    EXPECT_EQ(registry.findDevice(0x5555), nullptr);
    EXPECT_NE(registry.findDevice(0x1001), nullptr);
    EXPECT_EQ(registry.findDevice(0x1002), nullptr); // no double path
    EXPECT_NE(registry.findDevice(0x1900), nullptr);
}

// A copy is only a record: the settings and the device registry change only
// when the copy becomes the running model.
TEST_F(ModelLifecycleTest, OnlyMakingCurrentTouchesSettingsAndRegistry)
{
    constexpr int16_t ThrottleControl = 4;
    Model wizard;
    // The wizard model carries no control setup, so its thresholds of 600 and -600 come from the
    // throttle function on control 4.
    wizard.newModelFlags = Model::NewModelWizard;
    wizard.functions.append(functionOn(FunctionId::Throttle, ThrottleControl));
    wizard.flightModes[0].functionSpecs.append(FunctionSpec(FunctionId::Throttle));
    wizard.channelOptions = Model::Channel24;
    wizard.receiverId1 = 0x1001;
    Model loaded;
    // The loaded model names its own thresholds for the same control, and 700 and -700 must be
    // applied as they stand.
    ModelControlSetup setup;
    setup.id = ThrottleControl;
    setup.swOn = 700;
    setup.swOff = -700;
    loaded.controlSetups.append(setup);
    // The double path is what makes the expected wireless mode 3 here, against 0 for the wizard
    // model.
    loaded.modelFlags |= Model::FlagDoublePath;
    loaded.channelOptions = Model::Channel24;
    loaded.receiverId1 = 0x1001;
    struct Case
    {
        const char* name;
        const Model* source;
        int16_t threshold;
        int32_t wirelessMode;
    };
    const Case cases[] = {{"wizard", &wizard, 600, 0}, {"control setups", &loaded, 700, 3}};

    Config& config = appConfig();
    PhysicalControl* control = config.controls.find(ThrottleControl, nullptr);
    ASSERT_NE(control, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same state, because the previous pass left its own thresholds,
        // wireless mode, output bit and devices behind.
        control->resetSwitchThresholds();
        const int16_t upper = control->upper;
        // Mode 1 differs from both expected results, 0 and 3, so either case has to change it
        // visibly.
        config.setWirelessMode(1);
        systemState().outputMode &= ~Output24Channels;
        deviceRegistry().reset(true);
        deviceRegistry().addDevice(0x5555);

        // First half: after copyFrom alone, everything outside the record must still be as it was
        // set up above.
        Model scratch;
        scratch.copyFrom(*c.source);
        EXPECT_EQ(+control->upper, upper);
        EXPECT_EQ(config.wirelessMode, 1);
        EXPECT_EQ(systemState().outputMode & Output24Channels, 0);
        EXPECT_NE(deviceRegistry().findDevice(0x5555), nullptr);
        EXPECT_EQ(deviceRegistry().findDevice(0x1001), nullptr);

        // Second half: the same source made current must now change the thresholds, the wireless
        // mode, the output bit and the registry.
        Model running;
        running.makeCurrentModel(*c.source);
        EXPECT_EQ(+control->upper, c.threshold);
        EXPECT_EQ(+control->lower, -c.threshold);
        EXPECT_EQ(config.wirelessMode, c.wirelessMode);
        EXPECT_NE(systemState().outputMode & Output24Channels, 0);
        EXPECT_EQ(deviceRegistry().findDevice(0x5555), nullptr);
        EXPECT_NE(deviceRegistry().findDevice(0x1001), nullptr);
    }
    // TearDown only resets the registry, so the remaining shared state is restored here for the
    // tests that follow.
    control->resetSwitchThresholds();
    config.setWirelessMode(0);
    systemState().outputMode &= ~Output24Channels;
}

// Making a wizard model current derives the stick trims from the functions' controls, the tail mix
// from tailType, and the switch thresholds of the throttle control.
TEST_F(ModelLifecycleTest, WizardModelSetsUpControlsAndStickTrims)
{
    Model source;
    source.newModelFlags = Model::NewModelWizard;
    source.functions.append(functionOn(FunctionId::Ailerons, 1));
    source.functions.append(functionOn(FunctionId::Throttle, 4));
    source.flightModes[0].functionSpecs.append(FunctionSpec(FunctionId::Ailerons));
    source.flightModes[0].functionSpecs.append(FunctionSpec(FunctionId::Throttle));
    source.tailType = 2;

    Model destination;
    destination.makeCurrentModel(source);

    // The trim index is not the control id minus one: ailerons on control 1 use trims[0], but
    // throttle on control 4 uses trims[2].
    const DigitalTrim* trims = destination.flightModes[0].digitalTrims;
    EXPECT_EQ(+trims[0].functionId, FunctionId::Ailerons);
    EXPECT_EQ(+trims[2].functionId, FunctionId::Throttle);
    // Throttle gets trim mode 2 and ailerons mode 0. The zero below needs no shift, since a masked
    // field is 0 in any position.
    EXPECT_EQ((trims[2].bits & DigitalTrim::ModeMask) >> DigitalTrim::ModeShift, 2);
    EXPECT_EQ(+(trims[0].bits & DigitalTrim::ModeMask), 0);
    EXPECT_EQ(destination.flightModes[0].vTailDeltaAilevator[0], 100);
    EXPECT_EQ(destination.flightModes[0].vTailDeltaAilevator[4], 0);

    PhysicalControl* throttleControl = appConfig().controls.find(4, nullptr);
    ASSERT_NE(throttleControl, nullptr);
    EXPECT_EQ(+throttleControl->upper, 600);
    EXPECT_EQ(+throttleControl->lower, -600);
    // The control belongs to the shared configuration, so its thresholds would otherwise carry
    // over into later tests.
    throttleControl->resetSwitchThresholds();
}

// The number of functions must match the number of specs. A spec in flight mode 0 is enough here
// because flightModeCount is 1; the modes beyond that count have none and do not matter.
TEST_F(ModelLifecycleTest, ListsIntactNeedsOneSpecPerFunctionInEveryFlightMode)
{
    Model model;
    EXPECT_TRUE(model.listsIntact());
    model.functions.append(ModelFunction(FunctionId::Elevator));
    EXPECT_FALSE(model.listsIntact());
    model.flightModes[0].functionSpecs.append(FunctionSpec(FunctionId::Elevator));
    EXPECT_TRUE(model.listsIntact());
}

TEST_F(ModelLifecycleTest, RestartPairingMarksTheReceiversInUse)
{
    Model model;
    {
        const ModelEdit edit(model);
        model.restartPairing();
    }
    EXPECT_TRUE(model.globalOption(Model::OptReceiver1Pending));
    EXPECT_FALSE(model.globalOption(Model::OptReceiver2Pending));
    // Receiver 2 is in use only with the double path, so the same call marks it now and did not
    // before. Receiver 1 is still marked from the first call and proves nothing more.
    model.modelFlags |= Model::FlagDoublePath;
    {
        const ModelEdit edit(model);
        model.restartPairing();
    }
    EXPECT_TRUE(model.globalOption(Model::OptReceiver2Pending));
}

// Unlike copyFrom, which leaves modified at 0, setModel marks both the model and the configuration
// as changed and requests the check of receiver 1 itself, as the source never set that option.
TEST_F(ModelLifecycleTest, SetModelInstallsTheModelAsChanged)
{
    Config& config = appConfig();
    Model source;
    source.name = "Installed";
    setCharField(source.fileName, "0007Inst.jsn");
    source.runtime.runState = Model::RunLoaded;

    config.setModel(source);

    EXPECT_FALSE(Model::isLocked());
    EXPECT_STREQ(config.model.name.c_str(), "Installed");
    EXPECT_STREQ(config.modelFile, "0007Inst.jsn");
    EXPECT_EQ(config.model.modified, 1);
    EXPECT_EQ(config.model.runtime.runState, Model::RunLoaded);
    EXPECT_TRUE(config.model.globalOption(Model::OptReceiver1Pending));
    EXPECT_TRUE(config.isChanged());
    // The installed model lives in the shared configuration and has to be removed again.
    // clearChanged comes last so that nothing done by the two calls before it leaves the
    // configuration marked.
    config.model.clear(true);
    config.setModelFile("");
    config.clearChanged();
}

} // namespace
