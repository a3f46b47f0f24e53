/*
 * Tests deleting, importing and installing model files on real files in a temporary working
 * folder. Each test saves a model through the fixture's folder, calls the library with its
 * generated name and then checks the result code together with the files, the log or the settings.
 * Installing changes the process-wide running model, which the fixture resets afterwards.
 */
#include "mainmenu/model/ModelLibrary.h"

#include "ModelFiles.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using ModelLibraryTest = ModelFilesFixture;

TEST_F(ModelLibraryTest, DeleteRemovesOnlyAModelFile)
{
    const std::string name = folder.saveModel("Glider");
    LogCapture log;
    // A path that leads out of the model folder is refused with 5 and writes no log line, so the
    // log below holds only the two later attempts.
    EXPECT_EQ(deleteModelFile("../Config.jsn"), 5);
    EXPECT_EQ(deleteModelFile(name.c_str()), 0);
    EXPECT_FALSE(folder.exists("Model/" + name));
    EXPECT_EQ(deleteModelFile(name.c_str()), 2);
    const std::vector<std::string> expected = {"File deleted: ./Model/" + name,
                                               "File not deleted: ./Model/" + name +
                                                   " (result 2: No such file or directory)"};
    EXPECT_EQ(log.lines(), expected);
}

TEST_F(ModelLibraryTest, ImportKeepsAFileOfTheModelFolderAndCopiesAnyOther)
{
    const std::string first = folder.saveModel("Glider");
    char fileName[ModelFileNameSize];
    // Starts as true, so the false expected below must have been written by the call.
    bool copied = true;
    ASSERT_EQ(importModelFile((folder.workDir() + "/Model/" + first).c_str(), fileName, &copied),
              0);
    EXPECT_EQ(fileName, first);
    EXPECT_FALSE(copied);

    const fs::path outside = fs::path(folder.workDir()) / "elsewhere" / "my plane.jsn";
    fs::create_directories(outside.parent_path());
    fs::copy_file(fs::path(folder.workDir()) / "Model" / first, outside);
    ASSERT_EQ(importModelFile(outside.c_str(), fileName, &copied), 0);
    // The number follows that of the first file, and the name loses its space and is cut to six
    // characters: "my plane" becomes "myplan".
    EXPECT_STREQ(fileName, "0002myplan.jsn");
    EXPECT_TRUE(copied);
    EXPECT_EQ(folder.readFile("Model/0002myplan.jsn"), folder.readFile("Model/" + first));
    EXPECT_TRUE(fs::exists(outside));

    EXPECT_EQ(importModelFile((folder.workDir() + "/missing.jsn").c_str(), fileName, &copied), 5);
    // The flag was true from the copy before, so a failed import has to reset it.
    EXPECT_FALSE(copied);
}

TEST_F(ModelLibraryTest, InstallMakesTheFileTheRunningModel)
{
    const std::string name = folder.saveModel("Heli", Model::TypeHelicopter);
    ASSERT_EQ(installModelFile(name.c_str()), 0);
    Config& config = appConfig();
    EXPECT_STREQ(config.model.name.c_str(), "Heli");
    EXPECT_EQ(config.model.modelType, Model::TypeHelicopter);
    EXPECT_STREQ(config.modelFile, name.c_str());
    EXPECT_STREQ(config.model.fileName, name.c_str());
    EXPECT_NE(config.model.modified, 0);
    // The settings file is written as part of the install, so the choice lasts beyond this run.
    EXPECT_NE(folder.readFile("Config.jsn").find(name), std::string::npos);
}

TEST_F(ModelLibraryTest, FailedInstallChangesNothing)
{
    const std::string name = folder.saveModel("Plane");
    ASSERT_EQ(installModelFile(name.c_str()), 0);
    // The JSON breaks off inside an array, so reading it fails. The model installed before must
    // then remain, along with its file name.
    folder.writeFile("Model/0002Bad.jsn", "{\"Global\": [");
    EXPECT_EQ(installModelFile("0002Bad.jsn"), 21);
    EXPECT_STREQ(appConfig().model.name.c_str(), "Plane");
    EXPECT_STREQ(appConfig().modelFile, name.c_str());
}

} // namespace
