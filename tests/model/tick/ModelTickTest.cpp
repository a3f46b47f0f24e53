#include "support/TempWorkDir.h"

#include "model/record/Model.h"
#include "model/system/Config.h"
#include "model/system/PhysicalControls.h"
#include "model/system/SystemStatus.h"
#include "model/tick/ModelSwitchSources.h"
#include "model/tick/ModelTick.h"
#include "platform/HostBridge.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int16_t U1 = FunctionId::FirstUser;
constexpr int16_t FirstUserCode = 288;
constexpr uint8_t StickSlot = 0;
constexpr uint8_t TimerSwitchSlot = 6;
constexpr uint8_t FlightModeSlot = 9;
constexpr int32_t Tick = 20;

// The running program's sources, with the physical inputs set by the test.
class TickSources : public ModelSwitchSources
{
public:
    int32_t physicalSwitchValue(uint8_t slot, bool) override
    {
        return slot < SwitchItem::LastInputSlot + 1 ? input[slot] : 0;
    }
    int32_t input[SwitchItem::LastInputSlot + 1] = {};
};

// What the model held after one step of a tick.
struct StepRecord
{
    TickStep step;
    bool locked;
    int32_t runState;
    int32_t logicOutput; // logical switch 1
    int32_t timerMs;     // timer 1
    int16_t servo;       // channel 1
};

class RecordingSteps : public ModelTickSteps
{
public:
    void stepDone(TickStep step) override
    {
        Model& model = appConfig().model;
        records.push_back({step, Model::isLocked(), model.runtime.runState,
                           model.runtime.logicSwitches[0].output, model.timers[0].currentTime,
                           model.runtime.servos[0].output});
    }
    std::vector<StepRecord> records;
};

// U1 on the stick drives channel 1; logical switch 1 follows an on/off
// input and starts timer 1; flight mode 1 (delay 1 s) holds U1 at 40 %.
class ModelTickTest : public TempWorkDir
{
protected:
    void SetUp() override
    {
        TempWorkDir::SetUp();
        setSwitchSources(&sources);
        setModelTickSteps(&steps);
        model.clear(true);
        model.ensureDefaultContent();
        model.modelType = Model::TypeGeneral;

        ModelFunction function(U1);
        function.control.assignProportional(StickSlot, StickSlot + 1);
        ASSERT_EQ(model.addFunction(function), 0);
        model.servo(0)->servoCode = FirstUserCode;

        LogicSwitch& logic = *model.logicSwitch(0);
        logic = LogicSwitch(0);
        logic.state |= LogicSwitch::StateEnabled;
        logic.switch1.assignInput(TimerSwitchSlot, TimerSwitchSlot + 1, 4000);
        logic.setConditions(LogicSwitch::ConditionNone, LogicSwitch::ConditionNone);

        SwitchItem byLogic;
        byLogic.assign(0, 0, false, false, true, false, 0, true);
        Timer timer;
        timer.set(String("T1"), 0, 0, Timer::TypeStandard, 0, byLogic, Timer::ResetShort,
                  Timer::SoundAndVibration, 0, SwitchItem());
        ASSERT_EQ(model.addTimer(timer), 0);

        FlightMode mode;
        mode.modeSwitch.assignInput(FlightModeSlot, FlightModeSlot + 1, 4000);
        mode.delay = 10;
        ASSERT_EQ(model.addFlightMode(mode), 0);
        Curve& curve = model.flightModes[1].functionSpecs[0].curve;
        curve.type = 1;
        curve.pointsOut[0] = 40;

        model.runtime.runState = Model::RunReady;
    }
    void TearDown() override
    {
        *model.logicSwitch(0) = LogicSwitch(0);
        model.clear(true);
        model.ensureDefaultContent();
        setModelTickSteps(nullptr);
        setSwitchSources(nullptr);
        TempWorkDir::TearDown();
    }

    // One tick with the inputs given; answers the records of its steps.
    std::vector<StepRecord> tick(int32_t stick, bool timerSwitch, bool flightMode)
    {
        sources.input[StickSlot] = stick;
        sources.input[TimerSwitchSlot] = timerSwitch ? 4000 : -4000;
        sources.input[FlightModeSlot] = flightMode ? 4000 : -4000;
        steps.records.clear();
        runModelProcessing(Tick);
        return steps.records;
    }
    static const StepRecord& after(const std::vector<StepRecord>& records, TickStep step)
    {
        return records[static_cast<size_t>(step)];
    }

    Model& model = appConfig().model;
    TickSources sources;
    RecordingSteps steps;
};

