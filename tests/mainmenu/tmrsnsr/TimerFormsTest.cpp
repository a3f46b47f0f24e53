/*
 * Tests the timer list, the detail form of a timer and the timer options. The forms are built
 * directly, given keys or changed boxes, and checked against the model; the last test goes the
 * same way with held keys through the running loop. In the detail form one change report stores
 * all fields and restarts the timer, provided that a row has the focus. Tests that look for
 * unwanted writes clear the modified mark once their own edits are finished.
 */
#include "mainmenu/tmrsnsr/TmrSnsrTestSupport.h"

#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/TextLabel.h"
#include "gui/widgets/Textbox.h"
#include "gui/widgets/Timebox.h"
#include "mainmenu/tmrsnsr/TimerDetailForm.h"
#include "mainmenu/tmrsnsr/TimerOptionsForm.h"
#include "mainmenu/tmrsnsr/TimersForm.h"
#include "model/record/ModelEdit.h"
#include "support/GoldenImage.h"
#include "support/UiText.h"

namespace {

class TimerFormsTest : public TmrSnsrFixture
{
protected:
    static Timer& timer(int i) { return model().timers[uint16_t(i)]; }
    static void addTimers(int count)
    {
        ModelEdit edit(model());
        // addTimer() returns 0 on success, so a full list ends the setup with a failure.
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(model().addTimer(Timer()), 0);
    }
    // The texts of a timer list row: position, label, type.
    static std::vector<std::string> rowTexts(TimersForm& form, int row)
    {
        auto* line = static_cast<Row*>(form.childAt(row));
        return {static_cast<Lbel*>(line->childAt(0))->text.c_str(),
                static_cast<Lbel*>(line->childAt(1))->text.c_str(),
                static_cast<TextLabel*>(line->childAt(2))->text.c_str()};
    }
    // The pointer leads into the text of the key, so it is to be used while the form exists.
    static const char* softKeyText(const Form& form, int key)
    {
        return form.softKeys[key].text()->c_str();
    }
};

} // namespace

TEST_F(TimerFormsTest, ListAddsNumbersAndDeletesTimers)
{
    auto form = make<TimersForm>(form_key::Timers);
    EXPECT_EQ(form->childCount(), 0);
    EXPECT_EQ(form->softKeys[2].kind, SoftKey::IconDisabled) << "nothing to delete";
    EXPECT_EQ(form->softKeys[3].kind, SoftKey::TextDisabled) << "nothing to edit";

    form->handleEvent(KEY_2, 0);
    ASSERT_EQ(model().timers.count(), 1);
    EXPECT_EQ(timer(0).id, 1);
    EXPECT_NE(model().modified, 0);
    EXPECT_EQ(rowTexts(*form, 0), (std::vector<std::string>{" 1", "...", "Standard "}))
        << "the marker \">>\" is drawn at the right edge";
    EXPECT_EQ(form->softKeys[2].kind, SoftKey::IconKey);

    // Ten more presses on top of one timer: nine fill the list and the last one is refused.
    for (int i = 0; i < Timer::MaxTimers; ++i)
        form->handleEvent(KEY_2, 0);
    EXPECT_EQ(model().timers.count(), Timer::MaxTimers) << "the eleventh is refused";
    EXPECT_EQ(form->focusedTimer(), Timer::MaxTimers - 1) << "the added row is focused";
    EXPECT_EQ(form->softKeys[1].kind, SoftKey::IconDisabled);
    EXPECT_EQ(rowTexts(*form, 9)[0], "10");

    // Delete asks first; No keeps the timer.
    AnsweringMessageBox::answer = 0;
    form->handleEvent(KEY_3, 0);
    EXPECT_EQ(model().timers.count(), Timer::MaxTimers);
    EXPECT_EQ(AnsweringMessageBox::titles, std::vector<std::string>{"Really delete?"});
    AnsweringMessageBox::answer = 1;
    form->handleEvent(KEY_3, 0);
    EXPECT_EQ(model().timers.count(), Timer::MaxTimers - 1);
    // There is no row after the deleted one, so the focus goes to the row before it.
    EXPECT_EQ(form->focusedTimer(), Timer::MaxTimers - 2) << "the new last row";

    // Deleting the second of three focuses the row that is now second.
    while (model().timers.count() > 3) {
        form->focusChild(true, 0);
        form->handleEvent(KEY_3, 0);
    }
    ASSERT_TRUE(form->focusChild(true, 1));
    // Kept to prove that the timer moving up is the former third and not a renumbered one.
    const int16_t thirdId = timer(2).id;
    form->handleEvent(KEY_3, 0);
    EXPECT_EQ(form->focusedTimer(), 1);
    EXPECT_EQ(timer(1).id, thirdId);

    // Numbers are not reused below the highest.
    const int16_t highest = timer(1).id;
    form->handleEvent(KEY_2, 0);
    EXPECT_EQ(timer(2).id, highest + 1);
}

