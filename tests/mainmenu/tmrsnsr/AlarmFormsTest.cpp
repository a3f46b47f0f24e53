/*
 * Checks the alarm screens from both ends: key events and button presses go into a form, and the
 * outcome is read back from the model it edits, from the texts and visibility of its widgets, and
 * from golden images. Tests prepare the shared model before they build a form, because its rows
 * and starting values come from there. Replies for message boxes are set before the key that
 * raises the question. The last test runs forms in the timed loop, with key presses scheduled
 * before the form is pushed; the others call the handlers directly.
 */
#include "mainmenu/tmrsnsr/TmrSnsrTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/widgets/AudioFilebox.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/OptionSelector.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/tmrsnsr/ActiveAlarmsForm.h"
#include "mainmenu/tmrsnsr/AlarmEditForm.h"
#include "mainmenu/tmrsnsr/AlarmsForm.h"
#include "mainmenu/tmrsnsr/MorseAlarmsForm.h"
#include "model/record/ModelEdit.h"
#include "support/GoldenImage.h"

#include <cstring>

namespace {

constexpr uint32_t Device = 900;

// Compares addresses, not pictures, so it holds only for a button that points at the shared
// built-in icon itself.
bool showsOk(const Buttonbox& button)
{
    return button.icon == &builtinIcon(BuiltinIcon::Ok);
}

// Presses an on/off button as Enter does.
void press(Buttonbox& button)
{
    // The press is recorded before the call because notifyHandler takes no argument. It is 1 on
    // each press, also when the setting is already on, so tests that press twice rely on the form
    // to work out the new state.
    button.isChecked = 1;
    button.notifyHandler();
}

class AlarmFormsTest : public TmrSnsrFixture
{
protected:
    static AlarmSound& alarm(int i) { return model().alarms[uint16_t(i)]; }
    // Label and unit are copied with strcpy, so they must fit the fields of Telemetry. ASSERT_EQ
    // needs a void function, and a failure leaves only this helper while the calling test goes on.
    static void addTelemetry(uint8_t param, const char* label, const char* unit, uint8_t decimals)
    {
        Telemetry item;
        item.resetFor(Device, param);
        std::strcpy(item.label, label);
        std::strcpy(item.unit, unit);
        item.decimals = decimals;
        ModelEdit edit(model());
        ASSERT_EQ(model().addTelemetry(item), 0);
    }
    // A receiver with a voltage (one decimal) and a current (two).
    static void addReceiverItems()
    {
        // Parameter 0 carries the name of the device itself: its label "Rx" is the prefix in the
        // sensor choice "Rx: Current [A]" checked below.
        addTelemetry(0, "Rx", "", 0);
        addTelemetry(1, "Voltage", "V", 1);
        addTelemetry(2, "Current", "A", 2);
    }
    // Takes the raw integer; the item's decimals place the point, so 1234 for the current with two
    // decimals reads 12.34. The item must have been added before, and the assertion stops the
    // helper ahead of the dereference if it was not.
    static void setValue(uint8_t param, int32_t value)
    {
        ModelEdit edit(model());
        Telemetry* item = model().findTelemetry(Device, param);
        ASSERT_NE(item, nullptr);
        TelemetryRuntime& values = model().telemetryRuntime(*item);
        values.value = value;
        values.hasValues = true;
        values.age = 0;
    }
    // Returns the index of the new alarm, taken as the last in the list, so it relies on addAlarm
    // appending. EXPECT_EQ is used because ASSERT_EQ cannot return from a function with a result.
    static int addAlarm(uint8_t param, int32_t threshold, uint8_t decimals)
    {
        AlarmSound added;
        added.sensorId = Device;
        added.sensorParam = param;
        added.threshold = threshold;
        added.decimals = decimals;
        added.state = AlarmSound::StateActive;
        ModelEdit edit(model());
        EXPECT_EQ(model().addAlarm(added), 0);
        return model().alarms.count() - 1;
    }
    // The sensor and condition texts of an alarm row of the list.
    static std::pair<std::string, std::string> rowTexts(AlarmsForm& form, int alarmIndex)
    {
        // The casts are unchecked: they hold as long as alarm rows follow each other from
        // FirstAlarmRow on, with the sensor label as child 1 and the condition label as child 2.
        auto* row = static_cast<Row*>(form.childAt(AlarmsForm::FirstAlarmRow + alarmIndex));
        return {static_cast<Lbel*>(row->childAt(1))->text.c_str(),
                static_cast<Lbel*>(row->childAt(2))->text.c_str()};
    }
    static bool rowShown(AlarmEditForm& form, int row) { return form.rows[row]->isVisible(); }
};

} // namespace

