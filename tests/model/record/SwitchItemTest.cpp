/*
 * Tests SwitchItem, which turns a physical control or a logical source into an output between
 * -4000 and 4000, and its name and text forms. The items get their inputs through a global
 * SwitchSources pointer, which the fixture aims at a map-based fake. A reading passes from the
 * fake through a threshold comparison or a proportional scaling, and may then be reversed; an
 * active trainer link can replace the input before that. The fake also records how it was asked,
 * so the tests can check the calls as well as the results.
 */
#include "model/record/SwitchItem.h"

#include "platform/JsonDoc.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>

namespace {

// Scriptable sources: every map entry is a source that exists.
class FakeSources : public SwitchSources
{
public:
    // The callback runs at once, and the counter lets tests check whether an evaluation went
    // through a guarded model read or did without one.
    void readModel(ModelRead read) override
    {
        ++lockedReads;
        read();
    }
    bool trainerLinkActive() override { return trainerActive; }
    // Returning false for an index outside 0 to 3 tells the caller that there is no such entry.
    bool emulatedControl(int index, EmulatedControlView* out) override
    {
        if (index < 0 || index >= 4)
            return false;
        *out = emulated[index];
        return true;
    }
    // The index operator creates an entry of 0 for a channel that was not set, so such channels
    // read as centred. The channel counts from 0 here, whereas an emulated control names it from
    // 1.
    int32_t trainerChannelValue(int channel) override { return trainer[channel]; }
    int32_t physicalSwitchValue(uint8_t slot, bool calibrated) override
    {
        lastCalibrated = calibrated;
        return physical[slot];
    }
    uint8_t physicalSlotOf(int16_t controlId) override
    {
        auto it = slots.find(controlId);
        return it == slots.end() ? 255 : it->second;
    }
    bool physicalName(uint8_t slot, String* out) override
    {
        return lookupName(physicalNames, slot, out);
    }
    // The return value tells a source that does not exist from one whose value is 0; items treat
    // the two differently.
    bool logicalSwitchOutput(int index, int32_t* value) override
    {
        return lookup(logicalSwitches, index, value);
    }
    int32_t lastVoiceCommand() override { return voiceCommand; }
    bool telemetryControlValue(int index, int32_t* value) override
    {
        return lookup(telemetryControls, index, value);
    }
    int32_t accelerometerValue(int source, bool proportional) override
    {
        lastAccelProportional = proportional;
        return accelerometer[source];
    }
    bool timerValue(int16_t id, int32_t* value) override { return lookup(timers, id, value); }
    int32_t brakeValue() override { return brake; }
    bool functionOutput(int16_t id, int32_t* value) override
    {
        return lookup(functions, id, value);
    }
    bool channelOutput(int channel, int32_t* value) override
    {
        return lookup(channels, channel, value);
    }
    int32_t activeFlightModeId() override { return flightMode; }
    bool sequencerOutput(int index, int32_t* value) override
    {
        return lookup(sequencers, index, value);
    }
    int32_t ppmInputValue(int channel) override { return ppm[channel]; }
    int32_t trimPercent(int index) override { return trims[index]; }
    bool luaControlValue(int index, float* value) override
    {
        auto it = lua.find(index);
        if (it == lua.end())
            return false;
        *value = it->second;
        return true;
    }
    bool logicalSwitchLabel(int index, String* out) override
    {
        return lookupName(labels, index, out);
    }
    bool telemetryControlLabel(int index, String* out) override
    {
        return lookupName(labels, 100 + index, out);
    }
    bool luaControlLabel(int index, String* out) override
    {
        return lookupName(labels, 200 + index, out);
    }
    int timerPosition(int16_t id) override { return position(timerPositions, id); }
    int flightModePosition(int16_t id) override { return position(flightModePositions, id); }
    bool functionShortName(int16_t id, String* out) override
    {
        return lookupName(labels, 300 + id, out);
    }

