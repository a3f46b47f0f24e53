/*
 * Tests the screens that choose what the transmitter speaks, from the widgets down to the stored
 * model and the spoken files. Most tests build a form directly, change a widget, call its handler
 * by hand and then compare the model, often again after saving and loading it. Two tests push a
 * form through the loop instead, because they need real key presses or the passing of time. The
 * last one compares painted screens with golden pictures.
 */
#include "mainmenu/tmrsnsr/VoiceScreensTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/OptionSelector.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/TextLabel.h"
#include "mainmenu/tmrsnsr/VoiceOutputEditForm.h"
#include "mainmenu/tmrsnsr/VoiceOutputForm.h"
#include "mainmenu/tmrsnsr/VoicePriorityForm.h"
#include "model/record/ModelEdit.h"
#include "model/sounds/VoiceOutput.h"
#include "platform/Locale.h"
#include "platform/NumberVoiceTables.h"
#include "platform/ResultCode.h"
#include "support/FreshSystemState.h"
#include "support/GoldenImage.h"
#include "support/UiText.h"
#include "support/VoiceTableFixture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The console lines of the announcements: "Voice:" and the files.
struct SaidLines : VoiceAnnouncementObserver
{
    // Joins the files of one announcement, in speaking order, into one line; a second announcement
    // adds a second line, so a repeat shows up in the count.
    void announced(const VoiceFileList& files) override
    {
        std::string line = "Voice:";
        for (const AudioFileName& file : files)
            line += " " + std::string(file.name);
        lines.push_back(line);
    }
    std::vector<std::string> lines;
};

// Adds model content and widget shortcuts to the running-model fixture. The shortcuts bypass the
// loop, so a test sees the effect of a handler as soon as the call returns.
class VoiceOutputFormsTest : public TimersSensorsFixture
{
protected:
    // Two timers: "Flight" (standard, id 1) and "Laps" (lap timer, id 2).
    static void addTimers()
    {
        ModelEdit edit(model());
        Timer flight;
        flight.label = "Flight";
        // A failing ASSERT leaves just this helper; the calling test carries on without the timer.
        ASSERT_EQ(model().addTimer(flight), 0);
        Timer laps;
        laps.label = "Laps";
        laps.types = Timer::TypeLaps;
        ASSERT_EQ(model().addTimer(laps), 0);
    }
    // An item with param 0 stands for the device's name and gets no unit; the others get "V".
    static void addItem(uint32_t id, uint8_t param, const char* label, uint8_t type,
                        uint8_t decimals = 0)
    {
        Telemetry item;
        item.resetFor(id, param);
        std::strcpy(item.label, label);
        std::strcpy(item.unit, param ? "V" : "");
        item.dataType = type;
        item.decimals = decimals;
        ModelEdit edit(model());
        ASSERT_EQ(model().addTelemetry(item), 0);
    }
    // Does what a click does without the loop: marks the button and runs its handler. The handler
    // flips the stored state, so a second press undoes the first.
    static void press(Buttonbox& button)
    {
        button.isChecked = 1;
        button.notifyHandler();
    }
    // Reads the shown state from the icon, by address, because press() sets isChecked to 1 whether
    // the option goes on or off.
    static bool checked(const Buttonbox& button)
    {
        return button.icon == &builtinIcon(BuiltinIcon::Ok);
    }
    static int indexOf(Frame& form, FormComponent* child)
    {
        for (int i = 0; i < form.childCount(); ++i)
            if (form.childAt(i) == child)
                return i;
        return -1;
    }
    static const char* choiceName(VoiceOutputEditForm& form, int row)
    {
        return form.valueBoxes[uint16_t(row)]->shownText();
    }
    // The index found here is also the one to pass to a value box's select(); -1 means that no
    // choice has this name.
    static int choiceNamed(VoiceOutputEditForm& form, const std::string& name)
    {
        for (int i = 0; i < form.choiceNames.count(); ++i)
            if (name == form.choiceNames[uint16_t(i)]->c_str())
                return i;
        return -1;
    }
};

