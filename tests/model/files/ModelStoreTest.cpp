/*
 * Saves, loads, lists and swaps model files in a real folder and checks the bytes, names and
 * result codes left behind. Most save and load tests build a model with namedModel, call save or
 * load on it and then look at ./Model, while load tests for bad input write their text there
 * directly. The list tests write small files, build a page from them and hand two of its entries
 * to swapModelListItems. Service mode, the running model and its file name are settings shared by
 * the whole process, so each test puts them back when it ends.
 */
#include "model/files/ModelStore.h"
#include "model/files/ModelFileReader.h"
#include "model/files/ModelFileWriter.h"
#include "model/record/Model.h"
#include "model/system/Config.h"
#include "platform/JsonStream.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads a test data file in binary mode so that its bytes reach the working folder unchanged. A
// file that cannot be opened gives an empty string here, not an error.
std::string fixture(const std::string& name)
{
    std::ifstream in(std::string(RCE_TEST_DATA) + "/model/" + name, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// Runs in a fresh working folder; leaves the settings' running model and
// service mode as it found them.
class ModelStoreTest : public TempWorkDir
{
protected:
    // A service mode left on would make later loads return the built-in test model without reading
    // their file, and a running model left set would be seen by later swaps.
    void TearDown() override
    {
        appConfig().serviceMode = 0;
        appConfig().model.clear(true);
        appConfig().setModelFile("");
        TempWorkDir::TearDown();
    }

    // A model that a save writes: loaded state, a name.
    static std::unique_ptr<Model> namedModel(const char* name, int32_t type = Model::TypeAircraft)
    {
        // The run state matters as much as the name: save returns 0 and writes nothing for a model
        // in state RunNone, which would let a test pass its first check without a file.
        auto model = std::make_unique<Model>();
        model->name = name;
        model->modelType = type;
        model->runtime.runState = Model::RunLoaded;
        return model;
    }

    bool exists(const std::string& path) const { return fs::exists(fs::path(workDir()) / path); }
};

TEST_F(ModelStoreTest, SaveGivesAModelWithoutFileNameAGeneratedName)
{
    // The generated name is a four-digit number and up to four characters of the model name.
    // "Glider" is cut to "Glid", the two-byte letter in the second name becomes a plain A, and the
    // slash and colon of "a/b:c" are dropped. All three get 0001 although they share a folder,
    // because the number only has to make the whole name free.
    struct Case
    {
        const char* name;
        const char* fileName;
    };
    const Case cases[] = {
        {"Glider", "0001Glid.jsn"}, {"\xC3\x85sa", "0001Asa.jsn"}, {"a/b:c", "0001abc.jsn"}};
    for (const Case& c : cases) {
        auto model = namedModel(c.name);
        ASSERT_EQ(model->save(true), 0) << c.name;
        EXPECT_STREQ(model->fileName, c.fileName);
        EXPECT_TRUE(exists(std::string("Model/") + c.fileName)) << c.name;
        EXPECT_FALSE(exists("tmp"));
    }
}

TEST_F(ModelStoreTest, GeneratedNamesNeverOverwriteAnotherModel)
{
    // Both names shorten to "Glid", so 0001Glid.jsn is taken when the second model is saved and
    // the number moves on to 0002.
    auto first = namedModel("Glider one");
    auto second = namedModel("Glider two");
    ASSERT_EQ(first->save(true), 0);
    ASSERT_EQ(second->save(true), 0);
    EXPECT_STREQ(first->fileName, "0001Glid.jsn");
    EXPECT_STREQ(second->fileName, "0002Glid.jsn");

    // One object takes both loads, so the second must replace everything checked from the first.
    // Reading both files back shows that the second save left the first file's content alone.
    Model loaded;
    ASSERT_EQ(loaded.load("0001Glid.jsn", false), 0);
    EXPECT_STREQ(loaded.name.c_str(), "Glider one");
    ASSERT_EQ(loaded.load("0002Glid.jsn", false), 0);
    EXPECT_STREQ(loaded.name.c_str(), "Glider two");
}

TEST_F(ModelStoreTest, SaveWritesOnlyWhatNeedsWriting)
{
    auto model = namedModel("Plane");
    EXPECT_EQ(model->save(false), 0);
    EXPECT_FALSE(exists("Model/0001Plan.jsn")); // unchanged, not forced

    // With the modified mark set, an unforced save writes, and clears the mark once the file is
    // written. The next unforced save then has nothing to do.
    model->modified = 1;
    EXPECT_EQ(model->save(false), 0);
    EXPECT_TRUE(exists("Model/0001Plan.jsn"));
    EXPECT_EQ(model->modified, 0);

    // Even a forced save skips a model that was never loaded, and reports this as success. That
    // keeps an empty model from becoming a file.
    auto notLoaded = namedModel("Empty");
    notLoaded->runtime.runState = Model::RunNone;
    EXPECT_EQ(notLoaded->save(true), 0);
    EXPECT_FALSE(exists("Model/0001Empt.jsn"));
}

TEST_F(ModelStoreTest, FailedSaveKeepsThePreviousFile)
{
    auto model = namedModel("Keeper");
    ASSERT_EQ(model->save(true), 0);
    const std::string before = readFile("Model/0001Keep.jsn");

    // The change makes the new text differ from the saved one, so an equal file afterwards proves
    // that the old bytes survived and were not merely written again.
    model->description = "changed";
    model->modified = 1;
    LogCapture log;
    {
        // The limit covers just this save. The modified mark must stay at 1 after the failure,
        // since otherwise the next unforced save would skip the change and it would be lost.
        const FileSizeLimit full(0); // every write fails
        EXPECT_EQ(model->save(false), 20);
    }
    EXPECT_EQ(log.count("File not saved: ./Model/0001Keep.jsn (result 20: File too large)"), 1);
    EXPECT_EQ(readFile("Model/0001Keep.jsn"), before);
    EXPECT_EQ(model->modified, 1);
}

TEST_F(ModelStoreTest, SaveThroughALinkOutOfTheWorkingFolderWritesNothingThere)
{
    // The two cases expect different results. A link under one possible temporary name is avoided
    // and the save succeeds; a link in place of the whole Model folder leaves nowhere to write
    // beside the file, so the save fails with 20.
    const struct
    {
        const char* link;   // in the working folder
        const char* target; // in the folder above it
        int result;
    } cases[] = {
        {"Model/0001Link.jsn.tmp", "victim.txt", 0}, // the temporary file takes another name
        {"Model", "Elsewhere", 20}, // no temporary file can be made beside the model file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        writeFile("victim.txt", "precious");
        writeFile("Elsewhere/0001Link.jsn", "precious");
        // Each case gets its own subfolder, so the link of one case cannot stand in the way of the
        // next. The link is made relative to the current folder, while its target is named through
        // workDir().
        enterSubfolder(std::string("work-") + c.link);
        // The first link needs a real Model folder around it. The second is itself called Model,
        // so no folder of that name may be made before it.
        if (fs::path(c.link).has_parent_path())
            fs::create_directories(fs::path(c.link).parent_path());
        fs::create_symlink(fs::path(workDir()) / c.target, c.link);
        auto model = namedModel("Linked");
        EXPECT_EQ(model->save(true), c.result);
        EXPECT_EQ(readFile("victim.txt"), "precious");
        EXPECT_EQ(readFile("Elsewhere/0001Link.jsn"), "precious");
        EXPECT_EQ(fs::directory_iterator(fs::path(workDir()) / "Elsewhere")->path().filename(),
                  "0001Link.jsn");
        // The link must still be a link: a save that deleted it or put a real file in its place
        // would pass the content checks above.
        EXPECT_TRUE(fs::is_symlink(c.link));
        EXPECT_FALSE(fs::exists("tmp") && !fs::is_symlink("tmp"));
    }
}

TEST_F(ModelStoreTest, SaveRefusesAModelWithInconsistentLists)
{
    // Appending to functions directly skips addFunction, which keeps the flight modes in step with
    // the functions. The save checks the lists before touching the disk, so not even the Model
    // folder is made.
    auto model = namedModel("Broken");
    model->functions.append(
        ModelFunction(FunctionId::Rudder)); // flight mode 0 lacks its function spec
    EXPECT_EQ(model->save(true), 20);
    EXPECT_FALSE(exists("Model"));
}

// The parameter is the model type, so the test below runs once for each value listed in the
// instantiation.
class ModelRoundTripTest : public ModelStoreTest, public ::testing::WithParamInterface<int32_t>
{
};

// Save, load and save again give the same bytes, for every model type.
TEST_P(ModelRoundTripTest, NewModelRoundTripsByteForByte)
{
    auto model = namedModel("Round", GetParam());
    // addFunction is used here and not a plain append, because save refuses a model whose flight
    // modes lack a spec for a function.
    model->addFunction(ModelFunction(FunctionId::Throttle));
    ASSERT_EQ(model->save(true), 0);
    // The first bytes are kept in memory because the second save goes to the same file name and
    // replaces the file. They must not be empty, or two empty reads would count as a match.
    const std::string first = readFile(std::string("Model/") + model->fileName);
    ASSERT_FALSE(first.empty());

    Model loaded;
    ASSERT_EQ(loaded.load(model->fileName, false), 0);
    EXPECT_EQ(loaded.modelType, GetParam());
    EXPECT_EQ(loaded.runtime.runState, Model::RunLoaded);
    ASSERT_EQ(loaded.save(true), 0);
    EXPECT_EQ(readFile(std::string("Model/") + loaded.fileName), first);
}

INSTANTIATE_TEST_SUITE_P(Types, ModelRoundTripTest,
                         ::testing::Values(Model::TypeAircraft, Model::TypeHelicopter,
                                           Model::TypeGeneral, Model::TypeMulticopter));

TEST_F(ModelStoreTest, LoadClampsOutOfRangeValues)
{
    writeFile("Model/clamped.jsn", fixture("clamped.jsn"));
    Model model;
    // A value out of range does not fail the load. It is brought back to a permitted one, such as
    // 8000 for the throttle cut or 100 for the transparency, and the result is still 0.
    ASSERT_EQ(model.load("clamped.jsn", false), 0);
    EXPECT_EQ(model.modelType, Model::TypeMulticopter);
    EXPECT_EQ(model.timeResetMode, 3);
    EXPECT_EQ(model.channelOptions & Model::ChannelDoublePathModeMask, 0);
    EXPECT_EQ(model.throttleCutValue, 8000);
    EXPECT_EQ(model.throttleIdleValue, -4000);
    EXPECT_EQ(model.backgroundTransparency, 100);
    ASSERT_EQ(model.userMenu.count(), 3);
    EXPECT_EQ(model.userMenu[1], 56);
    EXPECT_EQ(model.userMenu[2], 0);
    // The name comes from the argument of load and not from the "Filename" entry in the file,
    // which holds "../outside.jsn".
    EXPECT_STREQ(model.fileName, "clamped.jsn");
    EXPECT_NE(model.modelFlags & Model::FlagReadFromFile, 0);
    EXPECT_EQ(model.flightModeCount, 1); // the default flight mode
    ASSERT_EQ(model.alarms.count(), 1);  // and the receiver-voltage alarm, not active
    EXPECT_EQ(model.alarms[0].state & AlarmSound::StateActive, 0);
}

TEST_F(ModelStoreTest, LoadFailureLeavesTheDefaultFlightModeAndAlarm)
{
    writeFile("Model/broken.jsn", fixture("missing-app-id.jsn"));
    writeFile("Model/cut.jsn", fixture("clamped.jsn").substr(0, 80));
    // Four kinds of failure give the same result 21: a refused section, a file cut after 80 bytes,
    // a missing file and a name that leaves the folder.
    for (const char* name : {"broken.jsn", "cut.jsn", "absent.jsn", "../escape.jsn"}) {
        Model model;
        // A name set beforehand shows that a failed load does not keep the old model: it ends as
        // an empty default one. Its state is RunNone, for which save writes nothing, so these
        // defaults cannot replace the file that failed to load.
        model.name = "Before";
        EXPECT_EQ(model.load(name, false), 21) << name;
        EXPECT_STREQ(model.name.c_str(), "") << name;
        EXPECT_EQ(model.modelType, Model::TypeAircraft) << name;
        EXPECT_EQ(model.runtime.runState, Model::RunNone) << name;
        EXPECT_EQ(model.flightModeCount, 1) << name;
        EXPECT_STREQ(model.flightModes[0].label.c_str(), "Default") << name;
        EXPECT_EQ(model.alarms.count(), 1) << name;
        EXPECT_STREQ(model.fileName, "") << name;
    }
}

TEST_F(ModelStoreTest, LoadFailureSaysWhereTheReaderStoppedAndWhy)
{
    const std::string head = R"({"Global":{"Type":"Global","Name":"A"},"Common":)";
    const struct
    {
        const char* what;
        std::string text;
        int result;
        uint8_t cause;
        const char* meaning;
        int32_t line;
        int32_t column;
    } cases[] = {
        {"a stray byte", head + "@}", 3, ModelLoadFailure::ReaderFailed,
         "a byte that cannot stand there", 1, int32_t(head.size() + 1)},
        {"cut short", head, 4, ModelLoadFailure::EndedEarly, "the file ends early", 1,
         int32_t(head.size())},
        {"cut in a text", head + R"({"Type":"Comm)", 3, ModelLoadFailure::EndedEarly,
         "the file ends early", 1, int32_t(head.size() + 13)},
        {"on a later line", "{\n\"Global\":\n  #", 3, ModelLoadFailure::ReaderFailed,
         "a byte that cannot stand there", 3, 3},
        {"a section refused", fixture("missing-app-id.jsn"), 0, ModelLoadFailure::SectionRefused,
         "a section of the file was refused", -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("Model/0001Bad.jsn", c.text);
        Model model;
        ModelLoadFailure failure;
        EXPECT_EQ(model.load("0001Bad.jsn", false, &failure), 21);
        EXPECT_EQ(failure.cause, c.cause);
        EXPECT_STREQ(modelLoadFailureMeaning(failure).description, c.meaning);
        // A result of 0 in the table means that the exact reader code is left open and just has to
        // differ from 0. Likewise a line of -1 means that no position is checked.
        if (c.result != 0)
            EXPECT_EQ(failure.readerResult, c.result);
        else
            EXPECT_NE(failure.readerResult, 0);
        if (c.line >= 0) {
            EXPECT_EQ(failure.line, c.line);
            EXPECT_EQ(failure.column, c.column);
        }
    }
}

TEST_F(ModelStoreTest, FlightModesWithoutASpecPerFunctionFailTheLoad)
{
    auto model = namedModel("Specless");
    model->functions.append(ModelFunction(FunctionId::Elevator));
    // The document is written straight to disk because save would refuse this model with 20.
    // Bypassing save also means that the folder has to be made by hand.
    fs::create_directory(fs::path(workDir()) / "Model");
    ASSERT_EQ(writeModelDocument(*model, jsonFileSink, const_cast<char*>("./Model/specless.jsn")),
              0);

    Model loaded;
    ModelLoadFailure failure;
    EXPECT_EQ(loaded.load("specless.jsn", false, &failure), 21);
    EXPECT_EQ(failure.cause, ModelLoadFailure::ListsMismatch);
    // The function read from the file must be gone again: a mismatch found after reading resets
    // the model, so no caller sees functions without their specs.
    EXPECT_EQ(loaded.functions.count(), 0);
    EXPECT_EQ(loaded.flightModeCount, 1);
}

TEST_F(ModelStoreTest, LoadByPathStoresTheEndOfTheFileName)
{
    auto model = namedModel("Pathed");
    ASSERT_EQ(model->save(true), 0);
    fs::create_directories(fs::path(workDir()) / "Models");
    // The copy's name has 21 characters, of which the model keeps the last 14. Cutting at the
    // front saves the extension: "abcdefg" goes and "hijklmnopq.jsn" stays. The name the file was
    // first saved under plays no part.
    fs::copy_file(fs::path(workDir()) / "Model" / model->fileName,
                  fs::path(workDir()) / "Models" / "abcdefghijklmnopq.jsn");

    Model loaded;
    ASSERT_EQ(loaded.load("./Models/abcdefghijklmnopq.jsn", true), 0);
    EXPECT_STREQ(loaded.fileName, "hijklmnopq.jsn");
    EXPECT_STREQ(loaded.name.c_str(), "Pathed");
}

TEST_F(ModelStoreTest, FileNameFromTheFileMustBeAPlainModelFileName)
{
    writeFile("clamped.jsn", fixture("clamped.jsn")); // "Filename": "../outside.jsn"
    Model model;
    // Without a separator the path gives no file name, so the one written in the file is
    // considered. It leads out of the folder and is refused, yet the load itself succeeds with an
    // empty name.
    ASSERT_EQ(model.load("clamped.jsn", true), 0); // a path without separator
    EXPECT_STREQ(model.fileName, "");
}

TEST_F(ModelStoreTest, ServiceModeLoadsTheTestModelWithoutAFile)
{
    appConfig().serviceMode = 1;
    Model model;
    // The file does not exist, but service mode answers before any file is needed. The state stays
    // RunNone, so a later save does not write this test model to disk.
    EXPECT_EQ(model.load("absent.jsn", false), 0);
    EXPECT_EQ(model.modelType, Model::TypeGeneral);
    EXPECT_EQ(model.runtime.runState, Model::RunNone);
    ASSERT_EQ(model.functions.count(), 1);
    EXPECT_EQ(model.functions[0].id, FunctionId::FirstUser);
    EXPECT_STREQ(model.functions[0].label.c_str(), "PPMtest");
    // The unary plus hands the macro a promoted copy of the value instead of the member itself.
    EXPECT_EQ(+model.servos[0].servoCode, 288);
    EXPECT_EQ(model.flightModes[0].displayedItems.count(), 2);
    EXPECT_TRUE(model.listsIntact());
}

TEST_F(ModelStoreTest, HeaderReadStopsAfterTheGlobalSection)
{
    writeFile("Model/0001Head.jsn", fixture("header.jsn"));
    ModelListItem item;
    // The entry is filled from the "Global" section alone, so a list can show a model without
    // loading it.
    ASSERT_EQ(readModelListItem("0001Head.jsn", &item), 0);
    EXPECT_EQ(item.receiverId, 4660);
    EXPECT_STREQ(item.name.c_str(), "Header");
    EXPECT_STREQ(item.description.c_str(), "Read early");
    EXPECT_EQ(item.modelType, Model::TypeAircraft);
}

TEST_F(ModelStoreTest, HeaderReadOfAHugeFileStopsWithinItsFirstBytes)
{
    constexpr size_t Huge = 8u << 20;
    // Eight MiB of opening brackets follow a complete header here, and the read still succeeds
    // because it ends before they matter. In the second file the brackets start at the first byte,
    // so no header is ever found and the read gives 21.
    writeFile("Model/0001Tail.jsn", fixture("header.jsn") + std::string(Huge, '['));
    writeFile("Model/0002Deep.jsn", std::string(Huge, '['));
    ModelListItem item;
    ASSERT_EQ(readModelListItem("0001Tail.jsn", &item), 0);
    EXPECT_STREQ(item.name.c_str(), "Header");
    ModelListItem junk;
    EXPECT_EQ(readModelListItem("0002Deep.jsn", &junk), 21);
    // A failed read must leave the entry's name at its default, with nothing taken from the junk.
    EXPECT_STREQ(junk.name.c_str(), ModelListItem().name.c_str());
}

class ModelListTest : public ModelStoreTest
{
protected:
    // Minimal model files "NNNNM<i>.jsn" named "Model <i>".
    void writeModels(int count)
    {
        // Files are made from the highest number down, so a list in creation order would come out
        // reversed and fail the order checks.
        for (int i = count; i >= 1; --i) {
            std::string fileName = std::to_string(i);
            // The number is padded to four digits in front and repeated bare behind the M: 12
            // gives "0012M12.jsn". The type cycles through 1 to 4, so model 1 has type 2 and model
            // 4 has type 1.
            fileName = std::string(4 - fileName.size(), '0') + fileName + "M" + fileName + ".jsn";
            writeFile("Model/" + fileName, R"({"Global":{"Type":"Global","Receiver-ID1":)" +
                                               std::to_string(100 + i) + R"(,"Name":"Model )" +
                                               std::to_string(i) + R"(","Model-Type":)" +
                                               std::to_string(i % 4 + 1) + "}}");
        }
    }
};

