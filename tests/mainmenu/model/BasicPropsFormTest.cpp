/*
 * Checks how the basic properties screen writes the model's type, name and layout into the record,
 * which rows it shows for them, and where it leads when it is left. A form built with a model
 * pointer edits that record; one built with nullptr edits the running model, which those tests
 * clear before and after because it is shared. Direct tests choose items and read the model at
 * once, while runWith and the timed tests let the manager's loop run with scheduled keys and look
 * at the result.
 */
#include "mainmenu/MainMenuTestSupport.h"

#include "gui/FormFactory.h"
#include "gui/Keys.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Textbox.h"
#include "mainmenu/model/BasicPropsForm.h"
#include "mainmenu/model/ServoAssignForm.h"
#include "model/record/ModelEdit.h"
#include "support/GoldenImage.h"

#include <memory>
#include <string>

namespace {

// Forms get either the fixture's own model, which is new for each test, or nullptr for the running
// one.
class BasicPropsFormTest : public MainMenuFixture
{
protected:
    // Chooses item `index` of a box as the user does (the box notifies).
    static void choose(BasicPropsForm& form, Selectbox* box, int index)
    {
        box->select(index);
        box->notifyHandler();
        (void)form;
    }
    // Pushes the form with `key` pressed 200 ms later; the form's result.
    int64_t runWith(BasicPropsForm* form, uint32_t key)
    {
        // Times count from the current clock, so several runs can follow one another in one test.
        const int64_t start = harness->clock.now;
        harness->holdKey(key, start + 200, start + 300);
        // Ends the loop after five seconds if the key did not close the form. Ownership of the
        // form passes to the manager in the next step, so the caller's pointer must not be used
        // after the call.
        harness->closeEverythingAt(start + 5000);
        harness->manager.pushForm(std::unique_ptr<Form>(form), true);
        return harness->manager.lastResult;
    }

    std::unique_ptr<Model> model = std::make_unique<Model>();
};

TEST_F(BasicPropsFormTest, AeroPicturesFollowTheWingAndTail)
{
    // The types are set before the form is built, so the first picture shows them without a choice
    // being made.
    model->wingType = 6;
    model->tailType = 2;
    model->name.assign("Extra 300");
    model->description.assign("Aerobatic trainer");
    BasicPropsForm form(model.get());
    EXPECT_EQ(form.helpPage, 9);
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("basic_properties_aero"));
    choose(form, form.wingBox, 0);
    choose(form, form.tailBox, 1);
    EXPECT_EQ(model->wingType, 0);
    EXPECT_EQ(model->tailType, 1);
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("basic_properties_aero_single"));
    // Scrolled down to the gyro rows: their Yes/No at the row's end.
    ASSERT_TRUE(form.gyroBoxes[BasicPropsForm::GyroRows - 1]->focus());
    // Scrolling to the focused row takes a number of paints, so the screen is painted repeatedly
    // before it is compared.
    constexpr int ScrollFrames = 40;
    for (int frame = 0; frame < ScrollFrames; ++frame)
        paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("basic_properties_aero_gyros"));
}

TEST_F(BasicPropsFormTest, HeliRowsFollowTheSwashType)
{
    // The type has to be in the model before the form is built. The counts 3 and 2 differ from the
    // 1 and 0 expected after the swash change, so the reset becomes visible.
    model->modelType = Model::TypeHelicopter;
    model->motorCount = 3;
    model->gearServoCount = 2;
    BasicPropsForm form(model.get());
    EXPECT_STREQ(form.leverLabel->text.c_str(), "Lever lengths (Servo 1-3):");
    EXPECT_TRUE(form.positionRow->isVisible());
    // Lever boxes count from 0: box 3 belongs to servo 4, which this swash type does not have.
    EXPECT_FALSE(form.leverBoxes[3]->isVisible());
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("basic_properties_heli"));

    // Swash type 1 has four lever servos and resets motor and gear servo counts. The angle row is
    // shown, but the angle box in it stays hidden.
    choose(form, form.swashBox, 1);
    EXPECT_EQ(model->swashType, 1);
    EXPECT_EQ(model->motorCount, 1);
    EXPECT_EQ(model->gearServoCount, 0);
    EXPECT_STREQ(form.leverLabel->text.c_str(), "Lever lengths (Servo 1-4):");
    EXPECT_FALSE(form.positionRow->isVisible());
    EXPECT_TRUE(form.angleRow->isVisible());
    EXPECT_FALSE(form.angleBox->isVisible());
    EXPECT_TRUE(form.leverBoxes[3]->isVisible());

    // Going back to type 0 restores the three-servo label, so the rows depend on the current
    // choice and not on the path to it. Type 2 then hides both the lever and the angle row.
    choose(form, form.swashBox, 0);
    EXPECT_STREQ(form.leverLabel->text.c_str(), "Lever lengths (Servo 1-3):");
    choose(form, form.swashBox, 2);
    EXPECT_FALSE(form.leverRow->isVisible());
    EXPECT_FALSE(form.angleRow->isVisible());
}