TEST_F(AlarmFormsTest, ANewModelHasTheActiveReceiverVoltageAlarm)
{
    // A model built apart from the fixture's, so the checks see the defaults of the constructor
    // and not what the fixture has set up.
    Model fresh;
    ASSERT_EQ(fresh.alarms.count(), 1);
    const AlarmSound& voltage = fresh.alarms[0];
    EXPECT_TRUE(voltage.watchesReceiverVoltage());
    EXPECT_TRUE(voltage.hasState(AlarmSound::StateActive));
    // The unary plus makes a plain temporary of the field, since the comparison macros take their
    // arguments by reference. With two decimals 450 means 4.50 V.
    EXPECT_EQ(+voltage.threshold, 450);
    EXPECT_EQ(voltage.decimals, 2);
    EXPECT_STREQ(voltage.file, "Low_U.wav");

    {
        // The form reads the shared model, so the default alarm is copied into slot 0 there. The
        // braces end the edit before the form is built.
        ModelEdit edit(model());
        model().alarms[0] = voltage;
    }
    auto form = make<AlarmsForm>(form_key::Alarms);
    EXPECT_EQ(rowTexts(*form, 0),
              std::make_pair(std::string("Voltage Rx"), std::string("X < 4.50V")));
    form->focusChild(true, AlarmsForm::FirstAlarmRow);
    // Soft keys count from 0 and keys from 1, so softKeys[2] belongs to KEY_3. The key is sent
    // although it is greyed, to show that the handler refuses it too.
    EXPECT_EQ(form->softKeys[2].kind, SoftKey::IconDisabled) << "the first alarm stays";
    form->handleEvent(KEY_3, 0);
    EXPECT_EQ(model().alarms.count(), 1);
    form->focusChild(true, 0);
    form->handleEvent(KEY_3, 0);
    EXPECT_EQ(model().alarms.count(), 1) << "nothing on the Morse entry";
}

TEST_F(AlarmFormsTest, ListAddsOpensAndDeletesAlarms)
{
    addReceiverItems();
    // Becomes alarm 1, behind the one already in slot 0. The raw 35 with one decimal gives the
    // "3.5V" expected in its row.
    addAlarm(1, 35, 1);
    {
        ModelEdit edit(model());
        alarm(0).state |= AlarmSound::StateActive;
        alarm(1).setSetup(AlarmSound::SetupGreater, true);
        AlarmSound missing;
        // Device 901 has no telemetry item in the model, so alarm 2 shows "..." for its sensor and
        // an empty condition.
        missing.sensorId = 901;
        missing.sensorParam = 3;
        ASSERT_EQ(model().addAlarm(missing), 0);
    }
    // Set up before any key is sent, so that opening either form leaves a number in `opened`: 0
    // for the Morse settings, the alarm index for the editor.
    record(form_key::AlarmEdit);
    record(form_key::MorseAlarms);
    auto form = make<AlarmsForm>(form_key::Alarms);
    EXPECT_EQ(form->focusIndex, 0) << "the Morse entry first";
    EXPECT_EQ(rowTexts(*form, 1), std::make_pair(std::string("Voltage"), std::string("X > 3.5V")));
    EXPECT_EQ(rowTexts(*form, 2), std::make_pair(std::string("..."), std::string()))
        << "a sensor no longer in the list";
    paintScreen(*form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("alarms_list"));

    form->handleEvent(KEY_ENTER, 0);
    form->focusChild(true, AlarmsForm::FirstAlarmRow + 1);
    form->handleEvent(KEY_4, 0);
    EXPECT_EQ(opened, (std::vector<int>{0, 1})) << "Morse settings, then alarm 1's editor";

    // Cleared so that a later non-zero value can only come from the key press that adds the alarm.
    model().modified = 0;
    form->handleEvent(KEY_2, 0);
    ASSERT_EQ(model().alarms.count(), 4);
    EXPECT_EQ(opened.back(), 3) << "the editor of the added alarm";
    EXPECT_EQ(form->focusedAlarm(), 3);
    EXPECT_NE(model().modified, 0);
    const AlarmSound& added = alarm(3);
    EXPECT_EQ(added.sensorType(), AlarmSound::TypeBusSensor);
    EXPECT_EQ(added.repeatMode(), 1);
    EXPECT_FALSE(added.hasState(AlarmSound::StateActive));

    // Removing alarm 1 of four moves the later ones down a place. The focus stays on index 1,
    // which is now the former alarm 2.
    form->focusChild(true, AlarmsForm::FirstAlarmRow + 1);
    form->handleEvent(KEY_3, 0);
    EXPECT_EQ(model().alarms.count(), 3) << "deleted at once, no question";
    EXPECT_TRUE(AnsweringMessageBox::titles.empty());
    EXPECT_EQ(form->focusedAlarm(), 1);

    // Ends only if each press adds an alarm. At the limit the key is greyed, and one more press
    // must leave the count as it is.
    while (model().alarms.count() < AlarmSound::MaxAlarms)
        form->handleEvent(KEY_2, 0);
    EXPECT_EQ(form->softKeys[1].kind, SoftKey::IconDisabled);
    form->handleEvent(KEY_2, 0);
    EXPECT_EQ(model().alarms.count(), AlarmSound::MaxAlarms);
}

