/*
 * Checks how a Frame measures, places, scrolls and focuses its children, and that it deletes them.
 * fill adds ProbeLeaf children and paintAt paints the frame through a canvas of a chosen size;
 * each leaf keeps the rectangle it was painted in, which the tests compare with geometry worked
 * out by hand. Painting also drives the scrolling: it derives the target from the focused child
 * and moves scrollPos one step towards it, so tests that need the final position paint repeatedly.
 * The closing test compares real labels with a stored image.
 */
#include "WidgetTestSupport.h"

#include "../support/GoldenImage.h"
#include "graphics/LcdBridge.h"
#include "gui/Frame.h"
#include "gui/widgets/Lbel.h"

#include <vector>

namespace {

using namespace widget_test;

using Rect = ProbeLeaf::Rect;

class FrameTest : public FocusFixture
{
protected:
    // Adds leaves of the given heights to `frame`.
    std::vector<ProbeLeaf*> fill(Frame& frame, std::initializer_list<int16_t> heights)
    {
        // The returned pointers are borrowed. addChild reports success with 0, and from then on
        // the frame owns the leaf and deletes it.
        std::vector<ProbeLeaf*> leaves;
        for (int16_t h : heights) {
            leaves.push_back(new ProbeLeaf(h));
            EXPECT_EQ(frame.addChild(leaves.back()), 0);
        }
        return leaves;
    }

