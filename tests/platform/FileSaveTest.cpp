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
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using FileSaveTest = TempWorkDir;

constexpr int WriterFailure = 42;
// The log line of a temporary file of ./Config.jsn.
const std::regex TemporaryOpened(R"(Opened file \(write\): \./Config\.jsn\.[0-9a-f]{16}\.tmp)");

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
    const int result = saveFile(
        "./Config.jsn", [](FileHandle* file) { return fileWrite("new contents", 12, file); });
    EXPECT_EQ(result, ResultOk);
    EXPECT_EQ(readFile("Config.jsn"), "new contents");
    EXPECT_EQ(entries(), std::vector<std::string>{"Config.jsn"});
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(std::regex_match(log.lines()[0], TemporaryOpened)) << log.lines()[0];
    EXPECT_EQ(log.lines()[1], "File closed");
}

TEST_F(FileSaveTest, NoTwoSavesTakeTheSameTemporaryName)
{
    LogCapture log;
    for (int save = 0; save < 2; ++save)
        EXPECT_EQ(
            saveFile("./Config.jsn", [](FileHandle* file) { return fileWrite("x", 1, file); }),
            ResultOk);
    std::vector<std::string> opened;
    for (const std::string& line : log.lines())
        if (std::regex_match(line, TemporaryOpened))
            opened.push_back(line);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(opened[0], opened[1]);
    EXPECT_EQ(entries(), std::vector<std::string>{"Config.jsn"});
}

TEST_F(FileSaveTest, ATemporaryFileToRenameToIsEmptyAndBesideThePath)
{
    writeFile("Model/0001a.jsn", "model");
    String first;
    String second;
    ASSERT_EQ(makeTemporaryFile("./Model/0001a.jsn", &first), ResultOk);
    ASSERT_EQ(makeTemporaryFile("./Model/0001a.jsn", &second), ResultOk);
    EXPECT_NE(std::string(first.c_str()), second.c_str());
    EXPECT_TRUE(
        std::regex_match(first.c_str(), std::regex(R"(\./Model/0001a\.jsn\.[0-9a-f]{16}\.move)")))
        << first.c_str();
    EXPECT_EQ(readFile(first.c_str()), "");
    EXPECT_EQ(fileRename("./Model/0001a.jsn", first.c_str()), ResultOk);
    EXPECT_EQ(readFile(first.c_str()), "model");
    EXPECT_EQ(makeTemporaryFile("./Missing/0001a.jsn", &first), ResultOpenFailed);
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
        const char* logged;
    } cases[] = {
        {"writer fails", nullptr, true, 0, WriterFailure,
         "File not saved: ./Model.jsn (result 42)"},
        {"contents do not reach the disk", nullptr, false, 1000, ResultDeviceFailure,
         "File not saved: ./Model.jsn (result 2: File too large)"},
        {"target cannot be replaced", "Target", false, 0, ResultDeviceFailure,
         "File not saved: ./Target (result 2: Is a directory)"},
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
        LogCapture log;
        const int result = saveFile(target, [&c, &contents](FileHandle* file) {
            return c.writerFails
                       ? WriterFailure
                       : fileWrite(contents.data(), static_cast<uint32_t>(contents.size()), file);
        });
        limit.reset();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(log.count(c.logged), 1) << "the file and the reason";
        EXPECT_EQ(readFile("Model.jsn"), "old");
        EXPECT_EQ(entries(), before);
    }
}

