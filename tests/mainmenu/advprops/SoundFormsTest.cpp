/*
 * Tests the two sound forms: one with a fixed set of rows for control sounds, one whose rows grow
 * and shrink with the model's list of event sounds. Both are made through the form table, as the
 * program would open them, and are then driven by widget handlers or soft keys. Results are read
 * from the running model and, for stored values, from a copy that was saved and loaded again. Soft
 * key n is found at softKeys[n - 1].
 */
#include "mainmenu/advprops/AdvPropsTestSupport.h"

#include "gui/widgets/AudioFilebox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/advprops/SoundControlForm.h"
#include "mainmenu/advprops/SoundEventForm.h"
#include "model/record/ModelEdit.h"
#include "support/FormAs.h"
#include "support/GoldenImage.h"

#include <cstring>

namespace {

// Only the control id differs between the switches made here, so a test can recognise a stored
// switch by its id.
SwitchItem physicalSwitch(int16_t controlId)
{
    SwitchItem item;
    item.assign(controlId, SwitchItem::KindPhysical, false, false, true, false, 0, false);
    return item;
}

class SoundFormsTest : public AdvPropsFixture
{
protected:
    // Creates the form by key and checks that it has the expected type. EXPECT is used since
    // ASSERT does not compile in a function that returns a value; on a mismatch the caller
    // receives null.
    template <typename FormType> std::unique_ptr<FormType> make(const FormKey<void>& key)
    {
        auto typed = formAs<FormType>(FormTable::create(key));
        EXPECT_NE(typed.get(), nullptr);
        return typed;
    }
};

} // namespace

TEST_F(SoundFormsTest, BothOpenFromTheTableAndCloseWithOk)
{
    EXPECT_TRUE(opensAndClosesWithOk(form_key::SoundControl));
    EXPECT_TRUE(opensAndClosesWithOk(form_key::SoundEvent));
}

TEST_F(SoundFormsTest, ControlSoundsStoreModeAndControlAndShowTheFileOnlyForVoice)
{
    // Set before the form is built, and a name the file index does not list. It must not be lost
    // when the mode or switch of the same row is stored.
    std::strcpy(model().controlSounds[4].file, "beep.wav");
    auto form = make<SoundControlForm>(form_key::SoundControl);
    for (int i = 0; i < SoundControlForm::Rows; ++i) {
        ASSERT_NE(form->controlBoxes[i], nullptr) << "six rows, assigned or not";
        EXPECT_FALSE(form->fileBoxes[i]->isVisible());
    }

    struct Step
    {
        // Row 4 goes to voice and then to mode 3, so its file box has to appear and disappear
        // again. Row 0 never shows one.
        int row, mode;
        bool fileShown;
    } steps[] = {{4, SoundControlForm::ModeVoice, true}, {4, 3, false}, {0, 1, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.mode);
        // Cleared for each step, so that the check at the end proves this step marked the model.
        model().modified = 0;
        // The id is derived from the row, 7 for row 4 and 3 for row 0, which would reveal a switch
        // stored in the wrong row.
        form->controlBoxes[s.row]->source = physicalSwitch(int16_t(3 + s.row));
        form->controlBoxes[s.row]->notifyHandler();
        form->modeBoxes[s.row]->selectValue(s.mode);
        form->modeBoxes[s.row]->notifyHandler();
        EXPECT_EQ(int(model().controlSounds[s.row].mode), s.mode);
        EXPECT_EQ(model().controlSounds[s.row].control.controlId, 3 + s.row);
        EXPECT_EQ(form->fileBoxes[s.row]->isVisible(), s.fileShown);
        EXPECT_NE(model().modified, 0) << "marked for the save at power-off";
    }
    EXPECT_STREQ(model().controlSounds[4].file, "beep.wav")
        << "a file the index does not list stays while other widgets change";
    // Row 4 was left in mode 3, so its file box is hidden at this point, but its handler still
    // writes the choice to the model.
    form->fileBoxes[4]->select(0);
    form->fileBoxes[4]->notifyHandler();
    EXPECT_STREQ(model().controlSounds[4].file, "") << "\"...\" chosen: no file";

    auto loaded = savedAndLoaded();
    EXPECT_EQ(int(loaded->controlSounds[4].mode), 3);
    EXPECT_EQ(int(loaded->controlSounds[0].mode), 1);
    EXPECT_EQ(loaded->controlSounds[0].control.controlId, 3);
}