TEST_F(AlarmFormsTest, ReceiverVoltageEditorKeepsItsFixedRows)
{
    {
        ModelEdit edit(model());
        alarm(0).state |= AlarmSound::StateActive;
        alarm(0).threshold = 450;
    }
    auto form = make<AlarmEditForm>(form_key::AlarmEdit, 0);
    EXPECT_STREQ(form->title->c_str(), "Alarm");
    EXPECT_EQ(form->sensorBox, nullptr) << "the fixed label instead";
    // The step is in raw units: with two decimals, 10 raw units are 0.10 V.
    EXPECT_EQ(form->thresholdBox->step, 10) << "0.10 V";
    EXPECT_EQ(form->thresholdBox->decimals(), 2);
    // Only the box for choosing the comparison is hidden; the condition row around it stays, as
    // the second loop below checks.
    EXPECT_FALSE(form->conditionBox->isVisible());
    for (int row : {AlarmEditForm::ValueRow, AlarmEditForm::SwitchRow, AlarmEditForm::RepeatRow,
                    AlarmEditForm::PreflightRow})
        EXPECT_FALSE(rowShown(*form, row)) << row;
    for (int row : {AlarmEditForm::RuleRow, AlarmEditForm::ConditionRow, AlarmEditForm::FileRow,
                    AlarmEditForm::VoiceRow, AlarmEditForm::VibrationRow})
        EXPECT_TRUE(rowShown(*form, row)) << row;
    paintScreen(*form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("alarm_edit_voltage"));

    // Moves the limit from 4.50 V to 4.20 V and expects it in the alarm at once, with no separate
    // save step.
    form->thresholdBox->setValue(420, true);
    EXPECT_EQ(+alarm(0).threshold, 420);
    EXPECT_STREQ(alarm(0).file, "") << "a file not among the choices is cleared by a change";

    press(*form->enabledButton);
    EXPECT_FALSE(alarm(0).hasState(AlarmSound::StateActive));
    // Walks the row constants from RuleRow up to RowCount, so a row added between them must also
    // disappear when the alarm is switched off.
    for (int row = AlarmEditForm::RuleRow; row < AlarmEditForm::RowCount; ++row)
        EXPECT_FALSE(rowShown(*form, row)) << row;
    // The alarm is still inactive in the model here. A new form shows the rule all the same, so
    // the hiding belongs to the open form and is not derived from the stored state.
    EXPECT_TRUE(
        make<AlarmEditForm>(form_key::AlarmEdit, 0)->rows[AlarmEditForm::RuleRow]->isVisible())
        << "reopened, the rule shows again";
}