TEST_F(FileSaveTest, WhatLiesInTheWayOfTheTemporaryFileBlocksNoSave)
{
    // Every name a temporary file ever took: the path's own with ".tmp" and
    // its spares, and fixed names; most of them folders with content.
    std::vector<std::string> obstacles = {"Model.jsn.tmp/inside", "Config.tmp", "Calib.tmp/inside"};
    for (int spare = 1; spare <= 9; ++spare)
        obstacles.push_back("Model.jsn.tmp." + std::to_string(spare) + "/inside");
    writeFile("Model.jsn", "old");
    for (const std::string& obstacle : obstacles)
        writeFile(obstacle, "x");
    const auto before = entries();
    EXPECT_EQ(saveFile("./Model.jsn", [](FileHandle* file) { return fileWrite("new", 3, file); }),
              ResultOk);
    EXPECT_EQ(readFile("Model.jsn"), "new");
    EXPECT_EQ(entries(), before) << "no temporary file is left";
    for (const std::string& obstacle : obstacles)
        EXPECT_EQ(readFile(obstacle), "x") << obstacle;
}

TEST_F(FileSaveTest, JsonFilesAreSavedThroughTheSameRoad)
{
    writeFile("Calib.jsn", "[]");
    EXPECT_EQ(saveJsonFile("./Calib.jsn",
                           [](JsonDoc& writer) {
                               writer.beginArray();
                               writer.writeInt(7);
                               writer.endArray();
                               return writer.close();
                           }),
              ResultOk);
    EXPECT_EQ(readFile("Calib.jsn").substr(0, 3), "[7]");
    EXPECT_EQ(entries(), std::vector<std::string>{"Calib.jsn"});

    EXPECT_NE(saveJsonFile("./Calib.jsn",
                           [](JsonDoc& writer) {
                               writer.beginArray();
                               return writer.close(); // a level is still open
                           }),
              ResultOk);
    EXPECT_EQ(readFile("Calib.jsn").substr(0, 3), "[7]");
    EXPECT_EQ(entries(), std::vector<std::string>{"Calib.jsn"});
}

// At start only the names saves give their temporary files are removed, each
// logged, and only beside an own file of the same bytes: a file set aside for
// a rename and names that only look alike stay.
TEST_F(FileSaveTest, TemporariesOfSavesCutShortAreRemovedAndNothingElse)
{
    // The name a save cut short while writing leaves behind.
    std::string cutShort;
    saveFile("./Config.jsn", [&cutShort](FileHandle*) {
        for (const fs::directory_entry& entry : fs::directory_iterator("."))
            cutShort = entry.path().filename().string();
        return WriterFailure;
    });
    ASSERT_FALSE(cutShort.empty());
    writeFile(cutShort, "saved");
    writeFile("Config.jsn", "saved");
    writeFile("Model/0001a.jsn", "saved");
    writeFile("Model/0001a.jsn.fedcba9876543210.tmp", "saved");
    String aside;
    ASSERT_EQ(makeTemporaryFile("./Model/0001a.jsn", &aside), ResultOk);
    const std::vector<std::string> kept = {
        std::string(aside.c_str()),         "Config.jsn.0123456789ABCDEF.tmp",
        "Config.jsn.0123456789abcde.tmp",   ".0123456789abcdef.tmp",
        "Config.jsn.0123456789abcdef.tmp~", "Config.tmp",
        "Saved.0123456789abcdef.tmp/inside"};
    for (size_t i = 1; i < kept.size(); ++i)
        writeFile(kept[i], "x");
    LogCapture log;
    for (const char* folder : {".", "./Model", "./Missing"})
        removeStaleTemporaries(folder);
    EXPECT_FALSE(fs::exists(cutShort));
    EXPECT_FALSE(fs::exists("Model/0001a.jsn.fedcba9876543210.tmp"));
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(name)) << name;
    EXPECT_EQ(log.count("Temporary file of an interrupted save deleted: ./" + cutShort), 1);
    EXPECT_EQ(log.count("Temporary file of an interrupted save deleted: "
                        "./Model/0001a.jsn.fedcba9876543210.tmp"),
              1);
    EXPECT_EQ(log.count("Temporary file of an interrupted save"), 2);
}

