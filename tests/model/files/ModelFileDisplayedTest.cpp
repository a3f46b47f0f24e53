/*
 * Checks reading and writing of three model-file sections: telemetry controls, servo telemetry
 * entries and the items displayed per flight mode. Small helpers wrap hand-written members or
 * arrays into a file with just one section, readText loads it into a Model, and the result code
 * and the stored fields are compared. Result 0 also covers input that was clamped, cut or skipped,
 * while 1 stands for a missing or malformed required part. Tests that loop over cases build a new
 * Model for each case, so nothing carries over from one to the next.
 */
#include "model/files/ModelFileDisplayed.h"

#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/support/ModelFileTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

// The model-file sections "Tel-Ctrl", "UlvoData" and "Displayed-Telemetry".
namespace {

// The fixed "Type" member ends with a comma, so members must not be empty and must not start with
// a comma of its own.
std::string controlFile(const std::string& members)
{
    return R"({"Tel-Ctrl":{"Type":"TelemControl","Data":[{"Type":"Tel-Ctrl",)" + members + "}]}}";
}

// The text goes straight into the "Data" array: several entries are joined by commas, and a bare
// value such as 7 can stand where an array is expected.
std::string servoFile(const std::string& arrays)
{
    return R"({"UlvoData":{"Type":"UlvoData","Data":[)" + arrays + "]}}";
}

// Unlike the two sections above, this one is a plain array without a "Type" and "Data" object
// around it.
std::string displayedFile(const std::string& objects)
{
    return R"({"Displayed-Telemetry":[)" + objects + "]}";
}

// Items are not nested by flight mode: an object names its mode in "Flight-Mode", which callers
// must put into members themselves.
std::string displayedObject(const std::string& members)
{
    return R"({"Type":"Telemetry",)" + members + "}";
}

// A written file holds the members in this order.
bool membersInOrder(const std::string& text, std::initializer_list<const char*> members)
{
    size_t at = 0;
    for (const char* name : members) {
        // The quotes and the colon limit the match to keys. In
        // "Tel-Ctrl":{"Type":"TelemControl","Data":[{"Type":"Tel-Ctrl", the last "Tel-Ctrl" is a
        // value followed by a comma and is passed over.
        at = text.find(std::string("\"") + name + "\":", at);
        if (at == std::string::npos) {
            return false;
        }
        // Steps past the opening quote, so the next search starts behind this match and a name
        // listed twice would need two occurrences.
        ++at;
    }
    return true;
}

// GoogleTest builds a new fixture object for each test, so model starts in its default state,
// which already has one flight mode.
class ModelFileDisplayedTest : public ::testing::Test
{
protected:
    std::unique_ptr<Model> model = std::make_unique<Model>();
};

TEST_F(ModelFileDisplayedTest, SectionsSitAtTheirPlaceInTheFile)
{
    const std::string text = writeText(*model);
    EXPECT_TRUE(
        membersInOrder(text, {"LogSwitch", "Tel-Ctrl", "Event-Sounds", "Timers", "UlvoData",
                              "CtrlSound", "Mixes-Values", "Displayed-Telemetry", "SnapRolls"}))
        << text;
    EXPECT_NE(
        text.find(R"("Tel-Ctrl":{"Type":"TelemControl","Data":[{"Type":"Tel-Ctrl","Index":0,)"),
        std::string::npos);
    // An unused servo entry is still written, with all nine elements; the closing comma shows that
    // another entry follows it.
    EXPECT_NE(text.find(R"("UlvoData":{"Type":"UlvoData","Data":[[0,0,0,0,0,0,"","",0],)"),
              std::string::npos);
}

TEST_F(ModelFileDisplayedTest, RoundTripKeepsEveryStoredField)
{
    TelemetryControl& proportional = model->telemetryControls[3];
    // FlagProportional decides which settings in data the file carries, so control 3 covers the
    // proportional ones and control 15, the last, the two-state ones.
    proportional.flags = TelemetryControl::FlagEnabled | TelemetryControl::FlagProportional;
    proportional.label = "Height";
    // The top bit is set: as a signed 32-bit number this is -268430796, so the id only survives if
    // the sign is undone on reading.
    proportional.sensorId = 0xF0001234;
    proportional.param = 7;
    proportional.decimals = 2;
    proportional.defaultValue = -50;
    proportional.enableSwitch.assignInput(2, 3, 4000);
    proportional.data.proportional = {-2500, 10, 90000, 7};
    TelemetryControl& twoState = model->telemetryControls[15];
    twoState.flags = TelemetryControl::FlagEnabled;
    twoState.sensorId = 99;
    twoState.data.twoState.compareMode = 1;
    // 250 is the upper limit of the delay, so it must come back unclamped.
    twoState.data.twoState.delay = 250;
    twoState.data.twoState.threshold = -70;
    twoState.data.twoState.hysteresis = 5;

    ServoTelemetryItem& entry = model->servoTelemetry[4];
    entry.set(0x80000001, 2, 0x3A);
    entry.extra = 9;
    entry.valueOffset = 11;
    // Fits the low nibble, the only part of the value type that reading takes from the file.
    entry.valueType = 4;
    entry.decimals = 1;
    std::strcpy(entry.label, "Température");
    std::strcpy(entry.unit, "°C");

    {
        const ModelEdit edit(*model);
        // With the option switched off first, the two flight modes end up with lists of their own:
        // one item in mode 0 and two in mode 1.
        model->setGlobalOption(Model::OptGlobalTelemetry, false);
    }
    // A copy, so that the argument does not refer into the array that is being extended.
    FlightMode second = model->flightModes[0];
    ASSERT_EQ(model->addFlightMode(second), 0);
    ASSERT_EQ(model->addDisplayedItem(0, TimerTelemList::TypeTimer, 1), 0);
    ASSERT_EQ(model->addDisplayedItem(1, TimerTelemList::TypeTelemetry, 300), 0);
    ASSERT_EQ(model->addDisplayedItem(1, TimerTelemList::TypeLuaWindow, -3), 0);
    // Mind the argument order: displayedItem takes the item first and the flight mode second,
    // while addDisplayedItem starts with the flight mode.
    TimerTelemList* lua = model->displayedItem(1, 1);
    // Or-ing keeps the item type, which shares kind with the size bit.
    lua->kind |= TimerTelemList::DoubleSize;
    lua->itemParam = 2;

    const std::string written = writeText(*model);
    auto copy = std::make_unique<Model>();
    copy->clear(true); // as a load does: the file brings its own flight modes
    ASSERT_EQ(readText(*copy, written), 0);

    const TelemetryControl& p = copy->telemetryControls[3];
    EXPECT_EQ(p.flags, proportional.flags);
    EXPECT_STREQ(p.label.c_str(), "Height");
    EXPECT_EQ(p.sensorId, 0xF0001234u);
    EXPECT_EQ(p.param, 7);
    EXPECT_EQ(p.decimals, 2);
    EXPECT_EQ(p.defaultValue, -50);
    // EXPECT_EQ takes its arguments by reference; the local copies keep those references off the
    // struct's own fields.
    const int16_t control = p.enableSwitch.controlId;
    const int16_t threshold = p.enableSwitch.threshold;
    EXPECT_EQ(control, 3);
    EXPECT_EQ(threshold, 4000);
    // Compares every byte of data, not only the settings the flag selects.
    EXPECT_EQ(std::memcmp(&p.data, &proportional.data, sizeof p.data), 0);
    const TelemetryControl& t = copy->telemetryControls[15];
    EXPECT_EQ(t.flags, TelemetryControl::FlagEnabled);
    EXPECT_EQ(t.sensorId, 99u);
    EXPECT_EQ(std::memcmp(&t.data, &twoState.data, sizeof t.data), 0);
    // Not set above, so this is the default short label: index 15 counted from one.
    EXPECT_STREQ(t.shortLabel, "M16");

    EXPECT_EQ(
        std::memcmp(copy->servoTelemetry, model->servoTelemetry, sizeof model->servoTelemetry), 0);

    ASSERT_EQ(copy->flightModeCount, 2);
    EXPECT_EQ(copy->flightModes[0].displayedItems.count(), 1);
    ASSERT_EQ(copy->flightModes[1].displayedItems.count(), 2);
    // Compares whole items, so type, size bit, id and parameter must all match. A failure prints
    // the flight mode, then the item.
    for (int f = 0; f < 2; ++f) {
        for (int k = 0; k < model->flightModes[f].displayedItems.count(); ++k) {
            EXPECT_EQ(std::memcmp(copy->displayedItem(k, f), model->displayedItem(k, f),
                                  sizeof(TimerTelemList)),
                      0)
                << f << ", " << k;
        }
    }
}

// A missing or negative index is an error, while 16, one past the last control, is skipped with
// result 0. All controls are searched for the label, so it must not land in another slot either.
TEST_F(ModelFileDisplayedTest, ControlIndexIsRequired)
{
    struct Case
    {
        const char* members;
        int result;
    };
    const Case cases[] = {
        {R"("Label":"x")", 1},
        {R"("Index":-1,"Label":"x")", 1},
        {R"("Index":16,"Label":"x")", 0},
    };
    for (const Case& c : cases) {
        auto fresh = std::make_unique<Model>();
        EXPECT_EQ(readText(*fresh, controlFile(c.members)), c.result) << c.members;
        for (const TelemetryControl& item : fresh->telemetryControls) {
            EXPECT_TRUE(item.label.isEmpty());
        }
    }
}

TEST_F(ModelFileDisplayedTest, ProportionalWithoutDataKeepsDefaultsAndFails)
{
    TelemetryControl& item = model->telemetryControls[2];
    // Planted so that a two-state value left behind in data would show up among the proportional
    // settings checked below.
    item.data.twoState.threshold = 1234;
    EXPECT_EQ(readText(*model, controlFile(R"("Index":2,"Prop":1)")), 1);
    // The flag is taken over even though the read reports 1, and the settings then match it with
    // their defaults.
    EXPECT_EQ(item.flags, TelemetryControl::FlagProportional);
    const int32_t values[] = {item.data.proportional.lowerValue, item.data.proportional.middleValue,
                              item.data.proportional.upperValue, item.data.proportional.smoothing};
    EXPECT_THAT(values, testing::ElementsAre(-100, 0, 100, 0));
}

// The limits are 0 to 2 for the compare mode, 0 to 250 for the delay and 0 to 10 for smoothing:
// [5,300,1,2] gives 2 and 250. Fewer than four values, or a string among them, reject the whole
// set: in [-5,0,"5",1] the valid -5 is dropped too and the lower value stays at its default of
// -100.
TEST_F(ModelFileDisplayedTest, SettingsAreClampedAndNeedFourValues)
{
    struct Case
    {
        const char* members;
        int result;
        // Also picks which pair of settings the loop compares with first and second.
        uint8_t flags;
        int32_t first;  // lower value or compare mode
        int32_t second; // smoothing or delay
    };
    const Case cases[] = {
        {R"("Index":0,"Bin-Data":[5,300,1,2])", 0, 0, 2, 250},
        {R"("Index":0,"Bin-Data":[-1,-4,1,2])", 0, 0, 0, 0},
        {R"("Index":0,"Bin-Data":[1,2,3])", 1, 0, 0, 0},
        {R"("Index":0,"Prop":1,"Prop-Data":[-5,0,5,20])", 0, TelemetryControl::FlagProportional, -5,
         10},
        {R"("Index":0,"Prop":1,"Prop-Data":[-5,0,5,-2])", 0, TelemetryControl::FlagProportional, -5,
         0},
        {R"("Index":0,"Prop":1,"Prop-Data":[-5,0,"5",1])", 1, TelemetryControl::FlagProportional,
         -100, 0},
        // "Prop" absent: the current bit decides, so "Bin-Data" is read.
        {R"("Index":0,"Enabled":1,"Bin-Data":[1,10,3,4])", 0, TelemetryControl::FlagEnabled, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        auto fresh = std::make_unique<Model>();
        EXPECT_EQ(readText(*fresh, controlFile(c.members)), c.result);
        const TelemetryControl& item = fresh->telemetryControls[0];
        EXPECT_EQ(item.flags, c.flags);
        if (c.flags & TelemetryControl::FlagProportional) {
            const int32_t lower = item.data.proportional.lowerValue;
            EXPECT_EQ(lower, c.first);
            EXPECT_EQ(item.data.proportional.smoothing, c.second);
        } else {
            const int32_t compareMode = item.data.twoState.compareMode;
            EXPECT_EQ(compareMode, c.first);
            EXPECT_EQ(item.data.twoState.delay, c.second);
        }
    }
}

// These members wrap instead of being clamped: 257 is 0x101 and leaves 1, -1 becomes 255, 200 read
// as a signed byte is 200 - 256 = -56, and -2 becomes 0xFFFFFFFE in the 32-bit sensor id.
TEST_F(ModelFileDisplayedTest, ByteMembersKeepTheirLowBits)
{
    ASSERT_EQ(
        readText(
            *model,
            controlFile(
                R"("Index":1,"Param":257,"Decimals":-1,"Default":200,"Sensor-ID":-2,"Bin-Data":[0,0,0,0])")),
        0);
    const TelemetryControl& item = model->telemetryControls[1];
    EXPECT_EQ(item.param, 1);
    EXPECT_EQ(item.decimals, 255);
    EXPECT_EQ(item.defaultValue, -56);
    EXPECT_EQ(item.sensorId, 0xFFFFFFFEu);
}

TEST_F(ModelFileDisplayedTest, ServoEntriesFillFromClearedEntries)
{
    // Gives the second entry an upper nibble of 0xE before the read. The file's 31 is 0x1F, whose
    // low nibble 0xF joins it to make 0xEF.
    model->servoTelemetry[1].valueType = 0xE2;
    ASSERT_EQ(readText(*model, servoFile(R"([1,2,3,4,5,6,"L","U",7],[8,9,10,11,12,31,"A","B"])")),
              0);
    const ServoTelemetryItem first = model->servoTelemetry[0];
    const uint32_t device = first.deviceId;
    EXPECT_EQ(device, 1u);
    EXPECT_EQ(first.index, 2);
    EXPECT_EQ(first.answerKey, 3);
    EXPECT_EQ(first.extra, 4);
    EXPECT_EQ(first.valueOffset, 5);
    EXPECT_EQ(first.valueType, 6);
    EXPECT_STREQ(first.label, "L");
    EXPECT_STREQ(first.unit, "U");
    EXPECT_EQ(first.decimals, 7);
    const ServoTelemetryItem second = model->servoTelemetry[1];
    EXPECT_EQ(second.valueType, 0xEF); // upper bits kept, width is the low nibble
    EXPECT_EQ(second.decimals, 0);     // element 8 missing
}

// The first array has eight elements, but a number where the unit text belongs; the second has
// only seven; the third entry is no array at all. Each fails and leaves entry 0 unused.
TEST_F(ModelFileDisplayedTest, ServoEntryNeedsItsFirstEightElements)
{
    EXPECT_EQ(readText(*model, servoFile(R"([1,2,3,4,5,2,"L",7])")), 1);
    EXPECT_EQ(readText(*model, servoFile(R"([1,2,3,4,5,2,"L"])")), 1);
    EXPECT_EQ(readText(*model, servoFile(R"(7)")), 1);
    EXPECT_FALSE(model->servoTelemetry[0].inUse());
}

// Lengths count UTF-8 bytes. "µVolt" is cut to "µVo", which is 2 + 1 + 1 = 4 bytes. In the label,
// the "z" behind the "é" that did not fit is dropped as well, not moved up.
TEST_F(ModelFileDisplayedTest, ServoTextsAreCutAtCharacterBoundaries)
{
    const std::string label(43, 'a');
    ASSERT_EQ(readText(*model, servoFile(R"([1,2,0,0,0,2,")" + label + R"(éz","µVolt"])")), 0);
    const ServoTelemetryItem entry = model->servoTelemetry[0];
    EXPECT_EQ(std::string(entry.label), label); // "é" would not fit whole
    EXPECT_EQ(std::string(entry.unit), "µVo");
}

TEST_F(ModelFileDisplayedTest, ArraysPastTheSixteenthEndAtTheFirstNonEmptyOne)
{
    std::string arrays;
    for (int i = 0; i < ServoTelemetryItem::Count; ++i) {
        // Each array ends with a comma, so another element must follow. The device ids run from 1
        // to 16.
        arrays += "[" + std::to_string(i + 1) + R"(,1,0,0,0,2,"","",0],)";
    }
    const std::string empty = R"([0,0,0,0,0,0,"","",0],)";
    // An empty 17th array is skipped and a broken one behind it still counts;
    // a non-empty 17th array ends the reading before the broken one.
    EXPECT_EQ(readText(*model, servoFile(arrays + empty + "[1]")), 1);
    EXPECT_EQ(readText(*model, servoFile(arrays + R"([5,5,0,0,0,2,"","",0],[1])")), 0);
    // Still the 16th array's id: the 5 of the 17th must not overwrite it.
    const uint32_t last = model->servoTelemetry[15].deviceId;
    EXPECT_EQ(last, 16u);
}

TEST_F(ModelFileDisplayedTest, DisplayedItemsTakeDefaultsAndClamps)
{
    // Makes flight mode 2 exist, as items for a mode beyond the count are skipped.
    model->flightModeCount = 3;
    ASSERT_EQ(readText(*model,
                       displayedFile(
                           displayedObject(R"("Flight-Mode":2)") + "," +
                           displayedObject(
                               R"("Flight-Mode":2,"Item-Type":9,"ID":-7,"Param":513,"DblSize":1)") +
                           "," + displayedObject(R"("Flight-Mode":12,"ID":4)"))),
              0);
    // The object for flight mode 12 is skipped without an error and not moved to the last mode,
    // which would give three items here.
    ASSERT_EQ(model->flightModes[2].displayedItems.count(), 2);
    const TimerTelemList plain = model->flightModes[2].displayedItems[0];
    EXPECT_EQ(plain.kind, TimerTelemList::TypeEmpty);
    const int32_t plainId = plain.itemId;
    EXPECT_EQ(plainId, -1);
    EXPECT_EQ(plain.itemParam, 0);
    const TimerTelemList full = model->flightModes[2].displayedItems[1];
    // Item type 9 is clamped to TypeLuaWindow and "DblSize" adds its bit. The parameter keeps its
    // low byte: 513 is 0x201, which leaves 1.
    EXPECT_EQ(full.kind, TimerTelemList::TypeLuaWindow | TimerTelemList::DoubleSize);
    const int32_t fullId = full.itemId;
    EXPECT_EQ(fullId, -7);
    EXPECT_EQ(full.itemParam, 1);
    EXPECT_EQ(model->flightModes[0].displayedItems.count(), 0);
    EXPECT_EQ(model->flightModes[1].displayedItems.count(), 0);
}

// A missing or negative mode is an error, unlike one that is too high, which is skipped with
// result 0.
TEST_F(ModelFileDisplayedTest, DisplayedItemNeedsAFlightMode)
{
    EXPECT_EQ(readText(*model, displayedFile(displayedObject(R"("ID":4)"))), 1);
    EXPECT_EQ(readText(*model, displayedFile(displayedObject(R"("Flight-Mode":-1)"))), 1);
    EXPECT_EQ(model->flightModes[0].displayedItems.count(), 0);
}

TEST_F(ModelFileDisplayedTest, FullListIgnoresFurtherItems)
{
    std::string objects;
    // The <= builds one object more than the list can hold, with ids counting up from 0.
    for (int i = 0; i <= TimerTelemList::MaxItems; ++i) {
        objects += (i ? "," : "") + displayedObject(R"("Flight-Mode":0,"ID":)" + std::to_string(i));
    }
    ASSERT_EQ(readText(*model, displayedFile(objects)), 0);
    ASSERT_EQ(model->flightModes[0].displayedItems.count(), TimerTelemList::MaxItems);
    // The last place keeps the id it was given in file order, so the surplus object replaced
    // nothing.
    const int32_t last = model->flightModes[0].displayedItems[39].itemId;
    EXPECT_EQ(last, 39);
}

} // namespace
