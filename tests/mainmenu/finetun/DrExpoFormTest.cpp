/*
 * Tests the dual rate and expo list, the editor of one function and the response curve it
 * computes. The checks cover per-side and symmetric edits, rates shared by all flight modes or
 * kept per mode, clearing, and the smooth-rate option with its apply key. Edits are read back
 * through rates() from the running model, which the editor works on when built with a null first
 * argument, and in one test through the output of a tick. Key-driven tests queue their presses and
 * checks first, because pushing the form runs the loop until it is closed.
 */
#include "mainmenu/finetun/FineTuningTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/MenuPositions.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "mainmenu/finetun/DrExpoEditForm.h"
#include "mainmenu/finetun/DrExpoForm.h"
#include "support/GoldenImage.h"

#include <vector>

namespace {

using Edit = DrExpoEditForm;

// Ailerons, elevator, rudder and throttle in two flight modes; the
// ailerons at 90/110 % rates and -20/30 % expo in flight mode 0.
class DrExpoFormTest : public FineTuningFixture
{
protected:
    void SetUp() override
    {
        FineTuningFixture::SetUp();
        addFunctions({{1, "Aileron"}, {2, "Elevator"}, {3, "Rudder"}, {4, "Throttle"}});
        addFlightModes(2);
        // Written straight into the specs, so the two flight modes differ although the ailerons'
        // global-rate flag is still set; an edit in the form evens them out.
        FunctionSpec& ailerons = spec(0, 0);
        ailerons.setPositionValues(90, 110, -20, 30, 0);
        spec(1, 0).setPositionValues(70, 70, 10, 10, 0);
        spec(0, 3).setPositionValues(100, 80, 0, 40, 0);
        model().modified = 0;
        // The base fixture turns symmetric editing on; here it starts off, so tests that need it
        // toggle it themselves.
        setSymmetricEdit(false);
    }
    static FunctionSpec& spec(int mode, int function)
    {
        return model().flightModeAt(mode)->functionSpecs[static_cast<uint16_t>(function)];
    }
    static std::vector<int> rates(int mode, int function, int position = 0)
    {
        const FunctionSpec& s = spec(mode, function);
        return {s.rate[position][FunctionSpec::Negative], s.rate[position][FunctionSpec::Positive],
                s.expo[position][FunctionSpec::Negative], s.expo[position][FunctionSpec::Positive]};
    }
    static std::vector<int> cells(DrExpoForm& form, int row)
    {
        std::vector<int> out;
        for (int c = 0; c < DrExpoForm::CellCount; ++c) {
            // A cell without a box reads -999, a value no real cell here holds, so a missing box
            // differs from a box showing 0.
            Intbox* box = form.cell(row, DrExpoForm::Cell(c));
            out.push_back(box ? box->value : -999);
        }
        return out;
    }
    // Opens the editor of `function` through the menu and the list with
    // keys; `script` runs on it at 2000 ms.
    void openEditor(int function, std::function<void(Edit&)> script)
    {
        // The menu's own keys end with Enter at 700 ms, so the list gets its keys from 1000 ms.
        // The loop closes from 4000 ms: presses and checks for the editor belong between 2000 and
        // 4000 ms and must be queued before this call.
        for (int i = 0; i < function; ++i)
            press(KEY_UP, 1000 + 100 * i);
        press(KEY_ENTER, 1600);
        openFromMenu(3, 2000, [script](Form& top) {
            auto* editor = dynamic_cast<Edit*>(&top);
            ASSERT_NE(editor, nullptr);
            script(*editor);
        });
    }
};

TEST_F(DrExpoFormTest, ListShowsTheActiveFlightModeAndFollowsIt)
{
    DrExpoForm form;
    EXPECT_EQ(cells(form, 0), (std::vector<int>{90, 110, -20, 30}));
    EXPECT_EQ(cells(form, 3), (std::vector<int>{100, 80, -999, 40})) << "single-direction throttle";
    EXPECT_EQ(form.scopeButton(0)->icon, &builtinIcon(BuiltinIcon::Global));
    EXPECT_EQ(form.softKeys[3].kind, SoftKey::TextDisabled);
    model().runtime.activeFlightMode = 1;
    form.update(DrExpoForm::UpdateMs);
    EXPECT_EQ(cells(form, 0), (std::vector<int>{70, 70, 10, 10}));

    model().modelType = Model::TypeGeneral;
    model().modelFlags &= ~Model::FlagSingleMotorDirection;
    DrExpoForm general;
    EXPECT_NE(general.cell(3, DrExpoForm::ExpoNegative), nullptr);
}

TEST_F(DrExpoFormTest, SymmetricRateEditFromTheMenuMovesTheOutput)
{
    toggleSymmetricEdit();
    // 4000 is full deflection, where expo has no effect, so the positive rate alone counts: 4000 *
    // 110 % = 4400.
    EXPECT_EQ(tickOutput(1, 4000), 4400);
    // Editor (the title row focused): the rate row, Enter edits its one
    // enabled box (the positive side), +2, Enter.
    press(KEY_UP, 2300);
    press(KEY_ENTER, 2500);
    press(KEY_UP, 2700);
    press(KEY_UP, 2900);
    press(KEY_ENTER, 3100);
    bool checked = false;
    harness->at(3600, [&] {
        EXPECT_EQ(rates(0, 0), (std::vector<int>{92, 112, -20, 30}));
        EXPECT_EQ(rates(1, 0), (std::vector<int>{70, 70, 10, 10})) << "not global";
        checked = true;
    });
    // With the flag cleared the edit stays in flight mode 0; this has to come before openEditor,
    // which runs the loop.
    model().function(0)->flags &= ~ModelFunction::FlagGlobalRate;
    openEditor(0, [](Edit& editor) {
        // The literal is split because A is a hex digit and would otherwise be read as part of the
        // \xBB escape.
        EXPECT_STREQ(
            static_cast<Lbel*>(static_cast<Row*>(editor.childAt(0))->childAt(0))->text.c_str(),
            "\xC2\xBB"
            "Aileron"
            "\xC2\xAB");
        EXPECT_FALSE(editor.box(Edit::RateNegative)->isEnabled());
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(model().modified, 1);
    // Both sides moved by 2: 4000 * 112 % = 4480 and -4000 * 92 % = -3680.
    EXPECT_EQ(tickOutput(1, 4000), 4480);
    EXPECT_EQ(tickOutput(1, -4000), -3680);
}

TEST_F(DrExpoFormTest, PerSideEditsAndGlobalRates)
{
    Edit editor(nullptr, 0);
    editor.box(Edit::RateNegative)->focus();
    // The whole position is copied to flight mode 1, not just the edited side: its 70, 70, 10, 10
    // becomes 50, 110, -20, 30.
    editor.box(Edit::RateNegative)->setValue(50, false);
    EXPECT_EQ(rates(0, 0), (std::vector<int>{50, 110, -20, 30}));
    EXPECT_EQ(rates(1, 0), (std::vector<int>{50, 110, -20, 30})) << "G-DR set";
    editor.box(Edit::ExpoPositive)->focus();
    editor.box(Edit::ExpoPositive)->setValue(100, false);
    EXPECT_EQ(rates(1, 0)[3], 100);
    EXPECT_EQ(spec(1, 0).rate[1][FunctionSpec::Negative], 100) << "other positions kept";

    // Sym. on: the negative side follows within its range.
    toggleSymmetricEdit();
    editor.updateSoftKeys();
    EXPECT_FALSE(editor.box(Edit::RateNegative)->isEnabled());
    editor.box(Edit::RatePositive)->focus();
    // The other side moves by the same difference: 110 to 125 takes 50 to 65. Going on to 0 would
    // take 65 to -60, which is held at 0.
    editor.box(Edit::RatePositive)->setValue(125, false);
    EXPECT_EQ(rates(0, 0)[0], 65);
    editor.box(Edit::RatePositive)->setValue(0, false);
    EXPECT_EQ(rates(0, 0)[0], 0);
}

TEST_F(DrExpoFormTest, ScopeAsksBeforeBecomingGlobal)
{
    model().function(0)->flags &= ~ModelFunction::FlagGlobalRate;
    press(KEY_ENTER, 300); // the scope button of the focused title row: question
    press(KEY_ESC, 600);   // no
    press(KEY_ENTER, 900);
    press(KEY_5, 1200); // yes
    std::vector<int> afterNo;
    // Taken between the refusal at 600 ms and the second question at 900 ms, to show that a "no"
    // copies nothing.
    harness->at(800, [&] { afterNo = rates(1, 0); });
    harness->closeEverythingAt(2000);
    harness->manager.pushForm(std::make_unique<Edit>(nullptr, 0), true);
    EXPECT_EQ(afterNo, (std::vector<int>{70, 70, 10, 10}));
    EXPECT_EQ(rates(1, 0), (std::vector<int>{90, 110, -20, 30}));
    EXPECT_TRUE(model().function(0)->flags & ModelFunction::FlagGlobalRate);

    // Off again asks nothing and copies nothing.
    Edit editor(nullptr, 0);
    editor.scopeButton()->isChecked = 1;
    editor.scopeButton()->notifyHandler();
    EXPECT_FALSE(model().function(0)->flags & ModelFunction::FlagGlobalRate);
    EXPECT_EQ(editor.scopeButton()->icon, &builtinIcon(BuiltinIcon::Single));
}

TEST_F(DrExpoFormTest, ClearResetsOnlyTheFocusedPairOfTheShownPosition)
{
    FunctionSpec& s = spec(0, 0);
    s.setPositionValues(60, 60, 5, 5, 2);
    s.drSwitch.assign(1, 0, false, false, true, false, 0, true); // a logical "always on"
    Edit editor(nullptr, 0);
    const int position = editor.shownPosition();
    editor.box(Edit::RatePositive)->focus();
    editor.handleEvent(KEY_3, 1);
    const std::vector<int> cleared = rates(0, 0, position);
    EXPECT_EQ(cleared[0], 100);
    EXPECT_EQ(cleared[1], 100);
    editor.scopeButton()->focus();
    editor.handleEvent(KEY_3, 1);
    EXPECT_EQ(rates(0, 0, position), cleared) << "F3 outside the pairs";
    // Only when another position was shown must position 0 keep its SetUp values.
    if (position != 0) {
        EXPECT_EQ(rates(0, 0), (std::vector<int>{90, 110, -20, 30}));
    }
}

TEST_F(DrExpoFormTest, SmoothRateStoresAndApplyFixesTheValues)
{
    FunctionSpec& s = spec(0, 0);
    s.setPositionValues(40, 40, 0, 0, 0);
    s.setPositionValues(80, 60, 20, 10, 1);
    s.drSwitch.assignProportional(0, 1); // stick at its centre: half way, position 1
    Edit editor(nullptr, 0);
    EXPECT_EQ(editor.softKeys[3].kind, SoftKey::TextDisabled);
    editor.propButton()->isChecked = 1;
    editor.propButton()->notifyHandler();
    EXPECT_TRUE(s.flags & FunctionSpec::FlagSmoothRate);
    EXPECT_TRUE(s.drSwitch.hasFlag(SwitchItem::FlagProportional));
    EXPECT_TRUE(spec(1, 0).flags & FunctionSpec::FlagSmoothRate) << "G-DR set";
    EXPECT_EQ(editor.softKeys[3].kind, SoftKey::TextKey);
    // Apply writes the values in force, here those of position 1, to every position and removes
    // the switch in both flight modes, as nothing is left to select.
    editor.handleEvent(KEY_4, 1);
    for (int p = 0; p < FunctionSpec::Positions; ++p)
        EXPECT_EQ(rates(0, 0, p), (std::vector<int>{80, 60, 20, 10})) << p;
    EXPECT_FALSE(s.drSwitch.isAssigned());
    EXPECT_FALSE(spec(1, 0).drSwitch.isAssigned());

    const std::unique_ptr<Model> copy = reloaded();
    FunctionSpec& loaded = copy->flightModeAt(0)->functionSpecs[0];
    EXPECT_EQ(loaded.rate[2][FunctionSpec::Negative], 80);
    EXPECT_EQ(loaded.expo[1][FunctionSpec::Positive], 10);
    EXPECT_TRUE(loaded.flags & FunctionSpec::FlagSmoothRate);
}

TEST_F(DrExpoFormTest, ResponseCurves)
{
    struct Case
    {
        int8_t rateNeg, ratePos, expoNeg, expoPos;
        bool oneSided;
        float x, y;
    };
    // 100 % expo gives the cube of the input, 0.5 to 0.125; -100 % bends the other way, 1 - 0.5^3
    // = 0.875. One-sided curves treat -1 to 1 as 0 to 1: input 0 is 0.5, cubed 0.125, and back 2 *
    // 0.125 - 1 = -0.75.
    const Case cases[] = {
        {100, 100, 0, 0, false, 0.5f, 0.5f},        {50, 120, 0, 0, false, -1.0f, -0.5f},
        {50, 120, 0, 0, false, 1.0f, 1.2f},         {100, 100, 0, 100, false, 0.5f, 0.125f},
        {100, 100, -100, 0, false, -0.5f, -0.875f}, {100, 80, 0, 0, true, -1.0f, -1.0f},
        {100, 80, 0, 0, true, 1.0f, 0.8f},          {100, 100, 0, 100, true, 0.0f, -0.75f},
    };
    for (const Case& c : cases) {
        FunctionSpec spec(1);
        spec.setPositionValues(c.rateNeg, c.ratePos, c.expoNeg, c.expoPos, 0);
        EXPECT_NEAR(Edit::response(spec, c.x, c.oneSided), c.y, 1e-4) << c.x;
    }
}

TEST_F(DrExpoFormTest, ScreensLookRight)
{
    // No tick runs here, so the runtime input and output are set by hand and stay the same for
    // every picture.
    model().functionRuntime(*model().function(0)).slewedInput = 2000;
    model().functionRuntime(*model().function(0)).output = 1300;
    DrExpoForm list;
    list.list()->childAt(1)->focus();
    list.update(DrExpoForm::UpdateMs);
    paintScreen(list, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("dr_expo_list"));
    Edit editor(nullptr, 0);
    editor.update(Edit::UpdateMs);
    editor.box(Edit::RatePositive)->focus();
    paintScreen(editor, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("dr_expo_edit_ailerons"));
    Edit throttle(nullptr, 3);
    paintScreen(throttle, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("dr_expo_edit_throttle"));
}

} // namespace
