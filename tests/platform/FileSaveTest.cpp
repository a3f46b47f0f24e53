#include "platform/FileSave.h"
#include "platform/JsonStream.h"
#include "platform/ResultCode.h"

#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using FileSaveTest = TempWorkDir;

constexpr int WriterFailure = 42;

// The names in the working folder.
std::vector<std::string> entries()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST_F(FileSaveTest, WritesTheTemporaryFileAndRenamesItOverTheOldOne)
{
    writeFile("Config.jsn", "old");
    LogCapture log;
    const int result = saveFile("./Config.jsn", "./Config.tmp", [](FileHandle* file) {
        return fileWrite("new contents", 12, file);
    });
    EXPECT_EQ(result, ResultOk);
    EXPECT_EQ(readFile("Config.jsn"), "new contents");
    EXPECT_EQ(entries(), std::vector<std::string>{"Config.jsn"});
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"Opened file (write): ./Config.tmp", "File closed"}));
}

TEST_F(FileSaveTest, WithoutATemporaryNameItAddsTmp)
{
    LogCapture log;
    EXPECT_EQ(
        saveFile("./.MCU_ID", nullptr, [](FileHandle* file) { return fileWrite("x", 1, file); }),
        ResultOk);
    EXPECT_EQ(log.count("Opened file (write): ./.MCU_ID.tmp"), 1);
    EXPECT_EQ(readFile(".MCU_ID"), "x");
}

TEST_F(FileSaveTest, EveryFailureKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    const struct
    {
        const char* what;
        const char* obstacle; // a folder of this name is made first
        bool writerFails;
        size_t fileSizeLimit; // 0: none
        int result;
    } cases[] = {
        {"writer fails", nullptr, true, 0, WriterFailure},
        {"contents do not reach the disk", nullptr, false, 1000, ResultDeviceFailure},
        {"target cannot be replaced", "Target", false, 0, ResultDeviceFailure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::directory_entry& entry : fs::directory_iterator("."))
            fs::remove_all(entry.path());
        writeFile("Model.jsn", "old");
        const char* target = "./Model.jsn";
        if (c.obstacle) {
            writeFile(std::string(c.obstacle) + "/inside", "x"); // a folder that is not empty
            if (std::string(c.obstacle) == "Target")
                target = "./Target";
        }
        const auto before = entries();
        const std::string contents(4000, 'c'); // beyond the size limit
        std::optional<FileSizeLimit> limit;
        if (c.fileSizeLimit != 0)
            limit.emplace(c.fileSizeLimit);
        const int result = saveFile(target, nullptr, [&c, &contents](FileHandle* file) {
            return c.writerFails
                       ? WriterFailure
                       : fileWrite(contents.data(), static_cast<uint32_t>(contents.size()), file);
        });
        limit.reset();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(readFile("Model.jsn"), "old");
        EXPECT_EQ(entries(), before);
    }
}

TEST_F(FileSaveTest, WhatLiesInTheWayOfTheTemporaryFileBlocksNoSave)
{
    const struct
    {
        const char* what;
        const char* obstacle; // made before the save
        bool folder;
    } cases[] = {
        {"a stale temporary file", "Model.jsn.tmp", false},
        {"a folder with content", "Model.jsn.tmp/inside", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::directory_entry& entry : fs::directory_iterator("."))
            fs::remove_all(entry.path());
        writeFile("Model.jsn", "old");
        writeFile(c.obstacle, "x");
        EXPECT_EQ(saveFile("./Model.jsn", nullptr,
                           [](FileHandle* file) { return fileWrite("new", 3, file); }),
                  ResultOk);
        EXPECT_EQ(readFile("Model.jsn"), "new");
        EXPECT_EQ(fs::exists("Model.jsn.tmp"), c.folder);
        EXPECT_FALSE(fs::exists("Model.jsn.tmp.1"));
    }
}

TEST_F(FileSaveTest, JsonFilesAreSavedThroughTheSameRoad)
{
    writeFile("Calib.jsn", "[]");
    EXPECT_EQ(saveJsonFile("./Calib.jsn", "./Calib.tmp",
                           [](JsonDoc& writer) {
                               writer.beginArray();
                               writer.writeInt(7);
                               writer.endArray();
                               return writer.close();
                           }),
              ResultOk);
    EXPECT_EQ(readFile("Calib.jsn").substr(0, 3), "[7]");
    EXPECT_FALSE(fs::exists("Calib.tmp"));

    EXPECT_NE(saveJsonFile("./Calib.jsn", "./Calib.tmp",
                           [](JsonDoc& writer) {
                               writer.beginArray();
                               return writer.close(); // a level is still open
                           }),
              ResultOk);
    EXPECT_EQ(readFile("Calib.jsn").substr(0, 3), "[7]");
    EXPECT_FALSE(fs::exists("Calib.tmp"));
}