TEST_F(ModelTickTest, StepsRunInOrderWithTheirResultsOverSeveralTicks)
{
    const TickStep order[] = {
        TickStep::StatusMonitor,   TickStep::VolumeControls, TickStep::Sounds,
        TickStep::Alarms,          TickStep::VoiceOutputs,   TickStep::AudioPlayerSwitches,
        TickStep::TelemetryLog,    TickStep::SwitchTrims,    TickStep::LuaLoop,
        TickStep::TimerCue,        TickStep::Preflight,      TickStep::DeviceLink,
        TickStep::LogicSwitches,   TickStep::Sequencers,     TickStep::Timers,
        TickStep::RadioAndSensors, TickStep::Outputs,
    };

    // Tick 1: the model starts running before the locked steps; the servo
    // follows the stick in the output step only.
    std::vector<StepRecord> records = tick(2000, false, false);
    ASSERT_EQ(records.size(), std::size(order));
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].step, order[i]) << "step " << i;
        EXPECT_EQ(records[i].locked, records[i].step >= TickStep::Preflight) << "step " << i;
    }
    EXPECT_EQ(after(records, TickStep::LuaLoop).runState, Model::RunReady);
    EXPECT_EQ(after(records, TickStep::TimerCue).runState, Model::RunRunning);
    EXPECT_EQ(after(records, TickStep::RadioAndSensors).servo, 0);
    EXPECT_EQ(after(records, TickStep::Outputs).servo, 2000);
    EXPECT_EQ(after(records, TickStep::Outputs).logicOutput, -4000);

    // Tick 2: the logical switch turns on ahead of the timers, which count
    // the same tick.
    records = tick(2000, true, false);
    EXPECT_EQ(after(records, TickStep::DeviceLink).logicOutput, -4000);
    EXPECT_EQ(after(records, TickStep::LogicSwitches).logicOutput, 4000);
    EXPECT_EQ(after(records, TickStep::Sequencers).timerMs, 0);
    EXPECT_EQ(after(records, TickStep::Timers).timerMs, Tick);

    records = tick(0, true, false);
    EXPECT_EQ(after(records, TickStep::Outputs).servo, 0);
    EXPECT_EQ(after(records, TickStep::Outputs).timerMs, 2 * Tick);

    // Tick 4: the flight-mode change runs the output step twice: 32 + 31
    // towards the 1600 of flight mode 1.
    records = tick(0, true, true);
    EXPECT_EQ(after(records, TickStep::Outputs).servo, 63);
    EXPECT_EQ(model.runtime.previousFlightMode, 1);
    records = tick(0, true, true);
    EXPECT_EQ(after(records, TickStep::Outputs).servo, 94);
    EXPECT_EQ(after(records, TickStep::Outputs).timerMs, 4 * Tick);

    // Tick 6: the switch off stops the timer in the same tick.
    records = tick(0, false, true);
    EXPECT_EQ(after(records, TickStep::LogicSwitches).logicOutput, -4000);
    EXPECT_EQ(after(records, TickStep::Timers).timerMs, 4 * Tick);
}

// The desktop window reads the switch types and the RF command byte only
// from the firmware view, which every tick brings up to date.
TEST_F(ModelTickTest, TickPublishesTheSwitchTypesAndRfCommandForTheWindow)
{
    PhysicalControlTable& controls = appConfig().controls;
    const PhysicalControlTable saved = controls;
    const struct
    {
        int entry;
        int32_t type;
    } changes[] = {
        {HostInputs::FirstSwitch, PhysicalControl::TypeTwoPosition},
        {HostInputs::FirstSwitch + 4, PhysicalControl::TypePushButton},
        {HostInputs::FirstSwitch + HostInputs::SwitchCount - 1, PhysicalControl::TypeThreePosition},
    };
    for (const auto& change : changes)
        controls.controls[change.entry].type = change.type;
    systemState().rfCommand = RfCommandBind;

    tick(0, false, false);
    const FirmwareView& view = firmwareView();
    for (int i = 0; i < HostInputs::SwitchCount; ++i)
        EXPECT_EQ(view.switchType(i), controls.controls[HostInputs::FirstSwitch + i].type) << i;
    EXPECT_EQ(view.switchType(HostInputs::SwitchCount), 0);
    EXPECT_EQ(view.switchType(-1), 0);
    EXPECT_EQ(view.rfCommand(), RfCommandBind);

    controls = saved;
    systemState().rfCommand = 0;
    tick(0, false, false);
    EXPECT_EQ(view.switchType(0), saved.controls[HostInputs::FirstSwitch].type);
    EXPECT_EQ(view.rfCommand(), 0);
}

} // namespace
