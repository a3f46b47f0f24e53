/*
 * Checks the Global, Common and User-Menu sections of the model file together with the loader and
 * writer as a whole. Two tables drive much of it: one pairs a small document with the field value
 * it must give, the other pairs a damaged document with its result code. Further tests fill the
 * sections, write them, load the text into a second model and compare the two documents. Loading
 * Common also changes the process-wide settings behind appConfig(), so the fixture saves and
 * restores the two control types concerned.
 */
#include "model/files/ModelFileGlobal.h"
#include "model/files/ModelFileReader.h"
#include "model/files/ModelFileWriter.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/support/ModelFileTestSupport.h"
#include "model/system/Config.h"
#include "platform/JsonStream.h"
#include "platform/ResultCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Byte comparison of the complete item, including the capability flags that setSource() leaves in
// place.
bool sameSwitch(const SwitchItem& a, const SwitchItem& b)
{
    return std::memcmp(&a, &b, sizeof(SwitchItem)) == 0;
}

// A physical input as switch; the field keeps its own capability flags.
void setSource(SwitchItem& item, int16_t controlId, int16_t threshold)
{
    item.assignInput(3, controlId, threshold);
}

// Keeps the types of the physical controls Sk and Sl, which the Common
// reader changes in the running settings.
class ModelFileTest : public ::testing::Test
{
protected:
    // appConfig() outlives the single test, so a type changed by one load would otherwise reach
    // the tests that run later.
    void SetUp() override
    {
        savedTypes[0] = appConfig().controls.controls[18].type;
        savedTypes[1] = appConfig().controls.controls[19].type;
    }
    // gtest runs this even after a failed ASSERT in the test body, so the types are put back in
    // that case too.
    void TearDown() override
    {
        appConfig().controls.controls[18].type = savedTypes[0];
        appConfig().controls.controls[19].type = savedTypes[1];
    }

    std::unique_ptr<Model> model = std::make_unique<Model>();
    int32_t savedTypes[2] = {};
};

// One row of the table: load file, then compare what field returns with expected. A row that
// checks several values packs them into one number.
struct FieldCase
{
    // Becomes part of the test name, so it must be unique and consist of letters and digits.
    const char* name;
    std::string file;
    std::function<int64_t(const Model&)> field;
    int64_t expected;
};

// Found by gtest through the namespace of FieldCase, so a failure shows the row's name instead of
// raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os)
{
    *os << c.name;
}

// Puts the members behind the section's Type and a comma, so at least one member is needed.
std::string global(const std::string& members)
{
    return R"({"Global":{"Type":"Global",)" + members + "}}";
}

std::string common(const std::string& members)
{
    return R"({"Common":{"Type":"Common",)" + members + "}}";
}

class ModelFileFieldCases : public ModelFileTest, public ::testing::WithParamInterface<FieldCase>
{
};

TEST_P(ModelFileFieldCases, ReadsTheFieldValue)
{
    // A start value that no row expects, so a row expecting 0 shows that the reader really wrote
    // it.
    model->foreignModelMarker = 99;
    ASSERT_EQ(readText(*model, GetParam().file), 0);
    EXPECT_EQ(GetParam().field(*model), GetParam().expected);
}

// The marker is 0 for a file of version 3867 whose txID is 0 or this transmitter's own; another
// txID gives 3867, another version gives that version. Only the low 16 bits of the version count:
// 69403 - 65536 = 3867. Without a version the marker is 0.
int64_t marker(const Model& m)
{
    return m.foreignModelMarker;
}

