/*
 * Loads device description files and checks what the description holds afterwards: parameters,
 * lists, commands, rules and the items of one page. A load with the last argument true starts
 * over, while false switches pages and keeps the parameters and lists already read. The later
 * tests build on a loaded page to check expressions, visibility, write access and periodic reads.
 * Expected numbers come from the copied test files, so those files and the positions listed in the
 * fixture have to change together.
 */
#include "DescriptionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DeviceDescriptionTest : public DescriptionFixture
{
protected:
    // Performs a reset load. The assertion here ends only this helper, so a test goes on even if
    // the load failed.
    void loadGyro(uint8_t page = 1)
    {
        ASSERT_EQ(description.load(device("Gyro7"), page, "", true), 0);
    }

    // Records a missing item as a failure and hands back an empty one, so the checks that follow
    // never go through a null pointer.
    const DevPageItem& itemOf(int position)
    {
        const DevPageItem* found = description.item(position);
        EXPECT_NE(found, nullptr) << position;
        return found ? *found : fallback;
    }

    // Positions of the page items in the fixture's page 1.
    enum ItemAt
    {
        // The order has to equal the order of the items in the page file, because these values are
        // used as indexes. The last name is the count, 14, and doubles as the first invalid
        // position.
        DynamicLabel,
        ModeList,
        GainInt,
        TrimInt,
        TemperatureChannel,
        FirmwareLabel,
        ExpertLink,
        FarLink,
        CalibrateCommand,
        CalibrateInput,
        ResetInput,
        ModeChart,
        Picture,
        FilterButton,
        PageOneItems
    };

    DevPageItem fallback;
};