TEST_F(ModelListTest, PagesListTheRealFilesInPositionOrder)
{
    writeModels(25);
    // A file without the model extension must count neither in the total nor on a page.
    writeFile("Model/notes.txt", "not a model");
    int total = 0;
    auto page = buildModelListPage(0, &total);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(total, 25);
    ASSERT_EQ(page->count(), 20);
    EXPECT_STREQ((*page)[0].fileName, "0001M1.jsn");
    EXPECT_STREQ((*page)[0].name.c_str(), "Model 1");
    EXPECT_EQ((*page)[0].number, 1);
    EXPECT_EQ((*page)[0].receiverId, 101);
    EXPECT_EQ((*page)[0].modelType, 2);

    // The start is a position counted from 0, while the shown numbers count from 1. Starting at 22
    // leaves models 23, 24 and 25, and the full page above holds 20. A start behind the last file
    // gives an empty page, not a null one.
    page = buildModelListPage(22, &total);
    ASSERT_EQ(page->count(), 3);
    EXPECT_STREQ((*page)[0].name.c_str(), "Model 23");
    EXPECT_EQ((*page)[0].number, 23);

    page = buildModelListPage(30, &total);
    EXPECT_EQ(page->count(), 0);
}

// The list reads each file the way the loader does: a file it marks is
// refused by the loader with the text the list shows, and a file the loader
// takes is listed as sound (a header missing or beyond the first 16 KiB gives
// the file name). A file's JSON may take the whole limit, not a byte more.
TEST_F(ModelListTest, TheListAndTheLoaderAgree)
{
    // Fills the gap between head and tail with spaces, which JSON ignores, to make a text of
    // exactly the given length. The length must be at least that of head and tail together, since
    // the subtraction is unsigned.
    const auto padded = [](const std::string& head, size_t length, const std::string& tail) {
        return head + std::string(length - head.size() - tail.size(), ' ') + tail;
    };
    const std::string whole = fixture("full-aero.jsn");
    const std::string global = R"({"Global":{"Type":"Global","Name":"Edge")";
    // 20000 pairs of "1," take 40000 bytes, which pushes the "Global" section behind the first 16
    // KiB while the file stays valid JSON.
    std::string padding = R"({"Pad":[)";
    for (int i = 0; i < 20000; ++i)
        padding += "1,";
    // The limit applies to the JSON and not to the file: "0006Limit.jsn" closes its last brace on
    // the final permitted byte and "0007Over.jsn" one byte later. "0008After.jsn" is twice as
    // long, but its JSON ends after two bytes, so it is sound. The first name is split into two
    // literals so that its digit 1 is not read as part of the hex escape.
    const struct
    {
        const char* file;
        std::string text;
        const char* why; // null: sound
        const char* name;
    } cases[] = {
        {"0001Aero.jsn", whole, nullptr,
         "Glider \xc3\x84"
         "1"},
        {"0002Junk.jsn", std::string("\x7f\x45\x4c\x46\x02\x01junk", 10),
         "a byte that cannot stand there", "0002Junk.jsn"},
        {"0003Long.jsn", padding + R"(1],"Global":{"Type":"Global","Name":"Late"}})", nullptr,
         "0003Long.jsn"},
        {"0004Empty.jsn", "", "the file ends early", "0004Empty.jsn"},
        {"0005Half.jsn", whole.substr(0, whole.size() / 2), "the file ends early", "0005Half.jsn"},
        {"0006Limit.jsn", padded(global + "}", size_t(ModelFileSizeLimit), "}"), nullptr, "Edge"},
        {"0007Over.jsn", padded(global, size_t(ModelFileSizeLimit) + 1, "}}"),
         "the file is longer than 8 MiB", "0007Over.jsn"},
        {"0008After.jsn", padded("{}", size_t(ModelFileSizeLimit) * 2, "x"), nullptr,
         "0008After.jsn"},
    };
    for (const auto& c : cases)
        writeFile(std::string("Model/") + c.file, c.text);
    auto page = buildModelListPage(0, nullptr);
    ASSERT_EQ(page->count(), int(std::size(cases)));
    // Page entries are matched to cases by index, which works because the numbers in the file
    // names put the list in table order.
    for (uint16_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.file);
        const ModelListItem& item = (*page)[i];
        EXPECT_EQ(item.readable, c.why == nullptr);
        EXPECT_STREQ(item.name.c_str(), c.name);
        EXPECT_EQ(item.number, i + 1);
        Model model;
        ModelLoadFailure failure;
        EXPECT_EQ(model.load(c.file, false, &failure), c.why ? 21 : 0);
        if (c.why) {
            EXPECT_STREQ(modelLoadFailureMeaning(failure).description, c.why);
            EXPECT_EQ(modelLoadFailureMeaning(failure).result, ResultFileCorrupted);
        }
    }
}

