/*
 * Checks the curve editor and its thumbnail. A Curvebox holds its own points: setCurveType fills
 * them with defaults, setPoints replaces them, and keys move the selected one, each followed by a
 * notification that the fixture's log records. Painting turns the points into an outline that is
 * kept until a change sets RebuildOutline again. A CurveSmallbox is instead given pointers to a
 * type and point arrays that belong to the caller. Expected positions are worked out from the
 * 150-pixel square of the editor or the small box of the thumbnail.
 */
#include "ValueBoxTestSupport.h"

#include "graphics/LcdBridge.h"
#include "graphics/Renderer.h"
#include "gui/Keys.h"
#include "gui/widgets/CurveSmallbox.h"
#include "gui/widgets/Curvebox.h"
#include "support/GoldenImage.h"

#include <memory>
#include <vector>

namespace {

using namespace value_box_test;

using Points = std::vector<int>;

// Copies just the points in use. The arrays are longer, and what lies past the count is not part
// of the curve.
Points xs(const Curvebox& box)
{
    return Points(box.curveX, box.curveX + box.curvePointCount);
}
Points ys(const Curvebox& box)
{
    return Points(box.curveY, box.curveY + box.curvePointCount);
}

class CurveboxTest : public ValueBoxFixture
{
protected:
    void SetUp() override
    {
        ValueBoxFixture::SetUp();
        box = std::make_unique<Curvebox>(fontForRole(0));
        notes.attach(*box);
    }
    // Selects point `index` with Enter presses from no selection.
    void select(int index)
    {
        // Each Enter goes one point further and, after the last, back to no selection (-1). With
        // three points, going from 2 to 1 takes the path -1, 0, 1 and so also drops coarse steps.
        // The index must be below the point count, or the loop would never end.
        while (box->selectedPoint != index)
            ASSERT_TRUE(box->handleEvent(KEY_ENTER, 1));
    }

