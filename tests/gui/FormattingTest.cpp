/*
 * Pins the results of helpers for text, colours, sensors, control layouts and codes, mostly as
 * tables of input and expected output. The text helpers write into a String supplied by the caller
 * and return it, so one expression can both call and check them. Layout adaptation changes a
 * SwitchItem in place, so those tests look at its fields afterwards. The palette test switches the
 * active colour scheme and leaves 13 in force at its end.
 */
#include "gui/Formatting.h"
#include "gui/ColourScheme.h"
#include "model/record/SwitchItem.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// In the table 0x7E and 0x7F become angle quotes, 0xB0 and 0xDF both become the degree sign, and
// the other bytes from 0x80 up turn into a question mark. Lower bytes stay as they are, even the
// control code 0x01.
TEST(DeviceTextTest, MapsTheDisplayCharacterSet)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    static constexpr Case cases[] = {
        {"\x41\x7E\xB0\xE9", "A\u00BB\u00B0?"},
        {"\x7F\xDF", "\u00AB\u00B0"},
        {"\x01z}", "\x01z}"},
        {"\x80\xFF", "??"},
        {"", ""},
    };
    for (const Case& c : cases) {
        String out;
        EXPECT_STREQ(appendDeviceText(out, c.in).c_str(), c.out) << c.in;
    }
}

TEST(DeviceTextTest, AssignReplacesAndUtf8PassesThrough)
{
    String out("old");
    EXPECT_STREQ(assignDeviceText(out, "\x7E").c_str(), "\u00BB");
    // True marks the input as UTF-8 already, so both bytes of the degree sign are copied; false
    // maps 0x7F as device text.
    EXPECT_STREQ(appendText(out, "\xC2\xB0", true).c_str(), "\u00BB\u00B0");
    EXPECT_STREQ(appendText(out, "\x7F", false).c_str(), "\u00BB\u00B0\u00AB");
    // A null text adds nothing and keeps what is there.
    EXPECT_STREQ(appendDeviceText(out, nullptr).c_str(), "\u00BB\u00B0\u00AB");
}

// Pins the rounding and the change of unit: 996352 is still written in KB, one byte more in MB.
// The figures are not plain divisions by 1024: 996352 / 1024 is exactly 973, while the expected
// text is 976.8KB.
TEST(NumberTextTest, ByteSizes)
{
    struct Case
    {
        uint64_t bytes;
        const char* text;
    };
    static constexpr Case cases[] = {
        {0, "0.0KB"},       {49, "0.0KB"},       {50, "0.1KB"},
        {1024, "1.0KB"},    {996352, "976.8KB"}, {996353, "1.0MB"},
        {1048576, "1.0MB"}, {8388608, "8.0MB"},  {0xFFFFFFFFull, "4112.1MB"},
    };
    for (const Case& c : cases) {
        String out;
        EXPECT_STREQ(appendByteSize(out, c.bytes).c_str(), c.text) << c.bytes;
    }
}

TEST(NumberTextTest, DeviceIds)
{
    String out;
    // The low 16 bits come first, and each half is padded with zeros to five digits, so 17 becomes
    // 00017.
    EXPECT_STREQ(appendDeviceId(out, 17u | (42002u << 16)).c_str(), "00017:42002");
}

TEST(NumberTextTest, PrefixedStatusTexts)
{
    // The old content shows that the text is replaced and not appended to.
    String out("junk");
    EXPECT_STREQ(formatNotAvailable(out, "RAM: ").c_str(), "RAM: N/A");
    // The figures depend on the running process, so only the shape is checked: prefix, separator
    // and a unit ending in B.
    formatMemoryUsage(out, "Mem ");
    const char* text = out.c_str();
    EXPECT_EQ(std::strncmp(text, "Mem ", 4), 0) << text;
    EXPECT_NE(std::strstr(text, " / "), nullptr) << text;
    EXPECT_EQ(text[std::strlen(text) - 1], 'B') << text;
}