// One read of each listed file gives its entry: the header, taken when the
// "Global" section ends within the first 16 KiB, and whether the whole file
// is JSON.
TEST_F(ModelListTest, EachListedFileIsReadOnce)
{
    constexpr size_t HeaderBytes = 16 * 1024;
    // A file whose "Global" section ends `before` bytes ahead of the 16 KiB
    // boundary (negative: behind it).
    const auto globalEndingAt = [](long before) {
        // This section is 40 bytes long. With the opening brace and 16343 spaces before it, its
        // closing brace is byte 16384, the last one inside the boundary. An argument of -1 adds
        // one space and moves that brace to byte 16385.
        const std::string global = R"("Global":{"Type":"Global","Name":"Edge"})";
        const long padding = long(HeaderBytes) - before - 1 - long(global.size());
        return "{" + std::string(size_t(padding), ' ') + global + "}";
    };
    writeModels(2);
    // The header of this file is complete and near the start, but the array is never closed. The
    // list then shows the file name and not "Half", since a header counts only when the whole file
    // can be read.
    writeFile("Model/0003Half.jsn", R"({"Global":{"Type":"Global","Name":"Half"},"Pad":[1,)");
    writeFile("Model/0004In.jsn", globalEndingAt(0));
    writeFile("Model/0005Out.jsn", globalEndingAt(-1));
    writeFile("Model/0006None.jsn", R"({"Other":{"Type":"Other"}})");
    LogCapture log;
    auto page = buildModelListPage(0, nullptr);
    ASSERT_EQ(page->count(), 6);
    const struct
    {
        const char* file;
        bool readable;
        const char* name;
    } expected[] = {
        {"0001M1.jsn", true, "Model 1"},         {"0002M2.jsn", true, "Model 2"},
        {"0003Half.jsn", false, "0003Half.jsn"}, {"0004In.jsn", true, "Edge"},
        {"0005Out.jsn", true, "0005Out.jsn"},    {"0006None.jsn", true, "0006None.jsn"}};
    for (uint16_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(expected[i].file);
        // Exactly one opening per file shows that the header and the soundness check share a
        // single read.
        EXPECT_EQ(log.count(std::string("Opened file (read): ./Model/") + expected[i].file), 1);
        EXPECT_EQ((*page)[i].readable, expected[i].readable);
        EXPECT_STREQ((*page)[i].name.c_str(), expected[i].name);
    }
}