TEST_F(VoiceOutputFormsTest, TheEntriesOpenTheirScreensAndOkReturns)
{
    // The raw pointer is handed on to the form manager, which owns the form from the push on; the
    // test must not touch it after the loop ends.
    auto* form = make<VoiceOutputForm>(form_key::VoiceOutput).release();
    ASSERT_NE(form, nullptr);
    form->focusChild(true, indexOf(*form, form->singleEntry));
    // Each type is sampled 10 ms before its key, so an entry shows the result of the key before
    // it: the first Enter accounts for the second type, and the last Key 5 is not sampled at all.
    const std::vector<std::type_index> tops =
        pushWithKeys(form, {KEY_ENTER, KEY_5, KEY_DOWN, KEY_ENTER, KEY_5});
    const std::vector<std::type_index> expected = {
        typeid(VoiceOutputForm), typeid(VoiceOutputEditForm), typeid(VoiceOutputForm),
        typeid(VoiceOutputForm), typeid(VoicePriorityForm)};
    EXPECT_EQ(tops, expected) << "Ok returns to Voice Output; the entry above opens the other";
    EXPECT_EQ(model().modified, 0) << "opening the sub-screens changes nothing";
}

TEST_F(VoiceOutputFormsTest, TimerChoiceShowsPreviousLapForLapTimersAndRestartsTheInterval)
{
    addTimers();
    model().voiceSettings.timerPrevious = 1;
    model().voiceSettings.timerId = 9; // names no timer
    // 5400 ms must show as whole seconds, padded to three places: "  5".
    model().runtime.voiceOutput.elapsedMs = 5400;
    auto form = make<VoiceOutputForm>(form_key::VoiceOutput);
    EXPECT_EQ(form->timerBox->selected, 0);
    EXPECT_EQ(int(model().voiceSettings.timerId), 0) << "cleared on opening";
    EXPECT_FALSE(form->previousLapRow->childAt(1)->isVisible());
    EXPECT_STREQ(form->softKeys[0].text()->c_str(), "  5");

    // The timers were added in order, so choice 1 or 2 equals the timer id and choice 0 means
    // none. Just the lap timer, id 2, brings up the lap row.
    struct Step
    {
        int choice;
        int16_t timerId;
        bool lapShown;
    } steps[] = {{2, 2, true}, {1, 1, false}, {0, 0, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.choice);
        // Set afresh in each step, so that the 0 checked below proves a restart by this very
        // choice.
        model().runtime.voiceOutput.elapsedMs = 3000;
        form->timerBox->select(s.choice);
        form->timerBox->notifyHandler();
        EXPECT_EQ(int(model().voiceSettings.timerId), s.timerId);
        EXPECT_EQ(form->previousLapRow->childAt(1)->isVisible(), s.lapShown);
        EXPECT_EQ((form->previousLapRow->flags & FormComponent::FlagEnabled) != 0, s.lapShown);
        EXPECT_EQ(model().runtime.voiceOutput.elapsedMs, 0);
    }
    // The last step hid the lap row, yet timerPrevious is still 1 from the start: choosing another
    // timer leaves it alone.
    EXPECT_TRUE(checked(*form->previousLapBox)) << "the stored state";
    model().runtime.voiceOutput.elapsedMs = 3000;
    press(*form->previousLapBox);
    EXPECT_EQ(model().voiceSettings.timerPrevious, 0);
    EXPECT_FALSE(checked(*form->previousLapBox));
    EXPECT_EQ(model().runtime.voiceOutput.elapsedMs, 3000) << "the button keeps the interval";

    // The timer box's own handler is not called here, so the id 2 found after loading must have
    // been stored by the handler of one of the boxes that follow.
    form->timerBox->select(2);
    form->timerSwitchBox->source = fixedSwitch(true);
    form->timerSwitchBox->notifyHandler();
    // 200 lies above the box's upper limit and is cut to 120, the value expected in the file.
    form->intervalBox->setValue(200, true);
    EXPECT_EQ(form->intervalBox->value, 120);
    form->repeatSwitchBox->source = fixedSwitch(false);
    form->repeatSwitchBox->notifyHandler();
    form->triggerSwitchBox->source = fixedSwitch(true);
    form->triggerSwitchBox->notifyHandler();
    EXPECT_NE(model().modified, 0);

    Model loaded;
    saveAndLoad(loaded);
    const VoiceSettings& stored = loaded.voiceSettings;
    EXPECT_EQ(int(stored.timerId), 2);
    EXPECT_EQ(stored.timeout, 120);
    EXPECT_EQ(stored.timerPrevious, 0);
    EXPECT_EQ(stored.timerSwitch.kind, SwitchItem::KindAlwaysOn);
    // fixedSwitch() builds off as the reversed always-on source, so the kind is the same here
    // although this switch was set to off.
    EXPECT_EQ(stored.repeatSwitch.kind, SwitchItem::KindAlwaysOn);
    EXPECT_EQ(stored.triggerSwitch.kind, SwitchItem::KindAlwaysOn);
}

