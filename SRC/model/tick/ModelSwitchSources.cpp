/*
 * Answers the questions switch controls ask about their sources by looking them up in the running
 * model, the application configuration and the global input functions. Nothing is computed or
 * cached here: runtime values are whatever the tick stages last stored. Lookups that return a bool
 * check their index or id first and leave the out parameter untouched when they return false.
 * installModelSwitchSources registers the one shared instance.
 */
#include "model/tick/ModelSwitchSources.h"

#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "model/tick/ImuMix.h"
#include "model/tick/OutputProcessing.h"
#include "model/tick/TimerRuntime.h"

#include <cstring>

namespace {

constexpr int ChannelCount = 24;
// Marks "no such control" in an 8-bit slot number.
constexpr uint8_t NoSlot = 255;

template <typename List> bool inList(const List& list, int index)
{
    return index >= 0 && index < list.count();
}

// A short label of up to 3 characters (not always terminated).
String shortText(const char (&label)[4])
{
    // The extra zero byte ends the text even when all four bytes of the label are in use.
    char text[sizeof(label) + 1] = {};
    std::memcpy(text, label, sizeof(label));
    return String(text);
}

} // namespace

ModelSwitchSources::ModelSwitchSources() : config_(appConfig()) {}

Model& ModelSwitchSources::runningModel()
{
    return config_.model;
}

void ModelSwitchSources::readModel(ModelRead read)
{
    // When the model is already locked, the read runs directly and no edit is begun.
    if (Model::isLocked()) {
        read();
        return;
    }
    // The edit is a named object so that it lasts until the function returns and spans the read.
    const ModelEdit edit = ModelEdit::tryBegin(runningModel());
    read();
}

bool ModelSwitchSources::trainerLinkActive()
{
    // The leading :: selects the global function; without it the method would call itself.
    return ::trainerLinkActive();
}

bool ModelSwitchSources::emulatedControl(int index, EmulatedControlView* out)
{
    if (index < 0 || index >= Model::TrainerSwitches) {
        return false;
    }
    const TrainerSwitch& emulated = runningModel().trainerSwitches[index];
    // The view points into the running model instead of copying the control, so it is valid only
    // as long as that entry.
    out->source = &emulated.control;
    out->enabled = emulated.enabled != 0;
    out->channel = emulated.channel;
    return true;
}

int32_t ModelSwitchSources::trainerChannelValue(int channel)
{
    return ::trainerChannelValue(channel);
}

int32_t ModelSwitchSources::physicalSwitchValue(uint8_t slot, bool calibrated)
{
    // A slot without a control reads as 0, the centre position.
    PhysicalControl* control = config_.controls.at(slot);
    return control ? control->switchValue(calibrated) : 0;
}

PhysicalControl* ModelSwitchSources::physicalControlAt(uint8_t slot)
{
    return config_.controls.at(slot);
}

uint8_t ModelSwitchSources::physicalSlotOf(int16_t controlId)
{
    // Starting at -1 lets a search that sets no index come out as NoSlot.
    int index = -1;
    config_.controls.find(controlId, &index);
    return index < 0 ? NoSlot : static_cast<uint8_t>(index);
}

bool ModelSwitchSources::physicalName(uint8_t slot, String* out)
{
    PhysicalControl* control = config_.controls.at(slot);
    // A control that exists but is not present has no name to offer.
    if (!control || !control->isPresent()) {
        return false;
    }
    *out = shortText(control->name);
    return true;
}

bool ModelSwitchSources::logicalSwitchOutput(int index, int32_t* value)
{
    const Model& model = runningModel();
    if (!inList(model.logicSwitches, index)) {
        return false;
    }
    *value = model.runtime.logicSwitches[index].output;
    return true;
}

int32_t ModelSwitchSources::lastVoiceCommand()
{
    const int32_t command = config_.voiceCommands.recognisedCommand;
    // Negative command numbers are reported as 0.
    return command < 0 ? 0 : command;
}

bool ModelSwitchSources::telemetryControlValue(int index, int32_t* value)
{
    const Model& model = runningModel();
    if (!inList(model.telemetryControls, index)) {
        return false;
    }
    *value = model.runtime.telemetryControls[index].output;
    return true;
}

