/*
 * Runs one pass of the model's periodic work in a fixed order: steps outside the lock taken here,
 * then a short locked step that picks a timer sound, then the locked chain that ends in the
 * outputs. Work that reaches beyond the model goes through a replaceable ModelTickSteps object,
 * with a default one while none is installed. The device link is a separate callback, which the
 * default object forwards to.
 */
#include "model/ModelTick.h"

#include "model/ButtonMask.h"
#include "model/Config.h"
#include "model/Model.h"
#include "model/ModelTelemetryInputs.h"
#include "model/OutputProcessing.h"
#include "model/PhysicalControls.h"
#include "model/Sounds.h"

namespace {
ModelTickSteps* installedSteps = nullptr;
DeviceLinkTick installedDeviceLink = nullptr;

void runUnlockedSteps(Config& config, Model& model, ModelTickSteps& steps, int32_t dt)
{
    config.checkStatus(dt);
    config.applyVolumeControls();
    model.updateSounds(dt);
    model.updateAlarms(dt);
    steps.voiceOutput(model, dt);
    model.updateAudioPlayerSwitches();
    steps.telemetryLog(model, dt);
    model.updateSwitchTrims(buttonMask.load(std::memory_order_relaxed));
    steps.luaLoop();
}

void runTimerCueStep(Model& model)
{
    uint8_t mode = 0;
    Model::lock();
    const SoundCue* cue = model.pendingTimerSound(&mode);
    // Changed only after pendingTimerSound has run, so that call still sees RunReady on the first
    // pass.
    if (model.runState == Model::RunReady)
        model.runState = Model::RunRunning;
    model.unlock(0);
    // Played after the unlock, so starting the message does not hold up others waiting for the
    // model.
    if (cue)
        playVoiceMessage(*cue, mode);
}

void runLockedSteps(Config& config, Model& model, ModelTickSteps& steps, int32_t dt)
{
    Model::lock();
    checkPreflight(model, config.controls);
    steps.deviceLink(dt);
    // A steps object that answers null skips the logic switches for this pass; the sequencers,
    // timers and outputs still run.
    if (TelemetryControlInputs* inputs = steps.telemetryInputs())
        model.updateLogicSwitches(dt, *inputs);
    model.updateSequencers(dt);
    model.updateTimers(dt);
    model.updateRadioAndSensors(dt);
    OutputFrame outputs;
    model.processOutputs(outputs, dt);
    model.unlock(0);
}
} // namespace

TelemetryControlInputs* ModelTickSteps::telemetryInputs()
{
    static ModelTelemetryInputs runningModelTelemetry(appConfig().model);
    return &runningModelTelemetry;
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
    // Looked up again on each pass, so installing null brings the defaults back.
    return installedSteps ? *installedSteps : defaults;
}

void runModelProcessing(uint32_t elapsedMs)
{
    Config& config = appConfig();
    Model& model = config.model;
    ModelTickSteps& steps = modelTickSteps();
    const int32_t dt = static_cast<int32_t>(elapsedMs);
    runUnlockedSteps(config, model, steps, dt);
    runTimerCueStep(model);
    runLockedSteps(config, model, steps, dt);
}
