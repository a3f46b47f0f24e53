/*
 * Ticks voiceOutputTick on a model and compares the file lists that reach an observer with the
 * expected announcement. The words come from number tables loaded into the shared locale, and the
 * receiver values from the shared system state, so the fixture sets up both before a test and
 * resets them after it. Most tests turn a switch off for one tick and then on, because an
 * announcement starts at the change and not while the switch stays on.
 */
#include "model/sounds/VoiceOutput.h"

#include "model/record/Model.h"
#include "platform/Locale.h"
#include "platform/NumberVoiceTables.h"
#include "platform/ResultCode.h"
#include "support/FreshSystemState.h"
#include "support/TempWorkDir.h"
#include "support/VoiceTableFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// One tick lasts a second, so a timeout of 3 is reached on the third tick.
constexpr int32_t TickMs = 1000;

// Keeps every list as its files joined by spaces.
class RecordingObserver : public VoiceAnnouncementObserver
{
public:
    void announced(const VoiceFileList& files) override
    {
        std::string text;
        for (const AudioFileName& file : files)
            text += (text.empty() ? "" : " ") + std::string(file.name);
        lists.push_back(text);
    }
    std::vector<std::string> lists;
};

void setSwitch(SwitchItem& item, bool on)
{
    // The switch kind is always on, so "off" is made by reversing it with the third argument.
    item.assign(0, SwitchItem::KindAlwaysOn, !on, false, true, false, 0, true);
}

class VoiceOutputTest : public TempWorkDir
{
protected:
    void SetUp() override
    {
        TempWorkDir::SetUp();
        resetSystemState();
        // This raw value is spoken as 5.12 in the receiver voltage lists, and as 5.1 where one
        // decimal is asked for.
        systemState().link.receiverValues[0] = 512;
        writeFile("numbers.jsn", exampleNumbersJsn());
        ASSERT_EQ(loadNumbersFile(&appLocale().numberVoiceTables, "numbers.jsn"), ResultOk);
        setVoiceAnnouncementObserver(&observer);
        model->voiceSettings.timeout = 0;
    }
    void TearDown() override
    {
        // The observer is a member of the fixture, so the global pointer to it has to go before
        // the fixture is destroyed.
        setVoiceAnnouncementObserver(nullptr);
        appLocale().numberVoiceTables.reset();
        resetSystemState();
        TempWorkDir::TearDown();
    }

    // The lists of one tick, separated by " | ".
    std::string tick(int32_t ms = TickMs)
    {
        // Lists of earlier ticks are dropped, so an empty answer means that this tick said
        // nothing.
        observer.lists.clear();
        voiceOutputTick(*model, ms);
        std::string text;
        for (const std::string& list : observer.lists)
            text += (text.empty() ? "" : " | ") + list;
        return text;
    }
    void addItem(uint32_t id, const char* label, int32_t value, uint8_t flags, uint8_t priority)
    {
        Telemetry item;
        item.sensorId = id;
        item.param = 1;
        std::strcpy(item.label, label);
        item.flags = flags;
        item.priority = priority;
        model->addTelemetry(item);
        // A negative value leaves the item in the model without any reading, as the "Dead" item
        // needs.
        if (value >= 0) {
            Telemetry& added = *model->findTelemetry(id, 1);
            model->telemetryRuntime(added).setValue(added, 1, value, 0);
        }
    }
    Timer& addTimer(int32_t ms, uint8_t type = 0)
    {
        model->addTimer(Timer());
        // The new timer is the last in the model's list; the reference lets a test change its time
        // between ticks.
        Timer& timer = model->timers[static_cast<uint16_t>(model->timers.count() - 1)];
        timer.currentTime = ms;
        timer.types = type;
        return timer;
    }

    std::unique_ptr<Model> model = std::make_unique<Model>();
    // This refers into the model, so it must be declared after it: members are initialised in the
    // order of their declaration.
    VoiceSettings& settings = model->voiceSettings;
    RecordingObserver observer;
};