// Numbers out of range are clamped, such as a model type of 7 to 4, while names and file names
// that are too long are ignored and not cut. "Model-Time2" counts seconds and is stored as
// milliseconds, so 5 gives 5000; an old "Model-Time" in the same section wins over it. For
// "G-Trims":[0,5] the entries become 0 and 1, the absent third keeps its default 1, and the packed
// result is 0 * 100 + 1 * 10 + 1 = 11.
INSTANTIATE_TEST_SUITE_P(
    Sections, ModelFileFieldCases,
    ::testing::Values(
        FieldCase{"OtherVersionIsTheMarker", global(R"("Version":3866)"), marker, 3866},
        FieldCase{"ZeroTxIdIsNotForeign", global(R"("Version":3867,"txID":0)"), marker, 0},
        FieldCase{"OtherTxIdIsForeign", global(R"("Version":3867,"txID":12345)"), marker, 3867},
        FieldCase{"OwnTxIdIsNotForeign",
                  global(R"("Version":3867,"txID":)" + std::to_string(TransmitterId)), marker, 0},
        FieldCase{"VersionLow16Bits", global(R"("Version":69403,"txID":0)"), marker, 0},
        FieldCase{"NoVersionIsNotForeign", global(R"("txID":5)"), marker, 0},
        FieldCase{"ModelTypeAbove", global(R"("Model-Type":7)"),
                  [](const Model& m) { return m.modelType; }, 4},
        FieldCase{"ModelTypeBelow", global(R"("Model-Type":0)"),
                  [](const Model& m) { return m.modelType; }, 1},
        FieldCase{"LongFilenameIgnored", global(R"("Filename":"abcdefghijk.jsn")"),
                  [](const Model& m) { return std::strlen(m.fileName); }, 0},
        FieldCase{"Filename14Taken", global(R"("Filename":"abcdefghij.jsn")"),
                  [](const Model& m) { return std::strlen(m.fileName); }, 14},
        FieldCase{"LongNameIgnored", global(R"("Name":")" + std::string(61, 'n') + "\""),
                  [](const Model& m) { return m.name.length(); }, 0},
        FieldCase{"ThrottleCutHigh", common(R"("Throtle-Cut-Value":9000)"),
                  [](const Model& m) { return m.throttleCutValue; }, 8000},
        FieldCase{"ThrottleCutLow", common(R"("Throtle-Cut-Value":-9000)"),
                  [](const Model& m) { return m.throttleCutValue; }, -8000},
        FieldCase{"ThrottleIdleHigh", common(R"("Throtle-Idle-Value":5000)"),
                  [](const Model& m) { return m.throttleIdleValue; }, 4000},
        FieldCase{"ControlKHigh", common(R"("Control-K":12)"),
                  [](const Model& m) { return m.controlKType; }, 9},
        FieldCase{"ControlLLow", common(R"("Control-L":-3)"),
                  [](const Model& m) { return m.controlLType; }, 0},
        FieldCase{"TimeResetHigh", common(R"("Time-Reset":7)"),
                  [](const Model& m) { return m.timeResetMode; }, 3},
        FieldCase{"ModelTimeSeconds", common(R"("Model-Time2":5)"),
                  [](const Model& m) { return static_cast<int64_t>(m.modelTime); }, 5000},
        FieldCase{"OldModelTimeWins", common(R"("Model-Time2":5,"Model-Time":1234)"),
                  [](const Model& m) { return static_cast<int64_t>(m.modelTime); }, 1234},
        FieldCase{"NegativeModelTime", common(R"("Model-Time2":-5)"),
                  [](const Model& m) { return static_cast<int64_t>(m.modelTime); }, 0},
        FieldCase{"TransparencyHigh", common(R"("ImgBgT":300)"),
                  [](const Model& m) { return m.backgroundTransparency; }, 100},
        FieldCase{"DoublePathModeHigh", common(R"("Dbl-Mode":9,"24ch":1)"),
                  [](const Model& m) { return m.channelOptions; }, 0x07},
        FieldCase{"ClockParamLow8Bits", common(R"("ClockPar":511)"),
                  [](const Model& m) { return m.clockParam; }, 0xFF},
        FieldCase{"TrainerChannelLimited", common(R"("Tr-Switches":[["",0,30],["",1,-2]])"),
                  [](const Model& m) {
                      // Channel 30 is limited to 24 and -2 is kept, so the packed value is 2400 -
                      // 2 = 2398.
                      return m.trainerSwitches[0].channel * 100 + m.trainerSwitches[1].channel;
                  },
                  24 * 100 - 2},
        FieldCase{
            "GlobalTrimsStopAtMissing", common(R"("G-Trims":[0,5])"),
            [](const Model&
                   m) { return m.globalTrims[0] * 100 + m.globalTrims[1] * 10 + m.globalTrims[2]; },
            11},
        FieldCase{"MorseFileFits", common(R"("Alrm-Morse-Files":[["A.wav",0]])"),
                  [](const Model& m) {
                      // The 0 behind the file name clears just bit 0 of morseEnabled; letters that
                      // the list does not mention stay enabled.
                      return std::strcmp(m.morseFiles[0], "A.wav") == 0 &&
                             m.morseEnabled == (Model::AllMorseLetters & ~1u);
                  },
                  1},
        FieldCase{"MorseFileTooLongIgnored",
                  common(R"("Alrm-Morse-Files":[["A.wav",1],["abcdefghijklmno",1]])"),
                  [](const Model& m) { return std::strlen(m.morseFiles[1]) < 15; }, 1},
        FieldCase{"RcSwitchOptionMissing", common(R"("RC-Switch":["",1,77,1,"a","b"])"),
                  [](const Model& m) {
                      // The option would be the seventh element. As it is absent it counts as 0,
                      // giving 77 * 10 + 0 + 1000 = 1770.
                      return m.rcSwitchId * 10 + m.rcSwitchOption +
                             (m.globalOption(Model::OptRcSwitchEnabled) ? 1000 : 0);
                  },
                  1770},
        FieldCase{"UserMenuClamped", R"({"User-Menu":{"Type":"User-Menu","Data":[3,70,-2,"x"]}})",
                  [](const Model& m) {
                      // Three entries are kept, as the "x" is no number. 70 is clamped to 56 and
                      // -2 to 0: 3000000 + 3 * 10000 + 56 * 100 + 0 = 3035600.
                      return m.userMenu.count() * 1000000 + m.userMenu[0] * 10000 +
                             m.userMenu[1] * 100 + m.userMenu[2];
                  },
                  3035600},
        FieldCase{"UserMenuWithoutData", R"({"User-Menu":{"Type":"User-Menu"}})",
                  [](const Model& m) { return m.userMenu.count(); }, 0}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

TEST_F(ModelFileTest, UserMenuDropsEntriesBeyondItsCapacity)
{
    std::string data;
    for (int i = 0; i < 60; ++i) {
        // The remainder keeps each number between 0 and 56, the valid range, so that nothing but
        // the capacity can limit the count.
        data += (i ? "," : "") + std::to_string(i % 57);
    }
    ASSERT_EQ(readText(*model, R"({"User-Menu":{"Type":"User-Menu","Data":[)" + data + "]}}"), 0);
    EXPECT_EQ(model->userMenu.count(), Model::UserMenuEntries);
}

TEST_F(ModelFileTest, SaveControlsStopAtTheFirstMissingElement)
{
    SwitchItem kept;
    setSource(kept, 12, 100);
    // Entries 2 and 3 have no counterpart in the file's list of two. They are preset so that the
    // test can tell "left alone" from "reset".
    model->saveControls[2] = kept;
    model->saveControls[3] = kept;
    ASSERT_EQ(
        readText(*model, common(R"("Save-Ctrl":["5,0,0,0,1,-3000,-1,0","7,1,0,0,1,0,-1,0"])")), 0);
    const int16_t firstId = model->saveControls[0].controlId; // packed fields: copy first
    const int16_t secondId = model->saveControls[1].controlId;
    EXPECT_EQ(firstId, 5);
    EXPECT_EQ(secondId, 7);
    EXPECT_TRUE(sameSwitch(model->saveControls[2], kept));
    EXPECT_TRUE(sameSwitch(model->saveControls[3], kept));
}

// Control-K 12 is clamped to 9 and also becomes the type of the physical control. An absent
// control stays absent, though the model still stores the 4 for Control-L.
TEST_F(ModelFileTest, ControlKAndLSetThePhysicalControlTypes)
{
    PhysicalControlTable& controls = appConfig().controls;
    controls.controls[18].type = PhysicalControl::TypeTwoPosition;
    controls.controls[19].type = PhysicalControl::TypeAbsent;
    ASSERT_EQ(readText(*model, common(R"("Control-K":12,"Control-L":4)")), 0);
    const int32_t skType = controls.controls[18].type; // packed fields: copy first
    const int32_t slType = controls.controls[19].type;
    EXPECT_EQ(skType, 9);
    EXPECT_EQ(slType, PhysicalControl::TypeAbsent);
    EXPECT_EQ(model->controlLType, 4);
}

// Every key of Global, Common and User-Menu set away from its default.
void fillSections(Model& m)
{
    // Each value set in this function has to lie within the reader's range. One that is clamped on
    // loading would make the written documents differ in the round trip.
    m.receiverId1 = 0x11223344;
    m.receiverId2 = -5;
    m.stxId = 17;
    m.ttxId = 18;
    m.name = "Glider \xc3\xa9";
    m.description = "Two metres";
    m.image = "Img/glider.png";
    m.receiverFlags = Model::Receiver900Enabled | Model::ReceiverIgnorePpm;
    m.receiver900Id = 900;
    setSource(m.receiver900Switch, 9, 1200);
    std::strcpy(m.fileName, "0003Glider.jsn");
    m.modelType = Model::TypeHelicopter;
    // Ends in 999 milliseconds on purpose: the file holds whole seconds, so 3661000 is what comes
    // back.
    m.modelTime = 3661999;
    m.timeResetMode = 3;
    // The trims default to 1, so 0 is the value that shows whether an entry was written and read.
    m.globalTrims[1] = 0;
    m.globalTrims[5] = 0;
    {
        // The option is changed while a ModelEdit on the model is alive; the braces end that edit
        // before the plain field assignments go on.
        const ModelEdit edit(m);
        m.setGlobalOption(Model::OptMorseAlarms, true);
    }
    std::strcpy(m.morseFiles[25], "Zulu.wav");
    // Sets every second bit, from 1 to 25, so letters shifted by one place would be noticed.
    m.morseEnabled = 0x2AAAAAA & Model::AllMorseLetters;
    setSource(m.trainerSwitches[2].control, 4, 0);
    m.trainerSwitches[2].enabled = 0;
    m.trainerSwitches[2].channel = 7;
    setSource(m.saveControls[1], 6, -200);
    {
        const ModelEdit edit(m);
        m.setGlobalOption(Model::OptGlobalTelemetry, false);
    }
    // Turns one flag on and two off and leaves the others alone. The cast is there because the bit
    // operations yield an int.
    m.modelFlags = static_cast<uint16_t>((m.modelFlags | Model::FlagDoublePath) &
                                         ~Model::FlagLogReceiver & ~Model::FlagLogAlarms);
    m.channelOptions = 2 | Model::Channel24;
    m.throttleCutValue = -7000;
    m.throttleIdleValue = 1500;
    // Each switch gets its own control id, from 20 up to 30, so two switches swapped by writer or
    // reader show up. rcSwitchControl has to stay last, since the round trip test expects 30 for
    // it.
    SwitchItem* sources[] = {&m.throttleCutSwitch,    &m.throttleIdleSwitch,
                             &m.autotrimSwitch,       &m.trainerSwitch,
                             &m.loggingSwitch,        &m.markerSwitch,
                             &m.telemetryVoiceSwitch, &m.menuLeftSwitch,
                             &m.menuRightSwitch,      &m.flightModeAnnounceSwitch,
                             &m.rcSwitchControl};
    int16_t id = 20;
    for (SwitchItem* source : sources) {
        setSource(*source, id++, 500);
    }
    {
        const ModelEdit edit(m);
        m.setGlobalOption(Model::OptLogMode, true);
    }
    m.controlKType = 3;
    m.controlLType = 5;
    m.clockSensorId = 0x0A0B0C0D;
    m.clockParam = 4;
    m.clockType = 1;
    m.colorScheme = 7;
    m.backgroundShown = 1;
    m.backgroundImage = "Img/sky.jpg";
    m.backgroundTransparency = 40;
    m.mainPageOpacity = 128;
    {
        const ModelEdit edit(m);
        m.setGlobalOption(Model::OptRcSwitchEnabled, true);
        m.setGlobalOption(Model::OptRcSwitchFourth, true);
    }
    m.rcSwitchId = 4242;
    std::strcpy(m.rcSwitchTexts[0], "Lights");
    std::strcpy(m.rcSwitchTexts[1], "Gear");
    m.rcSwitchOption = 3;
    // Includes 0 and 56, the two ends of the range that the reader accepts.
    for (uint8_t entry : {5, 0, 56, 12}) {
        m.userMenu.append(entry);
    }
}

TEST_F(ModelFileTest, WrittenSectionsReadBackToTheSameValues)
{
    fillSections(*model);
    const std::string written = writeText(*model);

    auto copy = std::make_unique<Model>();
    copy->clear(true); // as a load does: the file brings its own flight modes
    ASSERT_EQ(readText(*copy, written), 0);
    EXPECT_EQ(copy->modelTime, 3661000u) << "whole seconds only";
    EXPECT_STREQ(copy->name.c_str(), "Glider \xc3\xa9");
    const int16_t rcSwitchSource = copy->rcSwitchControl.controlId; // packed field
    EXPECT_EQ(rcSwitchSource, 30);
    EXPECT_EQ(copy->userMenu.count(), 4);
    // Every written key was read back: the copy writes the same document.
    EXPECT_EQ(writeText(*copy), written);
}

TEST_F(ModelFileTest, WritesTheSectionsInOrderWithTheirTypeFirst)
{
    const std::string text = writeText(*model);
    // rfind() with position 0 can match only at the very start, so this checks how the document
    // begins.
    EXPECT_EQ(text.rfind(R"({"Global":{"Type":"Global","Version":3867,"TxVers":"6.03",)", 0), 0u);
    const size_t common = text.find(R"("Common":{"Type":"Common","Model-Time2":0,)");
    const size_t menu = text.find(R"("User-Menu":{"Type":"User-Menu","Data":[]})");
    const size_t lua = text.find(R"("Lua":[])");
    ASSERT_NE(common, std::string::npos);
    ASSERT_NE(menu, std::string::npos);
    ASSERT_NE(lua, std::string::npos);
    EXPECT_LT(common, menu);
    EXPECT_LT(menu, lua);
    EXPECT_EQ(text.back(), '}');
}

// A sink that refuses to open and one that fails while writing both give result 2.
TEST_F(ModelFileTest, WriterReportsSinkFailures)
{
    TextSink refusing;
    refusing.failOpen = true;
    EXPECT_EQ(writeModelDocument(*model, TextSink::write, &refusing), 2);
    TextSink failing;
    failing.failWrites = true;
    EXPECT_EQ(writeModelDocument(*model, TextSink::write, &failing), 2);
}

TEST_F(ModelFileTest, DispatchIgnoresCaseAndSkipsUnknownSections)
{
    // The Type inside a section selects its reader, whatever its case. The unknown, untyped and
    // plain entries stand before Common and User-Menu, so those two are read correctly only if the
    // skipped values, nested ones included, are passed over to their exact end.
    const std::string file = R"({"Mystery":{"Type":"Unknown","Data":[{"Type":"Other","x":1}]},)"
                             R"("Servos":{"Type":"Servos","Data":[{"Type":"servo","Index":0}]},)"
                             R"("Probe":{"UnitIDX":1,"ID":7,"Param":1},"Plain":[1,{"a":2}],)"
                             R"("Common":{"Type":"common","Time-Reset":2},)"
                             R"("User-Menu":{"Type":"USER-MENU","Data":[4]}})";
    ASSERT_EQ(readText(*model, file), 0);
    EXPECT_EQ(model->timeResetMode, 2);
    ASSERT_EQ(model->userMenu.count(), 1);
    EXPECT_EQ(model->userMenu[0], 4);
}

TEST_F(ModelFileTest, MissingRequiredKeyEndsTheLoadWithItsCode)
{
    // The element in "Lua" lacks a key that its reader needs. It stands between two good sections
    // to show what a failed load leaves in the model.
    const std::string file = R"({"Common":{"Type":"Common","Time-Reset":2},)"
                             R"("Lua":[{"Type":"Lua-Props","data":[]}],)"
                             R"("User-Menu":{"Type":"User-Menu","Data":[4]}})";
    EXPECT_EQ(readText(*model, file), 1);
    EXPECT_EQ(model->timeResetMode, 2) << "sections before the failure stay";
    EXPECT_EQ(model->userMenu.count(), 0) << "sections after it are not read";
    EXPECT_EQ(model->luaProps.count(), 0);
}

// Wherever a file is cut (between tokens, inside a string, a number, an
// escape or a comment), the load fails and says the file ends early.
TEST_F(ModelFileTest, EveryTruncationOfAFileSaysItEndsEarly)
{
    fillSections(*model);
    const std::string written = writeText(*model);
    const std::string real = dataFile("model", "full-aero.jsn"); // escapes in its texts
    // The reader accepts comments up to the end of the line, and this text lets cuts fall inside
    // one.
    const std::string commented = "{\"Common\":{\"Type\":\"Common\", // a comment\n}}";
    // Holds pointers to the three texts and the length to keep of each, so the strings must stay
    // in place until the last loop is done.
    std::vector<std::pair<const std::string*, size_t>> cuts;
    // Starts with the empty file and stops one short of the complete text, which would load.
    for (size_t length = 0; length < written.size(); ++length)
        cuts.emplace_back(&written, length);
    // The real file is cut at every 41st length and right after each backslash, the short one at
    // each length. Length 0 meets the 41 test first, so [length - 1] is not evaluated for it.
    // Stopping before the last brace avoids cuts that remove nothing but what follows the
    // document.
    for (const std::string* text : {&real, &commented})
        for (size_t length = 0; length < text->rfind('}'); ++length)
            if (text == &commented || length % 41 == 0 || (*text)[length - 1] == '\\')
                cuts.emplace_back(text, length);
    auto target = std::make_unique<Model>();
    for (const auto& [text, length] : cuts) {
        // Shows up to 20 characters before the cut when a check fails, which tells where in the
        // text it happened.
        SCOPED_TRACE(text->substr(length > 20 ? length - 20 : 0, length > 20 ? 20 : length));
        // The reduced length alone makes the cut; the text behind it is not copied or changed.
        JsonMemorySource source{text->data(), length, 0};
        target->clear(true); // full lists would refuse the next cut's sections
        // New for each cut, so the meaning checked below comes from this load and not from an
        // earlier one.
        ModelLoadFailure failure;
        EXPECT_NE(readModelDocument(*target, jsonMemorySource, &source, &failure), 0);
        EXPECT_STREQ(modelLoadFailureMeaning(failure).description, "the file ends early");
        EXPECT_EQ(modelLoadFailureMeaning(failure).result, ResultFileCorrupted);
    }
}

// One row of the table of damaged files, with the result that the load must return.
struct CorruptCase
{
    // Also used as the end of the test name, so the same rule of unique letters and digits
    // applies.
    const char* name;
    std::string file;
    int result;
};

// Prints the row by name, since the file texts are hard to read in a failure message.
void PrintTo(const CorruptCase& c, std::ostream* os)
{
    *os << c.name;
}

class ModelFileCorruptCases : public ModelFileTest,
                              public ::testing::WithParamInterface<CorruptCase>
{
};

TEST_P(ModelFileCorruptCases, GivesTheParseResult)
{
    EXPECT_EQ(readText(*model, GetParam().file), GetParam().result);
}

// Text that gives no valid token, such as a stray byte or the fraction 1.5, ends with 3. Wrong
// structure ends with 4: an empty file, a missing brace, a double colon or 40 nested arrays.
// Values of the wrong kind and a root that is no object are not errors and give 0.
INSTANTIATE_TEST_SUITE_P(
    Files, ModelFileCorruptCases,
    ::testing::Values(CorruptCase{"Empty", "", 4}, CorruptCase{"Binary", "\x01\xff\x00", 3},
                      CorruptCase{"Fraction", common(R"("Time-Reset":1.5)"), 3},
                      CorruptCase{"MissingBrace", R"({"Global":{"Type":"Global"})", 4},
                      CorruptCase{"StrayColon", R"({"Global"::{}})", 4},
                      CorruptCase{"DeepNesting", std::string(40, '[') + std::string(40, ']'), 4},
                      CorruptCase{"SectionOfWrongKinds", global(R"("Name":5,"Model-Type":"x")"), 0},
                      CorruptCase{"NonObjectRoot", "[1,2]", 0}),
    [](const ::testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.name); });

} // namespace
