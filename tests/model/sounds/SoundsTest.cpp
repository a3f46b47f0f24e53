/*
 * Drives the model's sound logic one 20 ms tick at a time and checks which sounds, toasts,
 * announcements and vibrations come out. The fixture registers a fake switch source and a recorder
 * through global setters; a test changes a switch output, steps the model, then compares what the
 * recorder collected with the expected ticks or texts. Run state and sound profile are set so that
 * sounds may play, and the tests for event sounds first run a tick with the switch off, so that
 * turning it on counts as a change. The remaining tests need no fixture: they cover percent
 * rounding, the list of event sounds with its parallel run state, and how both kinds of sound
 * settings are written to and read from model text.
 */
#include "model/sounds/Sounds.h"
#include "model/record/Model.h"
#include "model/support/ModelFileTestSupport.h"
#include "model/system/Config.h"
#include "model/system/UiNotifier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Logical switches 0..7 are the event switches, the announcement switch and
// the controls; their outputs are set by the test.
class Sources : public SwitchSources
{
public:
    // An index outside 0 to 7 answers false and leaves the value untouched, so a switch item that
    // points elsewhere has no output here.
    bool logicalSwitchOutput(int index, int32_t* value) override
    {
        if (index < 0 || index >= 8) {
            return false;
        }
        *value = outputs[index];
        return true;
    }
    // The outputs start at -4000, the off end of the range, so a test begins with its switches off
    // and turns one on with 4000.
    int32_t outputs[8] = {-4000, -4000, -4000, -4000, -4000, -4000, -4000, -4000};
};

// Records toasts, due sounds, announcements and vibrations.
class Recorder : public UiNotifier, public SoundOutput
{
public:
    void showToastText(const char* text, int seconds) override
    {
        // Text and duration are joined by a slash, with a null text recorded as empty: "Beep 1/2"
        // is the text "Beep 1" shown for 2 seconds.
        toasts.push_back(std::string(text ? text : "") + "/" + std::to_string(seconds));
    }
    void deferWarnings(int32_t) override {}
    void selectColourScheme(int) override {}
    void soundFileDue(const char* file) override { sounds.push_back(file); }
    void flightModeAnnounced(int index) override { announced.push_back(index); }
    bool startVibration(uint8_t pattern) override
    {
        vibrations.push_back(pattern);
        return true;
    }

    std::vector<std::string> toasts;
    std::vector<std::string> sounds;
    std::vector<int> announced;
    std::vector<int> vibrations;
};

// Milliseconds passed to each step, so 50 ticks make one second.
constexpr int Tick = 20;
constexpr int AnnounceSwitch = 7;

// The index ends up in the item's kind, which the model file tests read back. A proportional item
// delivers the position of a control, the other form an on/off state.
SwitchItem logicSwitch(int index, bool proportional = false)
{
    SwitchItem item(proportional);
    item.assign(0, static_cast<int8_t>(index), false, proportional, true, false, 0, !proportional);
    return item;
}

class SoundsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setSwitchSources(&sources);
        setUiNotifier(&recorder);
        setSoundOutput(&recorder);
        // The configuration is shared by the whole process, so the old profile is kept before it
        // is overwritten and put back in TearDown.
        savedProfile = appConfig().soundProfile;
        appConfig().soundProfile = 2;
        model.runtime.runState = Model::RunRunning;
        model.runtime.flightModeAnnounceState = 0; // flight mode 0 already announced
    }
    // The setters hold pointers to members of this fixture. They must be cleared here, before the
    // members are destroyed, or later code would call into dead objects.
    void TearDown() override
    {
        appConfig().soundProfile = savedProfile;
        setSoundOutput(nullptr);
        setUiNotifier(nullptr);
        setSwitchSources(nullptr);
    }

    // Appends an entry and fills it in place; the returned reference points into the model's own
    // list. EXPECT is used because ASSERT returns without a value, which does not compile in a
    // function that returns a reference.
    EventSound& addEvent(int switchIndex, uint8_t delay, uint8_t repeat, const char* file)
    {
        EXPECT_EQ(model.addEventSound(), 0);
        EventSound& entry = *model.eventSound(model.eventSounds.count() - 1);
        entry.eventSwitch = logicSwitch(switchIndex);
        entry.delay = delay;
        entry.repeat = repeat;
        std::strncpy(entry.file, file, sizeof entry.file - 1);
        return entry;
    }

    void setOutput(int index, int32_t value) { sources.outputs[index] = value; }

    // Steps `ticks` ticks; answers the ticks (1-based) on which a sound was due.
    std::vector<int> run(int ticks)
    {
        std::vector<int> due;
        for (int i = 1; i <= ticks; ++i) {
            // Comparing the size before and after the step lists a tick once, even if several
            // sounds fall due on it.
            const size_t before = recorder.sounds.size();
            model.updateSounds(Tick);
            if (recorder.sounds.size() != before) {
                due.push_back(i);
            }
        }
        return due;
    }

    Sources sources;
    Recorder recorder;
    Model model;
    int32_t savedProfile = 2;
};

