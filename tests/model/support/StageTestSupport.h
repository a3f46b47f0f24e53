#pragma once

// Shared fixtures of the curve, trim and function value tests: physical
// inputs whose values the test sets, and a running model with functions.

#include "model/record/Model.h"
#include "model/system/PhysicalControls.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

// Physical inputs 0..25 with values set by the test; every input is a knob
// with switch thresholds 1000 / -1000.
class StageInputs : public SwitchSources
{
public:
    static constexpr int Slots = 26;

    StageInputs()
    {
        for (PhysicalControl& control : controls) {
            control.init(PhysicalControl::TypeKnob);
            control.setSwitchThresholds(1000, -1000);
        }
    }
    int32_t physicalSwitchValue(uint8_t slot, bool) override
    {
        return slot < Slots ? values[slot] : 0;
    }
    PhysicalControl* physicalControlAt(uint8_t slot) override
    {
        return slot < Slots ? &controls[slot] : nullptr;
    }

    int32_t values[Slots] = {};
    PhysicalControl controls[Slots]{};
};

// A running model (run state 4) with functions and the inputs installed.
class StageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setSwitchSources(&inputs);
        model->runtime.runState = Model::RunRunning;
    }
    void TearDown() override
    {
        setSwitchSources(nullptr);
        EXPECT_FALSE(Model::isLocked());
    }

    // Adds default functions in every flight mode in use.
    void addFunctions(std::initializer_list<int16_t> ids)
    {
        for (int16_t id : ids) {
            ASSERT_EQ(model->addFunction(ModelFunction(id)), 0) << id;
        }
    }
    // Drives function `id` proportionally from input slot `slot`.
    void driveFromSlot(int16_t id, uint8_t slot)
    {
        ModelFunction* function = model->findFunction(id);
        ASSERT_NE(function, nullptr);
        function->control.assignProportional(slot, static_cast<int16_t>(slot + 1));
    }
    FunctionSpec& settings(int16_t id, int mode = 0)
    {
        return model->flightModes[mode]
            .functionSpecs[static_cast<uint16_t>(model->functionIndex(id))];
    }
    DigitalTrim& trim(int index, int mode = 0)
    {
        return model->flightModes[mode].digitalTrims[index];
    }

    StageInputs inputs;
    std::unique_ptr<Model> model = std::make_unique<Model>();
};