TEST(SeriesColourTest, LightPaletteOnTheBuiltInSchemes)
{
    static constexpr uint32_t light[SeriesColourCount] = {0xFF00581B, 0xFF501C0C, 0xFF1C1AE3};
    // Both schemes must give the same three colours, in the same order.
    for (int id : {13, 22}) {
        applyColourScheme(id);
        for (int k = 0; k < SeriesColourCount; ++k) {
            EXPECT_EQ(seriesColor(k), light[k]) << id << " " << k;
        }
    }
    // An index on either side of the palette gives 0 instead of a colour.
    EXPECT_EQ(seriesColor(3), 0u);
    EXPECT_EQ(seriesColor(-1), 0u);
    // The loop ends with scheme 22 active; this puts 13 in force for the tests that follow.
    applyColourScheme(13);
}

// -1 stands for an id without a known type. 42308 and 42665 share type 0, and 42666 pins where
// that type ends.
TEST(KnownSensorTest, TypesByDeviceId)
{
    struct Case
    {
        uint16_t id;
        int type;
    };
    static constexpr Case cases[] = {
        {43010, 1},  {41728, 18}, {41729, 17}, {43000, -1}, {42308, 0},  {42665, 0},
        {42666, -1}, {43064, 4},  {43124, 9},  {43348, 19}, {43651, 21}, {0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(knownSensorType(c.id), c.type) << c.id;
    }
}

TEST(KnownSensorTest, ParameterDefaults)
{
    struct Case
    {
        int type;
        uint8_t p;
        int32_t min, max, decimals;
    };
    static constexpr Case cases[] = {
        {13, 8, 0, 26400, 3},   {13, 7, 1, 6, 0},         {13, 9, -1, 0, 0},
        {0, 0, 32, 84, 1},      {2, 3, 94000, 109000, 2}, {4, 1, 0, 65000, 0},
        {9, 2, 0, 8000, 0},     {11, 0, -550, 3000, 1},   {17, 16, 0, 99, 0},
        {18, 17, -200, 600, 1}, {20, 14, 0, 360, 0},      {21, 10, 0, 10, 0},
        {21, 11, -1, 0, 0},     {22, 0, -1, 0, 0},        {-1, 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        // The cast makes a failure print the parameter as a number; a uint8_t would be streamed as
        // a character.
        EXPECT_EQ(knownSensorMin(c.type, c.p), c.min) << c.type << "/" << int(c.p);
        EXPECT_EQ(knownSensorMax(c.type, c.p), c.max) << c.type << "/" << int(c.p);
        EXPECT_EQ(knownSensorDecimals(c.type, c.p), c.decimals) << c.type << "/" << int(c.p);
    }
    // The sum covers every type, so a parameter added or lost shows up even where the table has no
    // row.
    int total = 0;
    for (int type = 0; type < KnownSensorTypeCount; ++type) {
        total += knownSensorParamCount(type);
    }
    EXPECT_EQ(total, 145); // shared parameter lists counted once per type
}

TEST(AudioFileIndexTest, StartsWithTheNoFileEntry)
{
    AudioFileList files;
    Vector<const char*> names;
    // Old entries in both lists must be gone after the rebuild, leaving only the placeholder.
    files.append(AudioFileName{"b.wav"});
    names.append("stale");
    rebuildAudioFileIndex(files, names);
    ASSERT_EQ(files.count(), 1);
    EXPECT_STREQ(files[0].name, "...");
    EXPECT_TRUE(files.isSorted());
    ASSERT_EQ(names.count(), 1);
    // Compares pointers, not text: names refers to the strings stored in files, so it has to be
    // rebuilt whenever that list changes.
    EXPECT_EQ(names[0], files[0].name);
}

// A control is found by its position in the given layout and replaced by the one at that position
// in the emulated layout. Layout 680 has 11 in third place, where the emulated one has 10. An
// empty position gives 0; an id that cannot be looked up comes back unchanged.
TEST(ControlLayoutTest, MapsToTheEmulatedLayout)
{
    struct Case
    {
        int16_t id;
        int32_t layout;
        int16_t mapped;
    };
    static constexpr Case cases[] = {
        {11, 680, 10},                // third position of the foreign layout
        {12, 680, 15},  {21, 653, 0}, // position empty in the emulated layout
        {26, 652, 26},                // not in the given layout
        {11, 1234, 11},               // unknown layout
        {11, 3867, 11},               // same layout
        {0, 680, 0},    {-3, 680, -3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mapControlToLayout(c.id, c.layout), c.mapped) << c.id << " in " << c.layout;
    }
}

// Control ids count from 1 and input indices from 0, so controlId must be at least 1; 0 would wrap
// to input 255.
SwitchItem physicalSwitch(int16_t controlId, int16_t threshold)
{
    SwitchItem item(true);
    item.assignInput(static_cast<uint8_t>(controlId - 1), controlId, threshold);
    return item;
}

TEST(ControlLayoutTest, AdaptNegatesThresholdWhenMountingDiffers)
{
    // Control 10 is mounted reversed in layout 653, not in the emulated one.
    SwitchItem item = physicalSwitch(10, 1000);
    EXPECT_EQ(adaptSwitchToLayout(item, 653, 10), 1);
    EXPECT_EQ(item.controlId, 10);
    EXPECT_EQ(item.inputIndex, 9);
    EXPECT_EQ(item.threshold, -1000);

    // Going from 9 to 12 changes the control but not the mounting direction, so the threshold
    // keeps its sign. The input index follows as 12 - 1 = 11.
    SwitchItem same = physicalSwitch(9, 1000);
    adaptSwitchToLayout(same, 653, 12);
    EXPECT_EQ(same.controlId, 12);
    EXPECT_EQ(same.inputIndex, 11);
    EXPECT_EQ(same.threshold, 1000);
}

TEST(ControlLayoutTest, AdaptTogglesReverseOfProportionalSources)
{
    SwitchItem item(true);
    item.assignProportional(9, 10);
    ASSERT_TRUE(item.hasFlag(SwitchItem::FlagProportional));
    // Read after assignProportional, so the test demands only that the flag flips, whatever its
    // first value. The direction of a proportional source is corrected by this flag.
    const bool reversed = item.hasFlag(SwitchItem::FlagReverse);
    adaptSwitchToLayout(item, 653, 11);
    EXPECT_EQ(item.controlId, 11);
    EXPECT_EQ(item.hasFlag(SwitchItem::FlagReverse), !reversed);
    EXPECT_TRUE(item.hasFlag(SwitchItem::FlagProportional));
}

TEST(ControlLayoutTest, AdaptToNoControlAndLeavesLogicalSources)
{
    SwitchItem item = physicalSwitch(10, 1000);
    adaptSwitchToLayout(item, 653, 0);
    EXPECT_EQ(item.controlId, 0);
    EXPECT_EQ(item.inputIndex, SwitchItem::NoInput);
    EXPECT_EQ(item.threshold, 1000); // no reversal with control 0

    SwitchItem logical;
    // A logical source is not bound to a mounted control, so it must stay untouched; comparing the
    // raw bytes covers fields not named here.
    logical.assignSource(5, 200, 3);
    const SwitchItem before = logical;
    adaptSwitchToLayout(logical, 653, 10);
    EXPECT_EQ(std::memcmp(&logical, &before, sizeof(SwitchItem)), 0);
}

// Small codes go through a table in which 30 and 41 have no entry and give 0, as does 256. From
// 257 on the listed codes pass unchanged, so a value that is already mapped, such as 257, keeps
// its meaning.
TEST(CodeRemapTest, Table)
{
    struct Case
    {
        uint16_t in, out;
    };
    static constexpr Case cases[] = {
        {0, 0},    {1, 257},  {13, 286}, {14, 288}, {29, 303},  {30, 0},    {33, 305},
        {37, 310}, {40, 309}, {41, 0},   {256, 0},  {257, 257}, {999, 999},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(remapSmallCode(c.in), c.out) << c.in;
    }
}

} // namespace
