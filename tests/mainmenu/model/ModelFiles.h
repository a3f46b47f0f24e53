#pragma once

#include "model/Config.h"
#include "model/Model.h"
#include "support/TempWorkDir.h"

#include <filesystem>
#include <memory>
#include <string>

// A fresh working folder with model files in ./Model; leaves the settings'
// running model and "model-File" as a new start has them.
class ModelFilesFixture : public TempWorkDir
{
protected:
    void TearDown() override
    {
        appConfig().model.clear(true);
        appConfig().setModelFile("");
        TempWorkDir::TearDown();
    }

    // Writes a model with that name and type; its generated file name.
    std::string saveModel(const char* name, int32_t type = Model::TypeAircraft,
                          uint32_t preflightTypeOfControl3 = 0)
    {
        Model model;
        model.name = name;
        model.modelType = type;
        model.runState = Model::RunLoaded;
        if (preflightTypeOfControl3 != 0) {
            ModelControlSetup setup;
            setup.id = 3;
            setup.conType = static_cast<int32_t>(preflightTypeOfControl3);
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
