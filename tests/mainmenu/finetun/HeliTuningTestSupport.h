#pragma once

#include "mainmenu/finetun/FineTuningTestSupport.h"

#include "gui/widgets/Buttonbox.h"
#include "model/support/StageTestSupport.h"

#include <functional>
#include <memory>

// Inputs named "In1".."In26" after their slot.
class NamedInputs : public StageInputs
{
public:
    bool physicalName(uint8_t slot, String* out) override
    {
        out->assign("In");
        out->appendFixed(slot + 1, 0);
        return true;
    }
};

// The helicopter screens on the running model: a helicopter with the inputs
// the test sets installed as control sources.
class HeliTuningFixture : public FineTuningFixture
{
protected:
    void SetUp() override
    {
        FineTuningFixture::SetUp();
        setSwitchSources(&inputs);
        model().modelType = Model::TypeHelicopter;
    }
    void TearDown() override
    {
        setSwitchSources(nullptr);
        FineTuningFixture::TearDown();
    }

    // Pushes `form` and hands it to `script` at 100 ms; the form closes at
    // `endMs` unless it closed before. Answers when the form closed.
    template <class F>
    int64_t runScreen(F* form, std::function<void(F&)> script, int64_t endMs = 3000)
    {
        int64_t closed = -1;
        harness->at(100, [form, script] { script(*form); });
        harness->at(endMs, [&] {
            if (closed < 0 && harness->manager.formCount() > 0)
                closed = endMs;
        });
        harness->closeEverythingAt(endMs);
        harness->manager.pushForm(std::unique_ptr<Form>(form), true);
        return closed < 0 ? harness->clock.now : closed;
    }

    // Presses a scope button from inside the loop; a question it asks is
    // answered with `answer` (KEY_5 yes, KEY_1 no) 200 ms later.
    void pressScope(Buttonbox& button, uint32_t answer)
    {
        const int64_t now = harness->clock.now;
        harness->holdKey(answer, now + 200, now + 300);
        button.isChecked = 1;
        button.notifyHandler();
    }

    NamedInputs inputs;
};
