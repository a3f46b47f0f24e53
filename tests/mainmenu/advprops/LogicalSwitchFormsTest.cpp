/*
 * Checks the logical switch list and its editor against the running model. The list shows each
 * switch's condition as text and its output as a percentage or an icon, taken from the runtime
 * values when update() is called; the editor writes changes to the switch it was opened for. The
 * tests act as the user by setting a box and calling its handler, or by sending Enter to a button,
 * and then read the LogicSwitch. The editor's live value test lets the model compute the outputs;
 * where the other tests need one, they write it themselves.
 */
#include "mainmenu/advprops/AdvPropsTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Textbox.h"
#include "mainmenu/advprops/LogicalSwitchEditForm.h"
#include "mainmenu/advprops/LogicalSwitchesForm.h"
#include "model/record/ModelEdit.h"
#include "model/telemetry/TelemetryControlRuntime.h"
#include "support/FormAs.h"
#include "support/GoldenImage.h"

#include <string>

namespace {

// No telemetry and no receiver.
class NoTelemetry : public TelemetryControlInputs
{
public:
    // The sample is left unwritten, so the return value of false is all a caller may go by.
    bool telemetryValue(uint32_t, uint8_t, TelemetrySample*) override { return false; }
    bool receiverConnected() override { return false; }
    int32_t receiverVoltage() override { return 0; }
    int8_t antennaSignal(int) override { return 0; }
    int8_t linkQuality() override { return 0; }
    int signalLevel(uint8_t) override { return 0; }
};

// Physical input 0 (a stick) used proportionally.
SwitchItem stick()
{
    SwitchItem item(true, false);
    item.assignProportional(0, 1);
    return item;
}

class LogicalSwitchFormsTest : public AdvPropsFixture
{
protected:
    static LogicSwitch& item(int i) { return model().logicSwitches[uint16_t(i)]; }
    // Runs one step of the switch logic on the running model. Without telemetry the outputs depend
    // on the controls and the switch settings alone.
    static void evaluate()
    {
        NoTelemetry none;
        ModelEdit edit(model());
        model().updateLogicSwitches(20, none);
    }
    static std::unique_ptr<LogicalSwitchEditForm> editor(int index)
    {
        return formAs<LogicalSwitchEditForm>(FormTable::create(form_key::LogSwEdit, index));
    }
    static std::vector<bool> visibleRows(Form& form)
    {
        std::vector<bool> rows;
        for (int i = 0; i < form.childCount(); ++i)
            rows.push_back(form.childAt(i)->isVisible());
        return rows;
    }
    // Goes straight to the button without the loop, so the model can be checked as soon as this
    // returns.
    static void press(Buttonbox* button) { button->handleEvent(KEY_ENTER, 0); }
};

int renamedIndex = -1;

// Stands in for the editor: renames the switch it was opened for.
std::unique_ptr<Form> renamingEditor(ListItemIndex index)
{
    renamedIndex = index;
    ModelEdit edit(appConfig().model);
    appConfig().model.logicSwitches[uint16_t(index)].label.assign("Renamed");
    appConfig().model.logicSwitches[uint16_t(index)].state = LogicSwitch::StateEnabled;
    // With no form to show, the list gets control back at once and must take in the changes made
    // above.
    return nullptr;
}

} // namespace

TEST_F(LogicalSwitchFormsTest, ListOpensFromTheTableAndTheEditorClosesWithoutASwitch)
{
    EXPECT_TRUE(opensAndClosesWithOk(form_key::LogSw));
    // Cleared after the list was open, so the 0 at the end speaks for the editor alone.
    model().modified = 0;
    harness->closeEverythingAt(harness->clock.now + 3000);
    const int64_t start = harness->clock.now;
    // Indexes start at 0, so Count is the first one without a switch.
    harness->manager.pushForm(FormTable::create(form_key::LogSwEdit, LogicSwitch::Count), true);
    EXPECT_LT(harness->clock.now, start + 500) << "no switch 25: closed at once";
    EXPECT_EQ(model().modified, 0);
}

