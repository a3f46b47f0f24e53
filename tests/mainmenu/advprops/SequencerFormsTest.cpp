/*
 * Drives the sequencer editor and its settings form through key codes and widgets, then compares
 * the running model's sequencers with what was entered. Times are in tenths of a second and values
 * in percent; an asymmetric sequencer has a second point list, B, for the return path. The tests
 * play the part of the form's loop: after changing the time or the live state they call
 * followCursor() themselves before looking at the selected point. Live state is set directly or
 * produced by updateSequencers().
 */
#include "mainmenu/advprops/AdvPropsTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Textbox.h"
#include "mainmenu/advprops/SequencerAdvancedForm.h"
#include "mainmenu/advprops/SequencerForm.h"
#include "model/record/ModelEdit.h"
#include "support/FormAs.h"
#include "support/GoldenImage.h"
#include "support/UiText.h"

#include <string>
#include <vector>

namespace {

SwitchItem alwaysOn()
{
    SwitchItem item(false, true);
    item.assign(0, SwitchItem::KindAlwaysOn, false, false, true, false, 0, false);
    return item;
}

// Starts from default sequencers and replaces the confirmation box by one that replies with
// AnsweringMessageBox::answer, so that a reset can be tested without a user.
class SequencerFormsTest : public AdvPropsFixture
{
protected:
    void SetUp() override
    {
        AdvPropsFixture::SetUp();
        AnsweringMessageBox::install();
        for (Sequencer& s : model().sequencers)
            s = Sequencer();
    }
    static Sequencer& sequencer(int i) { return model().sequencers[i]; }
    static SequencerRuntime& live(int i) { return model().runtime.sequencers[i]; }
    // Moves the time cursor and then runs the two refresh steps by hand, so that the selected
    // point and the soft keys checked next belong to the new time.
    static void setTime(SequencerForm& form, int32_t tenths)
    {
        form.timeBox->setValue(tenths, true);
        form.followCursor();
        form.refreshSoftKeys();
    }
    // The time has to be set before the value: moving the cursor onto another point loads that
    // point's value into valueBox and would replace the one entered. KEY_3 then adds the point,
    // unless the time is taken or the list is full.
    static void addAt(SequencerForm& form, int32_t tenths, int32_t percent)
    {
        setTime(form, tenths);
        form.valueBox->setValue(percent, true);
        form.handleEvent(KEY_3, 0);
    }
    // Pairs up the parallel time and value arrays, reading just the countA entries in use.
    // Comparing the result also checks the order of the points.
    static std::vector<std::pair<int, int>> pointsA(const Sequencer& s)
    {
        std::vector<std::pair<int, int>> points;
        for (int i = 0; i < s.countA; ++i)
            points.emplace_back(s.timesA[i], s.valuesA[i]);
        return points;
    }
    static std::vector<std::pair<int, int>> pointsB(const Sequencer& s)
    {
        std::vector<std::pair<int, int>> points;
        for (int i = 0; i < s.countB; ++i)
            points.emplace_back(s.timesB[i], s.valuesB[i]);
        return points;
    }
    using Points = std::vector<std::pair<int, int>>;
};

} // namespace

TEST_F(SequencerFormsTest, OpensFromTheTableAndSettingsCloseWithoutASequencer)
{
    EXPECT_TRUE(opensAndClosesWithOk(form_key::Sequencer));
    // The limit is relative to the clock, which the first check may have moved on. It ends the
    // loop if the settings form fails to close by itself.
    harness->closeEverythingAt(harness->clock.now + 3000);
    const int64_t start = harness->clock.now;
    // Valid indices end at Sequencer::Count - 1, so this one names no sequencer. pushForm() must
    // return long before the limit of 3000.
    harness->manager.pushForm(FormTable::create(form_key::SequencerAdvanced, Sequencer::Count),
                              true);
    EXPECT_LT(harness->clock.now, start + 500) << "no sequencer Q11: closed at once";
}

