/*
 * Drives the function assignment screen against a model owned by the fixture and checks both the
 * widgets it shows and the functions it writes back. Some tests build the form directly and call
 * its handlers; others go through run(), which scripts keys on the harness clock, pushes the form
 * and returns the manager's last result. Constructing the form already fills in the model's fixed
 * functions, so a test that wants to alter them first calls ensureModelFunctions or builds a
 * throwaway form. run() uses fixed times starting at 200 ms, which is why tests replace the
 * harness before running a second time.
 */
#include "mainmenu/MainMenuTestSupport.h"

#include "gui/Keys.h"
#include "gui/dialogs/MessageBoxForm.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Textbox.h"
#include "mainmenu/model/FuncAssignForm.h"
#include "mainmenu/model/ModelFunctionRules.h"
#include "mainmenu/model/ModelMenuRegistration.h"
#include "model/tick/ModelSwitchSources.h"
#include "support/GoldenImage.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class FuncAssignFormTest : public MainMenuFixture
{
protected:
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        installModelSwitchSources();
    }
    void TearDown() override
    {
        // Undoes installModelSwitchSources from SetUp, so the sources do not stay installed after
        // the test.
        setSwitchSources(nullptr);
        MainMenuFixture::TearDown();
    }
    void freshHarness()
    {
        // Destroys the old harness first. Assigning the new one directly would construct it while
        // the old one still exists.
        harness.reset();
        harness = std::make_unique<LoopHarness>();
    }
    // Pushes the screen on the model, presses the keys at 200 ms intervals
    // from 200 ms on (each held 50 ms), runs `check` once they are done and
    // answers the screen's result.
    int64_t run(std::vector<uint32_t> keys, std::function<void(FuncAssignForm&)> check = {})
    {
        // The callbacks below need the form after pushForm has taken ownership, hence the raw
        // pointer. It is valid only while the form is open.
        auto* form = new FuncAssignForm(model.get());
        int64_t at = 200;
        for (uint32_t key : keys) {
            harness->holdKey(key, at, at + 50);
            at += 200;
        }
        // With two keys, pressed at 200 and 400 ms, the check runs at 600 and the closing step at
        // 700. The check dereferences the form, so keys passed together with a check must leave it
        // open.
        harness->at(at, [form, check] {
            if (check)
                check(*form);
        });
        // A key such as Esc may already have closed and destroyed the form, so the pointer is only
        // compared here, and nothing is closed unless the form is still on top.
        harness->at(at + 100, [this, form] {
            if (harness->manager.topForm() == form)
                screenManager().closeForm();
        });
        harness->closeEverythingAt(60000);
        // Everything has to be scheduled before this call, because the result is read as soon as
        // it returns, when the form has been closed.
        harness->manager.pushForm(std::unique_ptr<Form>(form), true);
        return harness->manager.lastResult;
    }
    std::vector<std::string> labels() const
    {
        std::vector<std::string> out;
        for (const ModelFunction& function : model->functions)
            out.emplace_back(function.label.c_str());
        return out;
    }

    std::unique_ptr<Model> model = std::make_unique<Model>();
};

TEST_F(FuncAssignFormTest, RowsShowTheFixedFunctionsOfAnAeroplane)
{
    // Both properties are set before the form is built, since its constructor derives the function
    // list from them: the four basic functions plus Airbrake and Flaps.
    model->wingType = 2;
    model->airbrakeServoCount = 1;
    FuncAssignForm form(model.get());
    EXPECT_EQ(form.helpPage, 48);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Ailerons", "Elevator", "Rudder", "Throttle",
                                                  "Airbrake", "Flaps"}));
    ASSERT_EQ(form.rowCount(), 6);
    EXPECT_EQ(form.list()->focusIndex, 0);
    EXPECT_STREQ(form.labelBox(0)->text.c_str(), "Ailerons");
    EXPECT_EQ(int(form.controlBox(0)->source.controlId),
              int(model->functions[0].control.controlId));
    EXPECT_FALSE(form.trimRangeBox(0)->isVisible());
    // Index 2 is F3, which adds a function, and index 3 is F4, which deletes one; both are
    // available here.
    EXPECT_EQ(form.softKeys[2].kind, SoftKey::IconKey);
    EXPECT_EQ(form.softKeys[3].kind, SoftKey::IconKey);
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("functions_assignment_aero"));
}