TEST_F(LogicalSwitchFormsTest, ListShowsConditionsAndLiveValues)
{
    item(0).state = LogicSwitch::StateEnabled;
    item(0).logicOperator = LogicSwitch::OperatorAnd;
    item(1).state = LogicSwitch::StateEnabled;
    item(1).switch1 = stick();
    // Without a condition the switch passes the stick's value through, so its output is shown as a
    // percentage and not as an icon.
    item(1).setConditions(LogicSwitch::ConditionNone, 1);
    item(2).logicOperator = LogicSwitch::OperatorOr; // not enabled
    LogicalSwitchesForm form;
    EXPECT_STREQ(form.texts[0]->text.c_str(), "[.. AND ..]");
    const std::string stickText = "[" + std::string(stick().name().c_str()) + "]";
    EXPECT_EQ(form.texts[1]->text.c_str(), stickText) << "no operator: A alone";
    EXPECT_STREQ(form.texts[2]->text.c_str(), "") << "disabled";

    struct Case
    {
        int16_t output;
        const char* label;
        const ImageData* icon;
    } cases[] = {
        {-20, "   0%", nullptr},
        {-4000, "-100%", nullptr},
        {2000, "  50%", nullptr},
    };
    for (const Case& c : cases) {
        model().runtime.logicSwitches[1].output = c.output;
        // A whole period is passed in one call, so the refresh is due at once.
        EXPECT_TRUE(form.update(LogicalSwitchesForm::UpdatePeriodMs));
        EXPECT_STREQ(form.values[1].label->text.c_str(), c.label);
        EXPECT_TRUE(form.values[1].label->isVisible());
        EXPECT_FALSE(form.values[1].icon->isVisible());
    }
    // Switch 0 has an operator and is on or off: 4000 shows the tick, -4000 the cross.
    model().runtime.logicSwitches[0].output = 4000;
    form.update(LogicalSwitchesForm::UpdatePeriodMs);
    EXPECT_EQ(form.values[0].icon->icon, &builtinIcon(BuiltinIcon::Ok));
    EXPECT_TRUE(form.values[0].icon->isVisible());
    model().runtime.logicSwitches[0].output = -4000;
    form.update(LogicalSwitchesForm::UpdatePeriodMs);
    EXPECT_EQ(form.values[0].icon->icon, &builtinIcon(BuiltinIcon::Cross));
    EXPECT_FALSE(form.values[2].label->isVisible() || form.values[2].icon->isVisible());
}

TEST_F(LogicalSwitchFormsTest, F4OpensTheEditorOfTheFocusedRowAndRefreshesIt)
{
    // Added after SetUp, so it takes the place of the real editor.
    FormTable::add(form_key::LogSwEdit, renamingEditor);
    LogicalSwitchesForm form;
    form.focusChild(true, 5);
    EXPECT_TRUE(form.handleEvent(KEY_4, 0));
    EXPECT_EQ(renamedIndex, 5);
    EXPECT_STREQ(form.labels[5]->text.c_str(), "Renamed");
    // The switch is enabled now but has neither source nor operator, which leaves a single
    // placeholder.
    EXPECT_STREQ(form.texts[5]->text.c_str(), "[..]");
}

TEST_F(LogicalSwitchFormsTest, EditorStoresWhatThePartComputes)
{
    auto form = editor(3);
    ASSERT_TRUE(form);
    auto rows = visibleRows(*form);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), true), 1) << "disabled: only the first row";

    press(form->head.enabledBox);
    EXPECT_TRUE(item(3).isEnabled());
    EXPECT_NE(model().modified, 0);
    EXPECT_EQ(form->head.enabledBox->icon, &builtinIcon(BuiltinIcon::Ok));
    rows = visibleRows(*form);
    // Once the switch is enabled, the number of visible rows equals the number of children, so
    // none stays hidden.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), true), form->childCount());

    // The first source is the switch's A side, the second its B side with value2 and conditionB().
    auto& a = form->sources[0];
    auto& b = form->sources[1];
    EXPECT_FALSE(a.condition->isVisible()) << "no source: no condition";
    // Setting the source does not tell the form; the handler call makes it take the new item and
    // show the condition.
    a.source->source = stick();
    a.source->notifyHandler();
    EXPECT_TRUE(a.condition->isVisible());
    EXPECT_TRUE(a.percent->isVisible());
    a.condition->select(LogicSwitch::ConditionNone);
    a.condition->notifyHandler();
    EXPECT_EQ(item(3).conditionA(), LogicSwitch::ConditionNone);
    EXPECT_FALSE(a.percent->isVisible()) << "\"Lin\" has no comparison value";

    struct Percent
    {
        int32_t percent;
        int16_t stored;
    } percents[] = {{100, 4000}, {-37, -1480}, {0, 0}};
    // One percent is stored as 40, so -37 becomes -1480. B has no source at this point, and its
    // box stores the value anyway.
    for (const Percent& p : percents) {
        b.percent->setValue(p.percent, false);
        EXPECT_EQ(item(3).value2, p.stored) << p.percent;
    }
    b.condition->select(5);
    b.condition->notifyHandler();
    EXPECT_EQ(item(3).conditionB(), 5);

    form->operatorBox->select(LogicSwitch::OperatorFlipFlop);
    form->operatorBox->notifyHandler();
    EXPECT_EQ(item(3).logicOperator, LogicSwitch::OperatorFlipFlop);
    // The box counts tenths of a second: 200 would be 20 s and is cut to 125.
    form->upTimeBox->setValue(200, false);
    EXPECT_EQ(item(3).upTime, 125) << "12.5 s at most";
    form->downTimeBox->setValue(7, false);
    EXPECT_EQ(item(3).downTime, 7);
    // One press changes the up type from ramp to delay and must leave the down type as it was.
    press(form->upTypeBox);
    EXPECT_EQ(item(3).upType(), LogicSwitch::ChangeDelay);
    EXPECT_EQ(item(3).downType(), LogicSwitch::ChangeRamp);
    // Two presses go to the other type and back, so the down type ends as a ramp again.
    press(form->downTypeBox);
    press(form->downTypeBox);
    EXPECT_EQ(item(3).downType(), LogicSwitch::ChangeRamp);
    form->head.labelBox->text.assign("Flaps");
    form->head.labelBox->notifyHandler();
    EXPECT_STREQ(item(3).label.c_str(), "Flaps");

    // Saves the model and reads it into a new one, so the checks below show that the edits reach
    // the file and not just the running model.
    auto loaded = savedAndLoaded();
    const LogicSwitch& back = loaded->logicSwitches[3];
    EXPECT_TRUE(back.isEnabled());
    EXPECT_STREQ(back.label.c_str(), "Flaps");
    EXPECT_EQ(back.conditionA(), LogicSwitch::ConditionNone);
    EXPECT_EQ(back.conditionB(), 5);
    EXPECT_EQ(back.logicOperator, LogicSwitch::OperatorFlipFlop);
    EXPECT_EQ(back.upTime, 125);
    EXPECT_EQ(back.upType(), LogicSwitch::ChangeDelay);
    EXPECT_EQ(back.switch1.controlId, stick().controlId);
}