TEST_F(SequencerFormsTest, PointsAreAddedAtTheCursorEditedAndDeleted)
{
    SequencerForm form;
    EXPECT_EQ(form.selectedPoint(), -1);
    EXPECT_EQ(form.softKeys[3].kind, SoftKey::IconDisabled) << "no point to delete";
    addAt(form, 20, 50);
    EXPECT_EQ(pointsA(sequencer(0)), (Points{{20, 50}}));
    EXPECT_NE(model().modified, 0);
    EXPECT_EQ(form.selectedPoint(), 0);
    EXPECT_EQ(form.softKeys[2].kind, SoftKey::IconDisabled) << "on the selected point";
    form.handleEvent(KEY_3, 0);
    EXPECT_EQ(sequencer(0).countA, 1) << "the time exists";

    // With a single point at 2.0 s, the cursor at 0.5 s still selects it, yet a new point may be
    // added because the time itself is free.
    setTime(form, 5);
    EXPECT_EQ(form.selectedPoint(), 0) << "the nearest point";
    EXPECT_EQ(form.softKeys[2].kind, SoftKey::IconKey) << "0.5 s is free";
    // valueBox still shows 50 from the selected point, so the new point takes it. Sorting by time
    // puts 5 before 20, which makes the new point index 0.
    form.handleEvent(KEY_3, 0);
    EXPECT_EQ(pointsA(sequencer(0)), (Points{{5, 50}, {20, 50}})) << "with the shown value";
    EXPECT_EQ(form.selectedPoint(), 0);
    form.valueBox->setValue(-130, false);
    EXPECT_EQ(pointsA(sequencer(0)), (Points{{5, -125}, {20, 50}})) << "down to -125 %";

    // The distances are 14 to the point at 5 and 1 to the point at 20, so index 1 is selected.
    // KEY_4 deletes that point although the cursor is not exactly on it.
    setTime(form, 19);
    EXPECT_EQ(form.selectedPoint(), 1) << "nearest to 1.9 s";
    EXPECT_EQ(form.valueBox->value, 50);
    form.handleEvent(KEY_4, 0);
    EXPECT_EQ(pointsA(sequencer(0)), (Points{{5, -125}}));
    EXPECT_EQ(form.selectedPoint(), 0) << "the cursor finds the point left";

    // Starting from the one point left, 15 more are added at 30, 40 and so on up to 170, which
    // fills the list of 16.
    for (int t = 30; sequencer(0).countA < Sequencer::MaxPoints; t += 10)
        addAt(form, t, 10);
    // No point lies at 999, so the disabled key can only come from the full list and not from a
    // taken time.
    setTime(form, 999);
    EXPECT_EQ(form.softKeys[2].kind, SoftKey::IconDisabled) << "16 points";
    form.handleEvent(KEY_3, 0);
    EXPECT_EQ(sequencer(0).countA, Sequencer::MaxPoints);

    auto loaded = savedAndLoaded();
    EXPECT_EQ(pointsA(loaded->sequencers[0]), pointsA(sequencer(0)));
}

TEST_F(SequencerFormsTest, AsymmetricSequencerEditsThePathItIsOn)
{
    sequencer(2).setFlag(Sequencer::FlagAsymmetric, true);
    SequencerForm form;
    form.handleEvent(KEY_1, 0);
    form.handleEvent(KEY_1, 0);
    ASSERT_EQ(form.currentIndex(), 2);
    // Forward selects the list being edited: cleared means B, set means A.
    live(2).set(SequencerRuntime::Forward, false);
    addAt(form, 10, -40);
    EXPECT_EQ(pointsB(sequencer(2)), (Points{{10, -40}})) << "switch off: the return path";
    EXPECT_EQ(sequencer(2).countA, 0);
    live(2).set(SequencerRuntime::Forward, true);
    form.followCursor();
    EXPECT_EQ(form.timeBox->value, 0) << "a new direction: the cursor goes to the position";
    // Time 10 is already used on the return path, but the two lists are separate, so this is no
    // duplicate.
    addAt(form, 10, 60);
    EXPECT_EQ(pointsA(sequencer(2)), (Points{{10, 60}}));
    EXPECT_EQ(pointsB(sequencer(2)), (Points{{10, -40}}));
}

