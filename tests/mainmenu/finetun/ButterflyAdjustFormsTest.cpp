/*
 * Checks the three screens behind the butterfly page: amounts for ailerons and flaps, amounts and
 * curve for the elevator, and the in-flight tuning rates. A rate scaled by the tuning control
 * gives a shift, which the screens preview and the third soft key adds to the stored amounts. In
 * the amounts array the ailerons begin at index 0, the flaps at 4 and the elevator at 8. Wing
 * type, tail type and the global option are set before a form is built, since they decide its
 * boxes and which flight modes it writes.
 */
#include "mainmenu/finetun/ButterflyTestSupport.h"

#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Curvebox.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/finetun/AileronFlapAdjustForm.h"
#include "mainmenu/finetun/ButterflyAdjustForm.h"
#include "mainmenu/finetun/ElevatorAdjustForm.h"
#include "support/GoldenImage.h"

#include <string>

namespace {

using Rows = AileronFlapAdjustForm;

class ButterflyAdjustFormsTest : public ButterflyFixture
{
protected:
    void SetUp() override
    {
        ButterflyFixture::SetUp();
        // This has to follow the base SetUp, which adds the flight modes that assignControls loops
        // over.
        assignControls();
    }
    // Copied into a std::string so that the comparisons look at the characters and a failure
    // prints them.
    static std::string text(const PreviewLabel* label) { return label->text.c_str(); }
};

TEST_F(ButterflyAdjustFormsTest, ApplyAddsTheTuningOnceAndClearsTheRates)
{
    // With a rate of 50, full control turns 40 into 90 and half control the other way turns it
    // into 15. 190 + 50 and -180 - 50 would pass the limits and stop at 200 and -200.
    const struct
    {
        int32_t control;
        int16_t amount;
        int32_t expected;
    } cases[] = {{4000, 40, 90}, {-2000, 40, 15}, {4000, 190, 200}, {-4000, -180, -200}};
    for (const auto& c : cases) {
        for (int16_t& a : mode(0).typeBlock.brakeMix)
            a = c.amount;
        // The rates are set again for each case because applying clears them.
        mode(0).brakeAdjust[FlightMode::BrakeAdjustAilerons] = 50;
        mode(0).brakeAdjust[FlightMode::BrakeAdjustDifferential] = 10;
        sources.input[TuningInput] = c.control;
        ButterflyAdjustForm form(model());
        EXPECT_TRUE(form.update(100));
        EXPECT_EQ(form.softKeys[2].kind, SoftKey::TextKey);
        EXPECT_TRUE(form.handleEvent(KEY_3, 1));
        EXPECT_EQ(amounts(0)[0], c.expected) << c.control << " " << c.amount;
        EXPECT_EQ(amounts(0)[1], c.expected) << c.control << " " << c.amount;
        // The fixture's wing has two ailerons, so the third aileron amount must stay as it was
        // even with a rate set.
        EXPECT_EQ(amounts(0)[2], c.amount) << "no third aileron";
        EXPECT_EQ(amounts(0)[4], c.amount) << "flap rate 0";
        EXPECT_EQ(form.rateBox(ButterflyAdjustForm::AileronRate)->value, 0);
        // With the rate back at 0 there is nothing left to add, so a second press can't apply the
        // same shift again.
        EXPECT_EQ(form.softKeys[2].kind, SoftKey::TextDisabled);
    }
}

TEST_F(ButterflyAdjustFormsTest, ApplyKeyFollowsTheTuningControl)
{
    ButterflyAdjustForm form(model());
    turn(form.rateBox(ButterflyAdjustForm::FlapRate), 30);
    EXPECT_EQ(mode(0).brakeAdjust[FlightMode::BrakeAdjustFlaps], 30);
    // The key needs a shift to apply: a rate of 30 with the control at 0 gives none. Moving the
    // control to 1000 makes a shift, and the next update enables the key.
    EXPECT_EQ(form.softKeys[2].kind, SoftKey::TextDisabled) << "control at 0";
    form.handleEvent(KEY_3, 1);
    EXPECT_EQ(mode(0).brakeAdjust[FlightMode::BrakeAdjustFlaps], 30) << "nothing applied";
    sources.input[TuningInput] = 1000;
    form.update(100);
    EXPECT_EQ(form.softKeys[2].kind, SoftKey::TextKey);
}

TEST_F(ButterflyAdjustFormsTest, GlobalApplyGivesEveryModeTheShownValues)
{
    setGlobal(true);
    model().runtime.activeFlightMode = 1;
    // The modes start apart to show what global means here. The shown mode gives 30 + 20 = 50 and
    // both receive that 50; the first mode doesn't get its own 5 + 20 = 25.
    amounts(0)[8] = 5;
    amounts(1)[8] = 30;
    for (int i : {0, 1})
        mode(i).brakeAdjust[FlightMode::BrakeAdjustElevator] = 20;
    sources.input[TuningInput] = 4000;
    ElevatorAdjustForm form(model());
    ASSERT_EQ(form.screenIndex, 1);
    form.handleEvent(KEY_3, 1);
    for (int i : {0, 1}) {
        EXPECT_EQ(amounts(i)[8], 50) << i;
        EXPECT_EQ(mode(i).brakeAdjust[FlightMode::BrakeAdjustElevator], 0) << i;
    }
    EXPECT_EQ(form.amountBox(0)->value, 50);
}

TEST_F(ButterflyAdjustFormsTest, ColumnsFollowTheWingType)
{
    // The number of columns is the larger of the two output counts, as with wing 5, which has two
    // ailerons and four flaps. A cell without an output has no box, and valueBox returns null for
    // it.
    const struct
    {
        int32_t wing;
        int columns;
        int ailerons;
        int flaps;
    } cases[] = {{1, 2, 2, 0}, {2, 2, 2, 1}, {4, 4, 4, 2}, {5, 4, 2, 4}, {6, 4, 4, 4}};
    for (const auto& c : cases) {
        model().wingType = c.wing;
        AileronFlapAdjustForm form(model());
        EXPECT_EQ(form.columns(), c.columns) << c.wing;
        for (int i = 0; i < butterfly::MaxOutputs; ++i) {
            EXPECT_EQ(form.valueBox(Rows::AileronRow, i) != nullptr, i < c.ailerons) << c.wing;
            EXPECT_EQ(form.valueBox(Rows::DifferentialRow, i) != nullptr, i < c.ailerons);
            EXPECT_EQ(form.valueBox(Rows::FlapRow, i) != nullptr, i < c.flaps) << c.wing;
        }
    }
}

TEST_F(ButterflyAdjustFormsTest, StoringWithoutSymmetryClearsOutputsTheWingLacks)
{
    model().wingType = 5; // four flaps, two ailerons
    // The third aileron amount and the fourth differential belong to outputs this wing lacks. They
    // stand for values left from another wing type, and storing any box of the form clears them.
    amounts(0)[2] = 33;
    mode(0).brakeDiff[3] = 9;
    AileronFlapAdjustForm form(model());
    turn(form.valueBox(Rows::FlapRow, 3), -45);
    EXPECT_EQ(amounts(0)[7], -45);
    EXPECT_EQ(amounts(0)[2], 0);
    EXPECT_EQ(mode(0).brakeDiff[3], 0);
    // Global is off in this fixture, so the edit stays in the first mode.
    EXPECT_EQ(amounts(1)[7], 0) << "the other flight mode";
}

TEST_F(ButterflyAdjustFormsTest, SymmetricEditingMovesTheWholeRow)
{
    // The first aileron goes from 40 to 45, and the row follows by the difference of 5, not by
    // taking the value 45. So 60 becomes 65, while 198 would become 203 and stops at 200. The
    // second mode changes only with global on.
    const struct
    {
        bool global;
        int16_t other; // second aileron's amount in both modes
        int16_t secondMode;
    } cases[] = {{false, 60, 60}, {false, 198, 198}, {true, 60, 65}, {true, 198, 200}};
    toggleSymmetricEdit();
    for (const auto& c : cases) {
        setGlobal(c.global);
        for (int i : {0, 1}) {
            amounts(i)[0] = 40;
            amounts(i)[1] = c.other;
            amounts(i)[4] = 10;
        }
        AileronFlapAdjustForm form(model());
        EXPECT_EQ(form.softKeys[0].kind, SoftKey::TextOn);
        turn(form.valueBox(Rows::AileronRow, 0), 45);
        // Adding 5 to an int16_t gives an int, so std::min compares two ints and the result is
        // narrowed back for the comparison.
        const int16_t moved = static_cast<int16_t>(std::min(c.other + 5, 200));
        EXPECT_EQ(amounts(0)[1], moved) << c.global << " " << c.other;
        EXPECT_EQ(form.valueBox(Rows::AileronRow, 1)->value, moved);
        EXPECT_EQ(amounts(0)[4], 10) << "flaps keep theirs";
        EXPECT_EQ(amounts(1)[1], c.secondMode) << c.global << " " << c.other;
    }
}

TEST_F(ButterflyAdjustFormsTest, PreviewsShowWhatTheTuningWouldGive)
{
    model().wingType = 4; // four ailerons, two flaps
    amounts(0)[0] = 50;
    amounts(0)[4] = -10;
    mode(0).brakeAdjust[FlightMode::BrakeAdjustAilerons] = 20;
    AileronFlapAdjustForm form(model());
    form.update(100);
    // A row with a rate shows a number even when the shift is 0, here the stored 50. A row with a
    // rate of 0 shows empty brackets.
    EXPECT_EQ(text(form.preview(Rows::AileronRow, 0)), "(  50)") << "control at 0";
    EXPECT_EQ(text(form.preview(Rows::FlapRow, 0)), "(    )") << "rate 0";
    sources.input[TuningInput] = 4000;
    form.update(100);
    EXPECT_EQ(text(form.preview(Rows::AileronRow, 0)), "(  70)");
    // The fourth aileron is stored as 0, so the full rate of 20 is the whole preview.
    EXPECT_EQ(text(form.preview(Rows::AileronRow, 3)), "(  20)");
    EXPECT_EQ(text(form.preview(Rows::DifferentialRow, 0)), "(    )");
    EXPECT_EQ(amounts(0)[0], 50) << "a preview stores nothing";
}

TEST_F(ButterflyAdjustFormsTest, ElevatorRowsFollowTheTail)
{
    const struct
    {
        // Tail type 0 has one elevator output, types 1 and 3 have two, and each output gets a row.
        int32_t tail;
        int rows;
    } cases[] = {{0, 1}, {1, 2}, {3, 2}};
    for (const auto& c : cases) {
        model().tailType = c.tail;
        ElevatorAdjustForm form(model());
        EXPECT_EQ(form.outputs(), c.rows) << c.tail;
    }
}

TEST_F(ButterflyAdjustFormsTest, CurveTypeStoresItsDefaultPointsAndSmoothReachesEveryGlobalMode)
{
    setGlobal(true);
    ElevatorAdjustForm form(model());
    EXPECT_EQ(form.typeBox()->count, ElevatorAdjustForm::OfferedTypes);
    // The position in the list isn't the stored number: entry 2 is stored as curve type 8.
    // Selecting alone doesn't stand for a user's choice, so the handler is called as well.
    form.typeBox()->select(2); // "3-point"
    form.typeBox()->notifyHandler();
    for (int i : {0, 1}) {
        EXPECT_EQ(int32_t{mode(i).brakeElevatorCurve.type}, 8) << i;
        EXPECT_EQ(mode(i).brakeElevatorCurve.pointsOut[2], 100) << i;
    }
    form.smoothButton()->focus();
    form.handleEvent(KEY_ENTER, 1);
    EXPECT_EQ(mode(0).brakeSmooth, 1);
    EXPECT_EQ(mode(1).brakeSmooth, 1);
}

TEST_F(ButterflyAdjustFormsTest, StoredCurveTypesOnTheShortList)
{
    // Types 5 and 11 share the last entry of the list. Type 12 isn't offered, so nothing is
    // selected and the curve box is disabled, but the stored type is kept.
    const struct
    {
        int32_t type;
        int selected;
    } cases[] = {{0, 0}, {1, 1}, {8, 2}, {11, 5}, {5, 5}, {12, -1}};
    for (const auto& c : cases) {
        mode(0).brakeElevatorCurve.type = c.type;
        ElevatorAdjustForm form(model());
        EXPECT_EQ(form.typeBox()->selected, c.selected) << c.type;
        EXPECT_EQ(form.curveBox()->isEnabled(), c.type != 12) << c.type;
        EXPECT_EQ(model().modified, 0) << "showing stores nothing";
    }
}

TEST_F(ButterflyAdjustFormsTest, PointKeysAndTheMarkerFollowTheButterfly)
{
    // A straight line through three points, so the middle output starts at 0 and a move up is seen
    // as a value above 0.
    mode(0).brakeElevatorCurve = {8, {-100, 0, 100}, {-100, 0, 100}};
    amounts(0)[8] = 10;
    ElevatorAdjustForm form(model());
    EXPECT_EQ(form.softKeys[0].kind, SoftKey::TextKey);
    EXPECT_EQ(form.softKeys[1].kind, SoftKey::IconKey);
    // While a point is selected the soft keys act on it. Enter moves on to the next point and Esc
    // goes back one; Esc at the first point ends the selection and gives the keys their usual
    // meaning again.
    form.curveBox()->focus();
    form.handleEvent(KEY_ENTER, 1); // first point
    EXPECT_EQ(form.softKeys[0].kind, SoftKey::IconDisabled);
    EXPECT_EQ(form.softKeys[2].kind, SoftKey::IconKey);
    form.handleEvent(KEY_ENTER, 1); // inner point
    EXPECT_EQ(form.softKeys[0].kind, SoftKey::IconKey);
    form.handleEvent(KEY_4, 1); // up
    EXPECT_GT(mode(0).brakeElevatorCurve.pointsOut[1], 0);
    form.handleEvent(KEY_ESC, 1);
    form.handleEvent(KEY_ESC, 1); // before the first: selection ends
    form.update(100);
    EXPECT_EQ(form.softKeys[0].kind, SoftKey::TextKey);
    EXPECT_EQ(form.softKeys[3].kind, SoftKey::Empty);

    // Read before the first tick of this test. The tick turns the input into a butterfly value,
    // and the update then moves the marker to it.
    const int16_t before = form.curveBox()->markerX;
    sources.input[BrakeInput] = 4000;
    tick();
    form.update(100);
    EXPECT_GT(form.curveBox()->markerX, before);
    // Index 8 is the first elevator output. Its amount of 10 was set above, because with an amount
    // of 0 the curve would have no effect.
    EXPECT_NE(model().butterflyValue(mode(0), 8), 0) << "the elevator gets its compensation";
}

TEST_F(ButterflyAdjustFormsTest, ScreensLookRight)
{
    mode(0).brakeAdjust[FlightMode::BrakeAdjustAilerons] = 25;
    mode(0).brakeAdjust[FlightMode::BrakeAdjustElevator] = -10;
    sources.input[TuningInput] = 4000;
    sources.input[BrakeInput] = 2000;
    // The tick sets the butterfly value the screens draw from: input 2000 on the half-range
    // control gives 3000 of 4000.
    tick();
    const struct
    {
        int32_t wing;
        int32_t tail;
        const char* suffix;
    } models[] = {{4, 0, "4ail_2flap"}, {5, 1, "2ail_4flap"}};
    // The two models cover both row layouts of the aileron screen and both elevator layouts, one
    // row for tail 0 and two for tail 1.
    for (const auto& m : models) {
        model().wingType = m.wing;
        model().tailType = m.tail;
        // The amounts run from -50 to 60 in steps of 10, so each output has its own number and the
        // pictures hold negative, zero and positive values.
        for (int i = 0; i < 12; ++i)
            amounts(0)[i] = static_cast<int16_t>(10 * (i + 1) - 60);
        mode(0).brakeDiff[0] = -15;
        const std::string suffix = m.suffix;
        {
            AileronFlapAdjustForm form(model());
            form.update(100);
            paintScreen(form, HeaderBarForm::Height);
            EXPECT_TRUE(matchesGoldenScreen("butterfly_ailerons_flaps_" + suffix));
        }
        {
            ElevatorAdjustForm form(model());
            paintScreen(form, HeaderBarForm::Height);
            EXPECT_TRUE(matchesGoldenScreen("butterfly_elevator_" + suffix));
        }
        {
            ButterflyAdjustForm form(model());
            paintScreen(form, HeaderBarForm::Height);
            EXPECT_TRUE(matchesGoldenScreen("butterfly_tuning_" + suffix));
        }
    }
}

} // namespace