TEST_F(ModelListTest, EmptyOrMissingFolderGivesAnEmptyList)
{
    // Starting at -1 tells a total that was set to 0 from one that was never written.
    int total = -1;
    auto page = buildModelListPage(0, &total);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(page->count(), 0);
}

TEST_F(ModelListTest, SwapExchangesEntriesAndFilesAndFollowsTheRunningModel)
{
    writeModels(2);
    Config& config = appConfig();
    // The loaded model and the settings each hold the running file's name, and a swap must change
    // both. If one kept the old name, it would point to a file that no longer exists.
    setCharField(config.model.fileName, "0001M1.jsn");
    config.setModelFile("0001M1.jsn");
    auto page = buildModelListPage(0, nullptr);
    ASSERT_EQ(page->count(), 2);
    const std::string firstFile = readFile("Model/0001M1.jsn");

    // The numbers stay with the positions and the rest of each name travels with its model: 0001M1
    // and 0002M2 become 0001M2 and 0002M1. The two entries are updated in place, so the page is
    // right without being built again.
    ASSERT_EQ(swapModelListItems(&(*page)[0], &(*page)[1]), 0);

    EXPECT_STREQ((*page)[0].fileName, "0001M2.jsn");
    EXPECT_STREQ((*page)[0].name.c_str(), "Model 2");
    EXPECT_EQ((*page)[0].number, 1);
    EXPECT_STREQ((*page)[1].fileName, "0002M1.jsn");
    EXPECT_STREQ((*page)[1].name.c_str(), "Model 1");
    EXPECT_EQ(readFile("Model/0002M1.jsn"), firstFile);
    EXPECT_FALSE(exists("Model/0001M1.jsn"));
    EXPECT_STREQ(config.model.fileName, "0002M1.jsn");
    EXPECT_STREQ(config.modelFile, "0002M1.jsn");

    page = buildModelListPage(0, nullptr);
    EXPECT_STREQ((*page)[0].name.c_str(), "Model 2");
}

