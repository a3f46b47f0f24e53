/*
 * Checks the butterfly main screen: when it opens, which flight modes its settings reach, and the
 * way to its three adjustment screens. Some tests build the form directly and turn its boxes,
 * others schedule keys and checks on a simulated clock and then push the form, which runs the
 * loop. Results are read from the flight mode records, from the brake value after an output tick,
 * or from a reloaded model. Events have to be scheduled before the push, because control comes
 * back only when the screens have closed.
 */
#include "mainmenu/finetun/ButterflyTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/TextLabel.h"
#include "mainmenu/finetun/AileronFlapAdjustForm.h"
#include "mainmenu/finetun/AirbrakeForm.h"
#include "mainmenu/finetun/ButterflyAdjustForm.h"
#include "mainmenu/finetun/ElevatorAdjustForm.h"
#include "support/GoldenImage.h"

#include <memory>
#include <typeinfo>

namespace {

class AirbrakeFormTest : public ButterflyFixture
{
};

TEST_F(AirbrakeFormTest, OpensOnlyForAeroplanesWithAWingType)
{
    const struct
    {
        int32_t type;
        int32_t wing;
        bool opens;
    } cases[] = {{Model::TypeAircraft, 1, true},
                 {Model::TypeAircraft, 6, true},
                 {Model::TypeAircraft, 0, false},
                 {Model::TypeHelicopter, 3, false},
                 {Model::TypeGeneral, 3, false}};
    for (const auto& c : cases) {
        model().modelType = c.type;
        model().wingType = c.wing;
        // Each case gets a fresh loop, so its event times start again from zero.
        harness = std::make_unique<LoopHarness>();
        int forms = 0;
        // The count is taken while the screen may still be open; after pushForm returns it would
        // no longer tell whether one had opened.
        harness->at(200, [&] { forms = harness->manager.formCount(); });
        harness->closeEverythingAt(500);
        harness->manager.pushForm(FormTable::create(form_key::Airbrake), true);
        EXPECT_EQ(forms, c.opens ? 1 : 0) << c.type << " wing " << c.wing;
    }
}

TEST_F(AirbrakeFormTest, MenuEntryOpensTheScreen)
{
    // Flight modes, trims, rates, curves, aileron differential, then Butterfly.
    bool opened = false;
    openFromMenu(6, 1500, [&](Form& top) { opened = dynamic_cast<AirbrakeForm*>(&top); });
    EXPECT_TRUE(opened);
}

TEST_F(AirbrakeFormTest, ControlRowGoesToTheShownModeOrToEveryModeWhenGlobal)
{
    for (bool global : {false, true}) {
        // The first pass leaves 30, 25 and 7 in the second mode. Without this reset the global
        // pass could meet its expected values there without storing anything.
        for (int i : {0, 1})
            mode(i).brakeOffset = mode(i).brakeDelayNeg = mode(i).brakeDelayPos = 0;
        model().modified = 0;
        setGlobal(global);
        // The second mode is made active so that a form writing to the first mode by default would
        // be noticed.
        model().runtime.activeFlightMode = 1;
        AirbrakeForm form;
        EXPECT_EQ(form.offsetBox()->max, 100);
        EXPECT_EQ(form.delayRiseBox()->max, 250);
        turn(form.offsetBox(), 30);
        turn(form.delayFallBox(), 25); // 2.5 s
        turn(form.delayRiseBox(), 7);
        for (int i : {0, 1}) {
            const bool reached = global || i == 1;
            EXPECT_EQ(mode(i).brakeOffset, reached ? 30 : 0) << global << " mode " << i;
            // The fall delay is kept in brakeDelayNeg and the rise delay in brakeDelayPos, both in
            // tenths of a second.
            EXPECT_EQ(mode(i).brakeDelayNeg, reached ? 25 : 0) << global << " mode " << i;
            EXPECT_EQ(mode(i).brakeDelayPos, reached ? 7 : 0) << global << " mode " << i;
        }
        // Three boxes were turned and the value is still 1, so this is a mark and not a count of
        // edits.
        EXPECT_EQ(model().modified, 1);
    }
}

TEST_F(AirbrakeFormTest, ScopeAsksBeforeGoingGlobalAndCopiesTheWholeBlock)
{
    // Each part of the butterfly block gets its own value here, so a part left out of the copy
    // shows up as a mismatch in the second mode.
    FlightMode& shown = mode(0);
    shown.brakeOffset = 40;
    amounts(0)[5] = -60;
    shown.brakeDiff[1] = 12;
    shown.brakeElevatorCurve.type = 8;
    shown.brakeElevatorCurve.pointsOut[2] = 30;
    shown.brakeAdjust[FlightMode::BrakeAdjustElevator] = -9;
    assignControls();
    // The raw pointer lets the scheduled checks reach the form. The manager takes ownership at the
    // push below, so the pointer may be used only until the form closes, which happens at the end
    // of the check at 2200.
    auto* form = new AirbrakeForm();
    harness->at(100, [&] { form->modeButton()->focus(); });
    harness->holdKey(KEY_ENTER, 200, 300);
    harness->holdKey(KEY_ESC, 600, 700); // No
    harness->at(900, [&] {
        EXPECT_EQ(questions, 1);
        EXPECT_FALSE(model().globalOption(Model::OptGlobalAirbrake));
        EXPECT_EQ(mode(1).brakeOffset, 0) << "nothing copied";
    });
    harness->holdKey(KEY_ENTER, 1000, 1100);
    harness->holdKey(KEY_5, 1400, 1500); // Yes
    harness->at(1700, [&] {
        EXPECT_EQ(questions, 2);
        EXPECT_TRUE(model().globalOption(Model::OptGlobalAirbrake));
        EXPECT_EQ(form->modeButton()->icon, &builtinIcon(BuiltinIcon::Global));
        const FlightMode& copied = mode(1);
        EXPECT_EQ(copied.brakeOffset, 40);
        EXPECT_EQ(amounts(1)[5], -60);
        EXPECT_EQ(copied.brakeDiff[1], 12);
        EXPECT_EQ(int32_t{copied.brakeElevatorCurve.type}, 8);
        EXPECT_EQ(copied.brakeElevatorCurve.pointsOut[2], 30);
        EXPECT_EQ(copied.brakeAdjust[FlightMode::BrakeAdjustElevator], -9);
        EXPECT_TRUE(copied.brakeAdjustSwitch.isAssigned());
        // The modes are made to differ again. If switching global off copied anything, this 3
        // would be replaced by the 40 of the first mode.
        mode(1).brakeOffset = 3;
    });
    harness->holdKey(KEY_ENTER, 1800, 1900); // off: no question, nothing copied
    harness->at(2200, [&] {
        EXPECT_EQ(questions, 2);
        EXPECT_FALSE(model().globalOption(Model::OptGlobalAirbrake));
        EXPECT_EQ(form->modeButton()->icon, &builtinIcon(BuiltinIcon::Single));
        EXPECT_EQ(mode(1).brakeOffset, 3);
        EXPECT_EQ(mode(0).brakeOffset, 40);
        closeForm();
    });
    // A late fallback that closes whatever is still open, so that the loop ends even if an earlier
    // step failed.
    harness->closeEverythingAt(5000);
    harness->manager.pushForm(std::unique_ptr<Form>(form), true);
}

TEST_F(AirbrakeFormTest, FollowsTheActiveFlightModeAndDrivesTheNextTick)
{
    assignControls();
    mode(1).brakeOffset = 50;
    AirbrakeForm form;
    EXPECT_EQ(form.offsetBox()->value, 0);
    EXPECT_TRUE(form.controlBox()->source.isAssigned());
    // The form doesn't see the new mode by itself; the following update reloads its boxes, and the
    // offset goes from 0 to 50.
    model().runtime.activeFlightMode = 1;
    EXPECT_TRUE(form.update(100));
    EXPECT_EQ(form.offsetBox()->value, 50);

    // No flight-mode switch is on: the tick goes back to the first mode.
    sources.input[BrakeInput] = 2000; // 3000 over half the range
    tick();
    EXPECT_EQ(model().runtime.brakeValue, 3000);
    EXPECT_TRUE(form.update(100));
    EXPECT_EQ(form.screenIndex, 0);
    // An offset of 50 % makes the first 2000 of 4000 a dead zone and stretches the remaining 2000
    // over the full output.
    turn(form.offsetBox(), 50);
    tick();
    EXPECT_EQ(model().runtime.brakeValue, 2000); // (3000 - 2000) * 4000 / 2000
}

TEST_F(AirbrakeFormTest, LinksOpenTheAdjustmentsAndSymmetricEditingCarriesBack)
{
    const struct
    {
        int link;
        // A type_info object can't be copied, so the table holds a reference to it.
        const std::type_info& screen;
    } cases[] = {{0, typeid(AileronFlapAdjustForm)},
                 {1, typeid(ElevatorAdjustForm)},
                 {2, typeid(ButterflyAdjustForm)}};
    for (const auto& c : cases) {
        harness = std::make_unique<LoopHarness>();
        auto* form = new AirbrakeForm();
        bool opened = false;
        harness->at(100, [&] { form->link(c.link)->focus(); });
        harness->holdKey(KEY_ENTER, 200, 300);
        harness->at(500, [&] {
            Form* top = harness->manager.topForm();
            // typeid compares the exact class of the top form, so a screen that merely derives
            // from the expected one wouldn't pass.
            opened = top && typeid(*top) == c.screen;
            // Symmetric editing starts off in this fixture. It is switched on while the other
            // screen is on top, so the form underneath has to refresh its first soft key when it
            // returns.
            toggleSymmetricEdit(); // as the sub-screen's F1 does
        });
        harness->holdKey(KEY_ESC, 600, 700);
        harness->at(900, [&] {
            EXPECT_EQ(harness->manager.topForm(), form);
            EXPECT_EQ(form->softKeys[0].kind, SoftKey::TextOn) << c.link;
            // Switched off again for the next case, whose own toggle would otherwise turn it off
            // instead of on.
            toggleSymmetricEdit();
            closeForm();
        });
        harness->closeEverythingAt(3000);
        harness->manager.pushForm(std::unique_ptr<Form>(form), true);
        EXPECT_TRUE(opened) << c.link;
    }
}

TEST_F(AirbrakeFormTest, SettingsSurviveSaveAndLoad)
{
    assignControls();
    {
        AirbrakeForm form;
        turn(form.offsetBox(), 15);
        turn(form.delayRiseBox(), 33);
    }
    {
        AileronFlapAdjustForm form(model());
        // The flap amounts begin at index 4 of the mix, so the second flap is brakeMix[5]. Here
        // and in the tuning rates a negative value is used to show that the sign survives the
        // file.
        turn(form.valueBox(AileronFlapAdjustForm::FlapRow, 1), -70);
        turn(form.valueBox(AileronFlapAdjustForm::DifferentialRow, 0), 8);
    }
    {
        ButterflyAdjustForm form(model());
        turn(form.rateBox(ButterflyAdjustForm::AileronRate), 21);
        turn(form.rateBox(ButterflyAdjustForm::DifferentialRate), -4);
    }
    const std::unique_ptr<Model> copy = reloaded();
    const FlightMode& loaded = copy->flightModes[0];
    EXPECT_EQ(loaded.brakeOffset, 15);
    EXPECT_EQ(loaded.brakeDelayPos, 33);
    EXPECT_EQ(loaded.typeBlock.brakeMix[5], -70);
    EXPECT_EQ(loaded.brakeDiff[0], 8);
    EXPECT_EQ(loaded.brakeAdjust[FlightMode::BrakeAdjustAilerons], 21);
    EXPECT_EQ(loaded.brakeAdjust[FlightMode::BrakeAdjustDifferential], -4);
    EXPECT_TRUE(loaded.brakeSwitch.isAssigned());
}

TEST_F(AirbrakeFormTest, ScreenLooksRight)
{
    assignControls();
    mode(0).brakeOffset = 20;
    // In tenths of a second, so the picture shows a fall of 1.5 s and a rise of 0.5 s.
    mode(0).brakeDelayNeg = 15;
    mode(0).brakeDelayPos = 5;
    AirbrakeForm form;
    paintScreen(form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("butterfly"));
}

} // namespace
