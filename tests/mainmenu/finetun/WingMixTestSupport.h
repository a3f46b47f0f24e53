#pragma once

#include "mainmenu/finetun/FineTuningTestSupport.h"

#include "gui/FormFactory.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Intbox.h"
#include "mainmenu/finetun/WingMixForm.h"
#include "model/record/OutputCodes.h"
#include "model/support/OutputPipelineTestSupport.h"

#include <functional>
#include <memory>
#include <vector>

// The wing and tail mix screens on the running aeroplane: its functions
// driven by inputs 0 (ailerons), 1 (elevator) and 2 (rudder), three flight
// modes, the output pipeline's sources installed.
class WingMixFixture : public FineTuningFixture
{
protected:
    static constexpr uint8_t AileronInput = 0;
    static constexpr uint8_t ElevatorInput = 1;
    static constexpr uint8_t RudderInput = 2;
    static constexpr int64_t OpenCheckMs = 400;

    void SetUp() override
    {
        FineTuningFixture::SetUp();
        setSwitchSources(&sources);
        addFunctions({{FunctionId::Ailerons, "Roll"},
                      {FunctionId::Elevator, "Pitch"},
                      {FunctionId::Rudder, "Yaw"}});
        for (uint8_t slot : {AileronInput, ElevatorInput, RudderInput})
            model().function(slot)->control.assignProportional(slot, int16_t(slot + 1));
        addFlightModes(3);
        model().modified = 0;
    }
    void TearDown() override
    {
        setSwitchSources(nullptr);
        FineTuningFixture::TearDown();
    }

    // Channels 0.. carry the given output codes.
    static void assignServos(std::initializer_list<int16_t> codes)
    {
        int channel = 0;
        for (int16_t code : codes)
            model().servo(channel++)->servoCode = code;
    }
    // One tick of the output pipeline; the output of `channel`.
    int16_t channelAfterTick(int channel)
    {
        model().processOutputs(frame, 20);
        return model().runtime.servos[channel].output;
    }

    // True when the screen `create` makes is still open a moment after it
    // was pushed (a screen for another model closes at once).
    bool staysOpen(const std::function<std::unique_ptr<Form>()>& create)
    {
        const int64_t start = harness->clock.now;
        auto running = std::make_shared<bool>(true);
        harness->at(start + OpenCheckMs, [this, running] {
            if (*running) {
                harness->manager.closeAll();
                harness->manager.closeForm();
            }
        });
        harness->manager.pushForm(create(), true);
        *running = false;
        return harness->clock.now >= start + OpenCheckMs;
    }

    // Presses the scope button of `form` inside the loop and answers the
    // question (if one comes) with `yes`.
    void pressScope(WingMixForm& form, bool yes)
    {
        const int64_t t = harness->clock.now;
        harness->at(t + 100, [&form] {
            form.scopeButton()->isChecked = 1;
            form.scopeButton()->notifyHandler();
        });
        press(yes ? KEY_5 : KEY_ESC, t + 300);
        harness->closeEverythingAt(t + 900);
        harness->manager.pushForm(std::make_unique<Form>(), true);
    }

    // Sets box `servo` of row `row` as the knob does.
    static void edit(WingMixForm& form, int row, int servo, int32_t value)
    {
        form.valueBox(row, servo)->focus();
        form.valueBox(row, servo)->setValue(value, false);
    }

    PipelineSources sources{model()};
    OutputFrame frame;
};