TEST_F(AlarmFormsTest, ButtonsRepeatThrottleIdleAndVibration)
{
    addReceiverItems();
    const int index = addAlarm(2, 150, 2);
    auto form = make<AlarmEditForm>(form_key::AlarmEdit, index);
    EXPECT_TRUE(rowShown(*form, AlarmEditForm::PreflightRow));

    // Repeat: 1 → 2 ("3x") → 0 → 1.
    const struct
    {
        int mode;
        bool on, threeTimes;
    } repeats[] = {{2, true, true}, {0, false, false}, {1, true, false}};
    // After three presses the mode is back at 1, the value the reload check at the end of the test
    // expects.
    for (const auto& r : repeats) {
        press(*form->repeatButton);
        EXPECT_EQ(alarm(index).repeatMode(), r.mode);
        EXPECT_EQ(showsOk(*form->repeatButton), r.on);
        EXPECT_EQ(form->threeTimesLabel->isVisible(), r.threeTimes);
    }

    AnsweringMessageBox::answer = 0;
    press(*form->throttleIdleButton);
    EXPECT_FALSE(alarm(index).hasSetup(AlarmSound::SetupThrottleIdle)) << "No leaves it off";
    AnsweringMessageBox::answer = 1;
    press(*form->throttleIdleButton);
    EXPECT_TRUE(alarm(index).hasSetup(AlarmSound::SetupThrottleIdle));
    press(*form->throttleIdleButton);
    EXPECT_FALSE(alarm(index).hasSetup(AlarmSound::SetupThrottleIdle));
    EXPECT_EQ(AnsweringMessageBox::titles,
              (std::vector<std::string>{"Set Throtle Idle", "Set Throtle Idle"}))
        << "switching off asks nothing";

    press(*form->voiceButton);
    press(*form->preflightButton);
    EXPECT_TRUE(alarm(index).hasState(AlarmSound::StateVoice));
    EXPECT_TRUE(alarm(index).hasState(AlarmSound::StatePreflight));
    // Selecting and notifying are two steps: the first moves the box, the second tells the form,
    // which then writes the alarm.
    form->vibrationBox->selectValue(6);
    form->vibrationBox->notifyHandler();
    EXPECT_EQ(alarm(index).vibration, 6);
    EXPECT_STREQ(form->vibrationBox->shownText(), "Right (1x short)");

    // Reads the settings from a second model that went through saving and loading, so a field left
    // out on either way shows up here.
    auto loaded = savedAndLoaded();
    const AlarmSound& back = loaded->alarms[uint16_t(index)];
    EXPECT_EQ(back.repeatMode(), 1);
    EXPECT_TRUE(back.hasState(AlarmSound::StateVoice));
    EXPECT_TRUE(back.hasState(AlarmSound::StatePreflight));
    EXPECT_EQ(back.vibration, 6);
    EXPECT_EQ(+back.threshold, 150);
    EXPECT_EQ(+back.sensorId, Device);
}

