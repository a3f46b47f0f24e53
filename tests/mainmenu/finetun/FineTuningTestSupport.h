#pragma once

#include "mainmenu/MainMenuTestSupport.h"

#include "gui/Keys.h"
#include "mainmenu/finetun/FineTuningRegistration.h"
#include "model/record/ModelEdit.h"
#include "support/TempWorkDir.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

// A temporary working folder used as a member of a loop fixture.
class ScratchFolder : public TempWorkDir
{
public:
    using TempWorkDir::SetUp;
    using TempWorkDir::TearDown;
    void TestBody() override {}
};

// The fine-tuning screens on the running model: an aeroplane in run state
// with the functions and flight modes a test adds, the screens registered.
// The running model is cleared before and after each test.
class FineTuningFixture : public MainMenuFixture
{
protected:
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        resetModel();
        setSymmetricEdit(true);
        registerFineTuningForms();
        model().runtime.runState = Model::RunRunning;
    }
    void TearDown() override
    {
        resetModel();
        setSymmetricEdit(true);
        MainMenuFixture::TearDown();
    }

    // Symmetric editing is a setting of the session, on at start.
    static void setSymmetricEdit(bool on)
    {
        if (isSymmetricEdit() != on)
            toggleSymmetricEdit();
    }

    static Model& model() { return appConfig().model; }

    static void resetModel()
    {
        model().clear(true);
        model().ensureDefaultContent();
        model().modified = 0;
    }

    static void addFunctions(std::initializer_list<std::pair<int16_t, const char*>> functions)
    {
        for (const auto& [id, label] : functions) {
            ModelFunction function(id);
            function.label = label;
            ASSERT_EQ(model().addFunction(function), 0) << id;
        }
    }

    // Flight modes 1..n-1 after the default, labelled "FM1".."FMn-1".
    static void addFlightModes(int n)
    {
        for (int i = 1; i < n; ++i) {
            ASSERT_EQ(model().copyFlightMode(0), 0);
            model().flightModeAt(i)->label = (std::string("FM") + std::to_string(i)).c_str();
        }
    }

    // The output of function `id` for `input` after one tick.
    static int16_t tickOutput(int16_t id, int32_t input)
    {
        int index = -1;
        ModelFunction* function = model().findFunction(id, &index);
        return model().functionValue(*function, index, input, 20);
    }

    // The running model saved and loaded again into a new record.
    static std::unique_ptr<Model> reloaded()
    {
        ScratchFolder folder;
        folder.SetUp();
        model().name = "Tuned";
        EXPECT_EQ(model().save(true), 0);
        auto copy = std::make_unique<Model>();
        EXPECT_EQ(copy->load(model().fileName, false), 0);
        folder.TearDown();
        return copy;
    }

    void press(uint32_t key, int64_t atMs) { harness->holdKey(key, atMs, atMs + 100); }

    // Opens the Fine Tuning menu page, moves down `entry` entries, presses
    // Enter and hands the screen on top to `script` at `checkAt`; everything
    // closes at `checkAt` + 2000.
    void openFromMenu(int entry, int64_t checkAt, std::function<void(Form&)> script)
    {
        int64_t t = 100;
        for (int i = 0; i < entry; ++i, t += 200)
            press(KEY_UP, t);
        press(KEY_ENTER, t);
        harness->at(checkAt, [this, script] { script(*harness->manager.topForm()); });
        harness->closeEverythingAt(checkAt + 2000);
        harness->closeEverythingAt(checkAt + 2100); // the menu page below
        harness->manager.pushForm(FormTable::create(form_key::FineTuningMenu), true);
    }
};