TEST_F(LogicalSwitchFormsTest, EditorLiveValueFollowsTheInput)
{
    item(0).state = LogicSwitch::StateEnabled;
    item(0).switch1 = stick();
    item(0).setConditions(LogicSwitch::ConditionNone, 1);
    auto form = editor(0);
    struct Step
    {
        int32_t stick;
        const char* label;
    } steps[] = {{2000, "  50%"}, {-4000, "-100%"}};
    for (const Step& s : steps) {
        // The order is needed: the control is set, evaluate() computes the output from it, and
        // update() lets the form show that output.
        appConfig().controls.controls[0].value = s.stick;
        evaluate();
        EXPECT_TRUE(form->update(LogicalSwitchEditForm::UpdatePeriodMs));
        EXPECT_STREQ(form->live.label->text.c_str(), s.label);
    }
    // The editor stays open while the condition changes. The stick is still at -4000 from the last
    // step, so X > 0 is false and the cross appears.
    item(0).setConditions(1, 1); // X > 0: on or off
    evaluate();
    form->update(LogicalSwitchEditForm::UpdatePeriodMs);
    EXPECT_EQ(form->live.icon->icon, &builtinIcon(BuiltinIcon::CrossBig));
    EXPECT_TRUE(form->live.icon->isVisible());
}

TEST_F(LogicalSwitchFormsTest, LookRight)
{
    item(0).state = LogicSwitch::StateEnabled;
    item(0).label.assign("Motor");
    item(0).switch1 = stick();
    item(0).setConditions(LogicSwitch::ConditionNone, 1);
    item(1).state = LogicSwitch::StateEnabled;
    item(1).logicOperator = LogicSwitch::OperatorFlipFlop;
    // Switch 0 passes its value through, so 1000 stands for 25 %; switch 1 has an operator and is
    // fully on at 4000.
    model().runtime.logicSwitches[0].output = 1000;
    model().runtime.logicSwitches[1].output = 4000;
    {
        LogicalSwitchesForm list;
        paintScreen(list, HeaderBarForm::Height);
        EXPECT_TRUE(matchesGoldenScreen("logical_switches"));
    }
    // Changed after the list was painted, so the delay of 1.5 s and the new operator belong to the
    // editor's picture alone.
    item(0).upTime = 15;
    item(0).setChangeTypes(LogicSwitch::ChangeDelay, LogicSwitch::ChangeRamp);
    item(0).logicOperator = LogicSwitch::OperatorFlipFlop;
    auto form = editor(0);
    // A full period passes before painting, so the live value is due for a refresh.
    form->update(LogicalSwitchEditForm::UpdatePeriodMs);
    paintScreen(*form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("logical_switch_editor"));
}
