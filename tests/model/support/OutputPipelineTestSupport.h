#pragma once

#include "model/record/Model.h"
#include "model/record/SwitchItem.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "model/tick/OutputProcessing.h"

#include <gtest/gtest.h>

// Sources for the output pipeline tests: 26 physical inputs set by the test,
// the emulated controls, function and channel outputs of one model, and the
// trainer link as the output step leaves it.
class PipelineSources : public SwitchSources
{
public:
    static constexpr int Inputs = 26;

    explicit PipelineSources(Model& model) : model_(model) {}

    bool trainerLinkActive() override { return ::trainerLinkActive(); }
    bool emulatedControl(int index, EmulatedControlView* out) override
    {
        if (index < 0 || index >= Model::TrainerSwitches)
            return false;
        const TrainerSwitch& emulated = model_.trainerSwitches[index];
        *out = {&emulated.control, emulated.enabled != 0, emulated.channel};
        return true;
    }
    int32_t trainerChannelValue(int channel) override { return ::trainerChannelValue(channel); }
    int32_t physicalSwitchValue(uint8_t slot, bool) override
    {
        return slot < Inputs ? input[slot] : 0;
    }
    int32_t brakeValue() override { return model_.runtime.brakeValue; }
    bool functionOutput(int16_t functionId, int32_t* value) override
    {
        const ModelFunction* function = model_.findFunction(functionId);
        *value = function ? model_.functionRuntime(*function).output : 0;
        return function != nullptr;
    }

    int32_t input[Inputs] = {};

private:
    Model& model_;
};

// A model with its sources installed, running, plus helpers to build
// functions, servos and flight modes and to step ticks.
class PipelineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setSwitchSources(&sources);
        model.runtime.runState = Model::RunRunning;
        model.modelType = Model::TypeGeneral;
    }
    void TearDown() override
    {
        setSwitchSources(nullptr);
        setTrainerLinkActive(false);
        appConfig().wirelessMode = WirelessMode::Default;
        systemState().trainer = TrainerInput();
    }

    // A function driven proportionally by input `slot`.
    ModelFunction& addFunction(int16_t id, uint8_t slot)
    {
        ModelFunction record(id);
        record.control.assignProportional(slot, static_cast<int16_t>(slot + 1));
        EXPECT_EQ(model.addFunction(record), 0);
        return *model.findFunction(id);
    }
    ModelServo& assignServo(int channel, int16_t code)
    {
        ModelServo& servo = *model.servo(channel);
        servo.servoCode = code;
        return servo;
    }
    // Flight mode 1, on while input `slot` is at 4000.
    FlightMode& addSwitchedFlightMode(uint8_t slot, int16_t delay)
    {
        FlightMode record;
        record.modeSwitch.assignInput(slot, static_cast<int16_t>(slot + 1), 4000);
        record.delay = delay;
        EXPECT_EQ(model.addFlightMode(record), 0);
        return model.flightModes[model.flightModeCount - 1];
    }
    void tick(int32_t dt = 20) { model.processOutputs(frame, dt); }
    int16_t servoOutput(int channel) { return model.runtime.servos[channel].output; }

    Model model;
    PipelineSources sources{model};
    OutputFrame frame;
};