int32_t ModelSwitchSources::accelerometerValue(int source, bool proportional)
{
    // The state comes from the last imuAngleMix, so it does not change between two mixes.
    return imuControlValue(runningModel().accelerometer.mix, source, proportional);
}

bool ModelSwitchSources::timerValue(int16_t timerId, int32_t* value)
{
    // Timers are looked up by id, not by position in the list.
    const Timer* timer = runningModel().timerById(timerId);
    if (!timer) {
        return false;
    }
    *value = positionToOutput(*timer);
    return true;
}

int32_t ModelSwitchSources::brakeValue()
{
    return runningModel().runtime.brakeValue;
}

bool ModelSwitchSources::functionOutput(int16_t functionId, int32_t* value)
{
    Model& model = runningModel();
    const ModelFunction* function = model.findFunction(functionId);
    if (!function) {
        return false;
    }
    *value = model.functionRuntime(*function).output;
    return true;
}

bool ModelSwitchSources::channelOutput(int channel, int32_t* value)
{
    // The channel must be in 0..23 and must also have a servo record, otherwise there is no value.
    if (channel < 0 || channel >= ChannelCount) {
        return false;
    }
    Model& model = runningModel();
    const ModelServo* servo = model.servo(channel);
    if (!servo) {
        return false;
    }
    *value = model.runtime.servo(*servo).output;
    return true;
}

int32_t ModelSwitchSources::activeFlightModeId()
{
    Model& model = runningModel();
    const FlightMode* mode = model.flightModeAt(model.runtime.activeFlightMode);
    // -1 stands for no active mode. The id is returned, not the index, so it can be passed to
    // flightModePosition.
    return mode ? mode->id : -1;
}

bool ModelSwitchSources::sequencerOutput(int index, int32_t* value)
{
    if (index < 0 || index >= Sequencer::Count) {
        return false;
    }
    *value = runningModel().runtime.sequencers[index].output;
    return true;
}

int32_t ModelSwitchSources::ppmInputValue(int channel)
{
    return ::ppmInputValue(channel);
}

int32_t ModelSwitchSources::trimPercent(int index)
{
    return runningModel().trimValue(index);
}

bool ModelSwitchSources::luaControlValue(int index, float* value)
{
    if (index < 0 || index >= LuaControl::Count) {
        return false;
    }
    *value = runningModel().runtime.luaControls[index].value;
    return true;
}

bool ModelSwitchSources::logicalSwitchLabel(int index, String* out)
{
    auto& list = runningModel().logicSwitches;
    if (!inList(list, index)) {
        // Labels come from the model's settings, while the value lookups above read its runtime
        // part.
        return false;
    }
    *out = shortText(list[static_cast<uint16_t>(index)].shortLabel);
    return true;
}

bool ModelSwitchSources::telemetryControlLabel(int index, String* out)
{
    auto& list = runningModel().telemetryControls;
    if (!inList(list, index)) {
        return false;
    }
    *out = shortText(list[static_cast<uint16_t>(index)].shortLabel);
    return true;
}

bool ModelSwitchSources::luaControlLabel(int index, String* out)
{
    if (index < 0 || index >= LuaControl::Count) {
        return false;
    }
    *out = shortText(runningModel().luaControls[index].shortLabel);
    return true;
}

int ModelSwitchSources::timerPosition(int16_t timerId)
{
    return runningModel().timerIndexById(timerId);
}

int ModelSwitchSources::flightModePosition(int16_t modeId)
{
    Model& model = runningModel();
    // The loop is bounded by the array size as well as the stored count, so a count that is too
    // large cannot lead past the end.
    for (int i = 0; i < model.flightModeCount && i < FlightMode::MaxModes; ++i) {
        if (model.flightModes[i].id == modeId) {
            return i;
        }
    }
    return -1;
}

bool ModelSwitchSources::functionShortName(int16_t functionId, String* out)
{
    *out = String(::functionShortName(functionId));
    return true;
}

void installModelSwitchSources()
{
    // The object is static because its address is handed on and must stay valid after this
    // function returns. It is built on the first call, which is when the configuration is fetched.
    static ModelSwitchSources sources;
    setSwitchSources(&sources);
}
