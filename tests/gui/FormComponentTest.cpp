/*
 * Checks how the focus travels through a tree of nested frames. Each frame's focusIndex names the
 * child on the focus path, and following these from the root leads to the focused leaf. The probe
 * leaves count focus gained and lost, the two logs count the notifications of their frames, and
 * the shared paintedFrames counter decides whether a walk may wrap from one end to the other. The
 * last two tests need no tree and cover default sizes and canvas offsets.
 */
#include "WidgetTestSupport.h"

#include "gui/Frame.h"
#include "gui/Keys.h"
#include "gui/widgets/Row.h"

namespace {

using namespace widget_test;

// A root frame holding: a, b (disabled), a nested frame {c, d}, e.
class FocusTreeTest : public FocusFixture
{
protected:
    // The order of adding fixes the indices the tests expect: in the root a is 0, b 1, the nested
    // frame 2 and e 3; in the nested frame c is 0 and d 1.
    void SetUp() override
    {
        FocusFixture::SetUp();
        root = std::make_unique<Frame>(-1, 5, 1, 0);
        a = add(*root, new ProbeLeaf);
        b = add(*root, new ProbeLeaf(20, false));
        nested = new Frame(-1, 5, 1, 0);
        root->addChild(nested);
        c = add(*nested, new ProbeLeaf);
        d = add(*nested, new ProbeLeaf);
        e = add(*root, new ProbeLeaf);
        rootLog.attach(*root);
        nestedLog.attach(*nested);
    }

    static ProbeLeaf* add(Frame& frame, ProbeLeaf* leaf)
    {
        frame.addChild(leaf);
        return leaf;
    }

    // Advances paintedFrames by one per pass until it reaches its ceiling of 12.
    void paintRoot(int times)
    {
        Canvas canvas;
        for (int i = 0; i < times; ++i)
            root->paint(canvas, false);
    }

