/*
 * Tests the curve editor for the 13 correction points of a servo without a surrounding form: keys
 * go straight to handleEvent and the stick position is given through setInput. The fixture counts
 * calls of the notify handler, which is how an owner learns that points have changed. In auto mode
 * the selection follows the input and an edit drags the neighbouring points along; with it off,
 * Enter and Esc walk from point to point. Tests that leave setInput alone start with the input at
 * 0, which selects the middle point 6.
 */
#include "mainmenu/MainMenuTestSupport.h"

#include "graphics/LcdBridge.h"
#include "gui/Keys.h"
#include "mainmenu/model/ServoBalancerCurve.h"
#include "model/tick/Curves.h"
#include "support/GoldenImage.h"

#include <array>
#include <cmath>

namespace {

using Points = std::array<int8_t, ServoBalancerCurve::Points>;

class ServoBalancerCurveTest : public MainMenuFixture
{
protected:
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        // Loading points notifies as well as editing them, so a test that counts edits has to
        // reset the counter after setPoints.
        curve.notifyHandler = [this] { ++notifications; };
    }
    // Returns the whole-number points an owner would store, while point() gives the finer value
    // kept during editing.
    Points stored() const
    {
        Points out{};
        curve.getPoints(out.data());
        return out;
    }
    void press(int key, int repeat = 1) { curve.handleEvent(key, repeat); }

    ServoBalancerCurve curve{fontForRole(0)};
    int notifications = 0;
};

TEST_F(ServoBalancerCurveTest, AutoModeDragsTheNeighbours)
{
    press(KEY_ENTER);
    curve.setInput(0);
    ASSERT_EQ(curve.selectedPoint(), 6);
    ASSERT_TRUE(curve.autoMode());
    for (int i = 0; i < 10; ++i)
        press(KEY_UP);
    EXPECT_FLOAT_EQ(curve.point(6), 10.0f);
    // The neighbour at distance k gets 0.8 / k³ of the change. For a change of 10 that is 8, 0.8 /
    // 8 * 10 = 1, about 0.296 and 0.125.
    const float expected[] = {8.0f, 1.0f, 0.8f / 27.0f * 10.0f, 0.125f};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_NEAR(curve.point(6 - k), expected[k - 1], 1e-4f) << k;
        EXPECT_NEAR(curve.point(6 + k), expected[k - 1], 1e-4f) << k;
    }
    // Distance 5 lies outside the reach of the drag; the formula would still give 0.064 there.
    EXPECT_FLOAT_EQ(curve.point(1), 0.0f);
    // Rounding happens on the way out, so 0.296 and 0.125 are stored as 0 although the editor
    // keeps the fractions.
    EXPECT_EQ(stored(), (Points{0, 0, 0, 0, 1, 8, 10, 8, 1, 0, 0, 0, 0}));
    EXPECT_EQ(notifications, 10);
}

TEST_F(ServoBalancerCurveTest, PointAtTheLimitStaysAndStoresNothing)
{
    Points points{};
    points[6] = 100;
    curve.setPoints(points.data());
    notifications = 0;
    press(KEY_ENTER); // the selection follows the input at 0
    press(KEY_2);     // auto off
    press(KEY_UP);
    EXPECT_FLOAT_EQ(curve.point(6), 100.0f);
    EXPECT_EQ(notifications, 0);
    press(KEY_MENU); // coarse
    // One event with a repeat count of 6 lowers the point by 11 in a single move, hence 89 and one
    // notification. The neighbour stays at 0 because auto mode is off.
    press(KEY_DOWN, 6);
    EXPECT_FLOAT_EQ(curve.point(6), 89.0f);
    EXPECT_FLOAT_EQ(curve.point(5), 0.0f);
    EXPECT_EQ(notifications, 1);
}

TEST_F(ServoBalancerCurveTest, AutoSelectionFollowsTheNearestPoint)
{
    press(KEY_ENTER);
    const struct
    {
        int16_t input;
        int point;
    } cases[] = {{2400, 8}, {2500, 8}, {2501, 9}, {-6000, 0}, {-7000, 0}, {7000, 12}, {0, 6}};
    // Points are 1000 apart, starting at -6000, so 2400 is position 8.4 and gives point 8. The
    // halfway value 2500 still belongs to the lower point and 2501 to the upper; inputs beyond the
    // ends clamp to 0 and 12.
    for (const auto& c : cases) {
        curve.setInput(c.input);
        EXPECT_EQ(curve.selectedPoint(), c.point) << c.input;
    }
}

TEST_F(ServoBalancerCurveTest, InterpolationMatchesTheOutputCurve)
{
    const Points points{-30, 0, 20, 40, 0, -10, 0, 100, -100, 50, 0, 10, 60};
    curve.setPoints(points.data());
    for (int32_t x = -7000; x <= 7000; x += 250) {
        // curveValue returns the input with the correction added, so x is taken off again. curveAt
        // is ten times finer, and the tolerance leaves room for rounding by half a unit.
        const float expected = static_cast<float>(curveValue(points.data(), x) - x);
        EXPECT_NEAR(curve.curveAt(x) / 10.0f, expected, 0.51f) << x;
    }
    // 1000 falls exactly on point 7, whose value is 100. The marker height counts downwards: 100
    // is at 0 and a value of 0 at 40.
    curve.setInput(1000);
    EXPECT_EQ(curve.interpolatedValue(), 100);
    EXPECT_EQ(curve.markerHeight(), 0);
    curve.setInput(-2000);
    EXPECT_EQ(curve.interpolatedValue(), 0);
    EXPECT_EQ(curve.markerHeight(), 40);
    // Beyond the last point the end value holds (t clamped).
    curve.setInput(8000);
    EXPECT_EQ(curve.interpolatedValue(), 60);
}