TEST_F(AlarmFormsTest, ChoosingASensorTakesItsDecimalsAndShowsItsValue)
{
    addReceiverItems();
    // The raw threshold 450 starts as 4.50 with two decimals. Its digits are followed through both
    // sensor changes below.
    const int index = addAlarm(2, 450, 2);
    setValue(2, 1234);
    auto form = make<AlarmEditForm>(form_key::AlarmEdit, index);
    ASSERT_NE(form->sensorBox, nullptr);
    EXPECT_STREQ(form->sensorBox->shownText(), "Rx: Current [A]");
    EXPECT_STREQ(form->valueLabel->text.c_str(), "12.34A");
    EXPECT_EQ(form->thresholdBox->decimals(), 2);
    paintScreen(*form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("alarm_edit_sensor"));

    // Looked up by parameter, so the test does not depend on the order of the choices. Entry 0
    // stands for no sensor, which is why the index found must be above 0.
    int voltage = -1;
    for (int i = 0; i < form->sensorCount(); ++i) {
        if (form->sensorEntry(i).itemParam == 1)
            voltage = i;
    }
    ASSERT_GT(voltage, 0);
    form->sensorBox->select(voltage);
    form->sensorBox->notifyHandler();
    EXPECT_EQ(+alarm(index).sensorParam, 1);
    // Only the decimals come from the new sensor; the raw number is not rescaled.
    EXPECT_EQ(alarm(index).decimals, 1) << "4.50 becomes 45.0";
    EXPECT_EQ(+alarm(index).threshold, 450);
    EXPECT_EQ(form->thresholdBox->decimals(), 1);
    // The value label is brought up to date by update. The voltage item was never given a value,
    // so it reads "-", unlike the "N/A" for an alarm without a sensor.
    form->update(0);
    EXPECT_STREQ(form->valueLabel->text.c_str(), "-") << "no value yet";

    form->conditionBox->select(1);
    form->conditionBox->notifyHandler();
    EXPECT_TRUE(alarm(index).hasSetup(AlarmSound::SetupGreater));

    form->sensorBox->select(0);
    form->sensorBox->notifyHandler();
    EXPECT_EQ(+alarm(index).sensorId, 0u);
    EXPECT_EQ(form->thresholdBox->value, 0) << "the field shows 0 without a sensor";
    EXPECT_EQ(+alarm(index).threshold, 450) << "the stored threshold stays";
    form->update(0);
    EXPECT_STREQ(form->valueLabel->text.c_str(), "N/A");
}

TEST_F(AlarmFormsTest, MorseSettingsShowLettersOnlyWhileEnabled)
{
    {
        ModelEdit edit(model());
        // Switched off before the form is built, so that the letter rows start hidden.
        model().setGlobalOption(Model::OptMorseAlarms, false);
        // A file name that must be gone from the model once the letter's button is pressed.
        model().setMorseFile(0, "dit.wav");
    }
    auto form = make<MorseAlarmsForm>(form_key::MorseAlarms);
    EXPECT_FALSE(form->childAt(MorseAlarmsForm::FirstLetterRow)->isVisible());
    EXPECT_FALSE(form->childAt(1)->isVisible());
    press(*form->enableButton);
    EXPECT_TRUE(model().globalOption(Model::OptMorseAlarms));
    for (int row = 1; row < form->childCount(); ++row)
        EXPECT_TRUE(form->childAt(row)->isVisible()) << row;
    EXPECT_EQ(form->childCount(), MorseAlarmsForm::FirstLetterRow + Model::MorseLetters);
    auto* rowA = static_cast<Row*>(form->childAt(MorseAlarmsForm::FirstLetterRow));
    EXPECT_STREQ(static_cast<Lbel*>(rowA->childAt(0))->text.c_str(), "A \".-\"");
    paintScreen(*form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("morse_alarms"));

    // Playing and stopping must not mark the model as changed, so the mark is cleared first and
    // checked after both keys.
    model().modified = 0;
    form->handleEvent(KEY_1, 0);
    form->handleEvent(KEY_2, 0);
    EXPECT_EQ(model().modified, 0) << "play and stop change nothing";
    EXPECT_EQ(form->softKeys[0].kind, SoftKey::IconDisabled);

    ASSERT_TRUE(form->focusChild(true, MorseAlarmsForm::FirstLetterRow));
    ASSERT_TRUE(model().morseAlarmEnabled(0));
    // Letter 0 is switched off alone; after the reload, letter 1 must still be on while the common
    // option is kept.
    press(*form->letterButtons[0]);
    EXPECT_FALSE(model().morseAlarmEnabled(0));
    EXPECT_FALSE(showsOk(*form->letterButtons[0]));
    EXPECT_STREQ(model().morseFile(0), "...") << "the choice shown is stored";

    auto loaded = savedAndLoaded();
    EXPECT_TRUE(loaded->globalOption(Model::OptMorseAlarms));
    EXPECT_FALSE(loaded->morseAlarmEnabled(0));
    EXPECT_TRUE(loaded->morseAlarmEnabled(1));
}