TEST_F(SequencerFormsTest, StripsFollowTheStepKeys)
{
    sequencer(4).switchItem = alwaysOn();
    SequencerForm form;
    struct Step
    {
        int key, current, strip;
        bool down, up;
    } steps[] = {
        {KEY_2, 0, 0, true, false}, {KEY_1, 1, 1, true, true}, {KEY_1, 2, 2, true, true},
        {KEY_1, 3, 2, true, true},  {KEY_1, 4, 2, true, true}, {KEY_2, 3, 1, true, true},
    };
    for (const Step& s : steps) {
        form.handleEvent(s.key, 0);
        EXPECT_EQ(form.currentIndex(), s.current);
        EXPECT_EQ(form.strip(), s.strip);
        EXPECT_EQ(form.softKeys[0].kind == SoftKey::IconKey, s.down);
        EXPECT_EQ(form.softKeys[1].kind == SoftKey::IconKey, s.up);
    }
    form.handleEvent(KEY_1, 0);
    EXPECT_EQ(form.switchBox->source.kind, SwitchItem::KindAlwaysOn) << "Q5's switch";
    // From index 4 this is more presses than there are sequencers left, so it also checks that
    // stepping stops at the last one.
    for (int i = 0; i < Sequencer::Count; ++i)
        form.handleEvent(KEY_1, 0);
    EXPECT_EQ(form.currentIndex(), Sequencer::Count - 1);
    EXPECT_EQ(form.softKeys[0].kind, SoftKey::IconDisabled);

    // Unassigns the switch of the last sequencer, index 9. Five steps back lead to 9 - 5 = 4, and
    // the next change must go there and leave index 9 unassigned.
    form.switchBox->source = SwitchItem(false, true);
    form.switchBox->notifyHandler();
    form.handleEvent(KEY_2, 0);
    form.handleEvent(KEY_2, 0);
    form.handleEvent(KEY_2, 0);
    form.handleEvent(KEY_2, 0);
    form.handleEvent(KEY_2, 0);
    form.switchBox->source = alwaysOn();
    form.switchBox->notifyHandler();
    EXPECT_EQ(sequencer(4).switchItem.kind, SwitchItem::KindAlwaysOn);
    EXPECT_FALSE(sequencer(9).switchItem.isAssigned());
}

TEST_F(SequencerFormsTest, CursorFollowsTheRunningSequence)
{
    sequencer(0).insertPoint(20, 100);
    sequencer(0).switchItem = alwaysOn();
    SequencerForm form;
    // 62 ticks of 20 ms make at most 1240 ms, short of the point at 2.0 s, so the sequence is
    // still moving when the cursor is checked.
    for (int tick = 0; tick < 62; ++tick) {
        ModelEdit edit(model());
        model().updateSequencers(20);
    }
    ASSERT_TRUE(live(0).has(SequencerRuntime::Moving));
    form.followCursor();
    // Rounds to the nearest tenth with an exact half going down: (1250 + 49) / 100 = 12, but (1251
    // + 49) / 100 = 13.
    EXPECT_EQ(form.timeBox->value, (live(0).elapsed + 49) / 100) << live(0).elapsed;

    struct Position
    {
        int32_t ms, tenths;
    } positions[] = {{1250, 12}, {1251, 13}};
    for (const Position& p : positions) {
        live(0).elapsed = p.ms;
        form.followCursor();
        EXPECT_EQ(form.timeBox->value, p.tenths);
    }
    // After the run stops, the next call still takes over the final position, (2000 + 49) / 100 =
    // 20. The call after that leaves the cursor alone although elapsed is back at 0.
    live(0).set(SequencerRuntime::Moving, false);
    live(0).elapsed = 2000;
    form.followCursor();
    EXPECT_EQ(form.timeBox->value, 20) << "the last position of the run";
    live(0).elapsed = 0;
    form.followCursor();
    EXPECT_EQ(form.timeBox->value, 20) << "at rest the user's cursor stays";
}