TEST_F(ServoBalancerCurveTest, EnterAndEscWalkThePointsWithoutAutoMode)
{
    // Outside point-edit mode keys other than Enter are refused, which leaves them to the owner.
    // Keys 1, 4 and 5 are refused during editing as well.
    EXPECT_FALSE(curve.handleEvent(KEY_ESC, 1));
    EXPECT_FALSE(curve.handleEvent(KEY_UP, 1));
    EXPECT_TRUE(curve.handleEvent(KEY_ENTER, 1));
    EXPECT_TRUE(curve.isEditing());
    press(KEY_2);
    EXPECT_FALSE(curve.autoMode());
    EXPECT_EQ(curve.selectedPoint(), 6);
    for (int i = 0; i < 6; ++i)
        press(KEY_ENTER);
    EXPECT_EQ(curve.selectedPoint(), 12);
    press(KEY_ESC);
    EXPECT_EQ(curve.selectedPoint(), 11);
    press(KEY_MENU);
    EXPECT_TRUE(curve.coarseStep());
    EXPECT_FALSE(curve.handleEvent(KEY_1, 1));
    EXPECT_FALSE(curve.handleEvent(KEY_4, 1));
    EXPECT_FALSE(curve.handleEvent(KEY_5, 1));
    press(KEY_ENTER);
    press(KEY_ENTER); // past the last point
    EXPECT_EQ(curve.selectedPoint(), -1);
    EXPECT_FALSE(curve.coarseStep());
    EXPECT_FALSE(curve.isEditing());
    // Leaving reset the coarse step but not the auto setting, which is still off. The selection
    // therefore ignores the input of 3000 set next.
    press(KEY_ENTER); // without auto mode point-edit starts at the first point
    curve.setInput(3000);
    EXPECT_EQ(curve.selectedPoint(), 0);
    press(KEY_ENTER);
    press(KEY_ESC);
    EXPECT_EQ(curve.selectedPoint(), 0);
    press(KEY_ESC); // before the first point
    EXPECT_EQ(curve.selectedPoint(), -1);
}

TEST_F(ServoBalancerCurveTest, EnterOrEscLeaveAutoMode)
{
    // Auto mode stays on when editing ends, so the second round enters it again without a further
    // key.
    for (int key : {KEY_ENTER, KEY_ESC}) {
        press(KEY_ENTER);
        curve.setInput(3000);
        EXPECT_EQ(curve.selectedPoint(), 9);
        press(key);
        EXPECT_EQ(curve.selectedPoint(), -1) << key;
    }
}

TEST_F(ServoBalancerCurveTest, F3ClearsThePointAndHeldEveryPoint)
{
    const Points points{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    curve.setPoints(points.data());
    press(KEY_ENTER);
    // A first press clears the selected point and drags nothing, even in auto mode. From repeat
    // count 2 on, all points are cleared and the manager waits for the key to be released.
    press(KEY_3, 1);
    EXPECT_FLOAT_EQ(curve.point(6), 0.0f);
    EXPECT_FLOAT_EQ(curve.point(5), 5.0f);
    press(KEY_3, 2);
    EXPECT_EQ(stored(), Points{});
    EXPECT_TRUE(harness->manager.waitingForRelease());
}

TEST_F(ServoBalancerCurveTest, LoadingPointsKeepsAValidSelection)
{
    press(KEY_ENTER);
    // With auto mode on, the next Enter would leave point-edit instead of moving on to point 7.
    press(KEY_2);
    press(KEY_ENTER);
    const Points points{};
    curve.setPoints(points.data());
    EXPECT_EQ(curve.selectedPoint(), 7);
    EXPECT_GE(notifications, 1);
}

TEST_F(ServoBalancerCurveTest, Picture)
{
    const Points points{-30, -20, -10, 0, 10, 40, 60, 40, 0, -50, -100, -60, 20};
    curve.setPoints(points.data());
    Frame frame(-1, 0, 0, 0);
    ServoBalancerCurve* free = new ServoBalancerCurve(fontForRole(0));
    frame.addChild(free);
    // The second curve is shown in point-edit mode without auto: Enter selects point 6, and two
    // more presses move to point 8. The first curve is painted idle, so one picture covers both
    // states.
    free->setPoints(points.data());
    free->handleEvent(KEY_ENTER, 1);
    free->handleEvent(KEY_2, 1);
    free->handleEvent(KEY_ENTER, 1);
    free->handleEvent(KEY_ENTER, 1);
    free->setInput(2400);

    lcdClear(themeColor(ColourBox));
    Canvas root;
    root.setRect(0, 0, DisplayDriver::Width, DisplayDriver::Height);
    Canvas top(&root);
    top.setRect(10, 10, 460, ServoBalancerCurve::Height);
    curve.setInput(-4000);
    curve.paint(top, false);
    Canvas bottom(&root);
    bottom.setRect(10, 130, 460, ServoBalancerCurve::Height);
    free->paint(bottom, false);
    lcdFlush();
    EXPECT_TRUE(matchesGoldenScreen("servo_balancer_curve", 0, 0, 480, 240));
}

} // namespace
