/*
 * Tests the flight mode trim screen, which has a row for each function and a box for each of its
 * outputs. An edit can move all outputs of a function together (symmetric editing) and can reach
 * all flight modes (the function's global flag); the tests set these two apart and read phTrim
 * back from the running model. Queued keys and actions take effect when a form is pushed and the
 * loop runs, so they are set up before the push.
 */
#include "mainmenu/finetun/FineTuningTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Intbox.h"
#include "mainmenu/finetun/FlightModeTrimForm.h"
#include "support/GoldenImage.h"

#include <vector>

namespace {

// Four aileron outputs (wing type 4), elevator, rudder and throttle, three
// flight modes; the ailerons' trims separate per flight mode.
class FlightModeTrimFormTest : public FineTuningFixture
{
protected:
    void SetUp() override
    {
        FineTuningFixture::SetUp();
        model().wingType = 4;
        addFunctions({{1, "Aileron"}, {2, "Elevator"}, {3, "Rudder"}, {4, "Throttle"}});
        addFlightModes(3);
        // The other functions keep the flag, so the elevator serves as the global case.
        model().function(0)->flags &= ~ModelFunction::FlagGlobalTrim;
        setTrims(0, 0, {120, 0, -5, 7});
        setTrims(1, 0, {1, 2, 3, 4});
        model().modified = 0;
    }
    static void setTrims(int mode, int function, std::vector<int> values)
    {
        FunctionSpec& spec = model().flightModeAt(mode)->functionSpecs[uint16_t(function)];
        for (int k = 0; k < 4; ++k)
            spec.phTrim[k] = int8_t(values[k]);
    }
    static std::vector<int> trims(int mode, int function)
    {
        const FunctionSpec& spec = model().flightModeAt(mode)->functionSpecs[uint16_t(function)];
        return {spec.phTrim[0], spec.phTrim[1], spec.phTrim[2], spec.phTrim[3]};
    }
};

TEST_F(FlightModeTrimFormTest, RowsHaveOneBoxPerOutput)
{
    FlightModeTrimForm form;
    EXPECT_NE(form.trimBox(0, 3), nullptr);
    EXPECT_EQ(form.trimBox(1, 0)->value, 0);
    EXPECT_EQ(form.trimBox(1, 1), nullptr);
    EXPECT_EQ(form.trimBox(0, 0)->value, 120);
    EXPECT_EQ(form.scopeButton(0)->icon, &builtinIcon(BuiltinIcon::Single));
    EXPECT_EQ(form.scopeButton(1)->icon, &builtinIcon(BuiltinIcon::Global));
    model().runtime.activeFlightMode = 1;
    form.update(FlightModeTrimForm::UpdateMs);
    EXPECT_EQ(form.trimBox(0, 3)->value, 4);
}

TEST_F(FlightModeTrimFormTest, SymmetricKeyEditFromTheMenuMovesEveryOutput)
{
    ASSERT_TRUE(isSymmetricEdit());
    press(KEY_ENTER, 1000); // into the aileron row: its first box
    press(KEY_ENTER, 1200); // edit
    // Three steps in the first box move the other outputs by the same amount: 120, 0, -5, 7
    // becomes 123, 3, -2, 10.
    for (int64_t t : {1400, 1600, 1800})
        press(KEY_UP, t);
    press(KEY_ENTER, 2000);
    openFromMenu(2, 2500,
                 [](Form& top) { EXPECT_NE(dynamic_cast<FlightModeTrimForm*>(&top), nullptr); });
    EXPECT_EQ(trims(0, 0), (std::vector<int>{123, 3, -2, 10}));
    EXPECT_EQ(trims(1, 0), (std::vector<int>{1, 2, 3, 4})) << "separate trims";
    EXPECT_EQ(model().modified, 1);

    FlightModeTrimForm form;
    form.trimBox(0, 0)->focus();
    // The difference is taken from the value now in the box, 123, so 125 adds 2 to each output.
    form.trimBox(0, 0)->setValue(125, false);
    EXPECT_EQ(trims(0, 0), (std::vector<int>{125, 5, 0, 12}));
    toggleSymmetricEdit();
    form.trimBox(0, 1)->focus();
    form.trimBox(0, 1)->setValue(-40, false);
    EXPECT_EQ(trims(0, 0), (std::vector<int>{125, -40, 0, 12}));
    toggleSymmetricEdit();
}

TEST_F(FlightModeTrimFormTest, GlobalTrimsAndClear)
{
    FlightModeTrimForm form;
    form.trimBox(1, 0)->focus();
    form.trimBox(1, 0)->setValue(-9, false);
    for (int m = 0; m < 3; ++m)
        EXPECT_EQ(trims(m, 1)[0], -9) << "elevator trims global, mode " << m;

    // Global for the ailerons: asked, then flight mode 0's trims everywhere.
    form.scopeButton(0)->focus();
    harness->holdKey(KEY_5, 300, 400);
    harness->closeEverythingAt(1000);
    // The handler asks a question, so it runs inside the loop at 100 ms; KEY_5 at 300 ms answers
    // yes.
    harness->at(100, [&] {
        form.scopeButton(0)->isChecked = 1;
        form.scopeButton(0)->notifyHandler();
    });
    harness->manager.pushForm(std::make_unique<Form>(), true);
    EXPECT_TRUE(model().function(0)->flags & ModelFunction::FlagGlobalTrim);
    EXPECT_EQ(trims(2, 0), (std::vector<int>{120, 0, -5, 7}));

    form.trimBox(0, 2)->focus();
    // Clearing from one focused box zeroes all four outputs, and in every flight mode because the
    // trims are global by now.
    form.handleEvent(KEY_3, 1);
    for (int m = 0; m < 3; ++m)
        EXPECT_EQ(trims(m, 0), (std::vector<int>{0, 0, 0, 0})) << m;

    // Separate again: nothing asked, nothing copied.
    setTrims(1, 0, {5, 5, 5, 5});
    // Flight mode 1 was just given values unlike the zeros of the others, so a copy would show.
    form.scopeButton(0)->isChecked = 1;
    form.scopeButton(0)->notifyHandler();
    EXPECT_FALSE(model().function(0)->flags & ModelFunction::FlagGlobalTrim);
    EXPECT_EQ(trims(1, 0), (std::vector<int>{5, 5, 5, 5}));

    const std::unique_ptr<Model> copy = reloaded();
    // Flight mode 2 was reached just by the global edit, so this also proves that the copies are
    // saved.
    EXPECT_EQ(copy->flightModeAt(2)->functionSpecs[1].phTrim[0], -9);
    EXPECT_FALSE(copy->function(0)->flags & ModelFunction::FlagGlobalTrim);
}

TEST_F(FlightModeTrimFormTest, ScreenLooksRight)
{
    FlightModeTrimForm form;
    form.list()->childAt(1)->focus();
    // The row was focused by hand, so the soft keys are brought up to date before painting.
    form.updateSoftKeys();
    paintScreen(form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("flight_mode_trim"));
}

} // namespace