    std::unique_ptr<Frame> root;
    Frame* nested = nullptr;
    ProbeLeaf *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr;
    NotifyLog rootLog;
    NotifyLog nestedLog;
};

TEST_F(FocusTreeTest, FocusBuildsThePathFromTheRoot)
{
    // The path is stored in two steps: index 2 in the root selects the nested frame, index 1 there
    // selects d. A leaf has no children, so its own index stays -1.
    ASSERT_TRUE(d->focus());
    EXPECT_EQ(root->focusIndex, 2);
    EXPECT_EQ(nested->focusIndex, 1);
    EXPECT_EQ(d->focusIndex, -1);
    EXPECT_EQ(root->focusedLeaf(), d);
    // The search starts at the root whichever component is asked, so a reports d.
    EXPECT_EQ(a->focusedLeaf(), d);
    EXPECT_EQ(d->focusGained, 1);

    ASSERT_TRUE(a->focus());
    EXPECT_EQ(d->focusLost, 1);
    // Moving to another branch also clears the index in the frame left behind, so no stale path
    // remains.
    EXPECT_EQ(nested->focusIndex, -1);
    EXPECT_EQ(root->focusIndex, 0);
}

TEST_F(FocusTreeTest, FocusIsRefusedForDisabledOrInvisibleComponents)
{
    a->focus();
    EXPECT_FALSE(b->focus());
    // Writes the flag directly, so that only the check inside focus() is exercised and not what
    // setVisible does besides.
    c->visibleFlags = 0;
    EXPECT_FALSE(c->focus());
    // A refusal comes before the old focus is given up, so a has lost nothing.
    EXPECT_EQ(root->focusedLeaf(), a);
    EXPECT_EQ(a->focusLost, 0);

    // Focusing the focused leaf again changes nothing and calls nothing.
    EXPECT_TRUE(a->focus());
    EXPECT_EQ(a->focusGained, 1);
    // A direct focus() does not notify the frame; the walks with focusNext and focusPrev do.
    EXPECT_EQ(rootLog.calls, 0);
}

TEST_F(FocusTreeTest, BlurOnlyActsOnTheFocusedLeaf)
{
    c->focus();
    a->blur();
    EXPECT_EQ(root->focusedLeaf(), c);

    // Losing the focus has to end editing too, and it clears the index in both frames on the path.
    c->setEditing(true);
    c->blur();
    EXPECT_FALSE(c->isEditing());
    EXPECT_EQ(c->focusLost, 1);
    EXPECT_EQ(root->focusIndex, -1);
    EXPECT_EQ(nested->focusIndex, -1);
    EXPECT_EQ(root->focusedLeaf(), root.get()); // nobody below the root has it
}

TEST_F(FocusTreeTest, FocusNextWalksTheLeavesDepthFirst)
{
    ASSERT_TRUE(root->focusNext());
    EXPECT_EQ(root->focusedLeaf(), a);
    EXPECT_EQ(rootLog.calls, 1); // entering from no focus counts as a change
    ASSERT_TRUE(root->focusNext());
    EXPECT_EQ(root->focusedLeaf(), c); // b is disabled
    EXPECT_EQ(rootLog.calls, 2);
    ASSERT_TRUE(root->focusNext());
    EXPECT_EQ(root->focusedLeaf(), d);
    EXPECT_EQ(nestedLog.calls, 2); // entered at c, moved to d
    EXPECT_EQ(rootLog.calls, 2);   // the move stayed inside the nested frame
    ASSERT_TRUE(root->focusNext());
    EXPECT_EQ(root->focusedLeaf(), e);

    // Walking backwards enters the nested frame at its last leaf, d, and later skips the disabled
    // b again.
    ASSERT_TRUE(root->focusPrev());
    EXPECT_EQ(root->focusedLeaf(), d);
    ASSERT_TRUE(root->focusPrev());
    EXPECT_EQ(root->focusedLeaf(), c);
    ASSERT_TRUE(root->focusPrev());
    EXPECT_EQ(root->focusedLeaf(), a);
}

TEST_F(FocusTreeTest, NoWrapWithoutRollNavigation)
{
    appConfig().rollNavigation = 0;
    e->focus();
    paintRoot(20);
    EXPECT_FALSE(root->focusNext());
    EXPECT_EQ(root->focusedLeaf(), e);
    // The refused attempt set the count back from 12 to 0, although wrapping is switched off.
    EXPECT_EQ(paintedFrames, 0);
    paintRoot(20);
    a->focus();
    EXPECT_FALSE(root->focusPrev());
    EXPECT_EQ(root->focusedLeaf(), a);
}

TEST_F(FocusTreeTest, WrapWaitsForTwelveRepaintsOfTheRoot)
{
    e->focus();
    paintRoot(20);
    ASSERT_EQ(paintedFrames, 12); // counted up to 12 only

    // Right after a move the end holds, and trying resets the count.
    ASSERT_TRUE(root->focusPrev());
    // Both moves succeed inside the tree and reset the count, so e is focused again with 0 paints.
    ASSERT_TRUE(root->focusNext());
    EXPECT_EQ(paintedFrames, 0);
    EXPECT_FALSE(root->focusNext());
    // Eleven paints are one too few. The refused try starts the count over, so a full twelve are
    // needed afterwards, not just one more.
    paintRoot(11);
    EXPECT_FALSE(root->focusNext());
    EXPECT_EQ(root->focusedLeaf(), e);
    EXPECT_EQ(paintedFrames, 0);

    paintRoot(12);
    const int callsBefore = rootLog.calls;
    ASSERT_TRUE(root->focusNext());
    EXPECT_EQ(root->focusedLeaf(), a);
    EXPECT_EQ(rootLog.calls, callsBefore + 1);
    // Once through focusPrev above and once through the wrap.
    EXPECT_EQ(e->focusLost, 2);
    EXPECT_EQ(paintedFrames, 0);

    // And backwards from the first to the last.
    paintRoot(12);
    ASSERT_TRUE(root->focusPrev());
    EXPECT_EQ(root->focusedLeaf(), e);
}

TEST_F(FocusTreeTest, OnlyRootsCountPaints)
{
    Canvas canvas;
    nested->paint(canvas, false);
    // The qualified call runs the base class paint itself, past any override in the probe. Neither
    // the leaf nor the nested frame is a root, so the count stays 0.
    a->FormComponent::paint(canvas, false);
    EXPECT_EQ(paintedFrames, 0);
    root->paint(canvas, false);
    EXPECT_EQ(paintedFrames, 1);
}

TEST_F(FocusTreeTest, WrapWithASingleFocusableLeafKeepsTheFocus)
{
    a->setDisabled(true);
    c->setDisabled(true);
    d->setDisabled(true);
    e->focus();
    paintRoot(12);
    // The wrap comes round to e itself and still reports success.
    EXPECT_TRUE(root->focusNext());
    EXPECT_EQ(root->focusedLeaf(), e);
}

TEST_F(FocusTreeTest, AllDisabledChildrenStopTheWalk)
{
    for (ProbeLeaf* leaf : {a, c, d, e})
        leaf->setDisabled(true);
    // Enough paints to permit a wrap, so the refusal comes from having no leaf to focus.
    paintRoot(12);
    EXPECT_FALSE(root->focusNext());
    EXPECT_EQ(root->focusIndex, -1);
    EXPECT_EQ(rootLog.calls, 0);
}

TEST_F(FocusTreeTest, DeletingTheFocusedChildClearsTheParentsIndex)
{
    d->focus();
    // Between the delete and removeAt the slot holds a dangling pointer, so nothing may walk the
    // children there.
    delete nested->children[1];
    nested->children.removeAt(1);
    EXPECT_EQ(nested->focusIndex, -1);
    // The root's index still selects the nested frame, whose own index is now -1, so the path ends
    // at that frame.
    EXPECT_EQ(root->focusedLeaf(), nested);

    // Deleting another child leaves the path alone.
    a->focus();
    delete nested->children[0];
    nested->children.removeAt(0);
    EXPECT_EQ(root->focusIndex, 0);
}

TEST_F(FocusTreeTest, HidingOrDisablingTheFocusedLeafUnderAFrameKeepsTheFocus)
{
    c->focus();
    c->setVisible(false);
    EXPECT_EQ(c->restores, 1);
    EXPECT_EQ(root->focusedLeaf(), c); // frames never take the focus
    d->focus();
    d->setDisabled(true);
    EXPECT_EQ(d->restores, 1);
    EXPECT_EQ(root->focusedLeaf(), d);
}

// Unlike a frame, a row can take the focus itself, so it receives the focus its child has to give
// up.
TEST_F(FocusFixture, DisablingTheFocusedChildOfARowFocusesTheRow)
{
    Frame frame(-1, 5, 1, 0);
    auto* row = new Row;
    frame.addChild(row);
    auto* first = new ProbeLeaf;
    auto* second = new ProbeLeaf;
    row->addChild(first);
    row->addChild(second);
    second->focus();
    second->setDisabled(true);
    EXPECT_EQ(frame.focusedLeaf(), row);
}

TEST_F(FocusTreeTest, EventsFollowTheFocusPath)
{
    d->focus();
    EXPECT_TRUE(root->handleEvent(KEY_ENTER, 0));
    EXPECT_EQ(d->lastEvent, KEY_ENTER);
    // With the root hidden the event stops at the top, and d still holds the Enter from before.
    root->visibleFlags = 0;
    EXPECT_FALSE(root->handleEvent(KEY_ESC, 0));
    EXPECT_EQ(d->lastEvent, KEY_ENTER);
    root->visibleFlags = FormComponent::VisibleFlagVisible;
    d->blur();
    // Without a focused leaf there is nobody to handle the event.
    EXPECT_FALSE(root->handleEvent(KEY_ESC, 0));
}

TEST_F(FocusTreeTest, FocusPredicateAndSetFocus)
{
    EXPECT_FALSE(focusComponent(nullptr));
    EXPECT_FALSE(focusComponent(b));
    EXPECT_TRUE(focusComponent(c));
    // Passing false takes the focus away, and doing so counts as success.
    EXPECT_TRUE(c->setFocus(false));
    EXPECT_EQ(root->focusIndex, -1);
    EXPECT_TRUE(e->setFocus(true));
    EXPECT_EQ(root->focusedLeaf(), e);
}

TEST(FormComponentBase, DefaultsAndSizes)
{
    FormComponent component;
    EXPECT_EQ(component.preferredWidth(), -1);
    EXPECT_EQ(component.preferredHeight(), 0);
    EXPECT_EQ(component.layoutWidth(), -1);
    EXPECT_EQ(component.layoutHeight(), 0);
    EXPECT_TRUE(component.isVisible());
    EXPECT_FALSE(component.isEnabled());
    EXPECT_EQ(component.focusIndex, -1);
    component.setSize(40, 12, 3);
    EXPECT_EQ(component.layoutWidth(), 40);
    EXPECT_EQ(component.layoutHeight(), 12);
    EXPECT_EQ(component.padding, 3);
    component.setVisible(false);
    // A hidden component takes up no height in the layout, although 12 was set.
    EXPECT_EQ(component.layoutHeight(), 0);
}

TEST(CanvasPosition, RootCanvasAddsOnlyItsOwnOffset)
{
    Canvas root;
    root.setRect(5, 7, 100, 100);
    EXPECT_EQ(root.getAbsolutePosition().x, 5);
    EXPECT_EQ(root.getAbsolutePosition().y, 7);
    // Offsets add up along the parents: 5 + 10 = 15 across and 7 + 20 = 27 down.
    Canvas child(&root);
    child.setRect(10, 20, 30, 30);
    EXPECT_EQ(child.getAbsolutePosition().x, 15);
    EXPECT_EQ(child.getAbsolutePosition().y, 27);
}

} // namespace