TEST_F(BasicPropsFormTest, SpiritHidesTheSwashAndClearsTheExtraGyros)
{
    model->modelType = Model::TypeHelicopter;
    {
        // The edit object lives only for this block, so it has ended before the form starts to
        // work on the model.
        const ModelEdit edit(*model);
        model->setGlobalOption(Model::OptGyro2, true);
    }
    BasicPropsForm form(model.get());
    // The second gyro must be on at the start, or the cleared option further down would prove
    // nothing.
    ASSERT_EQ(form.gyroBoxes[1]->selected, 1);
    // Choosing this item also sets swash type 2, switches the second gyro off in the model and
    // hides its row.
    choose(form, form.heliBox, 1);
    EXPECT_EQ(model->swashType, 2);
    EXPECT_FALSE(model->globalOption(Model::OptGyro2));
    EXPECT_FALSE(form.swashRow->isVisible());
    EXPECT_FALSE(form.gyroRows[1]->isVisible());
    EXPECT_FALSE(form.leverRow->isVisible());
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("basic_properties_spirit"));
}

TEST_F(BasicPropsFormTest, LayoutChangeLeadsThroughTheAssignments)
{
    // The assignment screen is opened through the form table, so its factory is registered here.
    FormTable::add(form_key::ServoAssign, newForm<ServoAssignForm, Model*>);
    appConfig().model.clear(true);
    auto* form = new BasicPropsForm(nullptr);
    choose(*form, form->wingBox, 3);
    bool servoScreen = false;
    // Key 5 leaves the properties at 200 ms and ESC closes the next screen at 800 ms; at 600 ms
    // the servo assignment must be on top. Capturing by reference works because runWith returns
    // only after the loop has ended.
    harness->at(600, [&] {
        servoScreen = dynamic_cast<ServoAssignForm*>(harness->manager.topForm()) != nullptr;
    });
    harness->holdKey(KEY_ESC, 800, 900);
    EXPECT_EQ(runWith(form, KEY_5), 0);
    EXPECT_TRUE(servoScreen);
    // The function came with the newly chosen wing; the model was cleared before.
    EXPECT_TRUE(appConfig().model.hasFunction(FunctionId::Flaps));
    appConfig().model.clear(true);
}

TEST_F(BasicPropsFormTest, LeavingUnchangedRunsOnlyTheFunctionRule)
{
    appConfig().model.clear(true);
    EXPECT_EQ(runWith(new BasicPropsForm(nullptr), KEY_ESC), 0);
    // Far below the five second fallback, so ESC itself closed the form, with no assignment
    // screens in between.
    EXPECT_LT(harness->clock.now, 1000);
    // The cleared model has its ailerons again even though nothing was edited.
    EXPECT_TRUE(appConfig().model.hasFunction(FunctionId::Ailerons));
    appConfig().model.clear(true);
}

