/*
 * Pins down the layout and the starting values of the records that make up a model: byte sizes,
 * switch flags, constructor defaults, position labels, and what a copy keeps of its source. The
 * larger tests build rows of name, actual and expected value, and a shared loop compares them, so
 * a wrong row is reported by name. A deliberate change to a record's layout or defaults has to be
 * repeated in the matching row here.
 */
#include "model/record/FlightMode.h"
#include "model/record/Model.h"
#include "model/sounds/SoundCue.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The name identifies the row in a failure, since all rows are compared at the same source line.
struct SizeCase
{
    const char* record;
    size_t actual;
    size_t expected;
};

// The numbers are exact byte counts, so adding, removing or widening a member shows up here, as
// does padding the compiler inserts when a record is no longer packed.
TEST(ItemRecords, PackedRecordsKeepTheirSizes)
{
    const SizeCase cases[] = {
        {"ModelServo", sizeof(ModelServo), 35},
        {"Curve", sizeof(Curve), 22},
        {"FunctionSpec", sizeof(FunctionSpec), 50},
        {"FreeMix", sizeof(FreeMix), 5},
        {"FunctionMix", sizeof(FunctionMix), 44},
        {"SnapRoll", sizeof(SnapRoll), 56},
        {"DigitalTrim", sizeof(DigitalTrim), 8},
        {"Telemetry", sizeof(Telemetry), 63},
        {"TimerTelemList", sizeof(TimerTelemList), 6},
        {"ServoTelemetryItem", sizeof(ServoTelemetryItem), 60},
        {"AlarmSound", sizeof(AlarmSound), 35},
        {"EventSound", sizeof(EventSound), 24},
        {"SoundOfControl", sizeof(SoundOfControl), 26},
        {"SoundCue", sizeof(SoundCue), 22},
        {"VoiceTelemetry", sizeof(VoiceTelemetry), 13},
        {"Vario", sizeof(Vario), 92},
        {"ModelControlSetup", sizeof(ModelControlSetup), 15},
        {"TrainerSwitch", sizeof(TrainerSwitch), 9},
    };
    for (const SizeCase& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.record;
    }
}

// Both values are held as long, which keeps signed and unsigned members distinct: a signed byte of
// -1 stays -1 while an unsigned one stays 255. Filling the row also reads a packed member by
// value, so no reference to it is needed.
struct FieldCase
{
    const char* field;
    long actual;
    long expected;
};

// The list's elements live until the call ends, which is long enough for this loop, but nothing
// may hold on to them afterwards.
void expectFields(std::initializer_list<FieldCase> cases)
{
    for (const FieldCase& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.field;
    }
}

// The starting flags of a switch depend on the part that owns it. A function's control begins with
// 0x58 and its trim control with 0x5A, which differ only in bit 0x02.
TEST(ItemRecords, SwitchDefaultsCarryThePartsFlags)
{
    const ModelFunction function;
    const FunctionSpec spec;
    const FunctionMix mix;
    const FlightMode mode;
    const SnapRoll snap;
    const Timer timer;
    const Sequencer sequencer;
    const LogicSwitch logic;
    // For an array one element stands in, often a late one such as gyro 8, which fails if the
    // defaults reach the first element only. The last three rows show a cleared switch: kind -1,
    // input 255 and threshold 4000.
    expectFields({
        {"function control", function.control.flags, 0x58},
        {"function trim control", function.trimControl.flags, 0x5A},
        {"spec dual-rate switch", spec.drSwitch.flags, 0x18},
        {"mix switch", mix.mixSwitch.flags, 0x58},
        {"mode switch", mode.modeSwitch.flags, 0x50},
        {"trim control 5", mode.trimControl5.flags, 0x1A},
        {"aileron diff switch", mode.aileronDiffSwitch.flags, 0x4A},
        {"brake switch", mode.brakeSwitch.flags, 0x4A},
        {"gyro 8", mode.gyro[8].flags, 0x1A},
        {"governor 2", mode.governor[2].flags, 0x1A},
        {"snap master", snap.masterSwitch.flags, 0x50},
        {"snap direction 3", snap.switches[3].flags, 0x10},
        {"timer start", timer.startSwitch.flags, 0x10},
        {"sequencer switch", sequencer.switchItem.flags, 0x50},
        {"logic switch A", logic.switch1.flags, 0x18},
        {"cleared kind", function.control.kind, -1},
        {"cleared input", function.control.inputIndex, 255},
        {"cleared threshold", function.control.threshold, 4000},
    });
}