TEST_F(VoiceOutputFormsTest, PrioritiesListReceiverValuesAndSpokenItemsUnderTheirDevices)
{
    // Of these six items two are device names, and Where and Clock get no row because of their
    // types. Roll and Temp remain and follow the three receiver values, which makes five rows.
    addItem(200, 0, "Gyro", 1);
    addItem(200, 1, "Roll", 1);
    addItem(200, 2, "Where", Telemetry::TypeGps);
    addItem(200, 3, "Clock", Telemetry::TypeDateTime, 1);
    addItem(300, 0, "Plain", 0);
    addItem(300, 1, "Temp", 1);
    model().modified = 0;
    auto form = make<VoicePriorityForm>(form_key::VoicePriority, nullptr);
    ASSERT_EQ(form->valueRows.count(), 5) << "U Rx, A1, A2, Roll, Temp";
    int headings = 0;
    for (int i = 0; i < form->rows->childCount(); ++i) {
        auto* row = dynamic_cast<Row*>(form->rows->childAt(i));
        // A heading is a row with its enabled flag cleared; the cast skips children that are not
        // rows.
        if (row && !(row->flags & FormComponent::FlagEnabled)) {
            ++headings;
            EXPECT_STREQ(static_cast<Lbel*>(row->childAt(0))->text.c_str(), "Gyro");
        }
    }
    EXPECT_EQ(headings, 1) << "a name item of data type 0 has no heading";
    EXPECT_EQ(model().modified, 0);

    auto row = [&form](int i) -> VoicePriorityForm::ValueRow& {
        return form->valueRows[uint16_t(i)];
    };
    // Rows 0 to 2 store into voiceSettings, rows 3 and 4 into the telemetry item they show.
    // Touching both sorts shows that neither writes to the other's place.
    press(*row(0).repeat);
    press(*row(2).trigger);
    row(1).priority->select(2);
    row(1).priority->notifyHandler();
    row(4).priority->select(1);
    row(4).priority->notifyHandler();
    press(*row(4).repeat);
    press(*row(3).trigger);
    press(*row(3).trigger);
    const VoiceSettings& settings = model().voiceSettings;
    EXPECT_EQ(settings.valueFlags,
              ReceiverValueLayout[0].repeatBit | ReceiverValueLayout[2].triggerBit);
    EXPECT_EQ(settings.levels, 2) << "A1 high";
    // Points into the model's own list, so it must not be used after the removal further down.
    const Telemetry* temp = model().findTelemetry(300, 1);
    EXPECT_EQ(temp->priority, 1);
    EXPECT_EQ(temp->flags & Telemetry::FlagRepeatAnnouncement, Telemetry::FlagRepeatAnnouncement);
    EXPECT_EQ(model().findTelemetry(200, 1)->flags & Telemetry::FlagAnnounceOnTrigger, 0)
        << "pressed twice";
    EXPECT_TRUE(checked(*row(0).repeat));

    {
        // The form keeps its row 4 while the item behind it goes away. The edit ends with this
        // block, and modified is cleared after it, so that a change seen later can come from the
        // press alone.
        ModelEdit edit(model());
        uint32_t index = 0;
        ASSERT_NE(model().findTelemetry(300, 1, &index), nullptr);
        model().removeTelemetry(uint16_t(index));
    }
    model().modified = 0;
    press(*row(4).trigger);
    EXPECT_EQ(model().modified, 0) << "a value that left the model stores nothing";

    Model loaded;
    saveAndLoad(loaded);
    EXPECT_EQ(loaded.voiceSettings.valueFlags, settings.valueFlags);
    EXPECT_EQ(loaded.voiceSettings.levels, 2);
}