TEST_F(DeviceDescriptionTest, LoadsParametersListsRulesCommandsAndPageForTheDevice)
{
    loadGyro();
    EXPECT_STREQ(description.name.c_str(), "Gyro settings");
    EXPECT_STREQ(description.language, "en");
    // The plus turns an 8-bit number into an int, so that a failure prints a number and not a
    // character.
    EXPECT_EQ(+description.minFwMajor, 2);
    EXPECT_EQ(+description.minFwMinor, 5);
    EXPECT_EQ(description.deviceId, 0x5A01);

    // Parameters: the section of another hardware id and paramId 0 are left out;
    // they are kept in address order.
    ASSERT_EQ(description.paramCount(), 5);
    std::vector<int> addresses;
    for (int i = 0; i < description.paramCount(); ++i)
        addresses.push_back(description.param(i)->addr);
    // The gap between 17 and 20 matters to the refresh test, where a chart stops reading at
    // address 19.
    EXPECT_EQ(addresses, (std::vector<int>{8, 16, 17, 20, 24}));
    // An index one past the end and an unknown id both give null rather than a neighbouring
    // parameter.
    EXPECT_EQ(description.param(5), nullptr);
    EXPECT_EQ(description.findParam(9), nullptr);
    EXPECT_EQ(description.findParamByAddr(17), description.findParam(2));
    // Both bits are compared together, so the access text has to count in either letter order and
    // in either case.
    const uint16_t readWrite = DevParam::FlagRead | DevParam::FlagWrite;
    EXPECT_EQ(description.findParam(2)->flags & readWrite, readWrite); // "rw"
    EXPECT_EQ(description.findParam(7)->flags & readWrite, readWrite); // "WR"
    const DevParam* temperature = description.findParam(3);
    EXPECT_TRUE(temperature->has(DevParam::FlagFloat));
    EXPECT_FALSE(temperature->has(DevParam::FlagWrite));
    EXPECT_TRUE(description.findParam(4)->has(DevParam::FlagC));
    EXPECT_EQ(description.exportHw.count(), 2);
    EXPECT_EQ(description.exportHw[1], 4661);
    ASSERT_EQ(description.exportProtocols.count(), 1);

    // Lists: values paired with keys only where the file gives them.
    int keyCount = 0;
    const uint16_t* values = nullptr;
    // The keys are the return value, while their count and the optional values come back through
    // the pointers. A null return means there is no such list; null values mean a list of keys
    // alone.
    const char* const* keys = description.findList(1, &keyCount, &values);
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keyCount, 3);
    EXPECT_STREQ(keys[2], "3D");
    EXPECT_EQ(values, nullptr);
    ASSERT_NE(description.findList(2, &keyCount, &values), nullptr);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values[1], 20);
    EXPECT_EQ(description.findList(3, &keyCount, &values), nullptr);

    // Commands and rules.
    const DevCommand* calibrate = description.findCommand(5);
    ASSERT_NE(calibrate, nullptr);
    EXPECT_EQ(calibrate->deviceId, 0x5A01);
    EXPECT_EQ(calibrate->addr, 64);
    EXPECT_EQ(+calibrate->size, 4);
    EXPECT_EQ(+calibrate->flags, DevCommand::EnableSwitch | DevCommand::Confirm);
    EXPECT_EQ(+calibrate->interval, 255);
    EXPECT_EQ(calibrate->value, 70000);
    EXPECT_STREQ(calibrate->text.c_str(), "Calibrate");
    EXPECT_EQ(description.findCommand(9), nullptr);
    ASSERT_EQ(description.hiddenRules.count(), 2);
    EXPECT_EQ(description.hiddenRules[1].cond, 3);

    // The page: the "load" entry is no item, and the German-only page 1
    // section does not apply in English.
    ASSERT_EQ(description.itemCount(), PageOneItems);
    EXPECT_EQ(itemOf(DynamicLabel).font, 4);
    EXPECT_EQ(+itemOf(DynamicLabel).dynamic, 1);
    EXPECT_EQ(+itemOf(GainInt).decimals, 10);
    EXPECT_EQ(+itemOf(GainInt).paramGroup, 3);
    EXPECT_EQ(itemOf(TrimInt).min, -10);
    EXPECT_EQ(+itemOf(TemperatureChannel).prop, 0);
    EXPECT_EQ(+itemOf(ExpertLink).page, 255);
    EXPECT_STREQ(itemOf(ExpertLink).file, "Gyro7X");
    EXPECT_EQ(itemOf(ExpertLink).meaning, DevPageItem::MeaningReset);
    EXPECT_EQ(+itemOf(ExpertLink).wizard, 127);
    EXPECT_STREQ(itemOf(FarLink).file, "");
    // Only the low seven bits are kept: 200 is 128 + 72, so 72 remains.
    EXPECT_EQ(+itemOf(FarLink).wizard, 200 & 0x7F);
    EXPECT_EQ(+itemOf(CalibrateCommand).wizard, 0);
    EXPECT_EQ(+itemOf(CalibrateCommand).page, 2);
    EXPECT_EQ(itemOf(ModeChart).min, -5);
    EXPECT_EQ(+itemOf(FilterButton).bitNo, 255);
    EXPECT_EQ(description.item(-1), nullptr);
    EXPECT_EQ(description.item(PageOneItems), nullptr);
}

TEST_F(DeviceDescriptionTest, DefaultsOfTheDeviceIndexFillTheParametersOfAResetLoad)
{
    loadGyro();
    // The path is taken from the device index, not from the description file itself.
    EXPECT_STREQ(description.defaultsPath.c_str(), "Devices/Gyro7Def.jsn");
    for (int i = 0; i < description.paramCount(); ++i)
        EXPECT_TRUE(description.param(i)->has(DevParam::FlagValid)) << i;
    EXPECT_EQ(description.findParam(1)->intValue(), 1);
    // The default of 150 counts as a valid value and is also marked to be written to the device.
    // Parameter 4 is valid as well but gets no such mark.
    EXPECT_EQ(description.findParam(2)->intValue(), 150);
    EXPECT_TRUE(description.findParam(2)->has(DevParam::FlagWritePending));
    EXPECT_FALSE(description.findParam(4)->has(DevParam::FlagWritePending));
    // The reset load had no index yet, so its "load" entry marked nothing.
    EXPECT_FALSE(description.findParam(2)->has(DevParam::FlagReadRequested));

    // A later load of the page marks the listed parameters to be read.
    ASSERT_EQ(description.load(device("Gyro7"), 1, "", false), 0);
    const DevParam* gain = description.findParam(2);
    EXPECT_TRUE(gain->has(DevParam::FlagReadRequested));
    // The default is dropped in favour of the value to be read: until the device answers, the
    // parameter is not valid and reads as 0.
    EXPECT_FALSE(gain->has(DevParam::FlagValid));
    EXPECT_EQ(gain->intValue(), 0);
}

