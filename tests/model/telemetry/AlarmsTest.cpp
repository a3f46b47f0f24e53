/*
 * Runs the model's alarm checks and compares the toasts they raise, which a fake notifier records
 * as strings. A typical test stores a telemetry item, adds an alarm on it, calls check() and then
 * reads lastToast() or toastCount(). The notifier, switch sources, pacing, config and link state
 * are reached through free functions and outlive a test, so the base fixture resets them before
 * and after. Two derived fixtures prepare the Morse letters and the receiver alarm, which sits at
 * index 0 of the alarm list.
 */
#include "model/telemetry/Alarms.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "model/system/UiNotifier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t Sensor = 0x1234;
constexpr uint8_t Param = 3;
constexpr uint8_t AlarmSwitchSlot = 9;

class ToastRecorder : public UiNotifier
{
public:
    // Text and duration are joined, so one string comparison covers both: "Alarm: C/2" is the text
    // "Alarm: C" shown for 2 seconds. A null text is recorded as empty, because building a
    // std::string from null is undefined.
    void showToastText(const char* text, int seconds) override
    {
        toasts.push_back(std::string(text ? text : "") + "/" + std::to_string(seconds));
    }
    void deferWarnings(int32_t) override {}
    void selectColourScheme(int) override {}

    std::vector<std::string> toasts;
};

// Physical slots with values set by the test.
class SlotSources : public SwitchSources
{
public:
    int32_t physicalSwitchValue(uint8_t slot, bool) override { return physical[slot]; }

    // Indexed directly by slot number without a range check; the + 1 makes LastInputSlot itself a
    // valid index.
    int32_t physical[SwitchItem::LastInputSlot + 1] = {};
};

class AlarmsTest : public ::testing::Test
{
protected:
    AlarmsTest()
    {
        setUiNotifier(&recorder);
        setSwitchSources(&sources);
        // The pacing state is shared between tests. Without this reset, a pause or a round
        // position left by an earlier test would delay or reorder the toasts of the next one.
        alarmPacing() = AlarmPacing();
        saved.loggingStatus = config.loggingStatus;
        // With 0 here only the receiver voltage would be checked, as
        // TelemetryOffChecksOnlyTheReceiverVoltage shows, and the alarms on telemetry items would
        // stay silent.
        config.loggingStatus = 2;
        config.receiverAlarm = 0;
        config.receiverAlarmHoldOff = 200;
        systemState().link = ReceiverLink();
        model.runtime.runState = Model::RunRunning;
        model.alarms.clear();
    }
    ~AlarmsTest() override
    {
        config.loggingStatus = saved.loggingStatus;
        config.receiverAlarmHoldOff = 200;
        systemState().link = ReceiverLink();
        alarmPacing() = AlarmPacing();
        // Both hooks point at members of this fixture. The destructor body runs before the members
        // are destroyed, so clearing the hooks here keeps them from dangling.
        setSwitchSources(nullptr);
        setUiNotifier(nullptr);
    }

    // A telemetry item with a value; label and unit as given.
    void setItem(int32_t value, uint8_t decimals, const char* label = "Volt",
                 const char* unit = "V", uint32_t sensor = Sensor)
    {
        // Label and unit take effect only when the item is created; a later call for the same
        // sensor changes just the value. The value is an integer scaled by its decimals, so 350
        // with 2 decimals means 3.50.
        uint32_t index = 0;
        Telemetry* item = model.findTelemetry(sensor, Param, &index);
        if (!item) {
            Telemetry record;
            record.resetFor(sensor, Param);
            std::strncpy(record.label, label, Telemetry::LabelSize - 1);
            std::strncpy(record.unit, unit, Telemetry::UnitSize - 1);
            model.addTelemetry(record);
            // Looked up again so that item points at the model's own entry; the local record ends
            // with this block.
            item = model.findTelemetry(sensor, Param, &index);
        }
        model.telemetryRuntime(*item).setValue(*item, 1, value, decimals);
    }