TEST_F(AlarmFormsTest, PendingPreflightAlarmsAreListedUntilOverOrDismissed)
{
    addReceiverItems();
    const int voltage = addAlarm(1, 40, 1);
    const int current = addAlarm(2, 500, 2);
    {
        ModelEdit edit(model());
        alarm(voltage).state = AlarmSound::StatePreflight; // not active: plays no part
        // Uses |= to keep the active bit, while the line above replaces the whole state. Both
        // alarms are listed, with and without that bit.
        alarm(current).state |= AlarmSound::StatePreflight;
        alarm(current).setSetup(AlarmSound::SetupGreater, true);
    }
    // Both values break their limits: 38 is 3.8 and below 4.0, 720 is 7.20 and above 5.00.
    setValue(1, 38);
    setValue(2, 720);
    auto form = make<ActiveAlarmsForm>(form_key::ActiveAlarms);
    ASSERT_EQ(form->lineCount(), 2);
    EXPECT_STREQ(form->line(0).c_str(), "Alarm: Voltage < 4.0V  (3.8)");
    EXPECT_STREQ(form->line(1).c_str(), "Alarm: Current > 5.00A  (7.20)");
    paintScreen(*form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("active_alarms"));

    // Sets the runtime mark by hand, as if this alarm were over. The line goes at the next update,
    // not at once.
    model().runtime.alarms[voltage].preflightCleared = true;
    form->update(0);
    EXPECT_EQ(form->lineCount(), 1);

    AnsweringMessageBox::answer = 0;
    form->handleEvent(KEY_3, 0);
    EXPECT_FALSE(model().runtime.alarms[current].preflightCleared) << "No keeps them";
    AnsweringMessageBox::answer = 1;
    // Yes marks each alarm of the model as cleared, including alarm 0, which was not in the list.
    form->handleEvent(KEY_3, 0);
    for (int i = 0; i < model().alarms.count(); ++i)
        EXPECT_TRUE(model().runtime.alarms[i].preflightCleared) << i;
    form->update(0);
    EXPECT_EQ(form->lineCount(), 0);
}

// The running program's road: Timers/Sensors → Alarms, Enter on the first
// alarm opens its editor; the pending list closes itself once nothing waits.
TEST_F(AlarmFormsTest, RunsFromTheMenuThroughTheLoop)
{
    // Puts the menu on its second entry, Alarms, so the first Enter opens that list.
    setMenuPosition(MenuPositionEntry, 1);
    std::string editorTitle;
    // The numbers are press and release times on the harness clock. They are queued now because
    // pushForm below returns only when the form has closed.
    harness->holdKey(KEY_ENTER, 200, 300); // Alarms
    harness->holdKey(KEY_DOWN, 600, 700);  // the receiver-voltage alarm
    harness->holdKey(KEY_ENTER, 900, 1000);
    // The title is copied while the editor is on top, between the Enter at 900 and the first Esc
    // at 1600; later the form is gone.
    harness->at(1400, [&] { editorTitle = harness->manager.topForm()->title->c_str(); });
    for (int64_t esc : {1600, 2000, 2400}) // the editor, the list, the menu page
        harness->holdKey(KEY_ESC, esc, esc + 100);
    // A backstop that keeps a stuck form from running on. A clock below 6000 afterwards proves
    // that the Esc keys closed everything before it.
    harness->closeEverythingAt(6000);
    harness->manager.pushForm(FormTable::create(form_key::TimersSensorsMenu), true);
    EXPECT_LT(harness->clock.now, 6000) << "Esc leads back out";
    EXPECT_EQ(editorTitle, "Alarm");

    addReceiverItems();
    const int pending = addAlarm(1, 40, 1);
    {
        ModelEdit edit(model());
        alarm(pending).state |= AlarmSound::StatePreflight;
    }
    // A new harness starts with its own clock and an empty schedule; the first run has already
    // gone past the 2000 checked below.
    harness = std::make_unique<LoopHarness>();
    // Once the only pending alarm is cleared at 1000, the form has until 2000 to close, well ahead
    // of the backstop at 5000.
    harness->at(1000, [&] { model().runtime.alarms[pending].preflightCleared = true; });
    harness->closeEverythingAt(5000);
    harness->manager.pushForm(FormTable::create(form_key::ActiveAlarms), true);
    EXPECT_LT(harness->clock.now, 2000) << "closed by itself";
}