TEST_F(DeviceDescriptionTest, WithoutDeviceIndexTheLoadKeepsTheDescriptionWithoutDefaults)
{
    std::filesystem::remove(workDir() + "/Devices/Devices.jsn");
    loadGyro();
    EXPECT_EQ(description.paramCount(), 5);
    EXPECT_EQ(description.itemCount(), PageOneItems);
    EXPECT_FALSE(description.findParam(1)->has(DevParam::FlagValid));
    EXPECT_EQ(description.loadDefaults(), 5);
    EXPECT_EQ(description.errorLine, 1);
    EXPECT_EQ(description.paramCount(), 5);
}

TEST_F(DeviceDescriptionTest, LinkedPagesComeFromTheirOwnFileWithoutItsParameters)
{
    loadGyro();
    // Without a reset, the page and name come from the linked file, while the parameters and lists
    // of the first load stay.
    ASSERT_EQ(description.load(device("Gyro7"), 255, "Gyro7X", false), 0);
    EXPECT_STREQ(description.name.c_str(), "Expert");
    EXPECT_EQ(description.paramCount(), 5); // the linked file's "Params" are not read
    EXPECT_EQ(description.findParam(50), nullptr);
    ASSERT_EQ(description.itemCount(), 3);
    EXPECT_EQ(+description.item(0)->rowItems, 4);
    EXPECT_EQ(+description.item(1)->decimals, 3);
    EXPECT_EQ(+description.item(1)->hour, 1);
    int keyCount = 0;
    const uint16_t* values = nullptr;
    EXPECT_EQ(description.findList(3, &keyCount, &values), nullptr); // lists kept from before

    // A reset load straight onto the linked page takes the linked file's lists too.
    ASSERT_EQ(description.load(device("Gyro7"), 255, "Gyro7X", true), 0);
    EXPECT_EQ(description.paramCount(), 5);
    EXPECT_NE(description.findList(3, &keyCount, &values), nullptr);
    EXPECT_EQ(description.findList(1, &keyCount, &values) != nullptr, true);
}

TEST_F(DeviceDescriptionTest, PageOnlyInAnotherLanguageSelectsThatLanguage)
{
    // The file lists English first and the fixture selects English, but page 1 exists only in
    // German. The load therefore changes the language instead of failing.
    writeFile("Devices/Bilingual.jsn", R"([
  {"Type": "Lang", "Data": ["en", "de"]},
  {"Type": "Params", "HW": 4660, "Protocol": 2, "Data": []},
  {"Type": "Page", "HW": 4660, "Protocol": 2, "pageId": 1, "Lang": "de",
   "Data": [{"itemType": "label", "text": "Hallo"}]}
])");
    ASSERT_EQ(description.load(device("Bilingual"), 1, "", true), 0);
    EXPECT_STREQ(description.language, "de");
    ASSERT_EQ(description.itemCount(), 1);
    EXPECT_STREQ(description.item(0)->text.c_str(), "Hallo");
}

