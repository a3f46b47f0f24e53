/*
 * Tests the servo setup screen, its correction curve and the clock choice that opens from it.
 * Tests of single steps build the form directly and call handleEvent and update themselves; tests
 * that involve other forms push it through the harness and schedule keys on its clock. Edits reach
 * the model at once, so most checks read the servo record right after a key. The live value, the
 * soft keys in point-edit mode and the readout change in update(), which therefore has to be
 * called before they are checked.
 */
#include "mainmenu/MainMenuTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/Keys.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/OptionSelector.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/model/ModelMenuRegistration.h"
#include "mainmenu/model/ServoBalancerCurve.h"
#include "mainmenu/model/ServoDetailForm.h"
#include "mainmenu/model/ServoSetupForm.h"
#include "model/record/Telemetry.h"
#include "support/GoldenImage.h"

#include <cstring>
#include <functional>
#include <memory>

namespace {

class ServoSetupFormTest : public MainMenuFixture
{
protected:
    ModelServo& servo(int i) { return model->servos[static_cast<uint16_t>(i)]; }
    // Pushes the screen, runs `script` inside the loop, answers the result.
    int64_t run(std::function<void(ServoSetupForm&)> script, int64_t at = 100)
    {
        // The manager takes ownership below; the raw pointer serves the script, which runs while
        // the form is still open.
        auto* form = new ServoSetupForm(model.get());
        harness->at(at, [form, script] { script(*form); });
        harness->closeEverythingAt(30000);
        harness->manager.pushForm(std::unique_ptr<Form>(form), true);
        return harness->manager.lastResult;
    }
    // Puts the focused value box of `row` into its edit mode.
    static void editRow(ServoSetupForm& form, int row)
    {
        // Enter goes to the form, which passes it to the focused element, so the focus has to be
        // set first.
        form.list()->childAt(row)->focus();
        form.handleEvent(KEY_ENTER, 1);
    }
    // Enter on the focused curve selects a point. From then on the form's number keys serve the
    // curve instead of stepping through the channels.
    static void enterPointEdit(ServoSetupForm& form)
    {
        form.balancer()->focus();
        form.handleEvent(KEY_ENTER, 1);
    }

