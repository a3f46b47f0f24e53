#pragma once

#include "mainmenu/finetun/FineTuningTestSupport.h"

#include "gui/dialogs/MessageBoxForm.h"
#include "gui/widgets/Intbox.h"
#include "model/record/ModelEdit.h"
#include "model/support/OutputPipelineTestSupport.h"
#include "model/tick/ModelSwitchSources.h"

#include <initializer_list>

// The running aeroplane with a wing type that has butterfly, ailerons,
// elevator and flaps, two flight modes, the butterfly control on input 0 and
// the tuning control on input 1; ticks of the output step on it; and a
// count of the questions the screens asked.
class ButterflyFixture : public FineTuningFixture
{
protected:
    static constexpr uint8_t BrakeInput = 0;
    static constexpr uint8_t TuningInput = 1;

    void SetUp() override
    {
        FineTuningFixture::SetUp();
        model().wingType = 3; // two ailerons, two flaps
        addFunctions({{FunctionId::Ailerons, "Aileron"},
                      {FunctionId::Elevator, "Elevator"},
                      {FunctionId::Flaps, "Flap"}});
        addFlightModes(2);
        setGlobal(false); // a new model has it on
        setSymmetricEdit(false);
        setSwitchSources(&sources);
        harness->clock.afterSleep = [this, pass = harness->clock.afterSleep] {
            auto* box = dynamic_cast<MessageBoxForm*>(harness->manager.topForm());
            if (box && box != lastBox)
                ++questions;
            lastBox = box;
            pass();
        };
        model().modified = 0;
    }
    void TearDown() override
    {
        setSwitchSources(nullptr);
        FineTuningFixture::TearDown();
    }

    static FlightMode& mode(int i) { return model().flightModes[i]; }
    static int16_t* amounts(int i) { return mode(i).typeBlock.brakeMix; }

    // The butterfly and tuning controls of every flight mode on their inputs:
    // the butterfly control over half its range (input -4000..4000 gives
    // 0..4000), the tuning control over its full range.
    static void assignControls()
    {
        for (int i = 0; i < model().flightModeCount; ++i) {
            const auto& controls = appConfig().controls.controls;
            mode(i).brakeSwitch.assignProportional(BrakeInput, controls[BrakeInput].id);
            mode(i).brakeAdjustSwitch.assignProportional(TuningInput, controls[TuningInput].id);
            mode(i).brakeAdjustSwitch.flags |= SwitchItem::FlagFullRange;
        }
    }
    static void setGlobal(bool on)
    {
        const ModelEdit edit(model());
        model().setGlobalOption(Model::OptGlobalAirbrake, on);
    }

    // One tick of the output step.
    void tick()
    {
        model().runtime.runState = Model::RunRunning;
        model().processOutputs(frame, 20);
    }

    // A value box turned by the user.
    static void turn(Intbox* box, int32_t value) { box->setValue(value, false); }

    // The test's inputs, with the controls named as the program names them.
    struct NamedSources : PipelineSources
    {
        using PipelineSources::PipelineSources;
        bool physicalName(uint8_t slot, String* out) override
        {
            return ModelSwitchSources().physicalName(slot, out);
        }
    };

    NamedSources sources{model()};
    OutputFrame frame;
    int questions = 0;
    MessageBoxForm* lastBox = nullptr;
};