TEST_F(DeviceDescriptionTest, LoadFailuresGiveTheirCodesAndLines)
{
    struct Case
    {
        const char* what;
        const char* text;
        int result;
        int line;
    };
    const Case cases[] = {
        {"section without HW", "[\n{\"Type\": \"Params\", \"Protocol\": 2,\n \"Data\": []}\n]", 19,
         3},
        {"broken section ahead of the page",
         "[{\"Type\": \"Commands\", \"HW\": 4660, \"Protocol\": 2, \"Data\": [{\"id\": 1}]},\n"
         "{\"Type\": \"Page\", \"HW\": 4660, \"Protocol\": 2, \"pageId\": 1, \"Data\": []}]",
         19, 1},
        {"size 5",
         "[{\"Type\": \"Params\", \"HW\": 4660, \"Protocol\": 2,\n \"Data\": "
         "[{\"paramId\": 1, \"addr\": 1, \"size\": 5, \"spec\": \"R\"}]}]",
         19, 2},
        {"paramId 70000",
         "[{\"Type\": \"Params\", \"HW\": 4660, \"Protocol\": 2, \"Data\": "
         "[{\"paramId\": 70000, \"addr\": 1, \"size\": 1, \"spec\": \"R\"}]}]",
         19, 1},
        {"3 keys, 2 values",
         "[{\"Type\": \"Lists\", \"HW\": 4660, \"Protocol\": 2, \"Data\": "
         "[{\"id\": 1, \"keys\": [\"a\", \"b\", \"c\"], \"values\": [1, 2]}]}]",
         19, 1},
        {"unknown item type",
         "[\n{\"Type\": \"Page\", \"HW\": 4660, \"Protocol\": 2, \"pageId\": 1,"
         "\n \"Data\": [\n  {\"itemType\": \"slider\"}\n ]\n}\n]",
         19, 6},
        {"list without listId",
         "[{\"Type\": \"Page\", \"HW\": 4660, \"Protocol\": 2, \"pageId\": 1,"
         " \"Data\": [{\"itemType\": \"list\", \"paramId\": 1}]}]",
         19, 1},
        {"syntax error", "[\n{\"Type\": \"Page\",,}\n]", 19, 2},
        {"no page 1",
         "[{\"Type\": \"Page\", \"HW\": 4660, \"Protocol\": 2, \"pageId\": 2, "
         "\"Data\": []}]",
         6, 0},
        {"page of another HW",
         "[{\"Type\": \"Page\", \"HW\": 6, \"Protocol\": 2, \"pageId\": 1, "
         "\"Data\": []}]",
         6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("Devices/Broken.jsn", c.text);
        // All cases share one description. A failed reset load has to leave it empty, with
        // hardware id 0, and not partly filled with what was read before the error.
        EXPECT_EQ(description.load(device("Broken"), 1, "", true), c.result);
        EXPECT_EQ(description.errorLine, c.line);
        EXPECT_EQ(description.paramCount(), 0);
        EXPECT_EQ(description.itemCount(), 0);
        EXPECT_EQ(description.hw, 0);
    }
    EXPECT_EQ(description.load(device("Missing"), 1, "", true), 5);
    EXPECT_EQ(description.errorLine, 1);
    EXPECT_EQ(description.load(device("Gyro7", 0), 1, "", true), 2);
    EXPECT_EQ(description.itemCount(), 0);
}

TEST_F(DeviceDescriptionTest, ListAsChannelChoiceNeedsNoListAndPageZeroIsValid)
{
    // A list item normally needs a listId and fails with 19 without one. The channel meaning lifts
    // that demand, and it is recognised in either letter case.
    writeFile("Devices/Chan.jsn", R"([{"Type": "Page", "HW": 4660, "Protocol": 2, "pageId": 1,
  "Data": [{"itemType": "list", "paramId": 1, "meaning": "channel"},
           {"itemType": "label", "text": "Channel 3", "meaning": "Channel"}]}])");
    ASSERT_EQ(description.load(device("Chan"), 1, "", true), 0);
    ASSERT_EQ(description.itemCount(), 2);
    EXPECT_EQ(description.item(0)->meaning, DevPageItem::MeaningChannel);
    EXPECT_EQ(description.item(1)->meaning, DevPageItem::MeaningChannel);
}