TEST_F(TimerFormsTest, ListOpensDetailAndOptionsAndShowsLabelsAndTypes)
{
    addTimers(3);
    {
        ModelEdit edit(model());
        timer(0).label = "Flight";
        timer(1).types = Timer::TypeFreeRunning;
        timer(2).label = "Motor";
        timer(2).types = Timer::TypeLaps;
    }
    // From here on the opening of these forms is noted in opened, so the calls must come before
    // the keys are pressed.
    record(form_key::TimerDetail);
    record(form_key::TimerOptions);
    auto form = make<TimersForm>(form_key::Timers);
    EXPECT_EQ(rowTexts(*form, 1), (std::vector<std::string>{" 2", "...", "Free-Running "}));
    EXPECT_EQ(rowTexts(*form, 2), (std::vector<std::string>{" 3", "Motor", "Laps "}));
    paintScreen(*form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("timers_list"));

    form->focusChild(true, 2);
    form->handleEvent(KEY_ENTER, 0);
    form->handleEvent(KEY_4, 0);
    form->handleEvent(KEY_1, 0);
    // Enter and F4 both open the detail of row 2; F1 opens the options, noted with 0.
    EXPECT_EQ(opened, (std::vector<int>{2, 2, 0}));
}

TEST_F(TimerFormsTest, DetailShowsTheTimerWithoutWritingIt)
{
    FlightMode cruise;
    cruise.label = "Cruise";
    {
        ModelEdit edit(model());
        ASSERT_EQ(model().addFlightMode(cruise), 0);
    }
    addTimers(1);
    // Read back after adding, as the model gives the flight mode its id. The binding uses this id
    // and not the position.
    const int16_t cruiseId = model().flightModes[1].id;
    {
        ModelEdit edit(model());
        Timer& t = timer(0);
        t.label = "Flight";
        t.initTime = 5 * 60000;
        t.destTime = 0;
        // Two settings share the byte: the type in the low four bits and the report type above
        // them, here 2.
        t.types = uint8_t(Timer::TypeLaps | (2 << 4));
        // The reset type and the vibration choice are packed together in the same way.
        t.state = uint8_t(Timer::ResetLong | (Timer::VibrationOnly << Timer::StateVibrationShift));
        t.binding = int8_t(cruiseId);
        // 62 minutes and 83 seconds make 63:23, or 1:03:23. The soft key drops both the hour and
        // the sign.
        t.currentTime = -(62 * 60000 + 83000); // 1:03:23 shows as 03:23
    }
    model().modified = 0;
    auto form = make<TimerDetailForm>(form_key::TimerDetail, 0);
    EXPECT_STREQ(form->title->c_str(), "Timer Detail");
    EXPECT_STREQ(form->labelBox->text.c_str(), "Flight");
    EXPECT_EQ(form->initBox->milliseconds(), 5 * 60000);
    EXPECT_EQ(form->typeBox->selected, Timer::TypeLaps);
    EXPECT_EQ(form->reportBox->selected, 2);
    EXPECT_EQ(form->resetTypeBox->selected, Timer::ResetLong);
    EXPECT_EQ(form->vibrationBox->selected, Timer::VibrationOnly);
    // The choices for flight modes follow some fixed ones, so the mode at position 1 is one past
    // the first of them.
    EXPECT_EQ(form->modesBox->selected, TimerDetailForm::FirstModeChoice + 1);
    EXPECT_STREQ(form->modesBox->shownText(), "Cruise");
    EXPECT_STREQ(softKeyText(*form, 0), "03:23");
    EXPECT_EQ(model().modified, 0) << "opening writes nothing";

    // Without a focused row a change report writes nothing either.
    form->focusIndex = -1;
    form->typeBox->notifyHandler();
    EXPECT_EQ(model().modified, 0);
    EXPECT_EQ(timer(0).currentTime, -(62 * 60000 + 83000));

    {
        ModelEdit edit(model());
        // An id that matches no flight mode falls back to All instead of leaving the box without a
        // text.
        timer(0).binding = 7; // a flight mode that does not exist
    }
    EXPECT_STREQ(make<TimerDetailForm>(form_key::TimerDetail, 0)->modesBox->shownText(), "All");
}