TEST_F(SequencerFormsTest, SettingsAreStoredAndResetKeepsTheHighBit)
{
    auto form = formAs<SequencerAdvancedForm>(FormTable::create(form_key::SequencerAdvanced, 1));
    ASSERT_TRUE(form);
    form->labelBox->text.assign("Gear");
    form->labelBox->notifyHandler();
    form->channelBox->select(3);
    form->channelBox->notifyHandler();
    form->pathBox->select(1);
    form->pathBox->notifyHandler();
    form->cycleBox->handleEvent(KEY_ENTER, 0);
    form->finishBox->handleEvent(KEY_ENTER, 0);
    EXPECT_STREQ(sequencer(1).label.c_str(), "Gear");
    EXPECT_EQ(sequencer(1).overrideChannel, 3);
    EXPECT_EQ(sequencer(1).flags,
              Sequencer::FlagAsymmetric | Sequencer::FlagCycle | Sequencer::FlagFinish);
    EXPECT_EQ(form->cycleBox->icon, &builtinIcon(BuiltinIcon::Ok));

    auto loaded = savedAndLoaded();
    EXPECT_STREQ(loaded->sequencers[1].label.c_str(), "Gear");
    EXPECT_EQ(loaded->sequencers[1].overrideChannel, 3);
    EXPECT_EQ(loaded->sequencers[1].flags, sequencer(1).flags);

    // A bit outside the three options set above. The reset must clear those and leave this one, so
    // the flags are expected to be exactly 0x80 afterwards.
    sequencer(1).flags |= 0x80;
    // Points on both paths, a switch and a live output give the reset something to clear in each
    // place checked below.
    sequencer(1).insertPoint(10, 20);
    sequencer(1).insertPointB(10, 20);
    sequencer(1).switchItem = alwaysOn();
    live(1).output = 800;
    AnsweringMessageBox::answer = 0;
    form->handleEvent(KEY_3, 0);
    EXPECT_EQ(sequencer(1).countA, 1) << "not confirmed";
    AnsweringMessageBox::answer = 1;
    form->handleEvent(KEY_3, 0);
    // Two titles show that the refused attempt asked for confirmation as well.
    ASSERT_EQ(AnsweringMessageBox::titles.size(), 2u);
    EXPECT_EQ(AnsweringMessageBox::titles[1], uiText(TextId::ReallyResetSequencer));
    EXPECT_EQ(sequencer(1).flags, 0x80);
    EXPECT_EQ(sequencer(1).countA + sequencer(1).countB, 0);
    EXPECT_EQ(sequencer(1).overrideChannel, 0);
    EXPECT_FALSE(sequencer(1).switchItem.isAssigned());
    EXPECT_STREQ(sequencer(1).label.c_str(), "");
    EXPECT_EQ(live(1).output, 0);
    EXPECT_EQ(form->pathBox->selected, 0) << "widgets loaded again";
}

TEST_F(SequencerFormsTest, LookRight)
{
    for (auto [t, v] : Points{{0, 0}, {10, 100}, {25, -125}, {40, 50}})
        sequencer(0).insertPoint(uint16_t(t), int8_t(v));
    sequencer(0).label.assign("Gear");
    live(0).output = 2000;
    sequencer(1).insertPoint(30, 60);
    {
        SequencerForm form;
        // The cursor stands on the point at 25 for the first picture and beyond the last point,
        // 40, for the second, which scrolls the graph.
        setTime(form, 25);
        paintScreen(form, HeaderBarForm::Height);
        EXPECT_TRUE(matchesGoldenScreen("sequencer"));
        setTime(form, 60);
        paintScreen(form, HeaderBarForm::Height);
        EXPECT_TRUE(matchesGoldenScreen("sequencer_scrolled"));
    }
    sequencer(0).overrideChannel = 2;
    SequencerAdvancedForm advanced(0);
    paintScreen(advanced, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("sequencer_advanced"));
}