TEST_F(DeviceDescriptionTest, NamesThatLeaveTheDevicesFolderAreRefused)
{
    // This file exists and holds a page that fits the device, so a loader that followed "../"
    // would return 0 here.
    writeFile("Outside.jsn", R"([{"Type": "Page", "HW": 4660, "Protocol": 2, "pageId": 1,
  "Data": [{"itemType": "label", "text": "outside"}]}])");
    EXPECT_EQ(description.load(device("../Outside"), 1, "", true), 5);
    EXPECT_EQ(description.load(device("/Outside"), 1, "", true), 5);
    loadGyro();
    EXPECT_EQ(description.load(device("Gyro7"), 7, "../Outs", false), 5);

    writeFile("Devices/Devices.jsn",
              R"([{"HW": 4660, "Name": "G", "File": "G.jsn", "Protocol": 2,
                   "Defaults": "../Defaults.jsn"}])");
    // The file is a valid set of defaults that would give address 16, parameter 1, the value 2.
    // That parameter staying invalid proves the file was not applied.
    writeFile("Defaults.jsn", R"({"Type": "DevConfig", "HW": 4660, "Protocol": 2,
                                  "Data": [[16, 2]]})");
    loadGyro();
    EXPECT_TRUE(description.defaultsPath.isEmpty());
    EXPECT_FALSE(description.findParam(1)->has(DevParam::FlagValid));

    String picture;
    // The code is the return value and the path comes back through the pointer; a name that climbs
    // out of the folder gives 5.
    ASSERT_EQ(description.bitmapPath(itemOf(Picture), &picture), 0);
    EXPECT_STREQ(picture.c_str(), "Devices/gyro.png");
    DevPageItem climbing;
    climbing.text = "../Img/x";
    EXPECT_EQ(description.bitmapPath(climbing, &picture), 5);
}