    int lockedReads = 0;
    bool trainerActive = false;
    EmulatedControlView emulated[4];
    std::map<int, int32_t> trainer;
    std::map<int, int32_t> physical;
    bool lastCalibrated = false;
    std::map<int, uint8_t> slots;
    std::map<int, std::string> physicalNames;
    std::map<int, int32_t> logicalSwitches, telemetryControls, timers, functions, channels,
        sequencers;
    int32_t voiceCommand = 0;
    std::map<int, int32_t> accelerometer;
    bool lastAccelProportional = false;
    int32_t brake = 0;
    int32_t flightMode = -1;
    std::map<int, int32_t> ppm, trims;
    std::map<int, float> lua;
    // One map serves four kinds of label, kept apart by their key: logical switches from 0,
    // telemetry controls from 100, Lua controls from 200 and functions from 300.
    std::map<int, std::string> labels;
    std::map<int, int> timerPositions, flightModePositions;

private:
    static bool lookup(const std::map<int, int32_t>& map, int key, int32_t* value)
    {
        auto it = map.find(key);
        if (it == map.end())
            return false;
        *value = it->second;
        return true;
    }
    static bool lookupName(const std::map<int, std::string>& map, int key, String* out)
    {
        auto it = map.find(key);
        if (it == map.end())
            return false;
        *out = it->second.c_str();
        return true;
    }
    // A position of -1 means that the id is unknown, so a caller can tell it from position 0.
    static int position(const std::map<int, int>& map, int key)
    {
        auto it = map.find(key);
        return it == map.end() ? -1 : it->second;
    }
};

class SwitchItemTest : public ::testing::Test
{
protected:
    void SetUp() override { setSwitchSources(&sources); }
    // The fake dies with the fixture, so the global pointer must not outlive it.
    void TearDown() override { setSwitchSources(nullptr); }

    // A logical source set up as read from a file.
    SwitchItem logical(int8_t kind, int16_t controlId = 0, int16_t threshold = 0,
                       bool reverse = false, bool proportional = false, bool fullRange = true)
    {
        // Proportional use has to be allowed at construction, because assign drops the
        // proportional flag on an item without that permission.
        SwitchItem item(true, false);
        item.assign(controlId, kind, reverse, proportional, fullRange, false, threshold, true);
        return item;
    }