TEST_F(TimerFormsTest, DetailStoresEveryFieldAndRestartsTheTimer)
{
    addTimers(1);
    {
        ModelEdit edit(model());
        // The timer is given a time, laps and a running flag, so that the restart caused by
        // storing can be seen in all three.
        timer(0).currentTime = 12345;
        timer(0).lapCount = 3;
        model().runtime.timers[0].flags = TimerRuntime::Running;
    }
    auto form = make<TimerDetailForm>(form_key::TimerDetail, 0);
    // Needed because a change report without a focused row is ignored.
    form->focusChild(true, 0);
    // None of these boxes reports its change. The switch box does so at the end, and its single
    // report has to store all of them.
    form->labelBox->text = "Glide";
    form->initBox->setMilliseconds(10 * 60000);
    form->destBox->setMilliseconds(0);
    form->typeBox->select(Timer::TypeFreeRunning);
    form->resetTypeBox->select(Timer::ResetLong);
    form->modesBox->select(TimerDetailForm::DisplayedChoice);
    SwitchItem start;
    start.assign(5, SwitchItem::KindPhysical, false, false, true, false, 0, false);
    form->switchBox->source = start;
    form->switchBox->notifyHandler();

    // A reference into the model, so the checks after the next report see the new values without
    // fetching the timer again.
    const Timer& t = timer(0);
    EXPECT_STREQ(t.label.c_str(), "Glide");
    EXPECT_EQ(t.initTime, 10 * 60000);
    EXPECT_EQ(t.destTime, 0);
    EXPECT_FALSE(t.countsUp()) << "a target below the initial value counts down";
    EXPECT_EQ(t.timerType(), Timer::TypeFreeRunning);
    EXPECT_EQ(t.resetType(), Timer::ResetLong);
    // Bound to the displayed choice, the timer stores -1 in place of a flight mode id.
    EXPECT_EQ(t.binding, -1);
    EXPECT_EQ(+t.startSwitch.controlId, 5);
    EXPECT_EQ(t.currentTime, 10 * 60000) << "restarted from the initial value";
    // -1 and not 0 is the lap count of a freshly restarted timer.
    EXPECT_EQ(t.lapCount, -1);
    EXPECT_FALSE(model().runtime.timers[0].isRunning());
    EXPECT_TRUE(model().runtime.timers[0].has(TimerRuntime::SwitchSeenOn));
    EXPECT_NE(model().modified, 0);

    // Initial and target time are both ten minutes now, which is the edge between counting down
    // and up.
    form->destBox->setMilliseconds(10 * 60000);
    form->destBox->notifyHandler();
    EXPECT_TRUE(t.countsUp()) << "equal values count up";

    auto loaded = savedAndLoaded();
    ASSERT_EQ(loaded->timers.count(), 1);
    const Timer& back = loaded->timers[0];
    EXPECT_STREQ(back.label.c_str(), "Glide");
    EXPECT_EQ(back.initTime, 10 * 60000);
    EXPECT_EQ(back.timerType(), Timer::TypeFreeRunning);
    EXPECT_EQ(back.resetType(), Timer::ResetLong);
    EXPECT_EQ(back.binding, -1);
    EXPECT_EQ(+back.startSwitch.controlId, 5);
}

