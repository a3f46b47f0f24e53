#pragma once

#include "mainmenu/MainMenuTestSupport.h"

#include "gui/dialogs/MessageBoxForm.h"
#include "mainmenu/finetun/FineTuningRegistration.h"
#include "model/record/Model.h"
#include "model/support/OutputPipelineTestSupport.h"

#include <functional>
#include <memory>

// An aeroplane with labelled functions and a second flight mode, the loop
// harness to run a screen on it, and the output pipeline to see what its
// edits do.
class CurvesAndMixesFixture : public MainMenuFixture
{
protected:
    struct NamedFunction
    {
        int16_t id;
        const char* label;
    };
    static constexpr NamedFunction AeroFunctions[] = {
        {FunctionId::Ailerons, "Ailerons"},
        {FunctionId::Elevator, "Elevator"},
        {FunctionId::Rudder, "Rudder"},
        {FunctionId::Throttle, "Throttle"},
    };

    void SetUp() override
    {
        MainMenuFixture::SetUp();
        registerFineTuningForms();
        addFunctions(AeroFunctions);
        ASSERT_EQ(model->copyFlightMode(0), 0);
        model->modified = 0;
        // Counts the question boxes that came on top.
        auto pass = harness->clock.afterSleep;
        harness->clock.afterSleep = [this, pass] {
            auto* box = dynamic_cast<MessageBoxForm*>(harness->manager.topForm());
            if (box && box != lastBox)
                ++questions;
            lastBox = box;
            pass();
        };
    }
    void TearDown() override
    {
        setSwitchSources(nullptr);
        MainMenuFixture::TearDown();
    }

    // Functions driven by physical inputs 0, 1, 2, ... in the given order.
    template <size_t N> void addFunctions(const NamedFunction (&functions)[N])
    {
        uint8_t slot = 0;
        for (const NamedFunction& named : functions) {
            ModelFunction function(named.id);
            function.label = named.label;
            function.control.assignProportional(slot, static_cast<int16_t>(slot + 1));
            ++slot;
            ASSERT_EQ(model->addFunction(function), 0);
        }
    }

    // Pushes `form` through the loop, runs `script` at `at` ms and closes
    // everything at `end` ms; answers the form's result.
    template <class FormClass>
    int64_t run(FormClass* form, std::function<void(FormClass&)> script = nullptr, int64_t at = 100,
                int64_t end = 20000)
    {
        if (script)
            harness->at(at, [form, script] { script(*form); });
        harness->closeEverythingAt(end);
        harness->manager.pushForm(std::unique_ptr<Form>(form), true);
        return harness->manager.lastResult;
    }

    // One tick of the output pipeline with the inputs in `sources`.
    void tick()
    {
        setSwitchSources(&sources);
        model->runtime.runState = Model::RunRunning;
        model->processOutputs(frame, 20);
    }
    int16_t functionOutput(int16_t id)
    {
        return model->functionRuntime(*model->findFunction(id)).output;
    }
    FunctionSpec& spec(int mode, int16_t id)
    {
        return model->flightModes[mode]
            .functionSpecs[static_cast<uint16_t>(model->functionIndex(id))];
    }

    std::unique_ptr<Model> model = std::make_unique<Model>();
    PipelineSources sources{*model};
    OutputFrame frame;
    int questions = 0;
    MessageBoxForm* lastBox = nullptr;
};
