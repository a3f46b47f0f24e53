#pragma once

#include "mainmenu/MainMenuTestSupport.h"
#include "mainmenu/advprops/AdvPropsRegistration.h"
#include "mainmenu/model/ModelFiles.h"

#include "gui/Keys.h"
#include "model/tick/ModelSwitchSources.h"

#include <memory>
#include <string>
#include <vector>

// Stands in for the message box: notes each question's title and closes at
// once with `answer` (1 = Yes) as the result.
struct AnsweringMessageBox
{
    static inline std::vector<std::string> titles;
    static inline int64_t answer = 1;

    static void install()
    {
        titles.clear();
        answer = 1;
        FormTable::add(form_key::MessageBox, make);
    }
    static std::unique_ptr<Form> make(MessageBoxRequest request)
    {
        titles.emplace_back(request.title ? request.title->c_str() : "");
        return std::make_unique<AnsweringForm>(answer);
    }
};

// The main-menu fixture with the advanced-properties screens registered, a
// fresh working folder for model files and a running model cleared before
// and after each test.
class AdvPropsFixture : public MainMenuFixture
{
protected:
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        folder.SetUp();
        registerAdvPropsForms();
        resetModel();
        setSwitchSources(&sources);
    }
    void TearDown() override
    {
        setSwitchSources(nullptr);
        resetModel();
        folder.TearDown();
        MainMenuFixture::TearDown();
    }
    static Model& model() { return appConfig().model; }
    // A clear keeps the sources and labels of the logical switches and
    // telemetry controls: they start anew here.
    static void resetModel()
    {
        resetRunningModel();
        Model& m = model();
        for (uint16_t i = 0; i < m.logicSwitches.count(); ++i)
            m.logicSwitches[i] = LogicSwitch(i);
        for (uint16_t i = 0; i < m.telemetryControls.count(); ++i)
            m.telemetryControls[i] = TelemetryControl(i);
    }

    // Opens the screen of `key` as the menus do, through the loop, and
    // closes it with F5 (Ok): true when it came up and went again.
    template <typename Key> bool opensAndClosesWithOk(const Key& key)
    {
        std::unique_ptr<Form> form = FormTable::create(key);
        if (!form)
            return false;
        const int64_t start = harness->clock.now;
        harness->holdKey(KEY_5, start + 300, start + 400);
        harness->closeEverythingAt(start + 3000);
        harness->manager.pushForm(std::move(form), true);
        return harness->clock.now < start + 1000;
    }

    // The running model written to its file and read back into a new one.
    std::unique_ptr<Model> savedAndLoaded()
    {
        Model& running = model();
        running.name = "AdvProps";
        running.runtime.runState = Model::RunLoaded;
        EXPECT_EQ(running.save(true), 0);
        auto loaded = std::make_unique<Model>();
        EXPECT_EQ(loaded->load(running.fileName, false), 0);
        return loaded;
    }

    WorkFolder folder;
    ModelSwitchSources sources;
};