    // Forms take the bare pointer, so the model must outlive them; a test that replaces it does so
    // before building a form.
    std::unique_ptr<Model> model = std::make_unique<Model>();
};

TEST_F(ServoSetupFormTest, OpeningShowsChannelOneWithoutMarkingTheModel)
{
    servo(1).middle = 30;
    servo(1).servoCode = 0;
    // Reset after the servos are prepared, so that a mark seen later can only come from the form.
    model->modified = 0;
    ServoSetupForm form(model.get());
    EXPECT_EQ(int(model->modified), 0);
    EXPECT_EQ(form.channelBox()->count, 24);
    EXPECT_EQ(form.currentIndex(), 0);
    EXPECT_STREQ(form.channelBox()->shownText(), "... (1)");
    EXPECT_STREQ(form.channelLabel()->text.c_str(), "... (1)");
    EXPECT_STREQ(form.softKeys[0].text()->c_str(), "(1)");
    // Moving to channel 2 loads its values into the boxes. That must not count as an edit, or just
    // looking through the channels would mark the model as changed.
    form.handleEvent(KEY_3, 1);
    EXPECT_EQ(form.valueBox(ServoSetupForm::BoxMiddle)->value, 30);
    EXPECT_STREQ(form.softKeys[0].text()->c_str(), "(2)");
    EXPECT_EQ(int(model->modified), 0);
}

TEST_F(ServoSetupFormTest, ShortServoListIsNeverPassed)
{
    model = std::make_unique<Model>(4); // a list that cannot grow to 24
    ServoSetupForm form(model.get());
    EXPECT_EQ(model->servos.count(), 4);
    EXPECT_EQ(form.channelBox()->count, 4);
    // Six steps are more than the list can take: the index stops at 3, the last of four servos,
    // and the edit below lands in that record.
    for (int i = 0; i < 6; ++i)
        form.handleEvent(KEY_3, 1);
    EXPECT_EQ(form.currentIndex(), 3);
    form.valueBox(ServoSetupForm::BoxMiddle)->setValue(-20, false);
    EXPECT_EQ(int(servo(3).middle), -20);
}

TEST_F(ServoSetupFormTest, ChannelStepsStopAtBothEnds)
{
    ServoSetupForm form(model.get());
    EXPECT_EQ(form.softKeys[1].kind, SoftKey::IconDisabled);
    form.handleEvent(KEY_2, 1);
    EXPECT_EQ(form.currentIndex(), 0);
    // Enter and key 3 both step forwards here. 30 presses are more than the 23 needed, so the
    // surplus shows that the index stays at the last channel.
    for (int i = 0; i < 30; ++i)
        form.handleEvent(i % 2 ? KEY_3 : KEY_ENTER, 1);
    EXPECT_EQ(form.currentIndex(), 23);
    EXPECT_EQ(form.softKeys[1].kind, SoftKey::IconKey);
    EXPECT_EQ(form.softKeys[2].kind, SoftKey::IconDisabled);
    EXPECT_STREQ(form.softKeys[0].text()->c_str(), "(24)");
    form.handleEvent(KEY_2, 1);
    EXPECT_EQ(form.currentIndex(), 22);
    // The selection box has to move along when a key changes the channel, or the two would name
    // different servos.
    EXPECT_EQ(form.channelBox()->selected, 22);
}

TEST_F(ServoSetupFormTest, ValuesAreStoredWhileTurningAndEscRestores)
{
    servo(0).servoCode = 258;
    ServoSetupForm form(model.get());
    editRow(form, ServoSetupForm::RowMaxPositive);
    Intbox* box = form.valueBox(ServoSetupForm::BoxMaxPositive);
    ASSERT_TRUE(box->isEditing());
    // Each turn is written to the model at once, so 100 becomes 102 before the edit is confirmed.
    // Esc therefore has to write the old value back, not just reset the box.
    form.handleEvent(KEY_UP, 1);
    form.handleEvent(KEY_UP, 1);
    EXPECT_EQ(int(servo(0).maxPositive), 102);
    EXPECT_EQ(int(model->modified), 1);
    form.handleEvent(KEY_ESC, 1);
    EXPECT_EQ(int(servo(0).maxPositive), 100);

    editRow(form, ServoSetupForm::RowReverse);
    // The direction is kept as a bit in the flags and not as a number, so the check is on the bit.
    form.handleEvent(KEY_UP, 1);
    EXPECT_NE(servo(0).flags & ModelServo::FlagReversed, 0);
    form.delayNegativeBox()->setValue(25, false);
    EXPECT_EQ(int(servo(0).delayNegative), 25);
    const int8_t points[13] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 33};
    // Setting points on the curve notifies the form, which copies them into the servo record; no
    // key is involved.
    form.balancer()->setPoints(points);
    EXPECT_EQ(int(servo(0).curve[12]), 33);
}

TEST_F(ServoSetupFormTest, LiveValueRounding)
{
    ServoSetupForm form(model.get());
    const struct
    {
        int16_t output;
        int32_t live;
    } cases[] = {{70, 2}, {50, 1}, {-50, -1}, {61, 2}, {-61, -1}, {4000, 100}, {-6000, -150}};
    for (const auto& c : cases) {
        model->runtime.servos[0].output = c.output;
        EXPECT_TRUE(form.update(100));
        EXPECT_EQ(form.liveBox()->value, c.live) << c.output;
    }
}