TEST_F(FuncAssignFormTest, TrimMaxShowsUnderItsHeaderForAFunctionWithATrimControl)
{
    constexpr uint8_t ProportionalSlot = 5;
    FuncAssignForm probe(model.get()); // builds the fixed functions
    // The first argument is the slot and the second the control id, which is one higher here.
    model->functions[1].trimControl.assignProportional(ProportionalSlot, ProportionalSlot + 1);
    model->functions[1].trimMax = 25;
    // A second form is needed because the first was built before the trim control was set. Row 0
    // has no trim control and keeps its range field hidden.
    FuncAssignForm form(model.get());
    EXPECT_FALSE(form.trimRangeBox(0)->isVisible());
    ASSERT_TRUE(form.trimRangeBox(1)->isVisible());
    EXPECT_EQ(form.trimRangeBox(1)->value, 25);
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("functions_assignment_trim_max"));
}

TEST_F(FuncAssignFormTest, EachModelTypeGetsItsFunctions)
{
    struct Case
    {
        int32_t type;
        uint8_t motors;
        std::vector<std::string> labels;
        // Null skips the picture comparison.
        const char* golden;
    } cases[] = {
        {Model::TypeHelicopter,
         1,
         {"Roll", "Elevator", "Pitch", "Yaw", "Gyro sens.", "Throttle"},
         "functions_assignment_heli"},
        {Model::TypeMulticopter,
         4,
         {"Roll", "Pitch", "Yaw", "Throttle", "Mode"},
         "functions_assignment_copter"},
        {Model::TypeGeneral, 1, {"Engine"}, nullptr},
        {Model::TypeGeneral, 0, {}, nullptr},
    };
    for (const Case& c : cases) {
        // Puts type and motor count into one number, so that the two general cases can be told
        // apart in a failure message.
        SCOPED_TRACE(c.type * 10 + c.motors);
        // The form of the previous case has gone out of scope by now, so no screen still points at
        // the model being replaced.
        model = std::make_unique<Model>();
        model->modelType = c.type;
        model->motorCount = c.motors;
        FuncAssignForm form(model.get());
        // The labels in model order. They are matched by count and membership, so the order is not
        // part of the expectation.
        std::vector<std::string> sorted = labels();
        EXPECT_EQ(sorted.size(), c.labels.size());
        for (const std::string& label : c.labels)
            EXPECT_NE(std::find(sorted.begin(), sorted.end(), label), sorted.end()) << label;
        if (c.golden) {
            paintScreen(form);
            EXPECT_TRUE(matchesGoldenScreen(c.golden));
        }
        // A general model without a motor has no functions at all, so F4 is greyed, yet the key
        // still counts as handled.
        if (c.labels.empty()) {
            EXPECT_EQ(form.softKeys[3].kind, SoftKey::IconDisabled);
            EXPECT_TRUE(form.handleEvent(KEY_4, 1)); // nothing to delete, nothing asked
            EXPECT_EQ(form.rowCount(), 0);
        }
    }
}

TEST_F(FuncAssignFormTest, DeletingAFixedFunctionRestoresItsDefaults)
{
    ensureModelFunctions(*model);
    model->functions[0].label = "Querruder";
    // The control is emptied so that an id above 0 in the check can only come from the restored
    // defaults.
    model->functions[0].control.controlId = 0;
    model->functions[0].control.inputIndex = SwitchItem::NoInput;
    const std::vector<std::string> before = {"Querruder", "Elevator", "Rudder", "Throttle"};
    ASSERT_EQ(labels(), before);
    // F4 asks before deleting the focused first row and F5 confirms. The fixed function is then
    // created anew, which brings back its default label and control in the same place.
    run({KEY_4, KEY_5}, [this](FuncAssignForm& form) {
        EXPECT_STREQ(form.labelBox(0)->text.c_str(), "Ailerons");
        EXPECT_GT(int(model->functions[0].control.controlId), 0);
    });
    EXPECT_EQ(labels(), (std::vector<std::string>{"Ailerons", "Elevator", "Rudder", "Throttle"}));
}

