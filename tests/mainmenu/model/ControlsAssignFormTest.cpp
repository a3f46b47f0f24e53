/*
 * Runs the screen that reassigns the controls a model uses, and checks that choices reach the
 * model only after they are confirmed. SetUp prepares the running model with its default
 * functions, a throttle cut on control 11 and a required position on control 12, so that rows of
 * different kinds exist. The tests set the row boxes first and then pass the form to run, which
 * presses keys in turn until it closes.
 */
#include "mainmenu/MainMenuTestSupport.h"

#include "gui/Keys.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/model/ControlsAssignForm.h"
#include "mainmenu/model/ModelFunctionRules.h"
#include "support/GoldenImage.h"

namespace {

class ControlsAssignFormTest : public MainMenuFixture
{
protected:
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        Model& model = appConfig().model;
        model.clear(true);
        ensureModelFunctions(model);
        model.throttleCutSwitch.assignInput(10, 11, 0);
        // The requirement belongs to the transmitter's control table and not to the model, yet it
        // gives control 12 a row of its own.
        appConfig().controls.find(12, nullptr)->setOptions(PhysicalControl::PositionLow, false);
    }
    void TearDown() override
    {
        appConfig().model.clear(true);
        appConfig().model.foreignModelMarker = 0;
        MainMenuFixture::TearDown();
    }
    static int16_t controlOf(int16_t function)
    {
        return appConfig().model.findFunction(function)->control.controlId;
    }
    // The row whose control is `control`, or -1 if the form has none. Rows are looked up because
    // their order depends on the controls in use.
    static int rowOf(ControlsAssignForm& form, int16_t control)
    {
        for (int row = 0; row < form.rowCount(); ++row)
            if (form.rowControl(row) == control)
                return row;
        return -1;
    }
    // Runs the form with `keys` pressed one after the other (every 300 ms).
    void run(ControlsAssignForm* form, std::initializer_list<uint32_t> keys)
    {
        // The first key comes at 300 ms and the third at 900 ms, so closedAt tells which key
        // closed the form.
        int64_t at = 300;
        for (uint32_t key : keys) {
            harness->holdKey(key, at, at + 100);
            at += 300;
        }
        harness->closeEverythingAt(at + 2000);
        harness->manager.pushForm(std::unique_ptr<Form>(form), true);
        closedAt = harness->clock.now;
    }
    int64_t closedAt = 0;
};

TEST_F(ControlsAssignFormTest, RowsForUsedControlsWithTheirSettings)
{
    ControlsAssignForm form(nullptr);
    ASSERT_GE(form.rowCount(), 6);
    EXPECT_GE(rowOf(form, 11), 0) << "throttle cut";
    EXPECT_GE(rowOf(form, 12), 0) << "required position";
    // With a model of this transmitter's layout, each box starts at the control of its own row.
    for (int row = 0; row < form.rowCount(); ++row)
        EXPECT_EQ(form.rowBox(row)->selectedValue(), form.rowControl(row));
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("controls_assignment"));
}

TEST_F(ControlsAssignFormTest, ChangedChoiceIsAppliedAfterTheQuestion)
{
    auto* form = new ControlsAssignForm(nullptr);
    const int aileronStick = controlOf(FunctionId::Ailerons);
    const int elevatorStick = controlOf(FunctionId::Elevator);
    form->rowBox(rowOf(*form, aileronStick))->selectValue(elevatorStick);
    form->rowBox(rowOf(*form, elevatorStick))->selectValue(aileronStick);
    form->rowBox(rowOf(*form, 11))->selectValue(0);
    // The first key 5 leaves the form and brings up the question, the second one confirms it.
    run(form, {KEY_5, KEY_5});
    EXPECT_EQ(controlOf(FunctionId::Ailerons), elevatorStick);
    EXPECT_EQ(controlOf(FunctionId::Elevator), aileronStick);
    EXPECT_FALSE(appConfig().model.throttleCutSwitch.isAssigned());
    // Control 12 was not moved, so its required position is still there after the others changed.
    EXPECT_EQ(appConfig().controls.find(12, nullptr)->requiredPosition(), 1);
    EXPECT_NE(appConfig().model.modified, 0);
}

TEST_F(ControlsAssignFormTest, DeclinedOrLeftItChangesNothing)
{
    const int aileronStick = controlOf(FunctionId::Ailerons);
    auto* form = new ControlsAssignForm(nullptr);
    form->rowBox(rowOf(*form, aileronStick))->selectValue(0);
    run(form, {KEY_5, KEY_1});
    EXPECT_EQ(controlOf(FunctionId::Ailerons), aileronStick);

    // The manager took ownership of the first form, so leaving by ESC needs a new one.
    form = new ControlsAssignForm(nullptr);
    form->rowBox(rowOf(*form, aileronStick))->selectValue(0);
    run(form, {KEY_ESC});
    EXPECT_EQ(controlOf(FunctionId::Ailerons), aileronStick);
}

TEST_F(ControlsAssignFormTest, ForeignModelCanOnlyBeApplied)
{
    Model& model = appConfig().model;
    model.foreignModelMarker = 3865; // the controls 10 and 11 change places there
    auto* form = new ControlsAssignForm(&model);
    EXPECT_EQ(form->rowBox(rowOf(*form, 11))->selectedValue(), 10);
    // ESC at 300 ms and key 1 at 600 ms must not close the form; only key 5 at 900 ms does.
    run(form, {KEY_ESC, KEY_1, KEY_5});
    EXPECT_GE(closedAt, 900);
    // No box was touched: the preselected exchange alone moves the throttle cut from 11 to 10.
    EXPECT_EQ(int(model.throttleCutSwitch.controlId), 10);
    EXPECT_EQ(model.foreignModelMarker, 0);
}

} // namespace
