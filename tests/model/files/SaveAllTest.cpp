/*
 * Saves the running model and the settings with one call to saveModelAndConfig() and checks which
 * files appear in a temporary work folder. The fixture puts a named model into the shared
 * appConfig(), and the tests then look for the model file under Model/, for Config.jsn and for
 * .MCU_ID. The model comes first: when it can't be written, the other two files are not created.
 * The settings and .MCU_ID are left alone when nothing in them differs, while the model is written
 * even if unchanged.
 */
#include "model/files/SaveAll.h"
#include "model/record/Model.h"
#include "model/system/Config.h"
#include "platform/String.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Ten lines of 40 characters, newline included. The cases below that change or cut this text rely
// on that layout.
const char* const ExpectedMcuId = "GUI 00000:00000 HW=0000 BL=0000 SW=0000\n"
                                  "COM 00000:00000 HW=0000 BL=0000 SW=0000\n"
                                  "TXP 00000:00000 HW=0000 BL=0000 SW=0000\n"
                                  "TXS 00000:00000 HW=0000 BL=0000 SW=0000\n"
                                  "TXB 00000:00000 HW=0000 BL=0000 SW=0000\n"
                                  "SWR 00000:00000 HW=0000 BL=0000 SW=0000\n"
                                  "SWL 00000:00000 HW=0000 BL=0000 SW=0000\n"
                                  "PWR 00000:00000 HW=0000 BL=0000 SW=0000\n"
                                  "EXF 00000:00000 HW=0000 BL=0000 SW=0000\n"
                                  "ESP 00000:00000 HW=0000 BL=0000 SW=0000\n";

// The settings' running model is a named, loaded model in a fresh folder.
class SaveAllTest : public TempWorkDir
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the relative paths used from here on must lie in the
        // temporary folder.
        TempWorkDir::SetUp();
        fs::create_directory("Model");
        Config& config = appConfig();
        config.model.clear(true);
        config.model.name = "Glider";
        config.model.runtime.runState = Model::RunLoaded;
        config.setModelFile("");
    }
    // appConfig() outlives the test, so its model and file name are reset before the base class
    // finishes.
    void TearDown() override
    {
        Config& config = appConfig();
        config.model.clear(true);
        config.setModelFile("");
        TempWorkDir::TearDown();
    }
    static fs::file_time_type modified(const std::string& path)
    {
        return fs::last_write_time(path);
    }
};

TEST_F(SaveAllTest, GeneratesAModelFileNameThatTheSettingsFollow)
{
    ASSERT_EQ(saveModelAndConfig(), 0);
    const Config& config = appConfig();
    // Checked before the path is built: with an empty name the path would be the folder "Model/"
    // itself, which exists, and the check below would pass for nothing.
    ASSERT_NE(config.model.fileName[0], 0);
    EXPECT_STREQ(config.modelFile, config.model.fileName);
    EXPECT_TRUE(fs::exists(std::string("Model/") + config.model.fileName));
    EXPECT_TRUE(fs::exists("Config.jsn"));
    EXPECT_EQ(readFile(".MCU_ID"), ExpectedMcuId);
}

TEST_F(SaveAllTest, UnchangedModelIsWrittenAndUnchangedSettingsAreNot)
{
    ASSERT_EQ(saveModelAndConfig(), 0);
    const std::string modelPath = std::string("Model/") + appConfig().model.fileName;
    // With both files deleted, a file found after the second save can only have been written by
    // it.
    fs::remove(modelPath);
    fs::remove("Config.jsn");
    ASSERT_EQ(saveModelAndConfig(), 0);
    EXPECT_TRUE(fs::exists(modelPath));
    EXPECT_FALSE(fs::exists("Config.jsn"));
}

TEST_F(SaveAllTest, McuIdIsRewrittenOnlyWhenALineDiffers)
{
    struct Case
    {
        std::string contents;
        bool rewritten;
    };
    std::string changedDigit = ExpectedMcuId;
    // Index 5 is the second digit of the first number, so the line starts "GUI 01000:" and differs
    // in one character.
    changedDigit[5] = '1';
    // The last case stops after 100 characters, which is two whole lines and half of the third.
    const Case cases[] = {
        {ExpectedMcuId, false},
        {changedDigit, true},
        {"", true},
        {std::string(ExpectedMcuId).substr(0, 100), true},
    };
    for (const Case& c : cases) {
        // A marker after the expected lines shows whether the file was kept.
        writeFile(".MCU_ID", c.contents + "#");
        ASSERT_EQ(saveModelAndConfig(), 0);
        const std::string after = readFile(".MCU_ID");
        EXPECT_EQ(after, c.rewritten ? std::string(ExpectedMcuId) : c.contents + "#")
            << c.contents.size();
    }
}

TEST_F(SaveAllTest, UnwritableModelSkipsSettingsAndMcuId)
{
    // A plain file takes the folder's place, so no path below Model/ can be opened for writing.
    fs::remove("Model");
    writeFile("Model", "not a folder");
    EXPECT_NE(saveModelAndConfig(), 0);
    EXPECT_FALSE(fs::exists("Config.jsn"));
    EXPECT_FALSE(fs::exists(".MCU_ID"));
}

TEST(TransmitterNameTest, AppendsTheModelName)
{
    String text("Tx: ");
    appendTransmitterName(&text);
    EXPECT_STREQ(text.c_str(), "Tx: Orvo KW-24 II");
}

} // namespace