TEST_F(ServoSetupFormTest, EditingFollowsTheStickToTheOtherSide)
{
    // In output units the two borders are 1200 and 400. The gap between them keeps a stick resting
    // near the centre from switching sides back and forth.
    servo(0).middle = 40; // h = 20: the sides change at 30 % and 10 %
    ServoSetupForm form(model.get());
    const struct
    {
        int editedRow;
        int16_t before;
        int16_t after;
        // The box expected to be in edit mode after the stick has moved.
        int targetBox; // -1: the editing stays
    } cases[] = {
        {ServoSetupForm::RowMaxNegative, 1200, 1240, ServoSetupForm::BoxMaxPositive},
        {ServoSetupForm::RowMaxNegativeLimit, 0, 4000, ServoSetupForm::BoxMaxPositiveLimit},
        {ServoSetupForm::RowMaxPositive, 400, 360, ServoSetupForm::BoxMaxNegative},
        {ServoSetupForm::RowMaxPositiveLimit, 4000, -4000, ServoSetupForm::BoxMaxNegativeLimit},
        {ServoSetupForm::RowMaxNegative, 1240, 1280, -1}, // was above already
        {ServoSetupForm::RowMaxPositive, 1200, 1240, -1}, // rising while on the positive side
        {ServoSetupForm::RowMiddle, 0, 4000, -1},         // only travel and limits follow
    };
    for (const auto& c : cases) {
        model->runtime.servos[0].output = c.before;
        // This update makes `before` the previous position; a side change is found by comparing
        // two updates, so it has to come before the one that follows the move.
        form.update(100);
        editRow(form, c.editedRow);
        Intbox* edited = static_cast<Intbox*>(form.focusedLeaf());
        ASSERT_TRUE(edited->isEditing()) << c.editedRow;
        // Changes the value before the stick moves, so that the check on `committed` further down
        // can tell a kept edit from one that was dropped.
        form.handleEvent(KEY_UP, 1);
        model->runtime.servos[0].output = c.after;
        form.update(100);
        FormComponent* focused = form.focusedLeaf();
        if (c.targetBox < 0) {
            EXPECT_EQ(focused, edited) << c.editedRow;
        } else {
            EXPECT_EQ(focused, form.valueBox(c.targetBox)) << c.editedRow;
            EXPECT_TRUE(focused->isEditing()) << c.editedRow;
            // The box that loses the focus keeps its new value as confirmed, so Esc in the box on
            // the other side no longer undoes it.
            EXPECT_EQ(edited->committed, edited->value) << c.editedRow;
        }
        // Ends the editing in whichever box now has it, so the next case starts from an idle form.
        form.handleEvent(KEY_ESC, 1);
    }
}

TEST_F(ServoSetupFormTest, PointEditModeChangesTheSoftKeysAndReadout)
{
    servo(0).curve[6] = 25;
    ServoSetupForm form(model.get());
    form.update(100);
    EXPECT_STREQ(form.readout()->text.c_str(), "");
    enterPointEdit(form);
    ASSERT_TRUE(form.balancer()->isPointEditing());
    form.update(100);
    // Curve values are tenths of a percent, so 25 reads 2.5 %. The first number is the selected
    // point and the second the curve at the current input; both are the same while the input rests
    // on point 6.
    EXPECT_STREQ(form.readout()->text.c_str(), "( 2.5%,  2.5%)");
    EXPECT_EQ(form.softKeys[0].icon(), &builtinIcon(BuiltinIcon::Tools));
    EXPECT_EQ(form.softKeys[1].kind, SoftKey::TextOn);
    EXPECT_STREQ(form.softKeys[2].text()->c_str(), "Clr");
    form.handleEvent(KEY_2, 1); // auto off
    form.update(100);
    EXPECT_EQ(form.softKeys[1].kind, SoftKey::TextKey);
    form.handleEvent(KEY_UP, 1);
    EXPECT_EQ(int(servo(0).curve[6]), 26);
    form.handleEvent(KEY_ENTER, 1); // next point: the channel stays
    EXPECT_EQ(form.currentIndex(), 0);
    form.update(100);
    // Point 7 is selected now and still 0, while the input stays at point 6, which was raised to
    // 26.
    EXPECT_STREQ(form.readout()->text.c_str(), "( 0.0%,  2.6%)");
    // Menu switches to coarse steps, so one press down takes the point from 0 to -10.
    form.handleEvent(KEY_MENU, 1);
    form.handleEvent(KEY_DOWN, 1);
    EXPECT_EQ(int(servo(0).curve[7]), -10);
}

TEST_F(ServoSetupFormTest, OutputHoldLastsUntilTheScreenCloses)
{
    servo(0).servoCode = 258; // aileron 2: function 1
    servo(1).servoCode = 267; // elevator: function 2
    {
        // The inner block ends the form's life before the last check, because closing the screen
        // is what has to release the hold.
        ServoSetupForm form(model.get());
        enterPointEdit(form);
        form.handleEvent(KEY_4, 1);
        EXPECT_EQ(int(model->runtime.heldFunctionId), 1);
        EXPECT_EQ(form.softKeys[3].kind, SoftKey::IconOn);
        // Choosing another channel does not move the hold. The next press of key 4 releases it,
        // and the one after that holds the function of the new channel.
        form.selectServo(1);
        EXPECT_EQ(int(model->runtime.heldFunctionId), 1);
        form.handleEvent(KEY_4, 1);
        EXPECT_EQ(int(model->runtime.heldFunctionId), 0);
        form.handleEvent(KEY_4, 1);
        EXPECT_EQ(int(model->runtime.heldFunctionId), 2);
        // Leaving point-edit gives key 4 its normal icon back but keeps the output held.
        form.handleEvent(KEY_ENTER, 1); // leaves point-edit (auto mode)
        form.update(100);
        EXPECT_EQ(int(model->runtime.heldFunctionId), 2);
        EXPECT_EQ(form.softKeys[3].icon(), &builtinIcon(BuiltinIcon::Servo));
    }
    EXPECT_EQ(int(model->runtime.heldFunctionId), 0);
}