    FakeSources sources;
};

std::string written(const SwitchItem& item)
{
    char text[SwitchItemTextSize];
    formatSwitchItem(item, text);
    return text;
}

// The flags are not checked here, since a cleared item keeps the permissions it was constructed
// with and these differ between tests.
void expectCleared(const SwitchItem& item)
{
    EXPECT_EQ(item.controlId, 0);
    EXPECT_EQ(item.inputIndex, 255);
    EXPECT_EQ(item.threshold, 4000);
    EXPECT_EQ(item.kind, -1);
    EXPECT_FALSE(item.isAssigned());
}

TEST_F(SwitchItemTest, ConstructorAndClearSetTheClearedState)
{
    SwitchItem plain(false, false);
    expectCleared(plain);
    EXPECT_EQ(plain.flags, SwitchItem::FlagFullRange);

    SwitchItem both(true, true);
    EXPECT_EQ(both.flags, SwitchItem::FlagFullRange | SwitchItem::FlagProportionalAllowed |
                              SwitchItem::FlagNoVoiceCommands);
    // Every setting is moved off its default first, full range included. clear() must then restore
    // full range, drop the reverse, proportional and switch state bits, and keep the two bits
    // chosen at construction.
    both.assign(4, -1, true, true, false, true, 100, true);
    both.flags |= SwitchItem::FlagSwitchState;
    both.clear();
    expectCleared(both);
    EXPECT_EQ(both.flags, SwitchItem::FlagFullRange | SwitchItem::FlagProportionalAllowed |
                              SwitchItem::FlagNoVoiceCommands);
}

TEST_F(SwitchItemTest, AssignVariantsKeepTheirBits)
{
    SwitchItem item(false, false);
    item.assignProportional(3, 12);
    expectCleared(item); // proportional not allowed: unchanged

    SwitchItem prop(true, false);
    // Both bits are set to show that assignProportional drops the threshold mode, which belongs to
    // switch use, but leaves the reversal alone.
    prop.flags |= SwitchItem::FlagThresholdMode | SwitchItem::FlagReverse;
    prop.assignProportional(3, 12);
    EXPECT_EQ(prop.controlId, 12);
    EXPECT_EQ(prop.inputIndex, 3);
    EXPECT_EQ(prop.threshold, 0);
    EXPECT_EQ(prop.kind, -1);
    EXPECT_TRUE(prop.hasFlag(SwitchItem::FlagProportional));
    EXPECT_FALSE(prop.hasFlag(SwitchItem::FlagThresholdMode));
    EXPECT_TRUE(prop.hasFlag(SwitchItem::FlagReverse));

    prop.assignInput(5, 20, -4000);
    EXPECT_FALSE(prop.hasFlag(SwitchItem::FlagProportional));
    EXPECT_EQ(prop.inputIndex, 5);
    EXPECT_EQ(prop.controlId, 20);
    EXPECT_EQ(prop.threshold, -4000);

    // The arguments are kind, threshold and control id, in another order than for assignInput. A
    // logical source has no physical slot, so the index returns to 255.
    prop.assignSource(SwitchItem::KindTimer, 0, 7);
    EXPECT_EQ(prop.kind, SwitchItem::KindTimer);
    EXPECT_EQ(prop.controlId, 7);
    EXPECT_EQ(prop.inputIndex, 255);
    EXPECT_TRUE(prop.hasFlag(SwitchItem::FlagThresholdMode));
    EXPECT_TRUE(prop.isAssigned());
}

TEST_F(SwitchItemTest, AssignLooksUpThePhysicalSlotAndGuardsProportional)
{
    // The caller passes only the control id, and assign finds the slot by asking the sources. An
    // id that they do not know gives 255.
    sources.slots[9] = 4;
    SwitchItem item(false, false);
    item.assign(9, -1, false, true, true, true, 1000, false);
    EXPECT_EQ(item.inputIndex, 4);
    EXPECT_FALSE(item.hasFlag(SwitchItem::FlagProportional)); // not allowed by the owner
    EXPECT_TRUE(item.hasFlag(SwitchItem::FlagBit5));
    EXPECT_EQ(item.threshold, 1000);

    item.assign(10, -1, false, false, true, false, 0, false);
    EXPECT_EQ(item.inputIndex, 255); // no control with that identifier

    // The last argument asks for no threshold mode, but a logical source has no switch position to
    // match. The mode is therefore switched on and the given 700 is replaced by 0.
    item.assign(0, 2, false, false, true, false, 700, false);
    EXPECT_EQ(item.threshold, 0); // a logical source becomes a threshold switch at 0
    EXPECT_TRUE(item.hasFlag(SwitchItem::FlagThresholdMode));
}

TEST_F(SwitchItemTest, ClearedItemIsZeroReversedOrNot)
{
    SwitchItem item(true, false);
    EXPECT_EQ(item.value(), 0);
    item.flags |= SwitchItem::FlagReverse;
    // An item with nothing assigned stays at 0 in both cases, so an unused switch reads neither as
    // on nor as off.
    EXPECT_EQ(item.value(), 0);
}

TEST_F(SwitchItemTest, PhysicalSwitchPositionMustEqualThreshold)
{
    struct Case
    {
        int32_t position;
        bool reverse;
        int16_t expected;
    };
    const Case cases[] = {
        {-4000, false, -4000}, {0, false, 4000},   {4000, false, -4000},
        {0, true, -4000},      {4000, true, 4000},
    };
    for (const Case& c : cases) {
        SwitchItem item(false, false);
        // With a threshold of 0 the item is on only at the middle position, so both 4000 and -4000
        // read as off. The comparison is for equality, which is why the uncalibrated value is
        // asked for.
        item.assignInput(2, 5, 0);
        if (c.reverse)
            item.flags |= SwitchItem::FlagReverse;
        sources.physical[2] = c.position;
        EXPECT_EQ(item.value(), c.expected) << "position " << c.position;
        EXPECT_FALSE(sources.lastCalibrated);
    }
}

TEST_F(SwitchItemTest, PhysicalThresholdModeHasHysteresis)
{
    SwitchItem item(false, false);
    item.assignInput(1, 3, 1000);
    item.flags |= SwitchItem::FlagThresholdMode;
    // All steps use one item, because its stored state decides inside the band. Around a threshold
    // of 1000 it turns on at 1100 and off at 900; 1099 leaves it off and 901 leaves it on.
    const std::pair<int32_t, int16_t> steps[] = {
        {950, -4000}, {1099, -4000}, {1100, 4000}, {901, 4000}, {900, -4000}, {1050, -4000},
    };
    for (const auto& [input, expected] : steps) {
        sources.physical[1] = input;
        EXPECT_EQ(item.value(), expected) << "input " << input;
        EXPECT_TRUE(sources.lastCalibrated);
    }
}

TEST_F(SwitchItemTest, ThresholdAtTheEndsOfTheRange)
{
    SwitchItem item(false, false);
    EXPECT_EQ(item.threshold, 4000);
    // The second argument switches the band on. A threshold of 4000 plus 100 could not be reached,
    // so 4000 itself turns the item on, and only 3900 turns it off. The calls must stay in this
    // order, since each one starts from the state the last one left.
    EXPECT_EQ(item.compareThreshold(3950, true), -4000); // off stays off in the band
    EXPECT_EQ(item.compareThreshold(4000, true), 4000);
    EXPECT_EQ(item.compareThreshold(3950, true), 4000); // on stays on
    EXPECT_EQ(item.compareThreshold(3900, true), -4000);
    EXPECT_EQ(item.compareThreshold(3950, false), -4000);

    item.threshold = -4000;
    EXPECT_EQ(item.compareThreshold(-3950, false), 4000);
    // At the lower end the input cannot fall to -4100, so -4000 itself has to turn the item off.
    EXPECT_EQ(item.compareThreshold(-4000, true), -4000);
    EXPECT_FALSE(item.hasFlag(SwitchItem::FlagSwitchState));
}

TEST_F(SwitchItemTest, FarThresholdDoesNotWrap)
{
    SwitchItem item(false, false);
    // The distance from -32000 to 4000 is 36000, which does not fit in 16 bits. A narrower
    // difference would wrap to a negative number and report off.
    item.threshold = -32000;
    EXPECT_EQ(item.compareThreshold(4000, false), 4000);
    item.threshold = 32000;
    EXPECT_EQ(item.compareThreshold(-4000, false), -4000);
}

TEST_F(SwitchItemTest, PhysicalProportionalRanges)
{
    struct Case
    {
        bool fullRange;
        bool reverse;
        int32_t input;
        int16_t expected;
    };
    // Half range maps an input to (input + 4000) / 2, so 1001 gives 2500 after the fraction is
    // cut. Reversing it mirrors the result within 0 to 4000, while full range reversal changes the
    // sign. An input of 9000 is limited to 4000.
    const Case cases[] = {
        {false, false, -4000, 0},  {false, false, 4000, 4000}, {false, true, -4000, 4000},
        {false, true, 4000, 0},    {false, false, 1001, 2500}, {true, false, -1234, -1234},
        {true, true, -1234, 1234}, {true, false, 9000, 4000},
    };
    for (const Case& c : cases) {
        SwitchItem item(true, false);
        item.assignProportional(0, 1);
        // The constructor sets full range, so the bit has to be removed before a half range case
        // can be tested.
        item.flags = static_cast<uint8_t>(item.flags & ~SwitchItem::FlagFullRange);
        if (c.fullRange)
            item.flags |= SwitchItem::FlagFullRange;
        if (c.reverse)
            item.flags |= SwitchItem::FlagReverse;
        sources.physical[0] = c.input;
        EXPECT_EQ(item.value(), c.expected) << c.fullRange << c.reverse << " " << c.input;
    }
}

TEST_F(SwitchItemTest, PhysicalSlotOutsideTheTableIsZero)
{
    SwitchItem item(false, false);
    item.assignInput(26, 3, 0);
    // Slot 26 would match the threshold of 0 and read as on if it were used, so a result of 0
    // shows that the slot was refused.
    sources.physical[26] = 0;
    EXPECT_EQ(item.value(), 0);
    EXPECT_EQ(item.physicalControl(), nullptr);
    EXPECT_STREQ(item.name().c_str(), "??");
}

TEST_F(SwitchItemTest, EmulatedControlsReplaceTheSourceWithoutLocking)
{
    SwitchItem reference(true, false);
    reference.assignProportional(6, 40);
    SwitchItem unassigned(true, false);

    sources.trainerActive = true;
    // The first three entries must each be passed over: one refers to no control, one is disabled
    // and one has no channel. Only the last applies, and its channel 4 reads trainer[3].
    sources.emulated[0] = {&unassigned, true, 1};
    sources.emulated[1] = {&reference, false, 2}; // disabled
    sources.emulated[2] = {&reference, true, 0};  // no channel
    sources.emulated[3] = {&reference, true, 4};
    sources.trainer[3] = -4000;
    // The real input is set to the opposite end, so a result of 0 can come only from the trainer
    // channel.
    sources.physical[6] = 4000;

    SwitchItem item(true, false);
    item.assignProportional(6, 40);
    item.flags = static_cast<uint8_t>(item.flags & ~SwitchItem::FlagFullRange);
    EXPECT_EQ(item.value(), 0);
    sources.trainer[3] = 4000;
    EXPECT_EQ(item.value(), 4000);
    item.flags |= SwitchItem::FlagReverse;
    // A reversed half range is negated here, giving -4000 and 0, unlike the real input, where it
    // is mirrored within 0 to 4000.
    EXPECT_EQ(item.value(), -4000);
    sources.trainer[3] = -4000;
    EXPECT_EQ(item.value(), 0);
    EXPECT_EQ(sources.lockedReads, 0);

    // A physical switch fed by the trainer: on within 1332 of its position.
    SwitchItem sw(false, false);
    // This switch is replaced as well, although the entry refers to a proportional item: the two
    // share the control and not the flags.
    sw.assignInput(6, 40, 0);
    sources.trainer[3] = 1332;
    EXPECT_EQ(sw.value(), 4000);
    sources.trainer[3] = -1333;
    EXPECT_EQ(sw.value(), -4000);

    // Link inactive: the real input counts.
    sources.trainerActive = false;
    sources.physical[6] = 0;
    EXPECT_EQ(sw.value(), 4000);
    // Only the read of the real input went through readModel; all the emulated ones before it left
    // the counter at 0.
    EXPECT_EQ(sources.lockedReads, 1);
}

TEST_F(SwitchItemTest, EmulatedLogicalSourceComparesAboveThreshold)
{
    SwitchItem reference = logical(5);
    sources.trainerActive = true;
    sources.emulated[0] = {&reference, true, 1};
    SwitchItem item = logical(5, 0, 0);
    // The comparison is strict and has no band, so 1 is already enough to turn on and 0 counts as
    // off.
    sources.trainer[0] = 1;
    EXPECT_EQ(item.value(), 4000);
    sources.trainer[0] = 0;
    EXPECT_EQ(item.value(), -4000);
}

TEST_F(SwitchItemTest, AlwaysOnVariants)
{
    struct Case
    {
        bool reverse, proportional, fullRange;
        int16_t expected;
    };
    // The source behaves like an input of 4000. Reversed, it gives 0 in half range, which is 4000
    // mirrored, and -4000 in full range, while as a plain switch it is on or off.
    const Case cases[] = {
        {false, false, true, 4000}, {true, false, true, -4000}, {false, true, false, 4000},
        {true, true, false, 0},     {true, true, true, -4000},
    };
    for (const Case& c : cases) {
        SwitchItem item =
            logical(SwitchItem::KindAlwaysOn, 0, 0, c.reverse, c.proportional, c.fullRange);
        EXPECT_EQ(item.value(), c.expected) << c.reverse << c.proportional << c.fullRange;
    }
}

TEST_F(SwitchItemTest, MissingSourcesGiveZeroOrFeedZero)
{
    // Missing logical switch, telemetry control and sequencer: 0 even when reversed.
    for (int8_t kind : {int8_t(3), int8_t(50), int8_t(82), int8_t(72), int8_t(100), int8_t(126)}) {
        SwitchItem item = logical(kind, 0, 0, true);
        EXPECT_EQ(item.value(), 0) << int(kind);
    }
    // A deleted timer is a source of value 0.
    SwitchItem timer = logical(SwitchItem::KindTimer, 9);
    // An input of 0 is not above the threshold of 0, so the switch reads off; in half range the
    // same 0 gives (0 + 4000) / 2 = 2000.
    EXPECT_EQ(timer.value(), -4000);
    SwitchItem halfTimer = logical(SwitchItem::KindTimer, 9, 0, false, true, false);
    EXPECT_EQ(halfTimer.value(), 2000);
    // Function and channel sources that do not exist.
    EXPECT_EQ(logical(SwitchItem::KindFunction, 40, 0, false, true, true).value(), 0);
    // The fake does have a channel 30, so the 0 shows that the item itself rejects the number
    // before using the value.
    sources.channels[30] = 4000;
    EXPECT_EQ(logical(SwitchItem::KindChannel, 30, 0, false, true, true).value(), 0);
}

TEST_F(SwitchItemTest, LogicalSourceValues)
{
    sources.logicalSwitches[2] = 4000;
    sources.telemetryControls[1] = -1500;
    sources.timers[11] = 2500;
    sources.functions[2] = 300;
    // Function id 31 takes its value from here and not from the functions map, as one of the rows
    // below checks.
    sources.brake = -2000;
    sources.channels[23] = 3000;
    sources.sequencers[9] = 1000;
    sources.ppm[7] = -3000;
    // A trim is a percentage and is multiplied by 40, so 25 becomes 1000. Lua values are fractions
    // and are multiplied by 4000.
    sources.trims[5] = 25;
    sources.lua[0] = 0.5f;
    sources.lua[1] = -0.015625f; // -62.5 rounds away from zero
    sources.voiceCommand = 3;
    sources.flightMode = 4;
    struct Case
    {
        int8_t kind;
        int16_t controlId;
        bool proportional;
        bool reverse;
        int16_t expected;
    };
    // Most kinds hold the source number in the kind itself, so 49 is telemetry control 1, 89 is
    // sequencer 9 and 97 is input 7. Timers, functions, channels and flight modes share one kind
    // each and are told apart by the control id. Kind 34 matches voice command 3, as those count
    // from 1.
    const Case cases[] = {
        {2, 0, true, false, 4000},
        {49, 0, true, false, -1500},
        {SwitchItem::KindTimer, 11, true, true, -2500},
        {SwitchItem::KindFunction, 2, false, false, 4000},
        {SwitchItem::KindFunction, 31, true, false, -2000},
        {SwitchItem::KindChannel, 23, true, false, 3000},
        {89, 0, true, false, 1000},
        {97, 0, true, false, -3000},
        {111, 0, true, false, 1000},
        {116, 0, true, false, 2000},
        {117, 0, true, false, -63},
        {34, 0, false, false, 4000},
        {35, 0, false, false, -4000},
        {34, 0, true, true, -4000},
        {SwitchItem::KindFlightMode, 4, false, false, 4000},
        {SwitchItem::KindFlightMode, 3, true, true, 4000},
    };
    for (const Case& c : cases) {
        SwitchItem item = logical(c.kind, c.controlId, 0, c.reverse, c.proportional, true);
        EXPECT_EQ(item.value(), c.expected) << "kind " << int(c.kind);
    }
}

TEST_F(SwitchItemTest, BandAppliesOnlyWhereTheKindHasOne)
{
    // Function source: band; timer source: none.
    SwitchItem function = logical(SwitchItem::KindFunction, 2, 1000);
    SwitchItem timer = logical(SwitchItem::KindTimer, 11, 1000);
    // The input of 1050 lies above the threshold of 1000 but below the 1100 at which a band lets a
    // switch turn on, so the two kinds have to disagree.
    sources.functions[2] = 1050;
    sources.timers[11] = 1050;
    EXPECT_EQ(function.value(), -4000);
    EXPECT_EQ(timer.value(), 4000);
}

TEST_F(SwitchItemTest, AccelerometerSources)
{
    sources.accelerometer[0] = 2100;
    sources.accelerometer[4] = 4000;
    sources.accelerometer[7] = -1234;

    SwitchItem gx = logical(64, 0, 2000);
    EXPECT_EQ(gx.value(), 4000);
    EXPECT_TRUE(sources.lastAccelProportional == false);
    SwitchItem gxProp = logical(64, 0, 0, false, true, true);
    // In proportional use the reading is passed on unchanged, and the sources are told about that
    // use through the second argument.
    EXPECT_EQ(gxProp.value(), 2100);
    EXPECT_TRUE(sources.lastAccelProportional);

    // Sources 3..7 pass as they come, only reversed.
    SwitchItem shake = logical(68, 0, 4000, true);
    EXPECT_EQ(shake.value(), -4000);
    // The item asks for half range, which would turn -1234 into 1383; the unchanged result shows
    // that no scaling is applied to this source.
    SwitchItem level = logical(71, 0, 0, false, true, false);
    EXPECT_EQ(level.value(), -1234);
}

TEST_F(SwitchItemTest, Names)
{
    sources.labels[2] = "L3";
    sources.labels[100 + 15] = "M16";
    sources.labels[200 + 1] = "Lua2";
    sources.labels[300 + 1] = "Ail";
    sources.timerPositions[77] = 9;
    sources.flightModePositions[5] = 2;
    sources.physicalNames[4] = "Sa";
    struct Case
    {
        int8_t kind;
        int16_t controlId;
        const char* expected;
    };
    // Numbers in the names count from 1, so kind 32 is V01. A timer's position 9 becomes T10, but
    // a flight mode's position 2 is shown as it is. The rows with 47, 24 and 100 lie outside any
    // known source and give the question marks.
    const Case cases[] = {
        {2, 0, "L3"},    {3, 0, "??"},    {32, 0, "V01"},  {46, 0, "V15"},  {47, 0, "??"},
        {63, 0, "M16"},  {64, 0, "GX"},   {71, 0, "GHi"},  {76, 77, "T10"}, {76, 1, "??"},
        {77, 1, "Ail"},  {77, 43, "..."}, {77, -1, "??"},  {78, 0, "O1"},   {78, 23, "O24"},
        {78, 24, "??"},  {79, 5, "FM2"},  {79, 6, "??"},   {80, 0, "Q1"},   {89, 0, "Q10"},
        {90, 0, "CH1"},  {97, 0, "CH8"},  {106, 0, "Tr1"}, {111, 0, "Tr6"}, {117, 0, "Lua2"},
        {127, 0, "MAX"}, {100, 0, "??"},
    };
    for (const Case& c : cases) {
        SwitchItem item = logical(c.kind, c.controlId);
        EXPECT_STREQ(item.name().c_str(), c.expected) << "kind " << int(c.kind);
    }
    SwitchItem physical(false, false);
    physical.assignInput(4, 12, 0);
    EXPECT_STREQ(physical.name().c_str(), "Sa");
    // The physical name was also asked for, so equality with the number of rows shows that it
    // needs no guarded read.
    EXPECT_EQ(sources.lockedReads, static_cast<int>(std::size(cases))); // one per logical name
}

TEST_F(SwitchItemTest, ReadsTheTextForm)
{
    sources.slots[5] = 7;
    SwitchItem item(true, true);
    // The fields are control id, reverse, proportional, a flag, full range, threshold, kind and
    // threshold mode, where -1 means on. The slot 7 is not in the text but is looked up from id 5.
    ASSERT_TRUE(readSwitchItem("5,1,0,1,1,-200,-1,-1", item));
    EXPECT_EQ(item.controlId, 5);
    EXPECT_EQ(item.inputIndex, 7);
    EXPECT_EQ(item.threshold, -200);
    EXPECT_EQ(item.kind, -1);
    EXPECT_TRUE(item.hasFlag(SwitchItem::FlagReverse));
    EXPECT_TRUE(item.hasFlag(SwitchItem::FlagThresholdMode));
    EXPECT_TRUE(item.hasFlag(SwitchItem::FlagNoVoiceCommands));
    EXPECT_FALSE(item.hasFlag(SwitchItem::FlagProportional));

    // The threshold mode field is 0 here, but the kind is a logical source, so the mode is
    // switched on and 700 becomes 0, as with assign.
    ASSERT_TRUE(readSwitchItem("3,0,0,1,1,700,2,0", item));
    EXPECT_EQ(item.kind, 2);
    EXPECT_EQ(item.threshold, 0);
    EXPECT_TRUE(item.hasFlag(SwitchItem::FlagThresholdMode));
    sources.labels[2] = "L3";
    EXPECT_STREQ(item.name().c_str(), "L3");
}

TEST_F(SwitchItemTest, TextFormFieldRules)
{
    struct Case
    {
        const char* text;
        int16_t controlId;
        int16_t threshold;
        int8_t kind;
        bool proportional;
        bool thresholdMode;
    };
    // Numbers are cut to 16 bits: 70000 - 65536 = 4464 and -40000 + 65536 = 25536. Spaces are
    // skipped, and an empty field or a lone minus sign counts as 0.
    const Case cases[] = {
        {"0,0,0,1,1,4000,-1,0", 0, 4000, -1, false, false},
        {"7,0,1,0,1,0,-5,0", 7, 0, -1, true, false},        // any negative kind is physical
        {"1,0,0,0,1,100,300,-1", 1, 100, 127, false, true}, // kind limited to 127
        {" 4 , 0 ,0,0,1,1-2,-1,-2", 4, 12, -1, false,
         false}, // '-' after a digit ignored; -2 not -1
        {"70000,0,0,0,1,-40000,-1,-1", 4464, 25536, -1, false, true}, // kept as 16 bits
        {"-,0,0,0,1,,-1,-1", 0, 0, -1, false, true},
    };
    for (const Case& c : cases) {
        SwitchItem item(true, false);
        ASSERT_TRUE(readSwitchItem(c.text, item)) << c.text;
        EXPECT_EQ(item.controlId, c.controlId) << c.text;
        EXPECT_EQ(item.threshold, c.threshold) << c.text;
        EXPECT_EQ(item.kind, c.kind) << c.text;
        EXPECT_EQ(item.hasFlag(SwitchItem::FlagProportional), c.proportional) << c.text;
        EXPECT_EQ(item.hasFlag(SwitchItem::FlagThresholdMode), c.thresholdMode) << c.text;
    }
}

TEST_F(SwitchItemTest, MalformedTextLeavesTheItemCleared)
{
    // The texts have too few fields, one field too many, no content, a trailing comma after eight
    // fields, and no text at all.
    const char* const texts[] = {"5,1,0", "1,2,3,4,5,6,7,8,9", "", "1,2,3,4,5,6,7,8,", nullptr};
    for (const char* text : texts) {
        SwitchItem item(true, false);
        // The item is filled first, so the checks below prove that a failed read clears the old
        // contents instead of leaving them in place.
        item.assignSource(4, 100, 0);
        item.flags |= SwitchItem::FlagReverse;
        // A null pointer must not be streamed as text, so it is replaced in the message.
        EXPECT_FALSE(readSwitchItem(text, item)) << (text ? text : "null");
        expectCleared(item);
        EXPECT_FALSE(item.hasFlag(SwitchItem::FlagReverse));
    }
}

TEST_F(SwitchItemTest, TextFormRoundTrips)
{
    EXPECT_EQ(written(SwitchItem(true, false)), "0,0,0,1,1,4000,-1,0");

    sources.slots[5] = 1;
    SwitchItem item(true, false);
    item.assign(5, -1, true, true, false, false, -200, true);
    const std::string text = written(item);
    EXPECT_EQ(text, "5,1,1,1,0,-200,-1,-1");
    SwitchItem back(true, false);
    ASSERT_TRUE(readSwitchItem(text.c_str(), back));
    EXPECT_EQ(back.controlId, item.controlId);
    // The slot is not written to the text; it comes back only because the sources still map id 5
    // to slot 1.
    EXPECT_EQ(back.inputIndex, item.inputIndex);
    EXPECT_EQ(back.flags, item.flags);
    EXPECT_EQ(back.threshold, item.threshold);
    EXPECT_EQ(back.kind, item.kind);
}

struct Sink
{
    std::string text;
    // The writer is called with open set for a call that carries no text to keep, so only the
    // others are appended. The user pointer is the Sink handed to openWrite, and 0 reports
    // success.
    static int write(const char* buffer, int16_t count, bool open, bool, void* user)
    {
        if (!open)
            static_cast<Sink*>(user)->text.append(buffer, count);
        return 0;
    }
};

TEST_F(SwitchItemTest, WritesAJsonString)
{
    Sink sink;
    JsonDoc doc;
    ASSERT_EQ(doc.openWrite(Sink::write, &sink), 0);
    doc.beginObject();
    doc.writeKey("Control");
    EXPECT_EQ(writeSwitchItem(doc, logical(SwitchItem::KindTimer, 3, 0, true)), 0);
    doc.endMember();
    doc.endObject();
    // The text is compared only after the document has been closed successfully.
    ASSERT_EQ(doc.close(), 0);
    // The item is written as a quoted string in its usual text form: id 3, reversed, threshold 0,
    // kind 76 for the timer and -1 for threshold mode.
    EXPECT_EQ(sink.text, "{\"Control\":\"3,1,0,1,1,0,76,-1\"}");
}

} // namespace