TEST_F(SoundsTest, NoDelayRepeatingSoundIsDueEveryTickWhileOn)
{
    addEvent(0, 0, 1, "horn.wav");
    run(2); // a new entry is armed: its switch must turn on first
    EXPECT_TRUE(recorder.sounds.empty());
    setOutput(0, 4000);
    EXPECT_EQ(run(4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(recorder.sounds[0], "horn.wav");
    setOutput(0, -4000);
    EXPECT_TRUE(run(3).empty());
}

// A delay counts tenths of a second, so 20 is 2000 ms or 100 ticks. The tick that sees the switch
// turn on starts the countdown, the next 99 stay silent and the one after them is due. Without
// repeat, switching off does not cancel the pending sound.
TEST_F(SoundsTest, DelayedSingleSoundComesAfterTheSwitchWentOff)
{
    addEvent(0, 20, 0, "gear.wav");
    run(1);
    setOutput(0, 4000);
    run(1); // the switch turns on: 2 s to go
    setOutput(0, -4000);
    std::vector<int> due = run(50 + 49);
    EXPECT_TRUE(due.empty());
    due = run(150);
    EXPECT_EQ(due, (std::vector<int>{1})); // 100 ticks = 2 s after it turned on
}

TEST_F(SoundsTest, RepeatingSoundRepeatsEveryDelayAndStopsWhenOff)
{
    addEvent(0, 5, 1, "beep.wav");
    run(1);
    setOutput(0, 4000);
    // A delay of 5 is 500 ms or 25 ticks. The period is 26 because one tick starts the countdown
    // and 25 more run it down: started on tick 1, due on 26, started again on 27, due on 52.
    EXPECT_EQ(run(78), (std::vector<int>{26, 52, 78}));
    setOutput(0, -4000);
    run(1);
    const EventSoundRuntime& entry = model.runtime.eventSounds[0];
    EXPECT_EQ(entry.playing, 0);
    const int16_t countdown = entry.countdown;
    EXPECT_EQ(countdown, 0);
}

// Unlike a single sound, a repeating one needs its switch to stay on: going off after 10 of the
// 100 ticks leaves nothing due, even well past the end of the delay.
TEST_F(SoundsTest, RepeatingSoundSwitchedOffWithinItsDelayIsCancelled)
{
    addEvent(0, 20, 1, "x.wav");
    run(1);
    setOutput(0, 4000);
    run(10);
    setOutput(0, -4000);
    EXPECT_TRUE(run(200).empty());
}

TEST_F(SoundsTest, NothingPlaysUnlessRunningWithAVoiceProfile)
{
    addEvent(0, 0, 1, "x.wav");
    run(1);
    setOutput(0, 4000);
    // Profiles 0 and 1 keep event sounds silent; 2, set by the fixture, and 3 let them play. With
    // profile 3 the run state alone decides, so the sound is due on the first tick after the model
    // is running.
    for (int32_t profile : {0, 1}) {
        appConfig().soundProfile = profile;
        EXPECT_TRUE(run(3).empty()) << profile;
    }
    appConfig().soundProfile = 3;
    model.runtime.runState = Model::RunReady;
    EXPECT_TRUE(run(3).empty());
    model.runtime.runState = Model::RunRunning;
    EXPECT_EQ(run(1), (std::vector<int>{1}));
}

TEST_F(SoundsTest, CentreCrossingBeepsOnce)
{
    SoundOfControl& control = model.controlSounds[2];
    control.control = logicSwitch(3, true);
    control.mode = 1;
    setOutput(3, 2000); // +50 %
    run(1);
    setOutput(3, -2000);
    // The first of these ticks sees the jump from +50 % to -50 % and beeps. The other four check
    // that resting on the far side does not beep again.
    run(5);
    EXPECT_EQ(recorder.toasts, (std::vector<std::string>{"Beep 1/2"}));
}

// The first sample is 0 %, so there is no earlier side to have crossed from. The position is
// stored, but the still counter stays at None because no movement was seen.
TEST_F(SoundsTest, ControlAtRestInTheCentreIsSilent)
{
    SoundOfControl& control = model.controlSounds[0];
    control.control = logicSwitch(3, true);
    control.mode = 3;
    setOutput(3, 0);
    run(10);
    EXPECT_TRUE(recorder.toasts.empty());
    EXPECT_EQ(model.runtime.controlSounds[0].lastPercent, 0);
    EXPECT_EQ(model.runtime.controlSounds[0].stillCount, SoundOfControl::None);
}

TEST_F(SoundsTest, MovementModeCountsStillTicks)
{
    SoundOfControl& control = model.controlSounds[5];
    control.control = logicSwitch(4, true);
    control.mode = 2;
    // A reference into the run state, so the checks below see the values after each step.
    const SoundOfControlRuntime& seen = model.runtime.controlSounds[5];
    setOutput(4, 400); // 10 %
    run(1);
    EXPECT_EQ(seen.lastPercent, 10);
    EXPECT_EQ(seen.stillCount, SoundOfControl::None);
    setOutput(4, 1200); // 30 %: moved
    run(1);
    EXPECT_EQ(seen.lastPercent, 30);
    EXPECT_EQ(seen.stillCount, 0);
    // The still counter stops at 30 although 40 ticks pass, so a control left alone cannot run it
    // up further.
    run(40);
    EXPECT_EQ(seen.stillCount, 30);
}

// One control has a source but no mode, the other a mode but no source. Either gap resets the
// stored position; the planted 12 makes that reset visible.
TEST_F(SoundsTest, ControlWithoutSourceOrModeIsReset)
{
    SoundOfControl& off = model.controlSounds[0];
    model.runtime.controlSounds[0].lastPercent = 12;
    off.control = logicSwitch(3, true);
    SoundOfControl& unassigned = model.controlSounds[1];
    unassigned.mode = 1;
    model.runtime.controlSounds[1].lastPercent = 12;
    run(1);
    EXPECT_EQ(model.runtime.controlSounds[0].lastPercent, SoundOfControl::None);
    EXPECT_EQ(model.runtime.controlSounds[1].lastPercent, SoundOfControl::None);
}

TEST_F(SoundsTest, FlightModeIsAnnouncedWhenTheSwitchTurnsOnAndOnEveryChange)
{
    model.flightModeAnnounceSwitch = logicSwitch(AnnounceSwitch);
    model.flightModeCount = 2;
    run(2);
    EXPECT_TRUE(recorder.announced.empty());
    setOutput(AnnounceSwitch, 4000);
    run(2);
    model.runtime.activeFlightMode = 1;
    run(2);
    setOutput(AnnounceSwitch, -4000);
    run(1);
    model.runtime.activeFlightMode = 0;
    run(1);
    // Turning the switch on announces mode 0 once, and the second tick adds nothing. The change to
    // mode 1 is announced, and so is the change back to 0, although the switch is off by then.
    EXPECT_EQ(recorder.announced, (std::vector<int>{0, 1, 0}));
}

TEST_F(SoundsTest, PlayVoiceMessageVibratesByMode)
{
    struct Case
    {
        uint8_t vibration;
        uint8_t mode;
        bool vibrates;
    };
    // Mode 1 suppresses the vibration and pattern 0 means none; otherwise the pattern is passed on
    // unchanged. The toast appears in all five cases.
    const Case cases[] = {
        {3, 0, true}, {3, 1, false}, {3, 2, true}, {0, 0, false}, {8, 2, true},
    };
    for (const Case& c : cases) {
        recorder.vibrations.clear();
        recorder.toasts.clear();
        SoundCue cue;
        cue.vibration = c.vibration;
        playVoiceMessage(cue, c.mode);
        EXPECT_EQ(recorder.vibrations,
                  c.vibrates ? std::vector<int>{c.vibration} : std::vector<int>{})
            << int{c.vibration} << int{c.mode};
        EXPECT_EQ(recorder.toasts, (std::vector<std::string>{"On/1"}));
    }
}

// 4000 is 100 %, so one percent is 40 units. Division cuts toward zero, and a remainder above 20
// adds one: 60 leaves 20 and stays 1, 61 leaves 21 and gives 2. A negative remainder is dropped,
// so -61 gives -1.
TEST(ControlPercent, RoundsOnlyPositiveRemainders)
{
    const int32_t cases[][2] = {{0, 0},    {60, 1},     {61, 2},       {39, 1},    {-39, 0},
                                {-61, -1}, {4000, 100}, {-4000, -100}, {3999, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(controlPercent(c[0]), c[1]) << c[0];
    }
}

TEST(EventSoundList, AddRemoveAndLookup)
{
    Model model;
    EXPECT_EQ(model.eventSound(0), nullptr);
    for (int i = 0; i < EventSound::MaxSounds; ++i) {
        ASSERT_EQ(model.addEventSound(), 0);
    }
    // A full list refuses the new entry with 1 instead of 0.
    EXPECT_EQ(model.addEventSound(), 1);
    const EventSound& fresh = *model.eventSound(0);
    EXPECT_EQ(fresh.eventSwitch.flags, 0x10);
    model.eventSound(1)->delay = 7;
    // The planted countdown and playing flag show that removal moves the run state along with the
    // list: 300 must arrive in slot 0, and the last slot must be cleared rather than keep a copy
    // of what moved down.
    model.runtime.eventSounds[1].countdown = 300;
    model.runtime.eventSounds[EventSound::MaxSounds - 1].playing = 1;
    model.removeEventSound(0);
    // The run state leaves with its sound.
    EXPECT_EQ(model.runtime.eventSounds[0].countdown, 300);
    EXPECT_EQ(model.runtime.eventSounds[EventSound::MaxSounds - 1].playing, 0);
    // Indexes outside the list are ignored, so the count drops by one in total. The entry with
    // delay 7 has moved from 1 to 0.
    model.removeEventSound(-1);
    model.removeEventSound(99);
    EXPECT_EQ(model.eventSounds.count(), EventSound::MaxSounds - 1);
    EXPECT_EQ(model.eventSound(0)->delay, 7);
    EXPECT_EQ(model.eventSound(-1), nullptr);
    EXPECT_EQ(model.eventSound(EventSound::MaxSounds - 1), nullptr);
}

// --- Model file ---

TEST(ModelFileSounds, EventSoundsRoundTrip)
{
    Model source;
    source.addEventSound();
    EventSound& entry = source.eventSounds[0];
    entry.eventSwitch = logicSwitch(5);
    entry.delay = 12;
    entry.repeat = 1;
    std::strcpy(entry.file, "alarm.wav");
    const std::string text = writeText(source);
    EXPECT_NE(text.find(R"("Event-Sounds":{"Type":"Event-Sounds","Data":[{"Switch":)"),
              std::string::npos);
    EXPECT_NE(text.find(R"("Delay":12,"Repeat":1,"File":"alarm.wav"}]})"), std::string::npos);

    Model copy;
    ASSERT_EQ(readText(copy, text), 0);
    ASSERT_EQ(copy.eventSounds.count(), 1);
    const EventSound& read = copy.eventSounds[0];
    EXPECT_STREQ(read.file, "alarm.wav");
    EXPECT_EQ(read.delay, 12);
    EXPECT_EQ(read.repeat, 1);
    const int8_t kind = read.eventSwitch.kind;
    EXPECT_EQ(kind, 5);
}

// Out-of-range numbers are pulled to their limits, 999 to 250 and 5 to 1, while a name that is too
// long is dropped whole rather than cut. The two surplus elements are ignored and the read still
// succeeds.
TEST(ModelFileSounds, EventSoundsAreClampedAndLimitedTo40)
{
    std::string data;
    for (int i = 0; i < EventSound::MaxSounds + 2; ++i) {
        data +=
            std::string(i ? "," : "") + R"({"Delay":999,"Repeat":5,"File":"a_very_long_name.wav"})";
    }
    Model model;
    ASSERT_EQ(readText(model, R"({"Event-Sounds":{"Type":"Event-Sounds","Data":[)" + data + "]}}"),
              0);
    ASSERT_EQ(model.eventSounds.count(), EventSound::MaxSounds);
    const EventSound& read = model.eventSounds[0];
    EXPECT_EQ(read.delay, 250);
    EXPECT_EQ(read.repeat, 1);
    EXPECT_STREQ(read.file, "");
}

TEST(ModelFileSounds, ControlSoundsRoundTrip)
{
    Model source;
    source.controlSounds[1].control = logicSwitch(2, true);
    source.controlSounds[1].mode = 2;
    std::strcpy(source.controlSounds[1].file, "move.wav");
    const std::string text = writeText(source);
    // The file name is written twice at the end of the element.
    EXPECT_NE(text.find(R"(,2,"move.wav","move.wav"])"), std::string::npos);

    Model copy;
    ASSERT_EQ(readText(copy, text), 0);
    const int32_t mode = copy.controlSounds[1].mode;
    EXPECT_EQ(mode, 2);
    EXPECT_STREQ(copy.controlSounds[1].file, "move.wav");
    const int8_t kind = copy.controlSounds[1].control.kind;
    EXPECT_EQ(kind, 2);
}

// A malformed element makes the read answer 1, but the good element before it stays stored. The
// bad ones are too short, start with a number instead of the switch text, have a text as mode,
// carry a name of 15 characters, or are no array at all. Here an overlong name is an error, unlike
// in an event sound.
TEST(ModelFileSounds, BadControlSoundArrayEndsTheRead)
{
    const std::string good = R"(["0,0,0,0,1,4000,-1,0",1,"a.wav","a.wav"])";
    const char* bad[] = {
        R"(["0,0,0,0,1,4000,-1,0",1])",
        R"([1,1,"a.wav"])",
        R"(["0,0,0,0,1,4000,-1,0","x","a.wav"])",
        R"(["0,0,0,0,1,4000,-1,0",1,"fifteen_chars__"])",
        R"(7)",
    };
    for (const char* element : bad) {
        Model model;
        const int result = readText(model, R"({"CtrlSound":{"Type":"CtrlSound","Data":[)" + good +
                                               "," + element + "]}}");
        EXPECT_EQ(result, 1) << element;
        const int32_t mode = model.controlSounds[0].mode;
        EXPECT_EQ(mode, 1) << element;
        EXPECT_STREQ(model.controlSounds[0].file, "a.wav") << element;
    }
}

} // namespace