TEST_F(ServoSetupFormTest, F4OpensTheOutputMonitorAndF1TheClockChoice)
{
    // Static so that the factory lambda can count without capturing anything. It is set to 0 on
    // entry because a static keeps its value if the test is repeated in one process.
    static int monitors = 0;
    monitors = 0;
    registerModelMenuForms();
    FormTable::add(form_key::RxOutput, []() -> std::unique_ptr<Form> {
        ++monitors;
        return std::make_unique<AnsweringForm>(0);
    });
    bool detailShown = false;
    harness->holdKey(KEY_4, 200, 300);
    harness->holdKey(KEY_1, 800, 900); // nothing outside point-edit mode
    // Key 1 opens the clock choice just in point-edit mode, so the same key is played at 800
    // without an effect and again at 1200. The setup screen has to be on top again by now, since
    // the cast does not check it.
    harness->at(1000, [this] {
        enterPointEdit(*static_cast<ServoSetupForm*>(harness->manager.topForm()));
    });
    harness->holdKey(KEY_1, 1200, 1300);
    harness->at(1500, [&] {
        detailShown = dynamic_cast<ServoDetailForm*>(harness->manager.topForm()) != nullptr;
    });
    harness->holdKey(KEY_5, 1700, 1800); // closes the clock choice
    harness->holdKey(KEY_5, 2100, 2200);
    const int64_t result = run([](ServoSetupForm&) {});
    EXPECT_EQ(monitors, 1);
    EXPECT_TRUE(detailShown);
    EXPECT_EQ(result, 0);
    // Well before the 30000 of the backstop, which shows that key 5 closed the screen.
    EXPECT_LT(harness->clock.now, 3000);
}

TEST_F(ServoSetupFormTest, LeavingInTheSequenceClosesEverything)
{
    model->newModelFlags |= Model::NewModelWizard;
    for (int key : {KEY_ESC, KEY_5}) {
        // Both values are shared beyond the form, and the previous round has changed them, so they
        // are set again for each key.
        setMenuPosition(0, 3);
        harness->manager.closeAllRequested = false;
        ServoSetupForm form(model.get());
        form.handleEvent(key, 1);
        // In the wizard Esc answers 1 and key 5 answers 0, but both ask for all screens to be
        // closed and clear the stored menu position. Without the wizard flag Esc answers 0 and
        // asks for nothing.
        EXPECT_EQ(form.result(), key == KEY_ESC ? 1 : 0) << key;
        EXPECT_TRUE(harness->manager.closeAllRequested) << key;
        EXPECT_EQ(menuPosition(0), MenuPositionNone) << key;
    }
    harness->manager.closeAllRequested = false;
    model->newModelFlags = 0;
    ServoSetupForm plain(model.get());
    plain.handleEvent(KEY_ESC, 1);
    EXPECT_EQ(plain.result(), 0);
    EXPECT_FALSE(harness->manager.closeAllRequested);
}

TEST_F(ServoSetupFormTest, Pictures)
{
    servo(0).servoCode = 258;
    const int8_t points[13] = {-20, -10, 0, 10, 20, 30, 40, 30, 20, 0, -30, -60, -90};
    std::copy(std::begin(points), std::end(points), servo(0).curve);
    model->runtime.servos[0].output = 1480;
    model->runtime.servos[0].preCurveOutput = 1500;
    // The form is created inside the pushForm call at the end, so the scheduled steps look it up
    // when they run instead of keeping a pointer.
    auto top = [this] { return static_cast<ServoSetupForm*>(harness->manager.topForm()); };
    harness->at(100, [top] {
        // Brings the live value and the curve marker up to date with the outputs set above; 1480
        // corresponds to 37 %.
        top()->update(100);
        paintScreen(*top());
        EXPECT_TRUE(matchesGoldenScreen("servo_setup"));
        enterPointEdit(*top());
    });
    harness->at(600, [top] {
        paintScreen(*top());
        EXPECT_TRUE(matchesGoldenScreen("servo_setup_point_edit"));
        closeForm();
    });
    harness->closeEverythingAt(30000);
    harness->manager.pushForm(std::make_unique<ServoSetupForm>(model.get()), true);
}