TEST_F(BasicPropsFormTest, NameAndDescriptionRowsComeFirst)
{
    model->name.assign("Cub");
    model->description.assign("Club field");
    for (int type : {int(Model::TypeAircraft), int(Model::TypeGeneral), 0}) {
        model->modelType = type;
        BasicPropsForm form(model.get());
        // ASSERT instead of EXPECT, because the boxes are dereferenced right below.
        ASSERT_NE(form.nameBox, nullptr) << type;
        ASSERT_NE(form.labelBox, nullptr) << type;
        EXPECT_STREQ(form.nameBox->text.c_str(), "Cub");
        EXPECT_EQ(form.nameBox->maxLength, 20);
        EXPECT_EQ(form.nameBox->font, fontForRole(1));
        EXPECT_STREQ(form.labelBox->text.c_str(), "Club field");
        EXPECT_EQ(form.labelBox->maxLength, 32);
        EXPECT_EQ(form.labelBox->font, fontForRole(0));
    }
    // With the wizard flag set, the form builds neither of the two rows and the pointers stay
    // null, so code that uses them has to check first.
    model->newModelFlags |= Model::NewModelWizard;
    BasicPropsForm sequence(model.get());
    EXPECT_EQ(sequence.nameBox, nullptr);
    EXPECT_EQ(sequence.labelBox, nullptr);
}

TEST_F(BasicPropsFormTest, NameAndDescriptionAreStoredWithoutReassignment)
{
    // Also for a model of an unknown type, whose layout rows are missing.
    for (int type : {int(Model::TypeAircraft), 0}) {
        model->modelType = type;
        BasicPropsForm form(model.get());
        form.nameBox->text.assign("Stinson");
        form.nameBox->notifyHandler();
        form.labelBox->text.assign("Reliant");
        form.labelBox->notifyHandler();
        EXPECT_STREQ(model->name.c_str(), "Stinson") << type;
        EXPECT_STREQ(model->description.c_str(), "Reliant") << type;
        EXPECT_FALSE(form.needsReassign());
        // Emptied so that the next round, and the tail test below, cannot pass with an old text.
        model->name.clear();
        model->description.clear();
    }
    model->modelType = Model::TypeAircraft;
    BasicPropsForm form(model.get());
    // The name box's handler is deliberately not called: choosing another tail stores the text of
    // the box too, which the last check confirms.
    form.nameBox->text.assign("Stinson");
    choose(form, form.tailBox, 3);
    EXPECT_TRUE(form.needsReassign());
    EXPECT_STREQ(model->name.c_str(), "Stinson");
}

TEST_F(BasicPropsFormTest, NameEditedOnTheKeyboardLeavesWithoutTheAssignments)
{
    appConfig().model.clear(true);
    appConfig().model.name.assign("Cub");
    auto* form = new BasicPropsForm(nullptr);
    harness->holdKey(KEY_ENTER, 200, 300); // the name row hands Enter to its box
    harness->holdKey(KEY_ENTER, 400, 500); // the keyboard appends a letter
    harness->holdKey(KEY_5, 600, 700);     // and the text is accepted
    bool keyboardClosed = false;
    // At 900 ms the basic form must be on top again, so the first key 5 closed the keyboard and
    // not this screen.
    harness->at(900, [&] { keyboardClosed = harness->manager.topForm() == form; });
    harness->holdKey(KEY_5, 1000, 1100); // leaves the screen
    harness->closeEverythingAt(5000);
    harness->manager.pushForm(std::unique_ptr<Form>(form), true);
    EXPECT_EQ(harness->manager.lastResult, 0);
    EXPECT_TRUE(keyboardClosed);
    // The text "Cub" with the one letter "a" that Enter added on the keyboard.
    EXPECT_STREQ(appConfig().model.name.c_str(), "Cuba");
    EXPECT_LT(harness->clock.now, 2000); // no assignment screens
    appConfig().model.clear(true);
}

TEST_F(BasicPropsFormTest, SequenceResults)
{
    // In the new-model sequence the result tells which key was used: 1 for key 1 and ESC, 5 for
    // key 5. Outside the sequence the other tests get 0.
    const struct
    {
        uint32_t key;
        int64_t result;
    } cases[] = {{KEY_1, 1}, {KEY_ESC, 1}, {KEY_5, 5}};
    model->newModelFlags |= Model::NewModelWizard;
    for (const auto& c : cases) {
        EXPECT_EQ(runWith(new BasicPropsForm(model.get()), c.key), c.result) << c.key;
    }
    EXPECT_FALSE(model->hasFunction(FunctionId::Ailerons)) << "the sequence adds them later";
}

} // namespace
