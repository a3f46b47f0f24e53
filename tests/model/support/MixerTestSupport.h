#pragma once

#include "model/record/Model.h"
#include "model/record/SwitchItem.h"

#include <gtest/gtest.h>

#include <memory>

// Physical inputs whose values the test sets, one per input slot.
class MixerInputs : public SwitchSources
{
public:
    static constexpr int Slots = 8;

    MixerInputs() { setSwitchSources(this); }
    ~MixerInputs() override { setSwitchSources(nullptr); }
    MixerInputs(const MixerInputs&) = delete;
    MixerInputs& operator=(const MixerInputs&) = delete;

    int32_t physicalSwitchValue(uint8_t slot, bool) override
    {
        return slot < Slots ? values[slot] : 0;
    }

    // A full-range proportional source reading input `slot`.
    static SwitchItem source(uint8_t slot)
    {
        SwitchItem item(true);
        item.assignProportional(slot, static_cast<int16_t>(slot + 1));
        return item;
    }

    int32_t values[Slots] = {};
};

// A model in its active flight mode 0 with no flight-mode change pending (so
// slews act), and helpers to add functions with set outputs and to run a
// servo through an output routine.
class MixerFixture : public ::testing::Test
{
protected:
    using Routine = int16_t (Model::*)(ModelFunction&, ModelServo&, FlightMode&, int, int32_t,
                                       int32_t, bool);

    void SetUp() override
    {
        model = std::make_unique<Model>();
        model->runtime.activeFlightMode = 0;
        model->runtime.previousFlightMode = 0;
    }

    FlightMode& mode() { return model->flightModes[0]; }

    // Adds the function (when missing) and sets its output values.
    ModelFunction& function(int16_t id, int16_t output, int16_t mirrored)
    {
        if (!model->findFunction(id)) {
            EXPECT_EQ(model->addFunction(ModelFunction(id)), 0) << id;
        }
        ModelFunction& f = *model->findFunction(id);
        model->functionRuntime(f).output = output;
        model->functionRuntime(f).mirroredOutput = mirrored;
        return f;
    }

    // Servo 0 with `code` through `routine` for function `id`; the output.
    int16_t run(Routine routine, int16_t id, int16_t code)
    {
        int index = -1;
        ModelFunction* f = model->findFunction(id, &index);
        EXPECT_NE(f, nullptr) << id;
        ModelServo& servo = *model->servo(0);
        servo.servoCode = code;
        liveServo().offsetSum = 0;
        liveServo().trimSum = 0;
        liveServo().trimMode = 0;
        return (model.get()->*routine)(*f, servo, mode(), index, 20, 0, false);
    }

    ModelServo& servo() { return *model->servo(0); }
    ServoRuntime& liveServo() { return model->runtime.servos[0]; }

    MixerInputs inputs;
    std::unique_ptr<Model> model;
};
