/*
 * Drives the gyro and governor tuning screens on a helicopter model and checks that what they show
 * and store agrees with the flight modes' curves. The position of a control picks what a block
 * edits: position p takes curve point p as set value and point p + 3 as range, so position 2 means
 * points 2 and 5. Tuning controls lie in a flight mode's gyro array, three per gyro: gyro 2 at
 * position 2 has entry 3 + 2 = 5. Tests set inputs or curves, let the form catch up through
 * update() or the harness loop, then read widgets and model.
 */
#include "mainmenu/finetun/HeliTuningTestSupport.h"

#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "mainmenu/finetun/FineTuningWidgets.h"
#include "mainmenu/finetun/GovernorForm.h"
#include "mainmenu/finetun/GyroForm.h"
#include "model/record/ModelEdit.h"
#include "support/GoldenImage.h"

#include <array>

namespace {

// Input slots of the gyro controls and of a tuning control.
constexpr uint8_t Gyro1Slot = 5;
constexpr uint8_t Gyro2Slot = 6;
constexpr uint8_t GovernorSlot = 7;
constexpr uint8_t TuningSlot = 8;

// A helicopter with gyros 1 and 2 (or the governor) on their own controls
// and three flight modes.
class GyroGovernorFormTest : public HeliTuningFixture
{
protected:
    void SetUp() override
    {
        HeliTuningFixture::SetUp();
        addFunctions({{FunctionId::Throttle, "Throttle"},
                      {FunctionId::Gyro1, "Tail"},
                      {FunctionId::Governor, "Gov"},
                      {FunctionId::Gyro2, "Bank"}});
        model()
            .findFunction(FunctionId::Gyro1)
            ->control.assignProportional(Gyro1Slot, Gyro1Slot + 1);
        model()
            .findFunction(FunctionId::Gyro2)
            ->control.assignProportional(Gyro2Slot, Gyro2Slot + 1);
        model()
            .findFunction(FunctionId::Governor)
            ->control.assignProportional(GovernorSlot, GovernorSlot + 1);
        {
            const ModelEdit edit(model());
            model().setGlobalOption(Model::OptGovernor, true);
        }
        addFlightModes(3);
        model().modified = 0;
    }
    static Curve& curve(int mode, int16_t id)
    {
        // Function specs are stored per flight mode under the function's index. The result is used
        // unchecked, so the id must belong to a function that is in the model.
        const int index = model().functionIndex(id);
        return model().flightModes[mode].functionSpecs[uint16_t(index)].curve;
    }
    static std::array<int, 6> points(int mode, int16_t id)
    {
        const Curve& c = curve(mode, id);
        return {c.pointsOut[0], c.pointsOut[1], c.pointsOut[2],
                c.pointsOut[3], c.pointsOut[4], c.pointsOut[5]};
    }
    static SwitchItem tuningControl()
    {
        SwitchItem item(true);
        item.assignProportional(TuningSlot, TuningSlot + 1);
        return item;
    }
};

TEST_F(GyroGovernorFormTest, ControlPositions)
{
    // The middle position includes both its limits: -1500 and 1500 still give 1, and one step
    // beyond gives 0 or 2.
    const struct
    {
        int32_t value;
        uint8_t position;
    } cases[] = {{-4000, 0}, {-1501, 0}, {-1500, 1}, {0, 1}, {1500, 1}, {1501, 2}, {4000, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(PositionTuningForm::positionOf(c.value), c.position) << c.value;
}

TEST_F(GyroGovernorFormTest, BlocksFollowTheControlAndTheFlightMode)
{
    curve(0, FunctionId::Gyro2).pointsOut[2] = 35;
    curve(1, FunctionId::Gyro2).pointsOut[0] = -20;
    model().flightModes[1].gyro[3] = tuningControl();
    GyroForm form;
    ASSERT_EQ(form.blockCount(), 2) << "gyro 3 is missing";
    EXPECT_EQ(form.valueBox(1)->value, 0) << "gyro 2 at its middle position";
    EXPECT_STREQ(form.positionLabel(1)->text.c_str(), "Position 2");

    // 4000 lies above 1500, hence position 2. The label counts from one and reads "Position 3",
    // and the value comes from point 2.
    inputs.values[Gyro2Slot] = 4000;
    form.update(PositionTuningForm::UpdateMs);
    EXPECT_EQ(form.position(1), 2);
    EXPECT_STREQ(form.positionLabel(1)->text.c_str(), "Position 3");
    EXPECT_EQ(form.valueBox(1)->value, 35);
    EXPECT_EQ(form.position(0), 1) << "gyro 1 stays";

    inputs.values[Gyro2Slot] = -4000;
    // Control and flight mode change before a single update, which must follow both: point 0 of
    // flight mode 1 holds -20.
    model().runtime.activeFlightMode = 1;
    form.update(PositionTuningForm::UpdateMs);
    EXPECT_EQ(form.valueBox(1)->value, -20);
    EXPECT_EQ(int(form.tuningBox(1)->source.controlId), TuningSlot + 1);
}

TEST_F(GyroGovernorFormTest, SeparateValuesThenGlobalAfterAsking)
{
    {
        const ModelEdit edit(model());
        model().setGlobalOption(Model::OptGlobalGyro, false);
    }
    model().runtime.activeFlightMode = 2;
    inputs.values[Gyro1Slot] = 4000;
    // Allocated with new because runScreen() wraps the pointer in a unique_ptr and hands it to the
    // form manager.
    auto* form = new GyroForm;
    runScreen<GyroForm>(form, [&](GyroForm& f) {
        f.valueBox(0)->setValue(40, false);
        f.rangeBox(0)->setValue(-15, false);
        // Assigning source tells the form nothing by itself; notifyHandler() is what lets it store
        // the control.
        f.tuningBox(0)->source = tuningControl();
        f.tuningBox(0)->notifyHandler();
        // Position 2 of flight mode 2 changes points 2 and 5 alone. Flight mode 1 keeps its own
        // values while the option is off.
        EXPECT_EQ(points(2, FunctionId::Gyro1), (std::array<int, 6>{-50, 0, 40, 0, 0, -15}));
        EXPECT_EQ(points(1, FunctionId::Gyro1), (std::array<int, 6>{-50, 0, 50, 0, 0, 0}));

        // pressScope() marks the button as checked before the question, so after a No the icon
        // must be back at separate.
        pressScope(*f.scopeButton(0), KEY_1);
        EXPECT_FALSE(model().globalOption(Model::OptGlobalGyro)) << "answered No";
        EXPECT_EQ(f.scopeButton(0)->icon, &scopeIcon(false));
        EXPECT_EQ(points(1, FunctionId::Gyro1)[2], 50);

        pressScope(*f.scopeButton(0), KEY_5);
        EXPECT_TRUE(model().globalOption(Model::OptGlobalGyro));
        EXPECT_EQ(f.scopeButton(0)->icon, &scopeIcon(true));
        // After a Yes the active flight mode 2 is the source: its six points and the tuning
        // control in entry 2 turn up in flight modes 0 and 1.
        for (int mode : {0, 1}) {
            EXPECT_EQ(points(mode, FunctionId::Gyro1), points(2, FunctionId::Gyro1)) << mode;
            EXPECT_EQ(int(model().flightModes[mode].gyro[2].controlId), TuningSlot + 1) << mode;
        }
        EXPECT_EQ(int(model().flightModes[1].gyro[5].controlId), 0) << "gyro 2 untouched";

        // Global: one change reaches every flight mode; back to separate
        // asks nothing and keeps the values.
        f.valueBox(0)->setValue(-70, false);
        EXPECT_EQ(points(0, FunctionId::Gyro1)[2], -70);
        // Were a question asked, KEY_1 would answer No and the option would stay on. That it goes
        // off shows nothing was asked.
        pressScope(*f.scopeButton(0), KEY_1);
        EXPECT_FALSE(model().globalOption(Model::OptGlobalGyro));
        EXPECT_EQ(points(1, FunctionId::Gyro1)[2], -70);
        closeForm();
    });
    EXPECT_EQ(model().modified, 1);
    const std::unique_ptr<Model> copy = reloaded();
    const int index = copy->functionIndex(FunctionId::Gyro1);
    EXPECT_EQ(copy->flightModes[1].functionSpecs[uint16_t(index)].curve.pointsOut[5], -15);
    EXPECT_EQ(int(copy->flightModes[0].gyro[2].controlId), TuningSlot + 1);
    EXPECT_FALSE(copy->globalOption(Model::OptGlobalGyro));
}

TEST_F(GyroGovernorFormTest, GainFollowsTheControlAndDrivesTheNextTick)
{
    GyroForm form;
    form.valueBox(0)->setValue(30, false);
    // One percent is 40 output units, so a gain of 30 must give 1200.
    EXPECT_EQ(tickOutput(FunctionId::Gyro1, 0), 30 * 40) << "middle position, new gain";
    // -3000 is below -1500, which selects position 0, shown as position 1; its gain in point 0 is
    // still -50.
    inputs.values[Gyro1Slot] = -3000;
    form.update(PositionTuningForm::UpdateMs);
    EXPECT_EQ(form.valueBox(0)->value, -50) << "the gain of position 1";
}

TEST_F(GyroGovernorFormTest, GovernorScale)
{
    // Stored numbers are halved toward zero, and the set value is then raised by 50: -1 gives 0 +
    // 50 = 50, 99 gives a range of 49 and -3 gives -1.
    const struct
    {
        int8_t storedValue, storedRange;
        int32_t shownValue, shownRange;
    } shown[] = {{-100, -100, 0, -50}, {0, 99, 50, 49}, {100, 1, 100, 0}, {-1, -3, 50, -1}};
    for (const auto& c : shown) {
        curve(0, FunctionId::Governor).pointsOut[1] = c.storedValue;
        curve(0, FunctionId::Governor).pointsOut[4] = c.storedRange;
        GovernorForm form;
        ASSERT_EQ(form.blockCount(), 1);
        EXPECT_EQ(form.valueBox(0)->value, c.shownValue) << int(c.storedValue);
        EXPECT_EQ(form.rangeBox(0)->value, c.shownRange) << int(c.storedRange);
    }

    // The way back doubles: 110 is stored as (110 - 50) * 2 = 120 and a range of 7 as 14. Set
    // values beyond 0 to 100 are accepted, here 110 and -10, and their stored numbers still fit an
    // int8_t.
    const struct
    {
        int32_t shownValue, shownRange;
        int8_t storedValue, storedRange;
    } entered[] = {{110, 50, 120, 100}, {-10, -50, -120, -100}, {75, 7, 50, 14}};
    GovernorForm form;
    for (const auto& c : entered) {
        form.valueBox(0)->setValue(c.shownValue, false);
        form.rangeBox(0)->setValue(c.shownRange, false);
        for (int mode = 0; mode < 3; ++mode) {
            EXPECT_EQ(curve(mode, FunctionId::Governor).pointsOut[1], c.storedValue) << mode;
            EXPECT_EQ(curve(mode, FunctionId::Governor).pointsOut[4], c.storedRange) << mode;
        }
    }
}

TEST_F(GyroGovernorFormTest, KeyEditFromTheMenuAndTheEmptyScreen)
{
    // Fine Tuning of a helicopter with the governor on: Flight Modes,
    // Digital Trim, Flight Mode Trim, Dual Rate, Function Curves, Gyro,
    // Governor, ...
    press(KEY_ENTER, 2000); // into the value row: the set value
    press(KEY_ENTER, 2200); // edit
    // Three steps take the shown 50 to 53, stored as 3 * 2 = 6.
    for (int64_t t : {2400, 2600, 2800})
        press(KEY_UP, t);
    press(KEY_ENTER, 3000);
    // Entry 6 counts from zero in the list above, where Governor is the seventh.
    openFromMenu(6, 3500, [](Form& top) { EXPECT_NE(dynamic_cast<GovernorForm*>(&top), nullptr); });
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_EQ(curve(mode, FunctionId::Governor).pointsOut[1], 6) << "50 % + 3 shown";
    EXPECT_EQ(model().modified, 1);

    model().deleteFunction(FunctionId::Governor);
    GovernorForm empty;
    EXPECT_EQ(empty.blockCount(), 0);
}

TEST_F(GyroGovernorFormTest, ScreensLookRight)
{
    model().functionRuntime(*model().findFunction(FunctionId::Gyro1)).percentOutput = 37;
    model().flightModes[0].gyro[5] = tuningControl();
    // 2500 puts gyro 2 at position 2, the one whose tuning control was just set, so the picture
    // includes it.
    inputs.values[Gyro2Slot] = 2500;
    GyroForm gyro;
    gyro.update(PositionTuningForm::UpdateMs);
    paintScreen(gyro, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("gyro_settings"));
    ASSERT_TRUE(gyro.valueBox(1)->focus());
    paintScreen(gyro, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("gyro_settings_focused"))
        << "the live value beside the highlight";
    // Editing the set value: the live value stays legible beside it.
    gyro.handleEvent(KEY_ENTER, 1);
    paintScreen(gyro, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("gyro_settings_editing"));
    gyro.handleEvent(KEY_ENTER, 1);

    GovernorForm governor;
    paintScreen(governor, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("governor_settings"));
}

} // namespace
