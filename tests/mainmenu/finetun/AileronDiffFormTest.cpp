/*
 * Checks the screen that sets how far each aileron servo travels up and down, with a percentage
 * that a control shifts between the two directions. The tests edit through the form's boxes and
 * soft keys, then read the flight mode records to see which servos and modes were reached.
 * Simulated inputs and the runtime butterfly value drive the effective travels. Symmetric editing
 * is a switch shared by the whole program, so a test that flips it flips it back.
 */
#include "mainmenu/finetun/WingMixTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/widgets/Inputbox.h"
#include "mainmenu/finetun/AileronDiffForm.h"
#include "model/record/ModelEdit.h"
#include "support/GoldenImage.h"

#include <array>

namespace {

using Travels = std::array<int, 4>;
constexpr uint8_t AdjustInput = 5;
constexpr int Up = AileronDiffForm::UpRow;
constexpr int Down = AileronDiffForm::DownRow;

class AileronDiffFormTest : public WingMixFixture
{
protected:
    void SetUp() override
    {
        WingMixFixture::SetUp();
        model().wingType = 4; // four aileron servos
        {
            // Global is switched off so that an edit reaches just the shown flight mode until a
            // test turns it on.
            const ModelEdit edit(model());
            model().setGlobalOption(Model::OptGlobalAileronDiff, false);
        }
        // The values differ between servos so that a shift added to each one can be told from one
        // value copied to all.
        setTravels(0, {100, 90, 120, 100}, {100, 100, 60, 10});
    }
    static void setTravels(int mode, const Travels& up, const Travels& down)
    {
        FlightMode& m = *model().flightModeAt(mode);
        for (int i = 0; i < 4; ++i) {
            // The record keeps travels as int8_t, which ends at 127; the highest travel expected
            // in these tests is 125.
            m.aileronDiffPos[i] = int8_t(up[i]);
            m.aileronDiffNeg[i] = int8_t(down[i]);
        }
    }
    static Travels travels(int mode, int row)
    {
        const FlightMode& m = *model().flightModeAt(mode);
        const int8_t* values = row == Up ? m.aileronDiffPos : m.aileronDiffNeg;
        return {values[0], values[1], values[2], values[3]};
    }
    // Assigns the adjustment control and percentage as the user does.
    static void setAdjustment(AileronDiffForm& form, int32_t percent)
    {
        form.controlBox()->source.assignProportional(AdjustInput, AdjustInput + 1);
        // With the full range, inputs from -4000 to 4000 scale the percentage from its negative to
        // its positive value.
        form.controlBox()->source.flags |= SwitchItem::FlagFullRange;
        // The source was changed from outside the box, so the handler is called by hand to pass
        // the change on.
        form.controlBox()->notifyHandler();
        form.adjustBox()->focus();
        form.adjustBox()->setValue(percent, false);
    }
};

TEST_F(AileronDiffFormTest, OneColumnPerAileronServo)
{
    const struct
    {
        int32_t wingType;
        int servos;
        int16_t width;
    } cases[] = {{0, 1, 180}, {1, 2, 128}, {4, 4, 81}, {6, 4, 81}};
    for (const auto& c : cases) {
        model().wingType = c.wingType;
        AileronDiffForm form;
        EXPECT_EQ(form.servoCount(), c.servos) << c.wingType;
        EXPECT_EQ(AileronDiffForm::columnWidth(c.servos), c.width);
        // With four servos the last column shows the 10 of servo 3. With one or two it shows servo
        // 0 or 1, both at 100.
        EXPECT_EQ(form.valueBox(Down, c.servos - 1)->value, c.servos == 4 ? 10 : 100);
    }
}

TEST_F(AileronDiffFormTest, OpensFromTheMenuAndStepsEveryServo)
{
    ASSERT_TRUE(isSymmetricEdit());
    // Focus starts on the control row: down to the Up row, into it, edit, +5.
    press(KEY_UP, 1600);
    press(KEY_ENTER, 1800);
    press(KEY_ENTER, 2000);
    // Five steps of one. Symmetric editing adds the same 5 to each servo, so 90 becomes 95 and
    // keeps its distance from the others.
    for (int64_t t : {2200, 2400, 2600, 2800, 3000})
        press(KEY_UP, t);
    press(KEY_ENTER, 3200);
    // The presses above are only queued with their times. The loop that delivers them runs in this
    // call, so the checks have to come after it.
    openFromMenu(5, 3700,
                 [](Form& top) { EXPECT_NE(dynamic_cast<AileronDiffForm*>(&top), nullptr); });
    EXPECT_EQ(travels(0, Up), (Travels{105, 95, 125, 105}));
    EXPECT_EQ(travels(0, Down), (Travels{100, 100, 60, 10}));
    EXPECT_EQ(travels(1, Up), (Travels{100, 100, 100, 100})) << "not global";
    EXPECT_EQ(model().modified, 1);

    toggleSymmetricEdit();
    AileronDiffForm form;
    edit(form, Down, 3, 0);
    EXPECT_EQ(travels(0, Down), (Travels{100, 100, 60, 0}));
    // The switch outlives the form, so it is put back on as the test found it.
    toggleSymmetricEdit();
}

TEST_F(AileronDiffFormTest, ApplyBakesTheAdjustmentIn)
{
    AileronDiffForm form;
    EXPECT_EQ(form.softKeys[2].kind, SoftKey::TextDisabled);
    form.handleEvent(KEY_3, 1);
    EXPECT_EQ(travels(0, Up), (Travels{100, 90, 120, 100})) << "nothing to apply";

    setAdjustment(form, 20);
    EXPECT_EQ(model().flightModeAt(0)->aileronDiffValue, 20);
    EXPECT_TRUE(model().flightModeAt(0)->aileronDiffSwitch.isAssigned());
    EXPECT_EQ(form.softKeys[2].kind, SoftKey::TextKey);

    // Full deflection applies the whole 20. Up on servo 1 goes from 90 to 110, while down on servo
    // 3 would go from 10 to -10 and is held at 0.
    sources.input[AdjustInput] = 4000;
    EXPECT_EQ(form.effectiveTravel(Up, 1), 110) << "the shift shows before it is applied";
    EXPECT_EQ(form.effectiveTravel(Down, 3), 0);
    form.handleEvent(KEY_3, 1);
    // The third up travel would reach 140 and stops at 125. Once the shift is stored in the
    // travels the percentage returns to 0, otherwise it would count twice.
    EXPECT_EQ(travels(0, Up), (Travels{120, 110, 125, 120}));
    EXPECT_EQ(travels(0, Down), (Travels{80, 80, 40, 0}));
    EXPECT_EQ(model().flightModeAt(0)->aileronDiffValue, 0);
    EXPECT_EQ(form.adjustBox()->value, 0);
    EXPECT_EQ(form.valueBox(Up, 0)->value, 120);
    EXPECT_EQ(form.softKeys[2].kind, SoftKey::TextDisabled);
    EXPECT_TRUE(model().flightModeAt(0)->aileronDiffSwitch.isAssigned()) << "control stays";
    EXPECT_EQ(travels(1, Up), (Travels{100, 100, 100, 100}));
}

TEST_F(AileronDiffFormTest, EffectiveTravelsFollowControlAndButterfly)
{
    // A positive butterfly differential raises the up travel and a negative one raises the down
    // travel by its size; the opposite direction keeps its value.
    model().flightModeAt(0)->brakeDiff[0] = 25;
    model().flightModeAt(0)->brakeDiff[2] = -50;
    AileronDiffForm form;
    setAdjustment(form, -50);
    // A control of 2000 applies half of -50, so up loses 25 and down gains 25. At -4000 up gains
    // 50 but stops at 125, and down stops at 0. Half butterfly gives 12.5 of the 25, cut to 12,
    // hence 112.
    const struct
    {
        int32_t control;
        int16_t butterfly;
        Travels up;
        Travels down;
    } cases[] = {
        {0, 0, {100, 90, 120, 100}, {100, 100, 60, 10}},
        {2000, 0, {75, 65, 95, 75}, {125, 125, 85, 35}},
        {-4000, 0, {125, 125, 125, 125}, {50, 50, 10, 0}},
        {0, 4000, {125, 90, 120, 100}, {100, 100, 110, 10}},
        {0, 2000, {112, 90, 120, 100}, {100, 100, 85, 10}},
    };
    for (const auto& c : cases) {
        sources.input[AdjustInput] = c.control;
        model().runtime.brakeValue = c.butterfly;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(form.effectiveTravel(Up, i), c.up[i]) << c.control << " " << c.butterfly;
            EXPECT_EQ(form.effectiveTravel(Down, i), c.down[i]) << c.control << " " << c.butterfly;
        }
    }
    model().runtime.brakeValue = 0;
}