    // An active alarm on the item, "Repeat" 0, not yet shown.
    AlarmSound alarmOn(int32_t threshold, uint8_t decimals, bool greater, uint32_t sensor = Sensor)
    {
        AlarmSound alarm;
        alarm.sensorId = sensor;
        alarm.sensorParam = Param;
        alarm.threshold = threshold;
        alarm.decimals = decimals;
        // This assignment replaces the whole setup field, so it has to come before setSetup(), or
        // the comparison bit would be lost.
        alarm.setup = AlarmSound::TypeBusSensor;
        alarm.setSetup(AlarmSound::SetupGreater, greater);
        alarm.state = AlarmSound::StateActive;
        return alarm;
    }

    // Appends `alarm` with its check state fresh, `shown` as given.
    void addAlarm(const AlarmSound& alarm, bool shown = false)
    {
        // The new alarm goes to the end of the list, so the count before adding is its index. The
        // ASSERT on the next line leaves only this helper when it fails, not the calling test.
        const uint16_t index = model.alarms.count();
        ASSERT_EQ(model.addAlarm(alarm), 0);
        model.runtime.alarms[index] = AlarmRuntime();
        model.runtime.alarms[index].shown = shown;
    }

    void useAlarmSwitch(AlarmSound& alarm)
    {
        alarm.alarmSwitch.assignInput(AlarmSwitchSlot, AlarmSwitchSlot + 1, 4000);
    }
    // 4000 turns the switch on and -4000 turns it off. The slot must be the one useAlarmSwitch()
    // assigned, hence the shared constant.
    void setAlarmSwitch(bool on) { sources.physical[AlarmSwitchSlot] = on ? 4000 : -4000; }

    // One check after the pause of a previous toast has run out.
    void check()
    {
        // The pass that uses up a running pause does not check alarms itself, so a second, short
        // pass follows to do the check.
        model.updateAlarms(AlarmPacing::PauseMs);
        model.updateAlarms(20);
    }
    size_t toastCount() const { return recorder.toasts.size(); }
    std::string lastToast() const
    {
        // Calling back() on an empty vector is undefined, so no toast yet reads as an empty
        // string.
        return recorder.toasts.empty() ? std::string() : recorder.toasts.back();
    }

    Config& config = appConfig();
    struct
    {
        int32_t loggingStatus;
    } saved{};
    ToastRecorder recorder;
    SlotSources sources;
    Model model;
};

struct ThresholdCase
{
    const char* name;
    int32_t threshold;
    uint8_t thresholdDecimals;
    bool greater;
    int32_t value;
    uint8_t valueDecimals;
    bool fires;
};

TEST_F(AlarmsTest, ComparesValueAndThresholdAtTheLargerNumberOfDecimals)
{
    // Both numbers are brought to the larger count of decimals first: 3.5 becomes 350 against 350,
    // which counts as "at or below" but not as "above". The last three rows need care with range,
    // since INT32_MAX times 10^10 is about 2.1e19 and exceeds a signed 64-bit integer.
    const ThresholdCase cases[] = {
        {"3.50 at or below 3.5", 35, 1, false, 350, 2, true},
        {"3.51 not at or below 3.5", 35, 1, false, 351, 2, false},
        {"3.51 above 3.5", 35, 1, true, 351, 2, true},
        {"3.50 not above 3.5", 35, 1, true, 350, 2, false},
        {"3.5 above 3.49", 349, 2, true, 35, 1, true},
        {"-4.999 above -5", -5, 0, true, -4999, 3, true},
        {"ten decimals against a large threshold", INT32_MAX, 0, false, 1, 10, true},
        {"a large value against ten decimals", 1, 10, true, INT32_MAX, 0, true},
        {"a large negative value against ten decimals", 1, 10, false, INT32_MIN + 1, 0, true},
    };
    for (const ThresholdCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the items makes setItem() create the item anew, and clearing the alarms puts
        // the case's alarm at index 0.
        model.alarms.clear();
        model.telemetryItems.clear();
        recorder.toasts.clear();
        setItem(c.value, c.valueDecimals);
        addAlarm(alarmOn(c.threshold, c.thresholdDecimals, c.greater));
        check();
        EXPECT_EQ(toastCount(), c.fires ? 1u : 0u);
    }
}