    std::unique_ptr<Curvebox> box;
    // Records the curve type at each notification, so tests can check both how many came and for
    // which type.
    ValueLog<Curvebox> notes{[](Curvebox& b) { return b.curveType; }};
};

TEST_F(CurveboxTest, StartsAsStandardWithOnePoint)
{
    EXPECT_EQ(box->curveType, 0);
    EXPECT_EQ(box->curvePointCount, 1);
    EXPECT_EQ(xs(*box), Points{0});
    EXPECT_EQ(ys(*box), Points{0});
    EXPECT_EQ(box->savedType, 0);
    EXPECT_EQ(box->selectedPoint, -1);
    // The middle of a square of 150 pixels, where input and output are 0.
    EXPECT_EQ(box->markerX, 75);
    EXPECT_EQ(box->markerY, 75);
    EXPECT_EQ(box->xRangeMin, -100);
    EXPECT_EQ(box->xRangeMax, 100);
    EXPECT_EQ(box->padding, 10);
    // Set from the start, so the first paint builds the outline.
    EXPECT_EQ(box->curveFlags, Curvebox::RebuildOutline);
    EXPECT_EQ(box->preferredHeight(), 190);
    EXPECT_TRUE(box->curveRenderer);
}

TEST_F(CurveboxTest, TypeDefaults)
{
    struct Case
    {
        int16_t min, max;
        int32_t type;
        // Type 10 has six segments that do not divide 200 evenly: steps of 33 run from the left
        // end and again from the middle, which leaves 34 before 0 and before 100.
        Points x, y;
    } cases[] = {
        {-100, 100, 1, {0}, {0}},
        {-100, 100, 2, {-100, 0, 100}, {0, 0, 100}},
        {-100, 100, 3, {-100, 0, 100}, {-100, 0, 0}},
        {-100, 100, 4, {-100, 0, 100}, {100, 0, 100}},
        {-100, 100, 5, {-100, 0, 0, 100}, {0, 0, 100, 100}},
        {-100, 100, 6, {-100, 0, 0, 100}, {-100, -100, 0, 0}},
        {-100, 100, 7, {-100, 0, 0, 100}, {-100, -100, 100, 100}},
        {0, 100, 8, {0, 50, 100}, {0, 50, 100}},
        {-100, 100, 9, {-100, -50, 0, 50, 100}, {-100, -50, 0, 50, 100}},
        {-100, 100, 10, {-100, -67, -34, 0, 33, 66, 100}, {-100, -67, -34, 0, 33, 66, 100}},
        {-100,
         100,
         11,
         {-100, -75, -50, -25, 0, 25, 50, 75, 100},
         {-100, -75, -50, -25, 0, 25, 50, 75, 100}},
        {0, 100, 1, {50}, {0}},
    };
    for (const Case& c : cases) {
        Curvebox b(fontForRole(0));
        // The range comes first because the default points are derived from it: type 8 gives 0,
        // 50, 100 here but -100, 0, 100 in the standard range, and the single point of type 1
        // moves to 50.
        b.setRange(c.min, c.max);
        b.setCurveType(c.type, true);
        EXPECT_EQ(xs(b), c.x) << "type " << c.type;
        EXPECT_EQ(ys(b), c.y) << "type " << c.type;
    }
}

// Types 12 and 13 have no point count of their own, so the five points of type 9 remain. The
// second argument decides on the notification: none comes with false, one with true.
TEST_F(CurveboxTest, TypesBeyondElevenKeepTheCount)
{
    box->setCurveType(9, true);
    notes.values.clear();
    box->setCurveType(13, false);
    EXPECT_EQ(box->curvePointCount, 5);
    EXPECT_TRUE(notes.values.empty());
    box->setCurveType(12, true);
    EXPECT_EQ(box->curvePointCount, 5);
    EXPECT_EQ(ys(*box), (Points{-100, -50, 0, 50, 100}));
    EXPECT_EQ(notes.values, (std::vector<int32_t>{12}));
}

TEST_F(CurveboxTest, EditedCurveReturnsAfterATypeChange)
{
    box->setCurveType(9, true);
    select(2);
    box->handleEvent(KEY_4, 1); // y 0 -> 1, saved as the edit
    EXPECT_EQ(box->savedType, 9);
    // Type 2 shows its own defaults, but the edit of type 9 is still kept. Going back to 9 brings
    // back the 1 in the middle instead of the default 0.
    box->setCurveType(2, true);
    EXPECT_EQ(ys(*box), (Points{0, 0, 100}));
    box->setCurveType(9, true);
    EXPECT_EQ(ys(*box), (Points{-100, -50, 1, 50, 100}));
    EXPECT_EQ(box->curvePointCount, 5);
}

TEST_F(CurveboxTest, KeysMoveTheSelectedPoint)
{
    box->setCurveType(8, true); // x, y = -100, 0, 100
    EXPECT_FALSE(box->handleEvent(KEY_ESC, 1));
    // Without a selected point, keys that would edit are not handled.
    EXPECT_FALSE(box->handleEvent(KEY_UP, 1));
    EXPECT_FALSE(box->handleEvent(KEY_MENU, 1));
    select(0);
    notes.values.clear();
    EXPECT_TRUE(box->handleEvent(KEY_1, 1)); // the first point's x cannot move
    EXPECT_EQ(xs(*box), (Points{-100, 0, 100}));
    // A blocked move still counts as handled and notifies.
    EXPECT_EQ(notes.values.size(), 1u);
    EXPECT_FALSE(box->handleEvent(KEY_5, 1));

    select(1);
    box->handleEvent(KEY_2, 1);
    EXPECT_EQ(xs(*box)[1], 1);
    box->handleEvent(KEY_MENU, 1); // coarse
    // Coarse steps are 10, and a repeat count of 10 adds 2, so x goes from 1 to 1 - 12 = -11.
    box->handleEvent(KEY_1, 10);   // 10 + 2
    EXPECT_EQ(xs(*box)[1], -11);
    // Twenty coarse steps would go 200 further left. The point stops at the x of its left
    // neighbour, so the order of the points is kept.
    for (int i = 0; i < 20; ++i)
        box->handleEvent(KEY_1, 1);
    EXPECT_EQ(xs(*box)[1], -100); // held at the neighbour
    box->handleEvent(KEY_MENU, 1);

    select(2);
    // Written straight into the array to start close to the limit. The outputs go beyond the range
    // of x, up to 125 and down to -125.
    box->curveY[2] = 100;
    for (int i = 0; i < 30; ++i)
        box->handleEvent(KEY_4, 1);
    EXPECT_EQ(ys(*box)[2], 125);
    box->handleEvent(KEY_DOWN, 10); // 1 + 2
    EXPECT_EQ(ys(*box)[2], 122);
    box->curveY[2] = -120;
    box->handleEvent(KEY_3, 20);
    EXPECT_EQ(ys(*box)[2], -125);
}

TEST_F(CurveboxTest, EnterAndEscWalkThePoints)
{
    box->setCurveType(8, true);
    box->handleEvent(KEY_ENTER, 1);
    EXPECT_EQ(box->selectedPoint, 0);
    box->handleEvent(KEY_ENTER, 1);
    box->handleEvent(KEY_ENTER, 1);
    EXPECT_EQ(box->selectedPoint, 2);
    box->handleEvent(KEY_MENU, 1);
    EXPECT_TRUE(box->curveFlags & Curvebox::CoarseSteps);
    box->handleEvent(KEY_ENTER, 1); // past the last: no selection, fine steps
    EXPECT_EQ(box->selectedPoint, -1);
    EXPECT_FALSE(box->curveFlags & Curvebox::CoarseSteps);
    select(1);
    // Esc goes back one point at a time. Once nothing is selected it is no longer handled by the
    // box.
    EXPECT_TRUE(box->handleEvent(KEY_ESC, 1));
    EXPECT_EQ(box->selectedPoint, 0);
    EXPECT_TRUE(box->handleEvent(KEY_ESC, 1));
    EXPECT_EQ(box->selectedPoint, -1);
    EXPECT_FALSE(box->handleEvent(KEY_ESC, 1));
}

TEST_F(CurveboxTest, SetPointsAndGetPoints)
{
    box->setCurveType(11, true);
    // Point 5 exists among the nine of type 11 but not among the three set next, so the selection
    // has to go.
    select(5);
    notes.values.clear();
    // The arrays have room for nine points, the most a type uses; type 8 takes the first three.
    const int8_t x[9] = {-100, 10, 100};
    const int8_t y[9] = {-50, 20, 90};
    box->setPoints(8, x, y);
    EXPECT_EQ(box->selectedPoint, -1);
    EXPECT_EQ(xs(*box), (Points{-100, 10, 100}));
    EXPECT_EQ(box->savedType, 8);
    EXPECT_EQ(notes.values, (std::vector<int32_t>{8}));
    int32_t type = -1;
    int8_t outX[9] = {}, outY[9] = {};
    box->getPoints(&type, outX, outY);
    EXPECT_EQ(type, 8);
    EXPECT_EQ(outY[1], 20);
    EXPECT_EQ(outY[3], 0);
    // The focus leaves: the selection goes first.
    select(1);
    box->setFocus(false);
    EXPECT_EQ(box->selectedPoint, -1);
}

TEST_F(CurveboxTest, MarkerPosition)
{
    struct Case
    {
        int16_t min, max;
        int32_t input, output;
        int16_t x, y;
    } cases[] = {
        {-100, 100, 4000, 4000, 150, 0}, {-100, 100, -4000, -4000, 0, 150},
        {-100, 100, 0, 0, 75, 75},       {0, 100, 4000, 2000, 150, 38},
        {50, 50, 4000, 0, -37, 75}, // an empty range: no input scale
    };
    for (const Case& c : cases) {
        // The marker is computed from the range, so the range is set first. Full scale is 4000 for
        // 75 pixels from the middle: an output of 2000 lies 37.5 pixels above 75 and lands on 38.
        box->setRange(c.min, c.max);
        box->setMarker(c.input, c.output);
        EXPECT_EQ(box->markerX, c.x) << c.input;
        EXPECT_EQ(box->markerY, c.y) << c.output;
    }
}

TEST_F(CurveboxTest, OutlineIsRebuiltOnlyAfterAChange)
{
    struct Case
    {
        int32_t type;
        bool smooth;
        uint16_t points;
    } cases[] = {
        {11, true, 65}, // 8 samples for each of 8 segments and the last point
        {9, true, 33},  {9, false, 5}, {0, false, 2}, {1, false, 2},
    };
    for (const Case& c : cases) {
        Curvebox b(fontForRole(0));
        b.setCurveType(c.type, true);
        b.setEditMode(c.smooth);
        // Painting builds the outline and clears the flag. Smooth curves get 8 samples a segment
        // plus the last point, so type 9 with four segments has 33; without smoothing its five
        // points are used as they are. Types 0 and 1 are drawn as one line between two ends.
        paintIn(b, 0, 0, 300, 190);
        EXPECT_FALSE(b.curveFlags & Curvebox::RebuildOutline);
        EXPECT_EQ(b.curveRenderer->points().count(), c.points) << c.type;
    }
    // A paint without a change keeps the outline; a key edit rebuilds it.
    Curvebox b(fontForRole(0));
    b.setCurveType(8, true);
    paintIn(b, 0, 0, 300, 190);
    // Copied as a number, since the rebuild below replaces the point it is read from.
    const float middleY = b.curveRenderer->points()[1].y;
    paintIn(b, 0, 0, 300, 190);
    EXPECT_FALSE(b.curveFlags & Curvebox::RebuildOutline);
    b.handleEvent(KEY_ENTER, 1);
    b.handleEvent(KEY_ENTER, 1);
    b.handleEvent(KEY_UP, 1);
    EXPECT_TRUE(b.curveFlags & Curvebox::RebuildOutline);
    paintIn(b, 0, 0, 300, 190);
    // Two Enters selected point 1, and Up raised it by 1. The square shows 200 units in 150
    // pixels, so one unit is 0.75, and up means a smaller y.
    EXPECT_FLOAT_EQ(b.curveRenderer->points()[1].y, middleY - 0.75f);
}

TEST_F(CurveboxTest, EditorsMatchGolden)
{
    Frame frame(-1, 5, 0, 0);
    auto* standard = new Curvebox(fontForRole(0));
    standard->setMarker(2000, 2000);
    auto* smooth = new Curvebox(fontForRole(0));
    smooth->setCurveType(9, true);
    const int8_t x[9] = {-100, -50, 0, 50, 100};
    const int8_t y[9] = {-100, -20, 10, 70, 100};
    smooth->setPoints(9, x, y);
    smooth->setEditMode(true);
    smooth->setMarker(-1000, -600);
    frame.addChild(standard);
    frame.addChild(smooth);
    smooth->focus();
    smooth->handleEvent(KEY_ENTER, 1);
    smooth->handleEvent(KEY_ENTER, 1); // point 2 selected

    // Thumbnails of curves a screen keeps, one row highlighted.
    Frame thumbs(-1, 5, 0, 0);
    struct Owned
    {
        int32_t type;
        int8_t x[9];
        int8_t y[9];
    } curves[] = {
        {0, {}, {}},
        {1, {0}, {40}},
        {8, {-100, 20, 100}, {-100, 60, 100}},
        {5, {-100, 0, 0, 100}, {0, 0, 100, 100}},
        {11, {-100, -75, -50, -25, 0, 25, 50, 75, 100}, {-100, -90, -70, -40, 0, 40, 70, 90, 100}},
    };
    // By reference, because each thumbnail is given the addresses of these fields and is painted
    // after the loop has ended. A copy per pass would be gone by then.
    for (Owned& c : curves) {
        auto* thumb = new CurveSmallbox(fontForRole(0));
        thumb->setCurve(&c.type, c.x, c.y);
        addSettingLine(thumbs, "Curve", thumb, 70);
    }
    thumbs.childAt(2)->focus();

    display->clear(0xFF000000 | themeColor(ColourBackground));
    Canvas canvas(&screen);
    canvas.setRect(10, 10, 300, 400);
    canvas.paintControl(frame, false);
    Canvas side(&screen);
    side.setRect(320, 10, 150, 200);
    side.paintControl(thumbs, false);
    lcdFlush();
    EXPECT_TRUE(matchesGoldenScreen("curve_editors", 0, 0, 480, 420));
}

// --- Thumbnails ---

class CurveSmallboxTest : public ValueBoxFixture
{
};

TEST_F(CurveSmallboxTest, PointCountFollowsTheType)
{
    CurveSmallbox thumb(fontForRole(0));
    EXPECT_EQ(thumb.padding, 5);
    EXPECT_EQ(thumb.preferredHeight(), 18);
    EXPECT_EQ(thumb.thumbPointCount, 0);
    int32_t type = 0;
    int8_t x[9] = {}, y[9] = {};
    // Indexed by type. Type 0 has no points here, although the editor starts it with one.
    const int expected[12] = {0, 1, 3, 3, 3, 4, 4, 4, 3, 5, 7, 9};
    for (type = 0; type < 12; ++type) {
        thumb.setCurve(&type, x, y);
        EXPECT_EQ(thumb.thumbPointCount, expected[type]) << type;
    }
    // Types outside 0 to 11 leave the count alone, so both checks below still see the 9 of type
    // 11.
    type = 12;
    thumb.setCurve(&type, x, y);
    EXPECT_EQ(thumb.thumbPointCount, 9);
    type = -1;
    thumb.setCurve(&type, x, y);
    EXPECT_EQ(thumb.thumbPointCount, 9);
}

// Enter is the one key handled here, and it notifies even though no curve has been set.
TEST_F(CurveSmallboxTest, EnterNotifies)
{
    CurveSmallbox thumb(fontForRole(0));
    ValueLog<CurveSmallbox> log{[](CurveSmallbox& b) { return b.thumbPointCount; }};
    log.attach(thumb);
    EXPECT_TRUE(thumb.handleEvent(KEY_ENTER, 1));
    for (int key : {KEY_ESC, KEY_UP, KEY_DOWN, KEY_MENU, KEY_5})
        EXPECT_FALSE(thumb.handleEvent(key, 1));
    EXPECT_EQ(log.values.size(), 1u);
}

TEST_F(CurveSmallboxTest, PointsScaleIntoTheBox)
{
    CurveSmallbox thumb(fontForRole(0));
    int32_t type = 8;
    const int8_t x[9] = {-100, 0, 100};
    const int8_t y[9] = {-100, 0, 100};
    thumb.setCurve(&type, x, y);
    // Cell 60 x 18: d = 8, e = 18, the box at ((60 - 20) / 2, 4) = (20, 4).
    paintIn(thumb, 100, 100, 60, 18);
    const int bx = 120, by = 104;
    const uint32_t edit = theme(ColourEdit);
    // Points at px = 9 + x * 18 / 200 and py = 4 - y / 26: (0, 7), (9, 4), (18, 1).
    EXPECT_EQ(pixel(bx + 0 + 1, by + 7 - 1), edit);
    EXPECT_EQ(pixel(bx + 9 + 1, by + 4 + 1), edit);
    EXPECT_EQ(pixel(bx + 18 + 1, by + 1 - 1), edit);
    EXPECT_EQ(pixel(bx + 5, by + 1), theme(ColourForeground)); // the frame's top
    EXPECT_EQ(pixel(bx + 5, by + 7), theme(ColourBackground)); // the fill

    // A highlighted thumbnail of type 0 is filled with ColourBox. With no points to mark, none of
    // the 20 x 10 pixels of the box may have the edit colour.
    type = 0;
    thumb.setCurve(&type, x, y);
    paintIn(thumb, 100, 100, 60, 18, true);
    EXPECT_EQ(pixel(bx + 2, by + 2), theme(ColourBox));
    int edited = 0;
    for (int py = 0; py < 10; ++py)
        for (int px = 0; px < 20; ++px)
            edited += pixel(bx + px, by + py) == edit;
    EXPECT_EQ(edited, 0); // the diagonal alone, in the frame's colour
}

} // namespace