constexpr uint8_t ReceiverRepeat = 0x02;
constexpr uint8_t A2Repeat = 0x80;
constexpr uint8_t A2Trigger = 0x40;
constexpr const char* ReceiverVoltage = "U Rx.wav 5.wav point.wav 12.wav pause.wav";

TEST_F(VoiceOutputTest, RepeatIntervalSaysTheValueAndStartsCountingAgain)
{
    settings.timeout = 3;
    settings.valueFlags = ReceiverRepeat;
    // Ticks 3 and 7 speak. The second wait is one tick longer than the first, since the tick after
    // an announcement does not count towards the interval.
    const std::vector<std::string> expected = {"", "", ReceiverVoltage, "",
                                               "", "", ReceiverVoltage};
    for (const std::string& said : expected)
        EXPECT_EQ(tick(), said);
    EXPECT_EQ(model->runtime.voiceOutput.elapsedMs, 0);
}

TEST_F(VoiceOutputTest, WithoutRepeatEnablesTheIntervalNeverRuns)
{
    settings.timeout = 1;
    // The trigger bit alone does not enable a repeat, so the elapsed time stays at 0 although the
    // timeout of 1 passes three times.
    settings.valueFlags = A2Trigger;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tick(), "");
    EXPECT_EQ(model->runtime.voiceOutput.elapsedMs, 0);
}

TEST_F(VoiceOutputTest, SequenceFollowsPriorities)
{
    // U Rx priority 1, A2 priority 3, item "Alt" priority 3, item without a
    // value priority 3; all with their repeat enable.
    settings.valueFlags = ReceiverRepeat | A2Repeat | (1 << 2);
    // This gives A2 its priority of 3, which puts it ahead of U Rx in the sequence.
    settings.levels = 3 << 2;
    addItem(500, "Alt", 42, Telemetry::FlagRepeatAnnouncement, 3);
    addItem(600, "Dead", -1, Telemetry::FlagRepeatAnnouncement, 3);
    // The tick with the switch off lets the next one see it turn on, which starts the sequence.
    // From then on each tick says one value, and the item without a value is left out without
    // costing a silent tick.
    setSwitch(settings.repeatSwitch, false);
    EXPECT_EQ(tick(), "");
    setSwitch(settings.repeatSwitch, true);
    EXPECT_EQ(tick(), "A2.wav 0.wav pause.wav");
    EXPECT_EQ(tick(), "Alt.wav 40.wav 2.wav pause.wav");
    EXPECT_EQ(tick(), ReceiverVoltage);
    EXPECT_EQ(tick(), "") << "the sequence has ended";
    EXPECT_EQ(tick(), "") << "the switch stays on";
}

TEST_F(VoiceOutputTest, TimerSwitchSaysTheTime)
{
    struct Case
    {
        int32_t ms;
        const char* said;
    };
    // 3605000 ms is 1 hour and 5 seconds; the zero minutes are left out, and each remaining part
    // gets its own list. 7300 ms is below a minute and keeps its tenth as 7.3. -125000 ms is said
    // as 2 minutes and 5 seconds, without a sign.
    const Case cases[] = {
        {3605000, "T.wav 1.wav pause.wav | 5.wav pause.wav"},
        {7300, "T.wav 7.wav point.wav 3.wav pause.wav"},
        {-125000, "T.wav 2.wav pause.wav | 5.wav pause.wav"},
    };
    Timer& timer = addTimer(0);
    settings.timerId = timer.id;
    for (const Case& c : cases) {
        timer.currentTime = c.ms;
        // Each case has to switch off first, or the timer switch would still be on from the case
        // before and nothing would be said.
        setSwitch(settings.timerSwitch, false);
        EXPECT_EQ(tick(), "");
        setSwitch(settings.timerSwitch, true);
        EXPECT_EQ(tick(), c.said) << c.ms;
        EXPECT_EQ(tick(), "");
    }
}