TEST_F(AlarmsTest, ToastNamesTheItemTheComparisonAndTheThreshold)
{
    setItem(300, 2, "Rx \x7E", "V");
    addAlarm(alarmOn(35, 1, false));
    check();
    EXPECT_EQ(lastToast(), "Alarm: Rx \u00BB < 3.5V/3");

    model.alarms[0].setup = 0; // "SType" 0: label and unit are UTF-8
    // The value never left the range, so an alarm with repeat 0 would stay silent if it still
    // counted as shown.
    model.runtime.alarms[0].shown = false;
    check();
    EXPECT_EQ(lastToast(), "Alarm: Rx \x7E < 3.5V/3");
}

TEST_F(AlarmsTest, RepeatOneNeverShowsAToast)
{
    setItem(300, 2);
    AlarmSound alarm = alarmOn(35, 1, false);
    // alarmOn() leaves the repeat setting at 0, so or-ing in a 1 is enough to select repeat 1.
    alarm.setup |= 1 << AlarmSound::SetupRepeatShift;
    addAlarm(alarm);
    for (int i = 0; i < 3; ++i) {
        check();
    }
    EXPECT_EQ(toastCount(), 0u);
    EXPECT_EQ(model.runtime.alarms[0].repeatCount, 0);
}

TEST_F(AlarmsTest, RepeatZeroShowsOnEnteringTheRangeAndAfterTheSwitchWasOff)
{
    AlarmSound alarm = alarmOn(35, 1, true);
    useAlarmSwitch(alarm);
    setAlarmSwitch(true);
    // Added with shown set, as for a loaded alarm. The first value, 3.0, lies outside "above 3.5",
    // so nothing appears until 4.0 arrives.
    addAlarm(alarm, true);

    setItem(30, 1);
    check();
    EXPECT_EQ(toastCount(), 0u);

    setItem(40, 1); // enters the alarm range
    check();
    EXPECT_EQ(toastCount(), 1u);
    EXPECT_EQ(model.runtime.alarms[0].repeatCount, 1);
    check();
    check();
    EXPECT_EQ(toastCount(), 1u) << "no repeat while the condition stays";

    setItem(30, 1);
    // This check has to see 3.0. Without it the alarm would never notice that the range was left,
    // and the next 4.0 would count as the same stay.
    check();
    setItem(40, 1);
    check();
    EXPECT_EQ(toastCount(), 2u) << "leaving and re-entering the range";

    // The value remains at 4.0. Switching off resets the check state, so switching on again counts
    // as a new entry although the value never left the range.
    setAlarmSwitch(false);
    check();
    EXPECT_EQ(model.runtime.alarms[0].repeatCount, 0);
    EXPECT_FALSE(model.runtime.alarms[0].shown);
    setAlarmSwitch(true);
    check();
    EXPECT_EQ(toastCount(), 3u) << "switch off and on again";
}

TEST_F(AlarmsTest, LoadedAlarmsShowOnlyAnAboveConditionAtOnce)
{
    setItem(40, 1);
    AlarmSound above = alarmOn(35, 1, true);
    addAlarm(above, true); // as read from a model file
    check();
    EXPECT_EQ(toastCount(), 1u);

    model.alarms.clear();
    recorder.toasts.clear();
    setItem(30, 1);
    AlarmSound below = alarmOn(35, 1, false);
    // 3.0 already meets "at or below 3.5", yet an alarm added as shown stays quiet. The second
    // check proves that the toast is not just delayed.
    addAlarm(below, true);
    check();
    check();
    EXPECT_EQ(toastCount(), 0u);
}

TEST_F(AlarmsTest, TwoHoldingAlarmsAreShownInTurnOncePerSecond)
{
    setItem(30, 1, "First", "V");
    // Items are found by sensor and parameter, so the second one needs its own sensor number;
    // otherwise the call would only update the first.
    setItem(30, 1, "Second", "V", Sensor + 1);
    addAlarm(alarmOn(35, 1, false));
    addAlarm(alarmOn(35, 1, false, Sensor + 1));

    // Single passes are used here instead of check(), because the length of the pause is what is
    // measured.
    model.updateAlarms(20);
    ASSERT_EQ(toastCount(), 1u);
    EXPECT_EQ(lastToast(), "Alarm: Second < 3.5V/3") << "the round starts after alarm 0";
    // These passes add up to the whole pause and must stay silent; the toast comes on the pass
    // after it. The round then wraps from alarm 1 to alarm 0.
    for (int elapsed = 0; elapsed < AlarmPacing::PauseMs; elapsed += 20) {
        model.updateAlarms(20);
    }
    EXPECT_EQ(toastCount(), 1u) << "one toast per second";
    model.updateAlarms(20);
    ASSERT_EQ(toastCount(), 2u);
    EXPECT_EQ(lastToast(), "Alarm: First < 3.5V/3");
}