TEST_F(DeviceDescriptionTest, ExpressionFunctionsReadTheDescription)
{
    loadGyro();
    // The stored byte 0xFF is read as signed, so p(4) gives -1.
    setValue(4, 0xFF);
    const float temperature = 2.75f;
    uint32_t bits = 0;
    // Copies the bits of the float unchanged, since the parameter keeps floats in its integer
    // field. Expressions work in integers, so 2.75 is read as 2.
    std::memcpy(&bits, &temperature, sizeof bits);
    setValue(3, bits);
    description.findParam(7)->flags &= ~DevParam::FlagValid;
    // ver() packs the firmware version as major * 256 + minor, so 2.5 gives 2 * 256 + 5 = 517.
    // in() tells whether the first argument is among the others. p(2) / 3 is 150 / 3 = 50 with the
    // default from the load. A wrong number of arguments, a name in the wrong case, an invalid or
    // unknown parameter and broken text all evaluate to 0.
    const struct
    {
        const char* text;
        int32_t value;
    } cases[] = {
        {"p(4)", -1},          {"p(3)", 2},
        {"p(7)", 0},           {"ver()", 517},
        {"in(3, 1, 2)", 0},    {"in(2, 1, 2)", 1},
        {"min(4, -2, 9)", -2}, {"max(4, -2, 9)", 9},
        {"min()", 0},          {"p(1, 2)", 0},
        {"in(1)", 0},          {"P(1)", 0},
        {"p(99)", 0},          {"", 0},
        {"p(2) / 3", 50},      {"1 +", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(description.evaluate(c.text), c.value) << c.text;
    // p(99) is an error, not a value 0: a show-if on it blinks.
    DevPageItem unknown;
    unknown.showIf = "p(99) == 0";
    // If p(99) counted as 0, the condition would hold and the item would be shown in both calls.
    // The second argument selects the blink phase, which changes between 40 and 41.
    EXPECT_FALSE(description.isItemVisible(unknown, 40));
    EXPECT_TRUE(description.isItemVisible(unknown, 41));
}

TEST_F(DeviceDescriptionTest, VisibilityFollowsShowIfAndHidingRules)
{
    loadGyro();
    struct Case
    {
        uint32_t filter; // parameter 4
        uint32_t mode;   // parameter 1
        bool trimShown;
        bool gainShown;
        bool firmwareLabelShown;
    };
    // The last two rows differ only in the mode, and only the gain item changes between them, so
    // with filter 1 it depends on the mode. The other two results follow the filter in these rows:
    // 0 and 2 hide the trim item and show the firmware label, 1 does the opposite.
    const Case cases[] = {
        {0, 1, false, true, true},
        {2, 2, false, true, true},
        {1, 0, true, false, false},
        {1, 3, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter << " mode " << c.mode);
        // The values change without a new load, so visibility has to be worked out at each call
        // and not kept from loading.
        setValue(4, c.filter);
        setValue(1, c.mode);
        EXPECT_EQ(description.isItemVisible(itemOf(TrimInt), 0), c.trimShown);
        EXPECT_EQ(description.isItemVisible(itemOf(GainInt), 0), c.gainShown);
        EXPECT_EQ(description.isItemVisible(itemOf(FirmwareLabel), 0), c.firmwareLabelShown);
        EXPECT_TRUE(description.isItemVisible(itemOf(ModeList), 0));
    }
    // A rule on a parameter that does not exist hides through "valuesNot".
    description.hiddenRules[0].paramId = 99;
    // The values are still those of the last row, filter 1 and mode 3, where this item was shown.
    // The changed rule alone hides it now.
    EXPECT_FALSE(description.isItemVisible(itemOf(TrimInt), 0));
    DevPageItem hidden;
    hidden.itemType = DevPageItem::Hidden;
    EXPECT_FALSE(description.isItemVisible(hidden, 0));
}

TEST_F(DeviceDescriptionTest, ReadOnlyFollowsTypeWriteFlagAndCommand)
{
    loadGyro();
    // Labels, charts and pictures are read-only by their type. The two input items give different
    // results, so being an input does not decide it alone.
    const struct
    {
        int position;
        bool readOnly;
    } cases[] = {
        {DynamicLabel, true},    {ModeList, false},
        {GainInt, false},        {TemperatureChannel, true},
        {ExpertLink, false},     {CalibrateCommand, false},
        {CalibrateInput, false}, {ResetInput, true},
        {ModeChart, true},       {Picture, true},
        {FilterButton, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(description.isItemReadOnly(itemOf(c.position)), c.readOnly) << c.position;
}

TEST_F(DeviceDescriptionTest, RefreshPeriodsMarkTheirParametersToBeRead)
{
    loadGyro();
    // The requests are cleared before each call, so a mark found afterwards was set by that call.
    const auto clearRequests = [this] {
        for (int i = 0; i < description.paramCount(); ++i)
            description.param(i)->flags &= ~DevParam::FlagReadRequested;
    };
    const auto requested = [this](uint16_t id) {
        return description.findParam(id)->has(DevParam::FlagReadRequested);
    };
    // The chart (40 ms) reaches its period every second call, the list
    // (100 ms) every fifth.
    std::vector<int> listCalls;
    for (int call = 1; call <= 10; ++call) {
        clearRequests();
        const bool reached = description.refreshTick(20);
        // At 20 ms a call, some period ends on calls 2, 4, 5, 6, 8 and 10, and the return value
        // has to be true on exactly those.
        EXPECT_EQ(reached, call % 2 == 0 || call % 5 == 0) << call;
        // On even calls the chart asks for parameter 1 too, which would hide whether the list did.
        // Only odd calls are recorded, so the list shows up at call 5, while call 10 cannot be
        // told apart.
        if (requested(1) && call % 2 != 0)
            listCalls.push_back(call);
        if (call % 2 == 0) {
            // The chart reads parameter 1 (addr 16), the next one by address
            // (17) and stops where no parameter follows (19).
            EXPECT_TRUE(requested(1));
            EXPECT_TRUE(requested(2));
            EXPECT_FALSE(requested(3));
        }
    }
    EXPECT_EQ(listCalls, (std::vector<int>{5}));
}

} // namespace
