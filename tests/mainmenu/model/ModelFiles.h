#pragma once

#include "model/record/Model.h"
#include "model/system/Config.h"
#include "support/TempWorkDir.h"

#include <filesystem>
#include <memory>
#include <string>

// A fresh working folder for tests whose fixture is another one (the loop
// fixture): the temporary-folder fixture used as a member.
class WorkFolder : public TempWorkDir
{
public:
    using TempWorkDir::enterSubfolder;
    using TempWorkDir::readFile;
    using TempWorkDir::SetUp;
    using TempWorkDir::TearDown;
    using TempWorkDir::workDir;
    using TempWorkDir::writeFile;
    void TestBody() override {}

    // Writes a model with that name and type; its generated file name. A
    // control type for control 3 other than the transmitter's makes the
    // model's controls differ when it is loaded.
    std::string saveModel(const char* name, int32_t type = Model::TypeAircraft,
                          int32_t typeOfControl3 = 0, const char* description = "")
    {
        Model model;
        model.name = name;
        model.description = description;
        model.modelType = type;
        model.runtime.runState = Model::RunLoaded;
        if (typeOfControl3 != 0) {
            ModelControlSetup setup;
            setup.id = 3;
            setup.conType = typeOfControl3;
            model.controlSetups.append(setup);
        }
        model.save(true);
        return model.fileName;
    }
    bool exists(const std::string& path) const
    {
        return std::filesystem::exists(std::filesystem::path(workDir()) / path);
    }
};

// Puts the settings' running model and "model-File" back as a new start
// has them.
inline void resetRunningModel()
{
    appConfig().model.clear(true);
    appConfig().model.preflightMask = 0;
    appConfig().setModelFile("");
}

// A fresh working folder with model files in ./Model.
class ModelFilesFixture : public ::testing::Test
{
protected:
    void SetUp() override { folder.SetUp(); }
    void TearDown() override
    {
        resetRunningModel();
        folder.TearDown();
    }

    WorkFolder folder;
};
