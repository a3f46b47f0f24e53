/*
 * Carries out the model processing of one tick by walking two ordered tables of steps. The first
 * table runs outside the tick's model lock, apart from its last entry, which opens a short
 * ModelEdit of its own; the second runs whole inside one ModelEdit. An entry calls the model, the
 * configuration or the installed ModelTickSteps, so other subsystems take part without being named
 * here. The installed pointers are not owned, and null in either means the default behaviour.
 */
#include "model/tick/ModelTick.h"

#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/sounds/Sounds.h"
#include "model/system/Config.h"
#include "model/system/PhysicalControls.h"
#include "model/system/SystemStatus.h"
#include "model/telemetry/ModelTelemetryInputs.h"
#include "model/tick/OutputProcessing.h"
#include "platform/HostBridge.h"

namespace {
ModelTickSteps* installedSteps = nullptr;
DeviceLinkTick installedDeviceLink = nullptr;

struct TickContext
{
    Config& config;
    Model& model;
    ModelTickSteps& steps;
    int32_t dt;
};

struct StepEntry
{
    TickStep step;
    void (*run)(TickContext& tick);
};

// Picks the cue inside the edit but plays it after that scope has closed, so playback does not
// prolong the hold on the model.
void runTimerCue(TickContext& tick)
{
    uint8_t mode = 0;
    const SoundCue* cue = nullptr;
    {
        const ModelEdit edit(tick.model); // run-time state only
        cue = tick.model.pendingTimerSound(&mode);
        // The move happens with or without a due cue; a model in another run state keeps its
        // state.
        if (tick.model.runtime.runState == Model::RunReady)
            tick.model.runtime.runState = Model::RunRunning;
    }
    if (cue)
        playVoiceMessage(*cue, mode);
}

// Array order is run order, as runSteps does not sort by TickStep; a new step must be placed where
// it should run.
constexpr StepEntry unlockedSteps[] = {
    {TickStep::StatusMonitor, [](TickContext& t) { t.config.checkStatus(t.dt); }},
    {TickStep::VolumeControls, [](TickContext& t) { t.config.applyVolumeControls(); }},
    {TickStep::Sounds, [](TickContext& t) { t.model.updateSounds(t.dt); }},
    {TickStep::Alarms, [](TickContext& t) { t.model.updateAlarms(t.dt); }},
    {TickStep::VoiceOutputs, [](TickContext& t) { t.steps.voiceOutput(t.model, t.dt); }},
    {TickStep::AudioPlayerSwitches, [](TickContext& t) { t.model.updateAudioPlayerSwitches(); }},
    {TickStep::TelemetryLog, [](TickContext& t) { t.steps.telemetryLog(t.model, t.dt); }},
    {TickStep::SwitchTrims,
     [](TickContext& t) { t.model.updateSwitchTrims(buttonMask.load(std::memory_order_relaxed)); }},
    {TickStep::LuaLoop, [](TickContext& t) { t.steps.luaLoop(); }},
    {TickStep::TimerCue, runTimerCue},
};

// Outputs stands last so that servo values are computed after this tick's logic switches,
// sequencers and timers.
constexpr StepEntry lockedSteps[] = {
    {TickStep::Preflight, [](TickContext& t) { checkPreflight(t.model, t.config.controls); }},
    {TickStep::DeviceLink, [](TickContext& t) { t.steps.deviceLink(t.dt); }},
    {TickStep::LogicSwitches,
     [](TickContext& t) {
         if (TelemetryControlInputs* inputs = t.steps.telemetryInputs())
             t.model.updateLogicSwitches(t.dt, *inputs);
     }},
    {TickStep::Sequencers, [](TickContext& t) { t.model.updateSequencers(t.dt); }},
    {TickStep::Timers, [](TickContext& t) { t.model.updateTimers(t.dt); }},
    {TickStep::RadioAndSensors, [](TickContext& t) { t.model.updateRadioAndSensors(t.dt); }},
    {TickStep::Outputs,
     [](TickContext& t) {
         OutputFrame outputs;
         t.model.processOutputs(outputs, t.dt);
     }},
};

// For the locked table stepDone also runs while the edit is held, so an override must tolerate
// both situations.
template <int N> void runSteps(const StepEntry (&table)[N], TickContext& tick)
{
    for (const StepEntry& entry : table) {
        entry.run(tick);
        tick.steps.stepDone(entry.step);
    }
}
} // namespace

TelemetryControlInputs* ModelTickSteps::telemetryInputs()
{
    // Built on the first call and bound to that model object for the rest of the run.
    static ModelTelemetryInputs runningModelTelemetry(appConfig().model);
    return &runningModelTelemetry;
}

void ModelTickSteps::telemetryLog(Model& model, int32_t elapsedMs)
{
    model.forwardDeviceTelemetry(elapsedMs);
    model.ageTelemetry(elapsedMs);
}

void ModelTickSteps::deviceLink(int32_t elapsedMs)
{
    if (installedDeviceLink)
        installedDeviceLink(elapsedMs);
}

void setDeviceLinkTick(DeviceLinkTick tick)
{
    installedDeviceLink = tick;
}

void setModelTickSteps(ModelTickSteps* steps)
{
    installedSteps = steps;
}

bool modelTickStepsInstalled()
{
    return installedSteps != nullptr;
}

ModelTickSteps& modelTickSteps()
{
    static ModelTickSteps defaults;
    return installedSteps ? *installedSteps : defaults;
}

void runModelProcessing(uint32_t elapsedMs)
{
    Config& config = appConfig();
    // The steps object is looked up once per tick, so steps installed while a tick runs take
    // effect in the next one.
    TickContext tick{config, config.model, modelTickSteps(), static_cast<int32_t>(elapsedMs)};
    runSteps(unlockedSteps, tick);
    {
        const ModelEdit edit(tick.model); // run-time state only
        runSteps(lockedSteps, tick);
    }
    // What the desktop window shows of the firmware's state.
    publishSwitchTypes(config.controls);
    firmwareView().publishRfCommand(systemState().rfCommand);
}