TEST_F(AileronDiffFormTest, GlobalCopiesTravelsAndControlThenSaves)
{
    AileronDiffForm form;
    setAdjustment(form, 30);
    pressScope(form, true);
    EXPECT_TRUE(model().globalOption(Model::OptGlobalAileronDiff));
    for (int m : {1, 2}) {
        EXPECT_EQ(travels(m, Down), (Travels{100, 100, 60, 10})) << m;
        EXPECT_EQ(model().flightModeAt(m)->aileronDiffValue, 30) << m;
        EXPECT_TRUE(model().flightModeAt(m)->aileronDiffSwitch.isAssigned()) << m;
    }
    // Servo 2 drops from 120 to 50, and the same -70 turns the others from 100, 90 and 100 into
    // 30, 20 and 30.
    edit(form, Up, 2, 50);
    EXPECT_EQ(travels(2, Up), (Travels{30, 20, 50, 30})) << "symmetric, every flight mode";

    const std::unique_ptr<Model> copy = reloaded();
    EXPECT_TRUE(copy->globalOption(Model::OptGlobalAileronDiff));
    EXPECT_EQ(copy->flightModeAt(1)->aileronDiffPos[3], 30);
    EXPECT_EQ(copy->flightModeAt(1)->aileronDiffNeg[2], 60);
    EXPECT_EQ(copy->flightModeAt(2)->aileronDiffValue, 30);
}