// Under the header bar the content area is shorter than contentHeight; the
// focused balancer must still scroll fully into view.
TEST_F(ServoSetupFormTest, FocusedBalancerScrollsIntoViewBelowTheHeaderBar)
{
    auto* form = new ServoSetupForm(model.get());
    harness->at(100, [form] {
        form->balancer()->focus();
        for (int i = 0; i < 30; ++i)
            paintScreen(*form, HeaderBarForm::Height); // the scroll moves a step per paint
        EXPECT_TRUE(matchesGoldenScreen("servo_setup_balancer_focused"));
        closeForm();
    });
    harness->closeEverythingAt(30000);
    harness->manager.pushForm(std::unique_ptr<Form>(form), true);
}

TEST_F(ServoSetupFormTest, ClockChoiceStoresAtOnce)
{
    // A sensor with its own label and unit adds entries behind the fixed ones, which gives the
    // test something to choose at the end of the list.
    Telemetry voltage;
    voltage.resetFor(900, 1);
    std::strcpy(voltage.label, "Voltage");
    std::strcpy(voltage.unit, "V");
    ASSERT_EQ(model->telemetryItems.append(voltage), 0);
    // These three values match no entry, so the first one is shown. The sensor id must still be 5
    // afterwards: opening the choice does not overwrite the stored clock.
    model->clockSensorId = 5;
    model->clockParam = 9;
    model->clockType = 2;
    // The clock choice refers to the setup screen, so that one is declared first and outlives it.
    ServoSetupForm owner(model.get());
    ServoDetailForm detail(owner);
    ASSERT_GT(detail.entryCount(), ServoDetailForm::FixedEntries);
    EXPECT_EQ(detail.choiceBox()->selected, 0);
    EXPECT_EQ(int(model->clockSensorId), 5);
    const int last = detail.entryCount() - 1;
    // Copied out before the selection, so that the model can be compared with the entry as it was
    // offered.
    const TimerTelemList chosen = detail.entry(last);
    // Cleared just before the choice, so the 1 checked below comes from the selection and not from
    // building the forms.
    model->modified = 0;
    OptionSelector* box = detail.choiceBox();
    box->select(last); // as the option popup does, then its notification
    box->notifyHandler();
    EXPECT_STREQ(box->shownText(), "Voltage [V]");
    EXPECT_EQ(int(chosen.itemId), 900);
    EXPECT_EQ(int(model->clockSensorId), int(chosen.itemId));
    EXPECT_EQ(int(model->clockParam), int(chosen.itemParam));
    EXPECT_EQ(int(model->clockType), int(chosen.type()));
    EXPECT_EQ(int(model->modified), 1);

    // The opposite direction: a stored clock that does match is found again when the screen opens,
    // here entry 1 of the fixed ones.
    model->clockSensorId = 0;
    model->clockParam = 4;
    model->clockType = 3;
    ServoDetailForm again(owner);
    EXPECT_EQ(again.choiceBox()->selected, 1);
    EXPECT_STREQ(again.choiceBox()->shownText(), "Voltage Rx");
}

TEST_F(ServoSetupFormTest, ClockChoicePicture)
{
    // Both forms are painted without being pushed, so no loop runs and no key is needed to close
    // them.
    ServoSetupForm owner(model.get());
    ServoDetailForm detail(owner);
    paintScreen(detail);
    EXPECT_TRUE(matchesGoldenScreen("servo_setup_clock_choice"));
}

TEST_F(ServoSetupFormTest, RegisteredUnderItsKey)
{
    registerModelMenuForms();
    std::unique_ptr<Form> form(FormTable::create(form_key::ServoSetup));
    // The cast gives null for a missing form as well as for one of another type, so a single check
    // covers both.
    EXPECT_NE(dynamic_cast<ServoSetupForm*>(form.get()), nullptr);
}

} // namespace