TEST_F(AlarmsTest, PreflightAlarmIsPendingUntilItsConditionClears)
{
    setItem(30, 1);
    AlarmSound alarm = alarmOn(35, 1, false);
    alarm.state |= AlarmSound::StatePreflight;
    useAlarmSwitch(alarm);
    setAlarmSwitch(false); // checked regardless of its switch
    addAlarm(alarm);

    // Pending before the first check, and still pending after the toast below: only a check that
    // finds the condition gone clears it.
    EXPECT_TRUE(model.hasPendingAlarm());
    check();
    EXPECT_EQ(toastCount(), 1u);
    EXPECT_TRUE(model.hasPendingAlarm());

    setItem(40, 1);
    check();
    EXPECT_FALSE(model.hasPendingAlarm());
    // The low value returns, but the cleared state sticks until resetAlarmStates() is called.
    setItem(30, 1);
    check();
    EXPECT_EQ(toastCount(), 1u) << "a cleared pre-flight alarm is skipped";

    model.resetAlarmStates();
    EXPECT_TRUE(model.hasPendingAlarm());
    check();
    EXPECT_EQ(toastCount(), 2u) << "repeat count 0 shows it again";
}

TEST_F(AlarmsTest, ItemWithoutValueOrUnknownItemIsSkipped)
{
    addAlarm(alarmOn(35, 1, false));
    check();
    EXPECT_EQ(toastCount(), 0u);

    setItem(30, 1);
    // The stored 3.0 would meet the condition; marking the age as NoValue is what makes the check
    // skip the item.
    model.telemetryRuntime(*model.findTelemetry(Sensor, Param)).age = Telemetry::NoValue;
    check();
    EXPECT_EQ(toastCount(), 0u);
}

TEST_F(AlarmsTest, ThrottleIdleHoldIsSetWhileTheConditionHolds)
{
    setItem(30, 1);
    AlarmSound alarm = alarmOn(35, 1, false);
    alarm.setup |= AlarmSound::SetupThrottleIdle | (1 << AlarmSound::SetupRepeatShift);
    addAlarm(alarm);
    check();
    // Repeat 1 suppresses the toast but not the hold, and the hold is separate from what
    // isLocked() reports.
    EXPECT_EQ(model.runtime.throttleIdleHold, 10);
    EXPECT_FALSE(Model::isLocked());
}

TEST_F(AlarmsTest, NothingIsCheckedUnlessTheModelRuns)
{
    setItem(30, 1);
    addAlarm(alarmOn(35, 1, false));
    model.runtime.runState = Model::RunReady;
    check();
    EXPECT_EQ(toastCount(), 0u);
}

TEST_F(AlarmsTest, ListOperationsKeepAlarmZero)
{
    // The thresholds 1, 2 and 3 tell the alarms apart after removals. Removing index 0 has no
    // effect; removing index 1 moves alarm 3 and its repeat count down and leaves a fresh state at
    // index 2.
    model.addAlarm(alarmOn(1, 0, false));
    model.addAlarm(alarmOn(2, 0, false));
    model.addAlarm(alarmOn(3, 0, false));
    model.runtime.alarms[2].repeatCount = 3;
    model.removeAlarm(0);
    EXPECT_EQ(model.alarms.count(), 3);
    model.removeAlarm(1);
    ASSERT_EQ(model.alarms.count(), 2);
    EXPECT_EQ(model.runtime.alarms[1].repeatCount, 3) << "the check state moves with its alarm";
    EXPECT_EQ(model.runtime.alarms[2].repeatCount, 0);
    model.removeAlarm(1);
    ASSERT_EQ(model.alarms.count(), 1);
    const int32_t threshold = model.alarm(0)->threshold;
    EXPECT_EQ(threshold, 1);
    EXPECT_EQ(model.alarm(1), nullptr);
    EXPECT_EQ(model.alarm(-1), nullptr);

    while (model.alarms.count() < AlarmSound::MaxAlarms) {
        ASSERT_EQ(model.addAlarm(AlarmSound()), 0);
    }
    // A full list is reported with 1, where a successful add gives 0.
    EXPECT_EQ(model.addAlarm(AlarmSound()), 1);
}