TEST_F(FuncAssignFormTest, AddedUserFunctionComesLastWithTheTypedLabel)
{
    // F3, Enter on the keyboard (the highlighted "1" as first character),
    // F5 accepts.
    run({KEY_3, KEY_ENTER, KEY_5}, [](FuncAssignForm& form) {
        // Four fixed functions plus the new one, which also receives the focus.
        ASSERT_EQ(form.rowCount(), 5);
        EXPECT_EQ(form.list()->focusIndex, 4);
    });
    ASSERT_EQ(model->functions.count(), 5);
    EXPECT_EQ(model->functions[4].id, FunctionId::FirstUser);
    EXPECT_EQ(labels().back().size(), 1u);
    EXPECT_TRUE(model->functions[4].control.hasFlag(SwitchItem::FlagProportional));

    // Leaving the keyboard at once gives an empty label.
    freshHarness();
    // The harness is new but the model is kept, so this is the second user function and the sixth
    // in all.
    run({KEY_3, KEY_ESC});
    ASSERT_EQ(model->functions.count(), 6);
    EXPECT_EQ(labels().back(), "");
}

TEST_F(FuncAssignFormTest, NoRoomForUserFunctionsGreysF3)
{
    ensureModelFunctions(*model);
    // Uses up every user id, which leaves F3 none to give to a new function.
    for (int16_t id = FunctionId::FirstUser; id <= FunctionId::LastUser; ++id)
        ASSERT_EQ(model->addFunction(ModelFunction(id)), 0);
    FuncAssignForm form(model.get());
    EXPECT_EQ(form.softKeys[2].kind, SoftKey::IconDisabled);
    const int count = model->functions.count();
    // Sent straight to the form to show that a greyed key has no effect on the model, not just a
    // different look.
    form.handleEvent(KEY_3, 1);
    EXPECT_EQ(model->functions.count(), count);
}

TEST_F(FuncAssignFormTest, TrimControlShowsTheTrimRange)
{
    FuncAssignForm form(model.get());
    ASSERT_TRUE(form.list()->childAt(1)->focus());
    SwitchItem trim(true, false);
    trim.assignProportional(0, appConfig().controls.controls[0].id);
    // Changing the source in the box does not reach the model by itself; the handler called next
    // stores it and shows the range field.
    form.trimBox(1)->source = trim;
    form.trimBox(1)->notifyHandler(); // as the source dialog closing
    EXPECT_TRUE(form.trimRangeBox(1)->isVisible());
    EXPECT_EQ(int(model->functions[1].trimControl.controlId), int(trim.controlId));
    form.trimRangeBox(1)->setValue(30, true);
    EXPECT_EQ(model->functions[1].trimMax, 30);
    // An unassigned source takes the trim control away again, in the model as well as on the
    // screen.
    form.trimBox(1)->source = SwitchItem(false, false);
    form.trimBox(1)->notifyHandler();
    EXPECT_FALSE(form.trimRangeBox(1)->isVisible());
    EXPECT_FALSE(model->functions[1].trimControl.isAssigned());
}

TEST_F(FuncAssignFormTest, ResultsInAndOutsideTheWizard)
{
    // In the wizard Esc and F1 answer 1 and F5 answers 5. Outside it the result is 0, which does
    // not tell whether F5 or the closing step of run() ended the form.
    struct Case
    {
        bool wizard;
        uint32_t key;
        int64_t result;
    } cases[] = {{true, KEY_ESC, 1},
                 {true, KEY_1, 1},
                 {true, KEY_5, 5},
                 {false, KEY_ESC, 0},
                 {false, KEY_5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        freshHarness();
        model = std::make_unique<Model>();
        if (c.wizard)
            model->newModelFlags |= Model::NewModelWizard;
        EXPECT_EQ(run({c.key}), c.result);
    }
}

TEST_F(FuncAssignFormTest, AutomaticAssignmentAfterTheQuestion)
{
    ensureModelFunctions(*model);
    model->functions[0].control.controlId = 0;
    model->functions[0].control.inputIndex = SwitchItem::NoInput;
    // F2 starts the automatic assignment and F5 answers its question. The control was emptied
    // above, so an id above 0 proves that the assignment ran.
    run({KEY_2, KEY_5, KEY_5});
    EXPECT_GT(int(model->functions[0].control.controlId), 0);
}

TEST_F(FuncAssignFormTest, RegisteredUnderItsKey)
{
    registerModelMenuForms();
    const std::unique_ptr<Form> form = FormTable::create(form_key::FuncAssign, model.get());
    // dynamic_cast gives null for a null pointer as well as for another form class, so one check
    // covers both.
    EXPECT_NE(dynamic_cast<FuncAssignForm*>(form.get()), nullptr);
}

} // namespace