    // Paints the frame through a canvas at (x, y, w, h) of the screen.
    static void paintAt(Frame& frame, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        Canvas screen;
        Canvas canvas(&screen);
        canvas.setRect(x, y, w, h);
        frame.paint(canvas, false);
    }
};

TEST_F(FrameTest, ContentHeightByLayoutMode)
{
    // The padding of 5 above and below adds 10 to the height of the children, while a frame
    // without children reports none of it.
    Frame frame(-1, 5, 1, 0);
    EXPECT_EQ(frame.contentHeight(), 0);
    frame.boxStyle = Frame::BoxRect | Frame::BackgroundIsTheme;
    EXPECT_EQ(frame.contentHeight(), 1);
    frame.boxStyle = 0;

    auto leaves = fill(frame, {10, 30, 20, 5, 40});
    EXPECT_EQ(frame.contentHeight(), 105 + 10);
    EXPECT_EQ(frame.preferredHeight(), 115);
    // A hidden child gives up its space: 105 - 30 leaves 75.
    leaves[1]->setVisible(false);
    EXPECT_EQ(frame.contentHeight(), 75 + 10);
    leaves[1]->setVisible(true);

    frame.setLayout(Frame::LayoutGrid, -1, -1);
    // Each grid row is as high as its tallest child. Two columns give the rows (10, 30), (20, 5)
    // and (40); three give (10, 30, 20) and (5, 40).
    EXPECT_EQ(frame.gridHeight(2), 30 + 20 + 40);
    EXPECT_EQ(frame.gridHeight(3), 30 + 40);
    EXPECT_EQ(frame.contentHeight(), 90 + 10);

    // The last child becomes the side panel and does not count: 10 + 30 + 20 + 5 = 65.
    frame.setLayout(Frame::LayoutSidePanel, 100);
    EXPECT_EQ(frame.contentHeight(), 65 + 10);

    // Modes without a layout of their own measure 0 and place each child at the padding.
    for (int32_t mode : {1, 4, -1}) {
        frame.setLayout(mode, -1);
        EXPECT_EQ(frame.contentHeight(), 0) << mode;
        EXPECT_EQ(frame.childOffset(3), 5) << mode;
    }
}

TEST_F(FrameTest, ChildOffsetsByLayoutMode)
{
    Frame frame(-1, 5, 1, 0);
    fill(frame, {10, 30, 20, 5, 40});
    // Running sums that start at the padding: 5, then 5 + 10 = 15, then 15 + 30 = 45.
    const int32_t list[] = {5, 15, 45, 65, 70};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(frame.childOffset(i), list[i]) << i;
    EXPECT_EQ(frame.childOffset(9), 110); // past the end: all children

    frame.setLayout(Frame::LayoutGrid, -1, -1);
    // Children of one row share an offset: the rows begin at 5, 5 + 30 = 35 and 35 + 20 = 55.
    const int32_t grid[] = {5, 5, 35, 35, 55};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(frame.childOffset(i), grid[i]) << i;

    frame.setLayout(Frame::LayoutSidePanel, 100);
    // The last child is the panel, which stands outside the list and therefore has offset 0.
    const int32_t side[] = {5, 15, 45, 65, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(frame.childOffset(i), side[i]) << i;
}

TEST_F(FrameTest, ListLayoutStacksChildrenAtFullWidth)
{
    Frame frame(-1, 5, 1, 0);
    auto leaves = fill(frame, {10, 30, 20});
    // A width of its own replaces the full 190, which is the canvas width of 200 less the padding
    // on both sides.
    leaves[1]->width = 50;
    paintAt(frame, 10, 20, 200, 300);
    EXPECT_EQ(leaves[0]->painted, (Rect{15, 25, 190, 10}));
    EXPECT_EQ(leaves[1]->painted, (Rect{15, 35, 50, 30}));
    EXPECT_EQ(leaves[2]->painted, (Rect{15, 65, 190, 20}));
    EXPECT_FALSE(leaves[0]->paintedHighlighted);
    EXPECT_EQ(frame.scrollBarShown, 0);

    leaves[1]->setVisible(false);
    // Clears the count from the first paint, so that 0 proves the hidden leaf was skipped. Its
    // successor moves up to 25 + 10 = 35.
    leaves[1]->paints = 0;
    paintAt(frame, 10, 20, 200, 300);
    EXPECT_EQ(leaves[1]->paints, 0);
    EXPECT_EQ(leaves[2]->painted, (Rect{15, 35, 190, 20}));
}

TEST_F(FrameTest, GridLayoutFillsRowsLeftToRight)
{
    Frame frame(-1, 5, 1, 0);
    frame.setLayout(Frame::LayoutGrid, -1, -1);
    auto leaves = fill(frame, {10, 30, 20, 5, 40});
    leaves[0]->preferred = 500; // wider than its column: cut
    leaves[1]->preferred = 60;
    leaves[2]->width = 30;
    // Inside the padding 200 pixels remain, so the two automatic columns are 100 wide each and
    // start at 5 and 105.
    paintAt(frame, 0, 0, 210, 300);
    EXPECT_EQ(leaves[0]->painted, (Rect{5, 5, 100, 10}));
    EXPECT_EQ(leaves[1]->painted, (Rect{105, 5, 60, 30}));
    EXPECT_EQ(leaves[2]->painted, (Rect{5, 35, 30, 20}));
    EXPECT_EQ(leaves[3]->painted, (Rect{105, 35, 100, 5})); // -1 takes the column
    EXPECT_EQ(leaves[4]->painted, (Rect{5, 55, 100, 40}));

    // Explicit column widths; a column passing the content is cut.
    frame.setLayout(Frame::LayoutGrid, 150, 150);
    // The second column starts at 5 + 150 = 155 and has only 200 - 150 = 50 pixels left, which
    // also cuts the preferred width of 60.
    paintAt(frame, 0, 0, 210, 300);
    EXPECT_EQ(leaves[0]->painted, (Rect{5, 5, 150, 10}));
    EXPECT_EQ(leaves[1]->painted, (Rect{155, 5, 50, 30}));
}

TEST_F(FrameTest, SidePanelStaysFixedWhileTheListScrolls)
{
    Frame frame(-1, 5, 1, 0);
    frame.setLayout(Frame::LayoutSidePanel, 120);
    // The first five leaves form the list and the sixth is the panel. Its own height of 10 is not
    // used: it fills the 80 pixels available to it.
    auto leaves = fill(frame, {40, 40, 40, 40, 40, 10});
    leaves[0]->preferred = 80;
    paintAt(frame, 0, 0, 300, 100);
    // Content 200 + 10 > 100: the scroll bar takes 3 pixels of the width.
    EXPECT_EQ(frame.scrollBarShown, 1);
    EXPECT_EQ(leaves[0]->painted, (Rect{5, 5, 80, 40}));
    EXPECT_EQ(leaves[1]->painted, (Rect{5, 45, 120, 40}));
    // Panel: x = 120 + 5 inside the inner area, width 287 - 10 - 120.
    const Rect panel{5 + 125, 5 + 5, 157, 80};
    EXPECT_EQ(leaves[5]->painted, panel);

    leaves[4]->focus();
    // Child 4 starts at 5 + 4 * 40 = 165, which puts the target at 110. A paint covers a third of
    // the remaining distance, rounded up, so 11 paints arrive there and 20 leave some reserve.
    for (int i = 0; i < 20; ++i)
        paintAt(frame, 0, 0, 300, 100);
    EXPECT_EQ(frame.scrollPos, 165 + 40 + 5 - 100);
    EXPECT_EQ(leaves[4]->painted.y, 5 + 160 - frame.scrollPos);
    EXPECT_EQ(leaves[5]->painted, panel);
}

TEST_F(FrameTest, ScrollsTowardsTheFocusedChildStepByStep)
{
    Frame frame(-1, 5, 1, 0);
    auto leaves = fill(frame, {30, 30, 30, 30, 30, 30, 30, 30, 30, 30});
    leaves[0]->focus();
    paintAt(frame, 0, 0, 200, 100);
    EXPECT_EQ(frame.scrollTarget, 0);
    EXPECT_EQ(frame.scrollBarShown, 1);

    // Down to child 5 (content y 155): its bottom plus padding comes into view.
    leaves[5]->focus();
    // From 0 to 90 the first steps are 90 / 3 = 30, 60 / 3 = 20 and 40 / 3 rounded up to 14.
    // Rounding up keeps the last pixels moving, so the position lands on the target.
    std::vector<int> positions;
    for (int i = 0; i < 10; ++i) {
        paintAt(frame, 0, 0, 200, 100);
        positions.push_back(frame.scrollPos);
    }
    EXPECT_EQ(frame.scrollTarget, 155 + 30 + 5 - 100);
    EXPECT_EQ(positions, (std::vector<int>{30, 50, 64, 73, 79, 83, 86, 88, 89, 90}));
    EXPECT_EQ(frame.lastFocusY, 155);
    EXPECT_EQ(leaves[5]->painted.y + 30, 95); // bottom at the inner bottom

    // Up to child 1 (content y 35): its top minus padding at the top.
    leaves[1]->focus();
    paintAt(frame, 0, 0, 200, 100);
    EXPECT_EQ(frame.scrollTarget, 30);

    // A child already in view does not move the target.
    leaves[2]->focus();
    // With the target at 30 the view covers 30 to 130, and child 2 lies at 65 to 95.
    paintAt(frame, 0, 0, 200, 100);
    EXPECT_EQ(frame.scrollTarget, 30);

    // The ten leaves and the padding are 310 high, so 210 is also the position that shows the very
    // end of the content.
    leaves[9]->focus();
    paintAt(frame, 0, 0, 200, 100);
    EXPECT_EQ(frame.scrollTarget, 275 + 30 + 5 - 100);
    leaves[0]->focus();
    paintAt(frame, 0, 0, 200, 100);
    EXPECT_EQ(frame.scrollTarget, 0);
}

TEST_F(FrameTest, TargetStaysInsideTheContent)
{
    Frame frame(-1, 5, 1, 0);
    auto leaves = fill(frame, {30, 30, 30, 30});
    // A target far past the end is pulled back to 40: the content height of 130 plus a further 10,
    // less the 100 visible. Child 3 lies at 95 to 125 and is in view there, so its focus asks for
    // no other position.
    frame.scrollTarget = 500;
    frame.scrollPos = 500;
    leaves[3]->focus();
    paintAt(frame, 0, 0, 200, 100);
    EXPECT_EQ(frame.scrollTarget, 130 + 10 - 100);
    frame.scrollTarget = -40;
    leaves[3]->focus();
    paintAt(frame, 0, 0, 200, 100);
    EXPECT_GE(frame.scrollTarget, 0);
}

// The content fits and nothing is focused, so the target set by hand stays and only the animation
// is seen. The steps are a third of the distance rounded up: 4, 2, 2, 1 and 1.
TEST_F(FrameTest, ScrollAnimationCoversAThirdOfTheDistance)
{
    Frame frame(-1, 5, 0, 0);
    fill(frame, {30});
    frame.scrollTarget = 10;
    std::vector<int> positions;
    for (int i = 0; i < 5; ++i) {
        paintAt(frame, 0, 0, 200, 100);
        positions.push_back(frame.scrollPos);
    }
    EXPECT_EQ(positions, (std::vector<int>{4, 6, 8, 9, 10}));
    // Rounding works the same way upwards: from 10 the first step is again 4, which gives 6.
    frame.scrollTarget = 0;
    paintAt(frame, 0, 0, 200, 100);
    EXPECT_EQ(frame.scrollPos, 6);
}

// The order of the two bounds sets the direction, so with both ends disabled a forward search
// finds child 1 and a backward one child 2. Bounds outside the list are clipped to it, and a range
// without an enabled child gives null.
TEST_F(FrameTest, FindChildSearchesBothWaysAndClips)
{
    Frame frame(-1, 5, 1, 0);
    auto leaves = fill(frame, {10, 10, 10, 10});
    leaves[0]->setDisabled(true);
    leaves[3]->setDisabled(true);
    EXPECT_EQ(frame.findChild(0, 3, focusComponent), leaves[1]);
    EXPECT_EQ(frame.findChild(3, 0, focusComponent), leaves[2]);
    EXPECT_EQ(frame.findChild(-5, 99, focusComponent), leaves[1]);
    EXPECT_EQ(frame.findChild(99, -5, focusComponent), leaves[2]);
    EXPECT_EQ(frame.findChild(3, 3, focusComponent), nullptr);
    Frame empty(-1, 5, 1, 0);
    EXPECT_EQ(empty.findChild(0, 3, focusComponent), nullptr);
}

TEST_F(FrameTest, FocusChild)
{
    Frame frame(-1, 5, 1, 0);
    auto leaves = fill(frame, {10, 10, 10});
    leaves[1]->setDisabled(true);
    EXPECT_FALSE(frame.focusChild(true, 3));
    EXPECT_FALSE(frame.focusChild(true, -1));
    EXPECT_FALSE(frame.focusChild(true, 1));
    EXPECT_TRUE(frame.focusChild(true, 2));
    EXPECT_EQ(frame.focusIndex, 2);
    // Focusing the child that already has the focus succeeds, but the leaf is not told a second
    // time.
    EXPECT_TRUE(frame.focusChild(true, 2));
    EXPECT_EQ(leaves[2]->focusGained, 1);
    EXPECT_TRUE(frame.focusChild(false, 0));
}

TEST_F(FrameTest, ClearDeletesChildrenAndDropsTheFocus)
{
    // Declared before the frames because the leaves count into it when they are deleted, and root
    // still deletes one at the end of the test.
    int deletions = 0;
    Frame root(-1, 5, 1, 0);
    auto* inner = new Frame(-1, 5, 1, 0);
    root.addChild(new ProbeLeaf(10, true, &deletions));
    root.addChild(inner);
    auto* focused = new ProbeLeaf(10, true, &deletions);
    inner->addChild(new ProbeLeaf(10, true, &deletions));
    inner->addChild(focused);
    focused->focus();
    // Clearing a nested frame must also repair the focus path above it: root may not go on
    // pointing to a branch whose focused leaf is gone, so it becomes the focused leaf itself.
    inner->clear();
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(inner->childCount(), 0);
    EXPECT_EQ(root.focusIndex, -1);
    EXPECT_EQ(root.focusedLeaf(), &root);
    EXPECT_EQ(root.addChild(nullptr), 1);
}

TEST_F(FrameTest, DestructorDeletesChildren)
{
    int deletions = 0;
    {
        Frame frame(-1, 5, 1, 0);
        for (int i = 0; i < 20; ++i)
            ASSERT_EQ(frame.addChild(new ProbeLeaf(10, true, &deletions)), 0);
        EXPECT_EQ(frame.childCount(), 20);
        EXPECT_EQ(frame.childAt(20), nullptr);
        // Gives the frame a focused child, so destruction is also tested while the focus lies
        // inside it.
        frame.childAt(7)->focus();
    }
    EXPECT_EQ(deletions, 20);
}

class FramePaintTest : public DisplayFixture
{
};

TEST_F(FramePaintTest, BoxedScrollingListMatchesGolden)
{
    Frame frame(-1, 5, 1, 0);
    frame.boxStyle = Frame::BoxRoundRect | Frame::BorderIsTheme | Frame::BackgroundIsTheme;
    frame.borderColor = ColourFocus;
    frame.backgroundColor = ColourBox;
    for (const char* text : {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"}) {
        auto* label = new Lbel(text, 0, 4, fontForRole(0));
        // Makes the label focusable, which the scrolling to child 4 below depends on.
        label->flags = FormComponent::FlagEnabled;
        frame.addChild(label);
    }
    frame.childAt(4)->focus();
    Canvas canvas(&screen);
    canvas.setRect(20, 20, 160, 80);
    // Repeated paints let the scroll animation come to rest, so the image does not depend on an
    // intermediate step.
    for (int i = 0; i < 20; ++i)
        canvas.paintControl(frame, false);
    EXPECT_EQ(frame.scrollBarShown, 1);
    EXPECT_GT(frame.scrollPos, 0);
    lcdFlush();
    // The compared area reaches 10 pixels beyond the frame on each side, so drawing outside its
    // canvas would show up too.
    EXPECT_TRUE(matchesGoldenScreen("frame_boxed_scrolling_list", 10, 10, 180, 100));
}

} // namespace
