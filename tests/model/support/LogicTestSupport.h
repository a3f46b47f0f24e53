#pragma once

#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/record/SwitchItem.h"
#include "model/telemetry/TelemetryControlRuntime.h"

#include <gtest/gtest.h>

#include <cstdint>

// Control sources for the logical-switch and sequencer tests: physical slots
// with scripted values, and the model's logical switches, telemetry controls
// and sequencers.
class ModelTestSources : public SwitchSources
{
public:
    explicit ModelTestSources(Model& model) : model_(model) {}

    int32_t physicalSwitchValue(uint8_t slot, bool /*calibrated*/) override
    {
        return physical[slot];
    }
    bool logicalSwitchOutput(int index, int32_t* value) override
    {
        const bool present = model_.logicSwitch(index) != nullptr;
        if (present) {
            *value = model_.runtime.logicSwitches[index].output;
        }
        return present;
    }
    bool telemetryControlValue(int index, int32_t* value) override
    {
        if (index < 0 || index >= model_.telemetryControls.count()) {
            return false;
        }
        *value = model_.runtime.telemetryControls[index].output;
        return true;
    }
    bool sequencerOutput(int index, int32_t* value) override
    {
        if (!model_.sequencer(index)) {
            return false;
        }
        *value = model_.runtime.sequencers[index].output;
        return true;
    }

    int32_t physical[SwitchItem::LastInputSlot + 1] = {};

private:
    Model& model_;
};

// A transmitter without telemetry.
class NoTelemetry : public TelemetryControlInputs
{
public:
    bool telemetryValue(uint32_t, uint8_t, TelemetrySample*) override { return false; }
    bool receiverConnected() override { return false; }
    int32_t receiverVoltage() override { return 0; }
    int8_t antennaSignal(int) override { return 0; }
    int8_t linkQuality() override { return 0; }
    int signalLevel(uint8_t) override { return 0; }
};

// A model whose sources are installed for SwitchItem while the test runs.
class LogicModelTest : public ::testing::Test
{
protected:
    LogicModelTest() { setSwitchSources(&sources); }
    ~LogicModelTest() override { setSwitchSources(nullptr); }

    // Slot used as an on/off switch: on while its value is 4000.
    static void useSwitch(SwitchItem& item, uint8_t slot)
    {
        item.assignInput(slot, slot + 1, 4000);
    }
    static void useProportional(SwitchItem& item, uint8_t slot)
    {
        item.assignProportional(slot, slot + 1);
    }
    void setSwitch(uint8_t slot, bool on) { sources.physical[slot] = on ? 4000 : -4000; }

    // One tick of the logical switches under the model lock.
    int stepLogic(int32_t elapsedMs)
    {
        const ModelEdit edit(model);
        return model.updateLogicSwitches(elapsedMs, telemetry);
    }

    Model model;
    ModelTestSources sources{model};
    NoTelemetry telemetry;
};