TEST_F(ModelListTest, SwapOfEqualOwnPartsExchangesTheContents)
{
    writeFile("Model/0001Same.jsn", R"({"Global":{"Type":"Global","Name":"First"}})");
    writeFile("Model/0002Same.jsn", R"({"Global":{"Type":"Global","Name":"Second"}})");
    auto page = buildModelListPage(0, nullptr);
    ASSERT_EQ(page->count(), 2);
    // Both names end in "Same", so exchanging the numbers gives the same two names again and only
    // the contents change places. A direct rename of either file would cover the other.
    ASSERT_EQ(swapModelListItems(&(*page)[0], &(*page)[1]), 0);
    EXPECT_NE(readFile("Model/0001Same.jsn").find("Second"), std::string::npos);
    EXPECT_NE(readFile("Model/0002Same.jsn").find("First"), std::string::npos);
}

TEST_F(ModelListTest, SwapOfFilesSharingPrefixesNumbersThemAndOverwritesNothing)
{
    writeFile("Model/0001Aaa.jsn", R"({"Global":{"Type":"Global","Name":"Other"}})");
    writeFile("Model/0001Ccc.jsn", R"({"Global":{"Type":"Global","Name":"Moved"}})");
    writeFile("Model/0002Aaa.jsn", R"({"Global":{"Type":"Global","Name":"Partner"}})");
    Config& config = appConfig();
    setCharField(config.model.fileName, "0001Ccc.jsn");
    config.setModelFile("0001Ccc.jsn");
    auto page = buildModelListPage(0, nullptr);
    ASSERT_EQ(page->count(), 3);
    ASSERT_STREQ((*page)[1].name.c_str(), "Moved");

    // Exchanging the prefixes as they stand would turn 0002Aaa into 0001Aaa, the name of the first
    // model. The files are numbered first, giving 0001Aaa, 0002Ccc and 0003Aaa, and then the last
    // two exchange numbers to become 0003Ccc and 0002Aaa.
    ASSERT_EQ(swapModelListItems(&(*page)[1], &(*page)[2]), 0);

    EXPECT_STREQ((*page)[1].fileName, "0002Aaa.jsn");
    EXPECT_STREQ((*page)[2].fileName, "0003Ccc.jsn");
    EXPECT_STREQ(config.model.fileName, "0003Ccc.jsn");
    EXPECT_STREQ(config.modelFile, "0003Ccc.jsn");
    page = buildModelListPage(0, nullptr);
    ASSERT_EQ(page->count(), 3);
    const char* expected[][2] = {
        {"0001Aaa.jsn", "Other"}, {"0002Aaa.jsn", "Partner"}, {"0003Ccc.jsn", "Moved"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ((*page)[static_cast<uint16_t>(i)].fileName, expected[i][0]);
        EXPECT_STREQ((*page)[static_cast<uint16_t>(i)].name.c_str(), expected[i][1]);
    }
}

TEST_F(ModelListTest, FoldersInTheWayOfTemporaryNamesBlockNoSwap)
{
    // Each folder holds another one, so it can neither be removed as an empty folder nor be
    // replaced by a rename.
    for (const char* folder : {"swap.tmp", "renumber1.tmp", "renumber2.tmp", "renumber3.tmp"})
        fs::create_directories(fs::path("Model") / folder / "inside");
    writeFile("Model/0001Aaa.jsn", R"({"Global":{"Type":"Global","Name":"Other"}})");
    writeFile("Model/0001Ccc.jsn", R"({"Global":{"Type":"Global","Name":"Moved"}})");
    writeFile("Model/0002Aaa.jsn", R"({"Global":{"Type":"Global","Name":"Partner"}})");
    auto page = buildModelListPage(0, nullptr);
    ASSERT_EQ(page->count(), 3);
    const auto modelFolder = [] {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator("Model"))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    };

    ASSERT_EQ(swapModelListItems(&(*page)[1], &(*page)[2]), 0); // numbers, then exchanges
    ASSERT_EQ(swapModelListItems(&(*page)[0], &(*page)[1]), 0); // exchanges only

    EXPECT_STREQ((*page)[0].name.c_str(), "Partner");
    EXPECT_STREQ((*page)[1].name.c_str(), "Other");
    EXPECT_STREQ((*page)[2].name.c_str(), "Moved");
    EXPECT_EQ(modelFolder(), (std::vector<std::string>{"0001Aaa.jsn", "0002Aaa.jsn", "0003Ccc.jsn",
                                                       "renumber1.tmp", "renumber2.tmp",
                                                       "renumber3.tmp", "swap.tmp"}))
        << "the folders stay, no temporary file is left";
    EXPECT_NE(readFile("Model/0001Aaa.jsn").find("Partner"), std::string::npos);
}

TEST_F(ModelListTest, SwapWithAMissingFileChangesNothing)
{
    writeModels(2);
    auto page = buildModelListPage(0, nullptr);
    ASSERT_EQ(page->count(), 2);
    // The file goes after the page was built, so the entry still names it. The swap must then
    // report a failure and leave the first file and its entry under their old name.
    fs::remove(fs::path(workDir()) / "Model" / "0002M2.jsn");
    EXPECT_NE(swapModelListItems(&(*page)[0], &(*page)[1]), 0);
    EXPECT_STREQ((*page)[0].fileName, "0001M1.jsn");
    EXPECT_TRUE(exists("Model/0001M1.jsn"));
}

} // namespace