TEST_F(VoiceOutputFormsTest, SingleAnnouncementsAddStoreAndDelete)
{
    addTimers();
    auto form = make<VoiceOutputEditForm>(form_key::VoiceOutputEdit, nullptr);
    EXPECT_EQ(form->rows->childCount(), 0);
    EXPECT_EQ(form->softKeys[3].kind, SoftKey::IconDisabled);
    // Runs one time more than there is room for: with ten places, the eleventh Key 3 must add
    // nothing and leave the focus on row 9.
    for (int i = 0; i <= VoiceTelemetry::MaxOutputs; ++i)
        form->handleEvent(KEY_3, 0);
    EXPECT_EQ(model().voiceOutputs.count(), VoiceTelemetry::MaxOutputs) << "no eleventh";
    EXPECT_EQ(form->focusedRow(), VoiceTelemetry::MaxOutputs - 1);
    EXPECT_EQ(form->softKeys[2].kind, SoftKey::IconDisabled);
    EXPECT_STREQ(choiceName(*form, 0), "...");
    // Deleting moves the focus back with the shrinking list, so with two entries left it rests on
    // row 1, the row the rest of the test changes.
    while (model().voiceOutputs.count() > 2)
        form->handleEvent(KEY_4, 0);
    EXPECT_EQ(form->focusedRow(), 1);

    // Links a shown name to the three values it must store. Receiver values have id 0, their own
    // param and kind 3; a timer has its id, here 2 for Laps, with param 0 and kind 1.
    struct Choice
    {
        std::string name;
        uint32_t id;
        uint8_t param, kind;
    } choices[] = {{uiText(TextId::VoltageRx), 0, 4, 3},
                   {uiText(TextId::Antenna) + std::string(" 2"), 0, 3, 3},
                   {"Q (Rx1)", 0, 12, 3},
                   {"Timer: Laps", 2, 0, 1}};
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.name);
        const int index = choiceNamed(*form, c.name);
        // Refuses -1 for a missing name and also 0, the first choice.
        ASSERT_GT(index, 0);
        form->valueBoxes[1]->select(index);
        form->valueBoxes[1]->notifyHandler();
        const VoiceTelemetry& stored = model().voiceOutputs[1];
        EXPECT_EQ(uint32_t(stored.sensorId), c.id);
        EXPECT_EQ(stored.param, c.param);
        EXPECT_EQ(stored.announcementKind(), c.kind);
    }
    // The loop above ended on the lap timer, so the receiver voltage is chosen again for the
    // checks after loading.
    form->valueBoxes[1]->select(choiceNamed(*form, uiText(TextId::VoltageRx)));
    form->valueBoxes[1]->notifyHandler();
    form->switchBoxes[1]->source = fixedSwitch(true);
    form->switchBoxes[1]->notifyHandler();
    EXPECT_EQ(uint32_t(model().voiceOutputs[0].sensorId), 0u) << "only the focused row";
    EXPECT_EQ(model().voiceOutputs[0].param, 0);

    Model loaded;
    saveAndLoad(loaded);
    ASSERT_EQ(loaded.voiceOutputs.count(), 2);
    EXPECT_EQ(loaded.voiceOutputs[1].param, 4);
    EXPECT_EQ(loaded.voiceOutputs[1].announcementKind(), 3);
    EXPECT_EQ(loaded.voiceOutputs[1].triggerSwitch.kind, SwitchItem::KindAlwaysOn);

    form = make<VoiceOutputEditForm>(form_key::VoiceOutputEdit, nullptr);
    EXPECT_EQ(choiceName(*form, 1), uiText(TextId::VoltageRx)) << "shown again when reopened";
    // Empties the list and adds one entry, which must start as "..." and not with the choice of a
    // deleted one.
    form->handleEvent(KEY_4, 0);
    form->handleEvent(KEY_4, 0);
    EXPECT_EQ(model().voiceOutputs.count(), 0);
    EXPECT_EQ(form->softKeys[3].kind, SoftKey::IconDisabled);
    form->handleEvent(KEY_3, 0);
    EXPECT_STREQ(choiceName(*form, 0), "...");
}