TEST_F(AileronDiffFormTest, TravelsShapeTheAileronsAtTheNextTick)
{
    model().wingType = 1;
    assignServos({OutputCode::Aileron1, OutputCode::Aileron1 + 1});
    sources.input[AileronInput] = 2000;
    // The baseline needs a tick of its own before the edit, because the channel is worked out
    // during a tick.
    const int16_t before = channelAfterTick(1);
    AileronDiffForm form;
    // Symmetric editing would also lower the first servo by 40, so it is off for this one edit.
    toggleSymmetricEdit();
    edit(form, Up, 1, 50); // the second servo's travel on this side
    toggleSymmetricEdit();
    const int16_t after = channelAfterTick(1);
    EXPECT_EQ(before, 1800) << "90 % of the aileron";
    EXPECT_EQ(after, 1000) << "50 % of the aileron";
}

TEST_F(AileronDiffFormTest, ScreenLooksRight)
{
    // Half butterfly and a fully deflected adjustment control are set so that both influences are
    // active in the pictures.
    model().flightModeAt(0)->brakeDiff[1] = 40;
    model().runtime.brakeValue = 2000;
    sources.input[AdjustInput] = 4000;
    for (const auto& [wingType, golden] :
         {std::pair{1, "aileron_diff_two"}, std::pair{4, "aileron_diff_four"}}) {
        model().wingType = wingType;
        AileronDiffForm form;
        setAdjustment(form, 10);
        form.valueBox(Up, 1)->focus();
        paintScreen(form, HeaderBarForm::Height);
        EXPECT_TRUE(matchesGoldenScreen(golden)) << golden;
    }
    model().runtime.brakeValue = 0;
}

} // namespace