TEST_F(SoundFormsTest, EventSoundsAddDeleteAndFocus)
{
    auto form = make<SoundEventForm>(form_key::SoundEvent);
    EXPECT_EQ(form->rows->childCount(), 0);
    EXPECT_EQ(form->softKeys[3].kind, SoftKey::IconDisabled) << "nothing to delete";
    EXPECT_EQ(form->softKeys[0].kind, SoftKey::IconDisabled) << "nothing to play";

    // One press more than the list holds: 40 sounds are added and the last press must change
    // nothing.
    for (int i = 0; i < EventSound::MaxSounds + 1; ++i)
        form->handleEvent(KEY_3, 0);
    EXPECT_EQ(model().eventSounds.count(), EventSound::MaxSounds) << "the 41st is not added";
    EXPECT_EQ(form->rows->childCount(), EventSound::MaxSounds);
    EXPECT_EQ(form->focusedRow(), EventSound::MaxSounds - 1) << "the added row is focused";
    EXPECT_EQ(form->softKeys[2].kind, SoftKey::IconDisabled);
    EXPECT_EQ(form->softKeys[3].kind, SoftKey::IconKey);

    // Deletes the focused row, 39. Focus moves to 38, now the last row, and the free place enables
    // adding again.
    form->handleEvent(KEY_4, 0);
    EXPECT_EQ(model().eventSounds.count(), EventSound::MaxSounds - 1);
    EXPECT_EQ(form->focusedRow(), EventSound::MaxSounds - 2) << "the new last row";
    EXPECT_EQ(form->softKeys[2].kind, SoftKey::IconKey);
}

TEST_F(SoundFormsTest, EventSoundRowsStoreSwitchDelayRepeat)
{
    {
        // Two sounds are needed so that edits to row 1 can be told from edits to row 0. The form
        // builds its rows from the model, so they have to exist before it is created.
        ModelEdit edit(model());
        ASSERT_EQ(model().addEventSound(), 0);
        ASSERT_EQ(model().addEventSound(), 0);
        std::strcpy(model().eventSounds[1].file, "gear.wav");
    }
    auto form = make<SoundEventForm>(form_key::SoundEvent);
    ASSERT_EQ(form->delayBoxes.count(), 2);
    Intbox* delay = form->delayBoxes[1];
    EXPECT_EQ(delay->max, 250);
    EXPECT_EQ(delay->decimals(), 1);
    // The delay counts tenths of a second, so 300 would be 30.0 s; the box limits it to its
    // maximum of 250, and that is what reaches the model.
    delay->setValue(300, false);
    EXPECT_EQ(model().eventSounds[1].delay, 250) << "the box refuses more than 25.0 s";
    form->switchBoxes[1]->source = physicalSwitch(7);
    form->switchBoxes[1]->notifyHandler();
    form->repeatBoxes[1]->select(1);
    form->repeatBoxes[1]->notifyHandler();
    const EventSound& stored = model().eventSounds[1];
    EXPECT_EQ(stored.eventSwitch.controlId, 7);
    EXPECT_EQ(stored.repeat, 1);
    EXPECT_STREQ(stored.file, "gear.wav");
    EXPECT_EQ(model().eventSounds[0].delay, 0) << "only the edited row";

    auto loaded = savedAndLoaded();
    ASSERT_EQ(loaded->eventSounds.count(), 2);
    EXPECT_EQ(loaded->eventSounds[1].delay, 250);
    EXPECT_EQ(loaded->eventSounds[1].repeat, 1);
    EXPECT_EQ(loaded->eventSounds[1].eventSwitch.controlId, 7);
    EXPECT_STREQ(loaded->eventSounds[1].file, "gear.wav");
}

TEST_F(SoundFormsTest, LookRight)
{
    model().controlSounds[0].mode = SoundControlForm::ModeVoice;
    model().controlSounds[1].mode = 1;
    model().controlSounds[1].control = physicalSwitch(2);
    {
        auto form = make<SoundControlForm>(form_key::SoundControl);
        paintScreen(*form, HeaderBarForm::Height);
        EXPECT_TRUE(matchesGoldenScreen("sound_of_controls"));
    }
    {
        ModelEdit edit(model());
        // Three different rows for the picture: one with default settings, one with a delay of 2.5
        // s and repeat, one with a switch.
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(model().addEventSound(), 0);
        model().eventSounds[1].delay = 25;
        model().eventSounds[1].repeat = 1;
        model().eventSounds[2].eventSwitch = physicalSwitch(4);
    }
    auto form = make<SoundEventForm>(form_key::SoundEvent);
    // Passes one full update period to the form before painting, since no loop runs here to do it.
    form->update(SoundEventForm::UpdatePeriodMs);
    paintScreen(*form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("sounds_on_event"));
}