// A temporary file whose own file is missing may be the only copy of it (a
// save of a new file, or a move of older versions cut short): it is put back
// under its own name, or set aside as a ".move" file when that name is taken,
// never deleted, and the log says which.
TEST_F(FileSaveTest, ATemporaryWithoutItsOwnFileIsPutBackNotDeleted)
{
    const std::string orphan = "Model/0002b.jsn.0123456789abcdef.tmp";
    const std::string twins[] = {"Model/0003c.jsn.00000000000000aa.tmp",
                                 "Model/0003c.jsn.00000000000000bb.tmp"};
    const std::string blocked = "Model/0004d.jsn.0123456789abcdef.tmp";
    writeFile(orphan, "only copy b");
    writeFile(twins[0], "copy c one");
    writeFile(twins[1], "copy c two");
    writeFile(blocked, "only copy d");
    fs::create_directories("Model/0004d.jsn/inside");
    LogCapture log;
    removeStaleTemporaries("./Model");

    // Every file's contents are still in ./Model, each once.
    std::vector<std::string> contents;
    for (const fs::directory_entry& entry : fs::directory_iterator("Model"))
        if (entry.is_regular_file())
            contents.push_back(readFile(entry.path().string()));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents,
              (std::vector<std::string>{"copy c one", "copy c two", "only copy b", "only copy d"}));
    EXPECT_EQ(readFile("Model/0002b.jsn"), "only copy b");
    EXPECT_EQ(log.count("Temporary file of an interrupted save restored: ./" + orphan +
                        " -> ./Model/0002b.jsn"),
              1);
    const std::string restoredTwin = readFile("Model/0003c.jsn");
    EXPECT_TRUE(restoredTwin == "copy c one" || restoredTwin == "copy c two") << restoredTwin;
    const std::regex setAside(R"(Temporary file of an interrupted save set aside: \./Model/)"
                              R"((0003c|0004d)\.jsn\.[0-9a-f]{16}\.tmp -> \./Model/\1\.jsn\.)"
                              R"([0-9a-f]{16}\.move)");
    int asideLines = 0;
    for (const std::string& line : log.lines())
        asideLines += std::regex_match(line, setAside);
    EXPECT_EQ(asideLines, 2);
    EXPECT_TRUE(fs::is_directory("Model/0004d.jsn/inside"));
    EXPECT_EQ(log.count("Temporary file of an interrupted save deleted"), 0);
    for (const std::string& name : {orphan, twins[0], twins[1], blocked})
        EXPECT_FALSE(fs::exists(name)) << name;
}

// A temporary file whose own file holds other bytes (a move of older versions
// cut short while the next model already held the name it waited for) may be
// the only copy of a model: it is set aside, not deleted.
TEST_F(FileSaveTest, ATemporaryUnlikeItsOwnFileIsSetAsideNotDeleted)
{
    const struct
    {
        std::string temporary;
        std::string own;
        bool deleted;
    } cases[] = {
        {"model b", "model c", false}, // same size, other bytes
        {"model b", "model b, longer", false},
        {std::string(1500, 'b') + "b", std::string(1500, 'b') + "c", false}, // past a chunk
        {"model b", "model b", true},
        {"", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.temporary);
        fs::remove_all("Model");
        const std::string temporary = "Model/0002b.jsn.0123456789abcdef.tmp";
        writeFile(temporary, c.temporary);
        writeFile("Model/0002b.jsn", c.own);
        LogCapture log;
        removeStaleTemporaries("./Model");
        EXPECT_FALSE(fs::exists(temporary));
        EXPECT_EQ(readFile("Model/0002b.jsn"), c.own);
        std::vector<std::string> moved;
        for (const fs::directory_entry& entry : fs::directory_iterator("Model"))
            if (entry.path().extension() == ".move")
                moved.push_back(readFile(entry.path().string()));
        EXPECT_EQ(moved,
                  c.deleted ? std::vector<std::string>{} : std::vector<std::string>{c.temporary});
        EXPECT_EQ(log.count("Temporary file of an interrupted save deleted: ./" + temporary),
                  c.deleted ? 1 : 0);
        EXPECT_EQ(log.count("Temporary file of an interrupted save set aside: ./" + temporary),
                  c.deleted ? 0 : 1);
    }
}