TEST_F(VoiceOutputTest, LapTimerWithoutACompletedLapSaysNothing)
{
    Timer& timer = addTimer(5000, Timer::TypeLaps);
    settings.timerId = timer.id;
    // This asks for the previous lap instead of the running time, so the 5000 ms on the timer are
    // not said either.
    settings.timerPrevious = 1;
    setSwitch(settings.timerSwitch, false);
    tick();
    setSwitch(settings.timerSwitch, true);
    EXPECT_EQ(tick(), "");
}

TEST_F(VoiceOutputTest, TriggerMeetingTheTimeStartsOnTheNextTick)
{
    settings.timerId = addTimer(7000).id;
    settings.valueFlags = A2Trigger;
    setSwitch(settings.timerSwitch, false);
    setSwitch(settings.triggerSwitch, false);
    tick();
    // Both switches turn on in the same tick. The time is said first and the triggered value is
    // kept for the next tick, not lost.
    setSwitch(settings.timerSwitch, true);
    setSwitch(settings.triggerSwitch, true);
    EXPECT_EQ(tick(), "T.wav 7.wav pause.wav");
    EXPECT_EQ(tick(), "A2.wav 0.wav pause.wav");
    EXPECT_EQ(tick(), "");
}

TEST_F(VoiceOutputTest, VoiceOutputItemsAreSaidOncePerSwitchOn)
{
    struct Item
    {
        uint32_t id;
        uint8_t param;
        uint8_t kind;
    };
    // Each output takes one tick in the order of the list. The third and the sixth have nothing to
    // say but still use up their tick, which is why the expected lists have gaps there.
    const Item items[] = {
        {0, 4, 0},   // U Rx of receiver 1, one decimal
        {0, 12, 0},  // link quality
        {0, 14, 0},  // servo telemetry needs an id: nothing
        {1, 0, 1},   // timer 1
        {500, 1, 2}, // telemetry item
        {501, 1, 2}, // a missing item: nothing
    };
    systemState().link.receiverValues[1] = 87;
    addTimer(2000);
    addItem(500, "Alt", 42, 0, 0);
    for (const Item& item : items) {
        ASSERT_EQ(model->addVoiceOutput(), 0);
        VoiceTelemetry& output = *model->voiceOutput(model->voiceOutputs.count() - 1);
        output.sensorId = item.id;
        output.param = item.param;
        // The kind goes into the bits from KindShift up; the assignment leaves the bits below at
        // 0.
        output.kind = static_cast<uint8_t>(item.kind << VoiceTelemetry::KindShift);
        // The switch is on before the first tick, and that already counts as switching on.
        setSwitch(output.triggerSwitch, true);
    }
    const std::vector<std::string> expected = {
        "U Rx.wav 5.wav point.wav 1.wav pause.wav",
        "Q.wav 80.wav 7.wav pause.wav",
        "",
        "T.wav 2.wav pause.wav",
        "Alt.wav 40.wav 2.wav pause.wav",
        "",
        "",
    };
    for (const std::string& said : expected)
        EXPECT_EQ(tick(), said);

    // One tick with the switch off is enough to arm this output again; the others stay on and
    // remain silent.
    setSwitch(model->voiceOutputs[1].triggerSwitch, false);
    EXPECT_EQ(tick(), "");
    setSwitch(model->voiceOutputs[1].triggerSwitch, true);
    EXPECT_EQ(tick(), "Q.wav 80.wav 7.wav pause.wav") << "said again after off and on";
}

TEST_F(VoiceOutputTest, UnloadedTablesSayNothing)
{
    settings.timeout = 1;
    settings.valueFlags = ReceiverRepeat;
    // Without tables nothing is said, even though the interval of one tick and its repeat bit are
    // set, and the elapsed time is 0 afterwards.
    appLocale().numberVoiceTables.reset();
    EXPECT_EQ(tick(), "");
    EXPECT_EQ(model->runtime.voiceOutput.elapsedMs, 0);
}

} // namespace
