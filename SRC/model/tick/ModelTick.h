#pragma once

#include <cstdint>

class Model;
class TelemetryControlInputs;

// The steps of the model processing of one tick, in the order they run.
enum class TickStep : uint8_t
{
    // Outside the model lock.
    StatusMonitor,
    VolumeControls,
    Sounds,
    Alarms,
    VoiceOutputs,
    AudioPlayerSwitches,
    TelemetryLog,
    SwitchTrims,
    LuaLoop,
    // Its own lock pair: the due timer cue and run state 3 -> 4.
    TimerCue,
    // One lock pair.
    Preflight,
    DeviceLink,
    LogicSwitches,
    Sequencers,
    Timers,
    RadioAndSensors,
    Outputs,
};

// Per-tick steps of the subsystems above the model data that the model
// processing runs in its order: voice announcements, the telemetry logger,
// the Lua applications' loop and the device link. Each subsystem's owner
// installs its steps; the defaults do nothing.
class ModelTickSteps
{
public:
    virtual ~ModelTickSteps() = default;
    virtual void voiceOutput(Model& /*model*/, int32_t /*elapsedMs*/) {}
    // By default hands the device telemetry to its decoder and ages the
    // telemetry values.
    virtual void telemetryLog(Model& model, int32_t elapsedMs);
    virtual void luaLoop() {}
    // Runs inside the locked model step; by default the installed device
    // link tick.
    virtual void deviceLink(int32_t elapsedMs);
    // What the telemetry controls read ahead of the logical switches (the
    // running model's telemetry by default); null skips both.
    virtual TelemetryControlInputs* telemetryInputs();
    // Called after each step of the tick has run.
    virtual void stepDone(TickStep /*step*/) {}
};

// The device link's per-tick step, installed by the link driver while it
// exists (null: none).
using DeviceLinkTick = void (*)(int32_t elapsedMs);
void setDeviceLinkTick(DeviceLinkTick tick);

// Installs the steps (null: the defaults). They must outlive their use.
void setModelTickSteps(ModelTickSteps* steps);
ModelTickSteps& modelTickSteps();
bool modelTickStepsInstalled();

// The model processing of one firmware tick of `elapsedMs` milliseconds on
// the running model, in TickStep order: the unlocked steps, then the due
// timer cue and the move from run state 3 to 4 under one lock (the cue
// played after it), then the locked control, logic, timer and output steps.
// Ends by publishing what the desktop window shows of the firmware's state
// (switch types, RF command byte; see platform/HostBridge.h).
void runModelProcessing(uint32_t elapsedMs);
