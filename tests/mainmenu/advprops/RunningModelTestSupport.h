#pragma once

#include "mainmenu/MainMenuTestSupport.h"
#include "mainmenu/model/ModelFiles.h"

// The main-menu fixture in a fresh working folder with the running model
// cleared, its default flight mode and alarm in place and running, and
// nothing marked changed; the model is cleared again afterwards.
class RunningModelFixture : public MainMenuFixture
{
protected:
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        folder.SetUp();
        resetRunningModel();
        Model& m = model();
        m.ensureDefaultContent();
        m.runtime.runState = Model::RunRunning;
        m.modified = 0;
    }
    void TearDown() override
    {
        resetRunningModel();
        folder.TearDown();
        MainMenuFixture::TearDown();
    }
    static Model& model() { return appConfig().model; }

    // The running model saved and read back into `loaded`.
    static void saveAndLoad(Model& loaded)
    {
        ASSERT_EQ(model().save(true), 0);
        ASSERT_EQ(loaded.load(model().fileName, false), 0);
    }

    WorkFolder folder;
};