TEST(ItemRecords, ConstructorsGiveTheDefaults)
{
    const LogicSwitch logic;
    const Timer timer;
    const Command command;
    const ModelServo servo;
    // The constructor picks the flags by function: the throttle starts with 0x02 and the ailerons
    // with 0x03, so bit 0x01 is the one the throttle lacks.
    const FunctionSpec throttle(FunctionId::Throttle);
    const FunctionSpec ailerons(FunctionId::Ailerons);
    const FunctionMix mix;
    const FreeMix freeMix;
    const DigitalTrim trim;
    const FlightMode mode;
    // The snap roll rows sample aileron 2, elevator 0 and rudder 1, each expected at -100, so one
    // positive default for the whole array would fail.
    const SnapRoll snap;
    const Telemetry item;
    const TelemetryControl control;
    const ServoTelemetryItem servoTelemetry;
    const AlarmSound alarm;
    const EventSound event;
    const SoundOfControl controlSound;
    const VoiceTelemetry voice;
    const VoiceSettings voiceSettings;
    const Vario vario;
    const AudioPlayerSettings audio;
    const AccelerometerSettings accel;
    const ModelControlSetup setup;
    // Runtime records are created as temporaries inside the rows; each lives until the call is
    // over, and its member is copied into the row. Their starting values are not all zero: a
    // telemetry age begins at 0xFF, a control sound's last percent at 127 and a command's switch
    // latch at 1. Label capacities are checked beside the values because the constructor sets them
    // too.
    expectFields({
        {"logic conditions", logic.conditions, 0x01},
        {"logic label capacity", logic.label.capacity(), 31},
        {"timer state", timer.state, 0x00},
        {"timer run flags", TimerRuntime().flags, TimerRuntime::SwitchSeenOn},
        {"timer lap count", timer.lapCount, -1},
        {"timer label capacity", timer.label.capacity(), 46},
        {"command switch latch", CommandRuntime().switchLatch, 1},
        {"command label capacity", command.label.capacity(), 40},
        {"servo code", servo.servoCode, -1},
        {"servo max negative", servo.maxNegative, -100},
        {"servo positive limit", servo.maxPositiveLimit, 125},
        {"servo flags", servo.flags, 0x00},
        {"throttle spec flags", throttle.flags, 0x02},
        {"aileron spec flags", ailerons.flags, 0x03},
        {"spec rate 2 negative", ailerons.rate[2][1], 100},
        {"spec expo 0 positive", ailerons.expo[0][0], 0},
        {"mix options", mix.options, 0x81},
        {"mix slave output 3", mix.slaveOutputNeg[3], 100},
        {"free mix flags", freeMix.flags, 0x03},
        {"trim step", trim.step, 2},
        {"trim max negative", trim.maxNeg, 100},
        {"mode id", mode.id, 0},
        {"mode label capacity", mode.label.capacity(), 46},
        {"mode aileron diff", mode.aileronDiffPos[3], 100},
        {"mode v-tail 7", mode.vTailDeltaAilevator[7], 50},
        {"mode brake mix 11", mode.typeBlock.brakeMix[11], 0},
        {"snap aileron 2", snap.aileron[2], -100},
        {"snap elevator 0", snap.elevator[0], -100},
        {"snap rudder 1", snap.rudder[1], -100},
        {"telemetry flags", item.flags, 1},
        {"telemetry age", TelemetryRuntime().age, 0xFF},
        {"telemetry control label", control.label.capacity(), 31},
        {"servo telemetry in use", servoTelemetry.inUse(), 0},
        {"servo telemetry age", ServoTelemetryRuntime().age, 0xFF},
        {"alarm setup", alarm.setup, 0x0A},
        {"alarm state", alarm.state, 0x00},
        {"alarm shown", AlarmRuntime().shown, 1},
        {"event armed", EventSoundRuntime().armed, 1},
        {"event switch flags", event.eventSwitch.flags, 0x10},
        {"control sound last", SoundOfControlRuntime().lastPercent, 127},
        {"control sound still", SoundOfControlRuntime().stillCount, 127},
        {"voice kind", voice.kind, 1},
        {"voice timeout", voiceSettings.timeout, 30},
        {"voice repeat switch seen on", VoiceOutputRuntime().previousRepeatOn, 1},
        {"voice trigger pending", VoiceOutputRuntime().triggerPending, 0},
        {"vario minimum", vario.settings[2].minimum, -10},
        {"vario maximum", vario.settings[0].maximum, 10},
        {"vario switch", vario.settingSwitch.flags, 0x18},
        {"audio flags", audio.flags, 0x06},
        {"audio path capacity", audio.path.capacity(), 64},
        {"accel filter", accel.axes[1].filter, 1},
        {"accel rate", accel.axes[2].rate, 100},
        {"setup switch on", setup.swOn, 3000},
        {"setup switch off", setup.swOff, -3000},
    });
}