// --- Morse letters ---

class MorseAlarmsTest : public AlarmsTest
{
protected:
    MorseAlarmsTest()
    {
        const ModelEdit edit(model);
        model.setGlobalOption(Model::OptMorseAlarms, true);
    }
};

TEST_F(MorseAlarmsTest, EnabledLetterIsShownAndCleared)
{
    model.runtime.morseAlarmCode = 'C';
    model.updateAlarms(20);
    EXPECT_EQ(lastToast(), "Alarm: C/2");
    EXPECT_EQ(model.runtime.morseAlarmCode, 0u);
}

TEST_F(MorseAlarmsTest, LowerCaseOrDisabledLetterIsNeitherShownNorCleared)
{
    // Letters are numbered from 'A' as 0, so 2 is 'C'.
    model.setMorseAlarmEnabled(2, false);
    // '[' directly follows 'Z', which tests the upper bound. 0x141 has 'A' in its low byte, so it
    // would pass as a letter if the code were cut to 8 bits.
    for (uint32_t code : {uint32_t('a'), uint32_t('C'), uint32_t('['), 0x141u}) {
        model.runtime.morseAlarmCode = code;
        check();
        EXPECT_EQ(toastCount(), 0u) << code;
        EXPECT_EQ(model.runtime.morseAlarmCode, code);
    }
}

TEST_F(MorseAlarmsTest, MasterSwitchOffShowsNothing)
{
    {
        // The inner block ends the edit before the alarms are checked.
        const ModelEdit edit(model);
        model.setGlobalOption(Model::OptMorseAlarms, false);
    }
    model.runtime.morseAlarmCode = 'A';
    model.updateAlarms(20);
    EXPECT_EQ(toastCount(), 0u);
}

TEST_F(MorseAlarmsTest, APassAfterAMorseToastGoesToTheAlarms)
{
    setItem(30, 1);
    addAlarm(alarmOn(35, 1, false));
    model.runtime.morseAlarmCode = 'A';
    model.updateAlarms(20);
    model.runtime.morseAlarmCode = 'B';
    // 'B' is already waiting, but after the toast for 'A' the next turn belongs to the telemetry
    // alarm. 'B' follows one check later, so a stream of letters cannot starve the alarms.
    check();
    EXPECT_EQ(lastToast(), "Alarm: Volt < 3.5V/3");
    check();
    EXPECT_EQ(lastToast(), "Alarm: B/2");
}

TEST_F(MorseAlarmsTest, LetterFilesAndEnableBits)
{
    EXPECT_EQ(model.morseFile(26), nullptr);
    EXPECT_EQ(model.morseFile(-1), nullptr);
    model.setMorseFile(3, "Dee.wav");
    EXPECT_STREQ(model.morseFile(3), "Dee.wav");
    // The name has 15 characters and is refused as a whole rather than shortened, so the earlier
    // name stays.
    model.setMorseFile(3, "fifteen-chars.w"); // longer than 14: refused
    EXPECT_STREQ(model.morseFile(3), "Dee.wav");
    EXPECT_TRUE(model.morseAlarmEnabled(25));
    EXPECT_FALSE(model.morseAlarmEnabled(26));
    model.setMorseAlarmEnabled(25, false);
    EXPECT_FALSE(model.morseAlarmEnabled(25));
}

// --- Receiver voltage ---

class ReceiverVoltageAlarmTest : public AlarmsTest
{
protected:
    ReceiverVoltageAlarmTest()
    {
        // The base fixture has emptied the list, so this becomes alarm 0 with a threshold of 4.50.
        // Alarms that tests add later start at index 1.
        AlarmSound alarm;
        alarm.sensorParam = 1;
        alarm.threshold = 450;
        alarm.decimals = 2;
        alarm.state |= AlarmSound::StateActive;
        model.addAlarm(alarm);
    }
};