TEST_F(VoiceOutputFormsTest, AnAnnouncementSetUpOnTheScreenIsSaidByTheTick)
{
    resetSystemState();
    // This raw value is spoken as 5.1, which gives the files 5, point and 1 in the expected line.
    systemState().link.receiverValues[0] = 512;
    folder.writeFile("numbers.jsn", exampleNumbersJsn());
    ASSERT_EQ(loadNumbersFile(&appLocale().numberVoiceTables, "numbers.jsn"), ResultOk);
    SaidLines said;
    // The observer is a local object, so it has to be unset before the test returns; no ASSERT
    // stands between here and that call.
    setVoiceAnnouncementObserver(&said);

    auto* form = make<VoiceOutputEditForm>(form_key::VoiceOutputEdit, nullptr).release();
    const int64_t start = harness->clock.now;
    // The key adds the entry, and with it the row 0 boxes that the steps at 400 and 1000 use; it
    // has to come before them.
    harness->holdKey(KEY_3, start + 200, start + 300);
    harness->at(start + 400, [form] {
        form->valueBoxes[0]->select(choiceNamed(*form, uiText(TextId::VoltageRx)));
        form->valueBoxes[0]->notifyHandler();
        // Starting from off makes the step at 1000 a change to on. The switch then stays on until
        // the end at 2000, and still one line is expected.
        form->switchBoxes[0]->source = fixedSwitch(false);
        form->switchBoxes[0]->notifyHandler();
    });
    harness->at(start + 1000, [form] {
        form->switchBoxes[0]->source = fixedSwitch(true);
        form->switchBoxes[0]->notifyHandler();
    });
    harness->closeEverythingAt(start + 2000);
    // Returns once the loop has closed the form, so the clean-up below runs after the last tick.
    harness->manager.pushForm(std::unique_ptr<Form>(form), true);
    setVoiceAnnouncementObserver(nullptr);
    appLocale().numberVoiceTables.reset();
    resetSystemState();

    EXPECT_EQ(said.lines,
              std::vector<std::string>{"Voice: U Rx.wav 5.wav point.wav 1.wav pause.wav"})
        << "once, when its switch came on";
}

TEST_F(VoiceOutputFormsTest, LookRight)
{
    addTimers();
    addItem(200, 0, "Gyro", 1);
    addItem(200, 1, "Roll", 1);
    {
        ModelEdit edit(model());
        model().voiceSettings.timerId = 2;
        model().voiceSettings.timerPrevious = 1;
        model().voiceSettings.timeout = 45;
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(model().addVoiceOutput(), 0);
        // Entry 0 keeps its defaults, so the picture shows an unset row next to a filled one.
        model().voiceOutputs[1].param = 4;
        // The kind sits in the upper bits of this field; the assignment also clears the bits below
        // it.
        model().voiceOutputs[1].kind = 3 << VoiceTelemetry::KindShift;
        model().voiceOutputs[1].triggerSwitch = fixedSwitch(true);
    }
    {
        auto form = make<VoiceOutputForm>(form_key::VoiceOutput);
        paintScreen(*form, HeaderBarForm::Height);
        EXPECT_TRUE(matchesGoldenScreen("voice_output"));
    }
    {
        auto form = make<VoicePriorityForm>(form_key::VoicePriority, nullptr);
        paintScreen(*form, HeaderBarForm::Height);
        EXPECT_TRUE(matchesGoldenScreen("voice_priorities"));
    }
    auto form = make<VoiceOutputEditForm>(form_key::VoiceOutputEdit, nullptr);
    // Lets one full update period pass before painting, so the picture shows the form as it is
    // after its first refresh.
    form->update(VoiceOutputEditForm::UpdatePeriodMs);
    paintScreen(*form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("voice_single_announcements"));
}

} // namespace