// The number shown is the index plus one. Telemetry controls drop the x from ten upwards, so the
// label stays three characters long: index 8 gives Mx9 and index 9 gives M10.
TEST(ItemRecords, ShortLabelsFollowThePosition)
{
    EXPECT_STREQ(LogicSwitch(0).shortLabel, "L1");
    EXPECT_STREQ(LogicSwitch(23).shortLabel, "L24");
    EXPECT_STREQ(TelemetryControl(0).shortLabel, "Mx1");
    EXPECT_STREQ(TelemetryControl(8).shortLabel, "Mx9");
    EXPECT_STREQ(TelemetryControl(9).shortLabel, "M10");
    EXPECT_STREQ(TelemetryControl(15).shortLabel, "M16");
}

TEST(ItemRecords, DefaultSoundCueIsAnEmptyBeep)
{
    const SoundCue cue;
    EXPECT_EQ(int{cue.cueType}, SoundCue::TypeNone);
    EXPECT_EQ(int{cue.key}, -1);
    EXPECT_EQ(cue.vibration, 0);
    // The beep data is filled in although the type says that there is no cue, so a cue switched to
    // a beep starts from 3000, 100 and 1. The braces read each member by value.
    EXPECT_EQ(int{cue.data.beep.frequency}, 3000);
    EXPECT_EQ(int{cue.data.beep.length}, 100);
    EXPECT_EQ(int{cue.data.beep.count}, 1);
}

TEST(ItemRecords, CopiedRecordsKeepTheirTextCapacity)
{
    // Index 3 gives the short label L4, which the copy has to take over as well.
    LogicSwitch source(3);
    source.label = "Gear door";
    const LogicSwitch copy(source);
    EXPECT_STREQ(copy.label.c_str(), "Gear door");
    // The text needs nine characters, yet the copy keeps all 31. Sizing the copy by its text would
    // leave no room for a longer label later.
    EXPECT_EQ(copy.label.capacity(), 31);
    EXPECT_TRUE(copy.label.isFixed());
    EXPECT_STREQ(copy.shortLabel, "L4");
}

TEST(ItemRecords, FlightModeCopyHasItsOwnFixedLists)
{
    FlightMode source;
    source.id = 3;
    source.label = "Thermal";
    // One entry in each list is enough to tell a copied list from an empty one.
    ASSERT_EQ(source.functionSpecs.append(FunctionSpec(FunctionId::Elevator)), 0);
    ASSERT_EQ(source.mixValues.append(FunctionMix()), 0);
    ASSERT_EQ(source.displayedItems.append(TimerTelemList{TimerTelemList::TypeTimer, 2, 0}), 0);

    FlightMode copy(source);
    FlightMode assigned;
    // Assignment is a separate path from copy construction: the target already has lists of its
    // own, which have to take the entries and keep their storage.
    assigned = source;
    for (const FlightMode* mode : {&copy, &assigned}) {
        EXPECT_EQ(mode->id, 3);
        EXPECT_STREQ(mode->label.c_str(), "Thermal");
        ASSERT_EQ(mode->functionSpecs.count(), 1);
        EXPECT_EQ(int{mode->functionSpecs[0].functionId}, FunctionId::Elevator);
        EXPECT_EQ(mode->mixValues.count(), 1);
        EXPECT_EQ(mode->displayedItems.count(), 1);
        // Different addresses mean that an edit of the copy cannot show up in the source.
        EXPECT_NE(mode->functionSpecs.begin(), source.functionSpecs.begin());
        EXPECT_TRUE(mode->functionSpecs.isFixed());
        // The capacity is the full limit and not the one entry copied, so more specs can be added
        // to the copy.
        EXPECT_EQ(mode->functionSpecs.capacity(), FunctionSpec::MaxSpecs);
        EXPECT_EQ(mode->displayedItems.capacity(), TimerTelemList::MaxItems);
    }
}

TEST(ItemRecords, FixedListsRefuseToGrowPastTheirCapacity)
{
    FlightMode mode;
    // Fills the list exactly to its limit, with each append answering 0 for success.
    for (int i = 0; i < TimerTelemList::MaxItems; ++i) {
        ASSERT_EQ(mode.displayedItems.append(TimerTelemList{}), 0);
    }
    // One entry more answers 1 and is dropped; the list does not move to larger storage.
    EXPECT_EQ(mode.displayedItems.append(TimerTelemList{}), 1);
    // The index equal to the limit is one past the last entry, and the answer there is null.
    EXPECT_EQ(mode.displayedItems.at(TimerTelemList::MaxItems), nullptr);
    EXPECT_EQ(mode.displayedItems.count(), TimerTelemList::MaxItems);
}

} // namespace
