/*
 * Tests the throttle limit screen from its stored settings to the limited throttle. Rates stored
 * as 0 are shown as defaults and written only with the first change, which goes to one flight mode
 * or to all three, depending on OptGlobalThrottleLimit. Stick and limit control are simulated
 * through the fixture's input values, and the form reads them when update is called. The longest
 * test follows one edit through the model's limiter, a change of scope and a reload.
 */
#include "mainmenu/finetun/HeliTuningTestSupport.h"

#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "mainmenu/finetun/ThrottleLimitForm.h"
#include "model/record/ModelEdit.h"
#include "support/GoldenImage.h"

namespace {

// Index of the throttle stick in inputs.values. The matching control id is one higher, which is
// why the assignments pass the slot and the slot plus 1.
constexpr uint8_t ThrottleSlot = 2;
constexpr uint8_t LimitSlot = 9;

// A helicopter with its throttle on a stick and three flight modes whose
// throttle limits are stored as 0.
class ThrottleLimitFormTest : public HeliTuningFixture
{
protected:
    void SetUp() override
    {
        HeliTuningFixture::SetUp();
        // The throttle function must exist before the next statement, which dereferences the
        // lookup unchecked.
        addFunctions({{FunctionId::Throttle, "Throttle"}, {FunctionId::Collective, "Pitch"}});
        model()
            .findFunction(FunctionId::Throttle)
            ->control.assignProportional(ThrottleSlot, ThrottleSlot + 1);
        addFlightModes(3);
        model().modified = 0;
    }
    // Refers to the model's own settings and not to a copy, so each call shows the latest edit.
    static const ThrottleLimitSettings& limit(int mode)
    {
        return model().flightModes[mode].typeBlock.throttleLimit;
    }
};

// Other model types must close the screen within the first 100 ms; each case gets a new harness,
// so the time starts over.
TEST_F(ThrottleLimitFormTest, OpensForHelicoptersOnly)
{
    const struct
    {
        int32_t type;
        bool opens;
    } cases[] = {{Model::TypeHelicopter, true},
                 {Model::TypeAircraft, false},
                 {Model::TypeGeneral, false},
                 {Model::TypeMulticopter, false}};
    for (const auto& c : cases) {
        model().modelType = c.type;
        harness = std::make_unique<LoopHarness>();
        auto* form = new ThrottleLimitForm;
        const int64_t closed = runScreen<ThrottleLimitForm>(form, [](ThrottleLimitForm&) {});
        EXPECT_EQ(closed < 100, !c.opens) << c.type;
    }
}

TEST_F(ThrottleLimitFormTest, StoredZeroRatesShowDefaultsUntilAChange)
{
    ThrottleLimitForm form;
    EXPECT_EQ(form.ratePosBox()->value, ThrottleLimitForm::ShownRatePos);
    EXPECT_EQ(form.rateNegBox()->value, ThrottleLimitForm::ShownRateNeg);
    // Showing the defaults must not write them: the stored rate is still 0 and the model counts as
    // unchanged.
    EXPECT_EQ(limit(0).rangePos, 0);
    EXPECT_EQ(model().modified, 0);

    {
        const ModelEdit edit(model());
        model().setGlobalOption(Model::OptGlobalThrottleLimit, false);
    }
    // Changing the delay also stores the two rates on display, 120 and 100. If they stayed at 0,
    // the settings would differ from what the user sees.
    form.delayPosBox()->setValue(250, false);
    EXPECT_EQ(limit(0).delayPos, 250) << "25.0 s";
    EXPECT_EQ(limit(0).rangePos, 120);
    EXPECT_EQ(limit(0).rangeNeg, 100);
    EXPECT_EQ(limit(1).rangePos, 0) << "separate flight modes";
    // Delays count tenths of a second, and 300 is cut to the limit of 250.
    form.delayNegBox()->setValue(300, false);
    EXPECT_EQ(limit(0).delayNeg, 250) << "at most 25.0 s";
    EXPECT_EQ(model().modified, 1);
}

TEST_F(ThrottleLimitFormTest, GlobalSettingsAndTheNextTick)
{
    // Puts the limit control at its full position, so that the rate of 50 applies undiminished
    // further down.
    inputs.values[LimitSlot] = 4000;
    auto* form = new ThrottleLimitForm;
    runScreen<ThrottleLimitForm>(form, [&](ThrottleLimitForm& f) {
        ASSERT_TRUE(model().globalOption(Model::OptGlobalThrottleLimit));
        // The first change while global gives all modes the expo and also the shown rates, which
        // is where the 120 expected in mode 1 comes from.
        f.expoBox()->setValue(-30, false);
        for (int mode = 0; mode < 3; ++mode)
            EXPECT_EQ(limit(mode).expo, -30) << mode;

        pressScope(*f.scopeButton(), KEY_1);
        EXPECT_FALSE(model().globalOption(Model::OptGlobalThrottleLimit)) << "asks nothing";
        f.ratePosBox()->setValue(50, false);
        SwitchItem control(true);
        control.assignProportional(LimitSlot, LimitSlot + 1);
        // Replacing the source does not tell the form, so the handler is called to have the
        // control stored.
        f.controlBox()->source = control;
        f.controlBox()->notifyHandler();
        EXPECT_EQ(limit(0).rangePos, 50);
        EXPECT_EQ(limit(1).rangePos, 120);
        EXPECT_EQ(limit(2).expo, -30) << "kept";

        // The next ticks limit the throttle to 50 %.
        FlightMode& mode = model().flightModes[0];
        int32_t throttle = 4000;
        for (int tick = 0; tick < 3; ++tick)
            model().updateThrottleLimit(mode, 20);
        // With the control at full, the rate of 50 halves the throttle from 4000 to 2000; the expo
        // of -30 does not shift this end point.
        model().applyThrottleLimit(mode, &throttle);
        EXPECT_EQ(throttle, 2000);

        // Going global does ask, and KEY_5 accepts. Mode 2 then takes over the rate of 50 from
        // mode 0.
        pressScope(*f.scopeButton(), KEY_5);
        EXPECT_TRUE(model().globalOption(Model::OptGlobalThrottleLimit));
        EXPECT_EQ(limit(2).rangePos, 50);
        // The limit control is stored in the flight mode's brakeSwitch, outside throttleLimit, so
        // copying the settings block alone would leave it behind. The id is the slot plus 1, here
        // 10.
        EXPECT_EQ(int(model().flightModes[2].brakeSwitch.controlId), LimitSlot + 1);
        closeForm();
    });
    const std::unique_ptr<Model> copy = reloaded();
    EXPECT_EQ(copy->flightModes[1].typeBlock.throttleLimit.rangePos, 50);
    EXPECT_EQ(copy->flightModes[1].typeBlock.throttleLimit.expo, -30);
    EXPECT_TRUE(copy->globalOption(Model::OptGlobalThrottleLimit));
}

TEST_F(ThrottleLimitFormTest, BarFollowsTheThrottle)
{
    EXPECT_EQ(ThrottleLimitForm::rateNegY(100), 240);
    EXPECT_EQ(ThrottleLimitForm::ratePosY(120), 31);
    // Output and stick get opposite signs, so that the form would be caught if it mixed up its two
    // sources.
    model().functionRuntime(*model().findFunction(FunctionId::Throttle)).output = 2000;
    inputs.values[ThrottleSlot] = -2000;
    ThrottleLimitForm form;
    form.update(ThrottleLimitForm::UpdateMs);
    EXPECT_EQ(form.throttleOutput(), 2000);
    EXPECT_EQ(form.throttleControl(), -2000);
    paintScreen(form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("throttle_limit"));

    inputs.values[ThrottleSlot] = 4000;
    form.update(ThrottleLimitForm::UpdateMs);
    EXPECT_EQ(form.throttleControl(), 4000) << "the marker follows the stick";
}

} // namespace
