#pragma once

#include "model/record/SwitchItem.h"

class Config;
class Model;

// The SwitchSources of the running program: SwitchItem reads the running
// model (appConfig().model: function and channel outputs, logical switches,
// telemetry controls, sequencers, timers, trims, flight modes, Lua controls,
// emulated controls), the physical-control table (appConfig().controls),
// the trainer and PPM inputs and the voice commands.
class ModelSwitchSources : public SwitchSources
{
public:
    // Reads appConfig()'s model and controls.
    ModelSwitchSources();

    // Runs the read as it is inside an edit (the tick's locked steps), else
    // under ModelEdit::tryBegin on the running model.
    void readModel(ModelRead read) override;

    bool trainerLinkActive() override;
    bool emulatedControl(int index, EmulatedControlView* out) override;
    int32_t trainerChannelValue(int channel) override;

    int32_t physicalSwitchValue(uint8_t slot, bool calibrated) override;
    PhysicalControl* physicalControlAt(uint8_t slot) override;
    uint8_t physicalSlotOf(int16_t controlId) override;
    bool physicalName(uint8_t slot, String* out) override;

    bool logicalSwitchOutput(int index, int32_t* value) override;
    int32_t lastVoiceCommand() override;
    bool telemetryControlValue(int index, int32_t* value) override;
    int32_t accelerometerValue(int source, bool proportional) override;
    bool timerValue(int16_t timerId, int32_t* value) override;
    int32_t brakeValue() override;
    bool functionOutput(int16_t functionId, int32_t* value) override;
    // Channels 0..23 of the model's servos; any other index is missing.
    bool channelOutput(int channel, int32_t* value) override;
    int32_t activeFlightModeId() override;
    bool sequencerOutput(int index, int32_t* value) override;
    int32_t ppmInputValue(int channel) override;
    int32_t trimPercent(int index) override;
    bool luaControlValue(int index, float* value) override;

    bool logicalSwitchLabel(int index, String* out) override;
    bool telemetryControlLabel(int index, String* out) override;
    bool luaControlLabel(int index, String* out) override;
    int timerPosition(int16_t timerId) override;
    int flightModePosition(int16_t modeId) override;
    bool functionShortName(int16_t functionId, String* out) override;

private:
    Model& runningModel();

    Config& config_;
};

// Makes every SwitchItem read the running program's sources (called once
// by the program start before the first tick).
void installModelSwitchSources();