TEST_F(ReceiverVoltageAlarmTest, VoltageAtOrBelowTheThresholdShowsTheAlarm)
{
    // A voltage of 0 means no reading, not an empty battery, so it raises nothing although it is
    // below 4.50.
    EXPECT_FALSE(model.checkReceiverVoltageAlarm(0, 0)) << "no reading";
    EXPECT_FALSE(model.checkReceiverVoltageAlarm(451, 0));
    EXPECT_EQ(toastCount(), 0u);
    EXPECT_TRUE(model.checkReceiverVoltageAlarm(450, 0));
    EXPECT_EQ(lastToast(), "Alarm: Voltage Rx < 4.50V/2");
    EXPECT_EQ(config.receiverAlarmHoldOff, 199);
}

TEST_F(ReceiverVoltageAlarmTest, StatusFlagsShowTheAlarmWhateverTheVoltage)
{
    EXPECT_TRUE(model.checkReceiverVoltageAlarm(800, 0x02));
    EXPECT_EQ(lastToast(), "Alarm: Receiver reboot occurred/2");
    // Flag 0x01 gives the voltage text without a threshold, even with no reading; flag 0x02 gives
    // the reboot text even at 8.00 V.
    EXPECT_TRUE(model.checkReceiverVoltageAlarm(0, 0x01));
    EXPECT_EQ(lastToast(), "Alarm: Voltage Rx/2");
}

TEST_F(ReceiverVoltageAlarmTest, InactiveAlarmOrEmptyListShowsNothing)
{
    model.alarms[0].setState(AlarmSound::StateActive, false);
    EXPECT_FALSE(model.checkReceiverVoltageAlarm(100, 0x02));
    model.alarms.clear();
    // The call itself fills the empty list with a blank alarm 0. That one is not active, so
    // neither the low voltage nor the flag shows a toast.
    EXPECT_FALSE(model.checkReceiverVoltageAlarm(100, 0x02));
    EXPECT_EQ(model.alarms.count(), 1) << "a blank alarm 0 was added";
    EXPECT_EQ(toastCount(), 0u);
}

TEST_F(ReceiverVoltageAlarmTest, TelemetryOffChecksOnlyTheReceiverVoltage)
{
    config.loggingStatus = 0;
    setItem(30, 1);
    addAlarm(alarmOn(35, 1, false));
    systemState().link.receiverValues[0] = 500;
    check();
    EXPECT_EQ(toastCount(), 0u);
    systemState().link.receiverValues[0] = 420;
    check();
    EXPECT_EQ(lastToast(), "Alarm: Voltage Rx < 4.50V/2");
    // The item alarm at index 1 would fire at 3.0, but the round never advances to it while
    // telemetry is off.
    EXPECT_EQ(alarmPacing().lastIndex, 0);
}

TEST_F(ReceiverVoltageAlarmTest, ReceiverFlagsComeFromTheStatusMonitor)
{
    config.receiverAlarmHoldOff = 0;
    config.receiverAlarm = 0x02;
    // 8.00 V is far above the threshold, so the toast can come only from the flag, which is reset
    // to 0 once shown.
    systemState().link.receiverValues[0] = 800;
    check();
    EXPECT_EQ(lastToast(), "Alarm: Receiver reboot occurred/2");
    EXPECT_EQ(config.receiverAlarm, 0);
}

TEST_F(ReceiverVoltageAlarmTest, DoublePathWatchesTheReceiverTheModeSelects)
{
    struct Case
    {
        bool doublePath;
        uint8_t mode;
        int32_t expected;
    };
    // Without double path the first receiver is watched, even in mode 2. With it, mode 1 of the
    // four modes selects the first receiver (700) and the others the second (600).
    const Case cases[] = {
        {false, 2, 700}, {true, 0, 600}, {true, 1, 700}, {true, 2, 600}, {true, 3, 600}};
    systemState().link.receiverValues[0] = 700;
    systemState().link.receiverValues[1] = 600;
    for (const Case& c : cases) {
        model.modelFlags = c.doublePath ? Model::FlagDoublePath : 0;
        model.channelOptions = c.mode;
        // The unary plus promotes the 8-bit mode to int, so that it prints as a number and not as
        // a character.
        EXPECT_EQ(watchedReceiverVoltage(model), c.expected) << c.doublePath << " " << +c.mode;
    }
}

} // namespace