TEST_F(TimerFormsTest, VibrationRowFollowsTheCueListOfTheReportType)
{
    Config& config = appConfig();
    // The sound settings belong to the shared configuration, so the profile is kept here and put
    // back at the end.
    const int32_t profile = config.soundProfile;
    SoundCue cue;
    cue.key = 10;
    cue.vibration = 2;
    // Of the two lists set up here this one has a cue with vibration and the other stays empty.
    // Among the report types tried, only 1 then brings up the vibration row.
    config.timerB1.clear();
    ASSERT_EQ(config.timerB1.append(cue), 0);
    config.timerV2.clear();
    config.soundProfile = 1; // beeps, no voice
    addTimers(1);
    auto form = make<TimerDetailForm>(form_key::TimerDetail, 0);
    form->focusChild(true, 0);
    EXPECT_FALSE(form->vibrationRow->isVisible()) << "report type None";
    const struct
    {
        int report;
        // Type 1 comes twice, to show that the row returns after it has been hidden.
        bool shown;
    } steps[] = {{1, true}, {2, false}, {4, false}, {1, true}};
    for (const auto& s : steps) {
        // Adds the report type to a failure message, as the same checks run for several types.
        SCOPED_TRACE(s.report);
        form->reportBox->select(s.report);
        form->reportBox->notifyHandler();
        EXPECT_EQ(form->vibrationRow->isVisible(), s.shown);
        EXPECT_EQ(timer(0).reportType(), s.report);
    }
    EXPECT_STREQ(form->reportBox->itemText(4), "Voice (Up)");
    paintScreen(*form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("timer_detail"));
    config.timerB1.clear();
    config.soundProfile = profile;
}

TEST_F(TimerFormsTest, OptionsStoreTheResetAndClearTheModelTime)
{
    {
        ModelEdit edit(model());
        model().timeResetMode = 3;
        // 90,429 seconds and 999 ms. The hours go past 24 without wrapping, and the rest of the
        // last second is cut and not rounded up.
        model().modelTime = (25 * 3600 + 7 * 60 + 9) * 1000ull + 999;
    }
    model().modified = 0;
    auto form = make<TimerOptionsForm>(form_key::TimerOptions);
    EXPECT_STREQ(form->resetBox->shownText(), "None") << "3 is past the three choices";
    // The box shows None for the stored 3, but merely opening the form must not replace it.
    EXPECT_EQ(model().modified, 0);
    paintScreen(*form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("timer_options")) << "25:07:09 above the arrow to Clr";

    form->resetBox->select(1);
    form->resetBox->notifyHandler();
    EXPECT_EQ(model().timeResetMode, 1);

    AnsweringMessageBox::answer = 0;
    form->handleEvent(KEY_3, 0);
    EXPECT_NE(model().modelTime, 0u) << "No leaves the time";
    AnsweringMessageBox::answer = 1;
    form->handleEvent(KEY_3, 0);
    EXPECT_EQ(model().modelTime, 0u);
    // One question for each press of F3. Changing the reset choice above asked nothing.
    EXPECT_EQ(AnsweringMessageBox::titles,
              (std::vector<std::string>{"Apply changes?", "Apply changes?"}));

    auto loaded = savedAndLoaded();
    EXPECT_EQ(loaded->timeResetMode, 1);
    EXPECT_EQ(loaded->modelTime, 0u);
}

// The running program's road: Timers/Sensors → Timers, F2 adds a timer, F4
// opens its detail, Esc goes back to the list.
TEST_F(TimerFormsTest, RunsFromTheMenuThroughTheLoop)
{
    // Texts and counts are copied out while the forms are open, because the forms are gone when
    // the push returns.
    std::string detailTitle;
    int rows = -1;
    harness->holdKey(KEY_ENTER, 200, 300); // Timers
    harness->holdKey(KEY_2, 600, 700);     // add
    harness->holdKey(KEY_4, 1000, 1100);   // edit
    // Halfway between the key that opens the detail and the Esc that leaves it, so the detail is
    // surely on top.
    harness->at(1500, [&] { detailTitle = harness->manager.topForm()->title->c_str(); });
    harness->holdKey(KEY_ESC, 1700, 1800);
    std::string listTitle;
    harness->at(2200, [&] {
        listTitle = harness->manager.topForm()->title->c_str();
        rows = harness->manager.topForm()->childCount();
    });
    harness->holdKey(KEY_ESC, 2400, 2500); // the list
    harness->holdKey(KEY_ESC, 2800, 2900); // the menu page
    // Ends the loop if Esc fails to. The check on the clock tells the two apart: a time below 6000
    // means the keys closed the forms.
    harness->closeEverythingAt(6000);
    harness->manager.pushForm(FormTable::create(form_key::TimersSensorsMenu), true);
    EXPECT_LT(harness->clock.now, 6000) << "Esc leads back out";
    EXPECT_EQ(detailTitle, "Timer Detail");
    EXPECT_EQ(listTitle, "Timers");
    // The timer added with F2 is still listed after the visit to its detail, and just once.
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(model().timers.count(), 1);
}
