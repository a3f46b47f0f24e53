/*
 * Builds rows of child widgets and checks what they do through their public calls: which children
 * they accept, how they size and paint them, and how keys move the focus. The size tests work on a
 * row alone. The focus tests put rows into a frame and send keys to the frame, then ask it which
 * widget has the focus, so a key passes through frame, row and child. ProbeLeaf children record
 * what reached them. The last test compares painted rows with a stored picture.
 */
#include "WidgetTestSupport.h"

#include "../support/GoldenImage.h"
#include "graphics/LcdBridge.h"
#include "gui/Frame.h"
#include "gui/Keys.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"

#include <vector>

namespace {

using namespace widget_test;

using Rect = ProbeLeaf::Rect;

TEST(RowChildren, NinthChildAndNullAreRefused)
{
    // Results are codes, not booleans: 0 means added and 1 means refused. The ninth child lives on
    // the stack, so it must not stay linked to the row when the test ends.
    Row row;
    EXPECT_EQ(row.addChild(nullptr), 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(row.addChild(new ProbeLeaf), 0) << i;
    ProbeLeaf ninth;
    EXPECT_EQ(row.addChild(&ninth), 1);
    EXPECT_EQ(ninth.parent, nullptr); // still the caller's
    EXPECT_EQ(row.childCount(), 8);
    EXPECT_EQ(row.childAt(7)->parent, &row);
    EXPECT_EQ(row.childAt(8), nullptr);
    EXPECT_EQ(row.childAt(-1), nullptr);
}

TEST(RowChildren, PreferredHeightIsTheTallestVisibleChild)
{
    // An empty row reports 0, without the 4 pixels of margin that are added once there is a child.
    // With heights 12, 30 and 0 the result is 30 + 4 = 34, and hiding the tallest child brings it
    // down to 12 + 4 = 16.
    Row row;
    EXPECT_EQ(row.preferredHeight(), 0);
    auto* tall = new ProbeLeaf(30);
    row.addChild(new ProbeLeaf(12));
    row.addChild(tall);
    row.addChild(new Spacer(10, -1)); // preferred height 0
    EXPECT_EQ(row.preferredHeight(), 30 + 4);
    tall->setVisible(false);
    EXPECT_EQ(row.preferredHeight(), 12 + 4);
}

struct ChildSetup
{
    int16_t column = -1;   // -1 automatic
    int32_t preferred = 0; // preferred width
    bool stretch = false;
    bool visible = true;
};

// One line of the width table. The expected list needs one entry per child, invisible ones
// included, because the test compares it with as many widths as the row has children.
struct WidthCase
{
    // Also becomes the suffix of the test name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    int32_t innerWidth;
    std::vector<ChildSetup> children;
    std::vector<int32_t> expected;
};

// GoogleTest finds this function by argument lookup, so it must stay in the namespace of
// WidthCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const WidthCase& c, std::ostream* os)
{
    *os << c.name;
}

class RowWidthTest : public ::testing::TestWithParam<WidthCase>
{
};

TEST_P(RowWidthTest, ColumnWidths)
{
    const WidthCase& c = GetParam();
    Row row;
    for (const ChildSetup& setup : c.children) {
        auto* leaf = new ProbeLeaf;
        leaf->preferred = setup.preferred;
        if (setup.stretch)
            leaf->flags |= FormComponent::FlagStretch;
        leaf->setVisible(setup.visible);
        row.addChild(leaf, setup.column);
    }
    // Left uninitialised on purpose of the check: only the first childCount() entries are read
    // afterwards.
    int32_t widths[Row::MaxChildren];
    // The row is asked for the inner width plus 4, because 2 pixels are lost on either side. The
    // returned 2 equals the left inset seen in the paint test below.
    EXPECT_EQ(row.columnWidths(c.innerWidth + 4, widths), 2);
    EXPECT_EQ(std::vector<int32_t>(widths, widths + row.childCount()), c.expected);
}

// Traces: with two spacers in 300, the first takes 300 / 2 = 150, the fixed column 100, and only
// 50 are left for the second. With preferred widths 20, 40 and 30 in 200, the 110 free pixels are
// split 58 to 52, giving 78 and 92. A hidden child with a fixed column keeps its 50 pixels, while
// a hidden automatic one gets 0. With 80, 50 and 30 in 100, the second is cut to 20 and the third
// to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowWidthTest,
    ::testing::Values(
        // Each stretch share is computed from the whole inner width.
        WidthCase{"SpacersAroundAFixedLabel",
                  300,
                  {{-1, 0, true}, {100, 60}, {-1, 0, true}},
                  {150, 100, 50}},
        WidthCase{"FixedColumnsCountWhenInvisible",
                  200,
                  {{50, 0, false, false}, {-1, 30}, {-1, 40}},
                  {50, 30, 120}},
        WidthCase{"LastChildAbsorbsTheRest", 200, {{-1, 50}, {-1, 60}}, {50, 150}},
        WidthCase{"InvisibleAutomaticChildGetsNothing",
                  200,
                  {{-1, 50, false, false}, {-1, 60}},
                  {0, 200}},
        WidthCase{"TwoStretchChildrenShareTheFreeWidth",
                  200,
                  {{-1, 20, true}, {-1, 40, true}, {-1, 30}},
                  {78, 92, 30}},
        WidthCase{"StretchChildAsWideAsTheRow", 200, {{-1, 200, true}, {-1, 0}}, {200, 0}},
        WidthCase{"ColumnsAreCutAtTheRightEdge", 100, {{80}, {-1, 50}, {30}}, {80, 20, 0}}),
    [](const ::testing::TestParamInfo<WidthCase>& info) { return info.param.name; });

TEST(RowLayout, ChildrenArePaintedInTheirColumns)
{
    // Canvas and row are 204 by 24, so 200 by 20 remain inside the margin. The left child starts
    // at 100 + 2 and takes its preferred 40. The right one starts at 142 and gets 200 - 40 = 160,
    // its own 70 plus 90 free pixels. Both are 20 high, although they ask for 10 and 16.
    Frame form(-1, 5, 1, 0); // an unfocused root would count as focused itself
    auto* rowInForm = new Row;
    form.addChild(rowInForm);
    Row& row = *rowInForm;
    auto* left = new ProbeLeaf(10);
    auto* right = new ProbeLeaf(16);
    left->preferred = 40;
    row.addChild(left);
    row.addChild(right, 70);
    Canvas screen;
    Canvas canvas(&screen);
    canvas.setRect(100, 50, 204, 24);
    row.paint(canvas, false);
    // The last child absorbs the free width, whatever its kind.
    EXPECT_EQ(left->painted, (Rect{102, 52, 40, 20}));
    EXPECT_EQ(right->painted, (Rect{142, 52, 70 + 90, 20}));
    EXPECT_FALSE(left->paintedHighlighted);
}

// A frame of rows, as screens build their lists.
class RowFocusTest : public FocusFixture
{
protected:
    // Children refuse events unless told otherwise, which leaves the keys to the row. The row is
    // handed to the frame and must not be deleted by the test.
    Row* addRow(int children, bool childrenHandleEvents = false)
    {
        auto* row = new Row;
        for (int i = 0; i < children; ++i) {
            auto* leaf = new ProbeLeaf;
            leaf->handles = childrenHandleEvents;
            row->addChild(leaf);
        }
        frame.addChild(row);
        return row;
    }
    // The cast holds only for children made as ProbeLeaf, and the index must exist, since
    // childAt() gives null outside the range.
    static ProbeLeaf* leafOf(Row* row, int i) { return static_cast<ProbeLeaf*>(row->childAt(i)); }
    FormComponent* focused() { return frame.focusedLeaf(); }

    Frame frame{-1, 5, 1, 0};
};

TEST_F(RowFocusTest, SingleChildRowHandsEnterToItsChild)
{
    // The label does not count as a target, so the row has one focusable child although it holds
    // two. Enter lends that child the focus for the event and passes its answer back: true at
    // first, false once the child stops handling events.
    Row* row = addRow(0);
    row->addChild(new Lbel("Name", 0, 2, 0)); // labels do not take the focus
    auto* value = new ProbeLeaf;
    row->addChild(value);
    ASSERT_TRUE(row->focus());

    EXPECT_TRUE(frame.handleEvent(KEY_ENTER, 3));
    EXPECT_EQ(value->lastEvent, KEY_ENTER);
    EXPECT_EQ(value->focusGained, 1);
    EXPECT_EQ(focused(), row); // no edit mode: straight back to the row

    value->handles = false;
    EXPECT_FALSE(frame.handleEvent(KEY_ENTER, 0));
    EXPECT_EQ(focused(), row);
}

TEST_F(RowFocusTest, SingleChildStaysFocusedWhileEditing)
{
    // The child has to handle events here, as Enter must reach it and switch it into edit mode.
    // While it edits, the row leaves the focus on it and the next key goes there directly.
    Row* row = addRow(1, true);
    ProbeLeaf* value = leafOf(row, 0);
    value->entersEditOnEvent = true;
    row->focus();
    EXPECT_TRUE(frame.handleEvent(KEY_ENTER, 0));
    EXPECT_EQ(focused(), value);
    EXPECT_TRUE(value->isEditing());

    // The child leaves its edit mode: the focus returns to the row.
    EXPECT_TRUE(frame.handleEvent(KEY_UP, 0));
    EXPECT_FALSE(value->isEditing());
    EXPECT_EQ(focused(), row);
}

TEST_F(RowFocusTest, EnterStepsIntoARowOfButtons)
{
    // With several focusable children Enter moves the focus to the first instead of being passed
    // on. Inside the row Up steps forward and Down steps back, both jumping over the disabled
    // child 1. Escape climbs back to the row. Keys the row has no use for, such as a second
    // Escape, return false so that the caller can act on them.
    Row* row = addRow(3);
    row->childAt(1)->setDisabled(true);
    NotifyLog log;
    log.attach(*row);
    row->focus();

    EXPECT_TRUE(frame.handleEvent(KEY_ENTER, 0));
    EXPECT_EQ(focused(), row->childAt(0));
    EXPECT_FALSE(frame.handleEvent(KEY_ENTER, 0)); // already inside
    EXPECT_TRUE(frame.handleEvent(KEY_UP, 0));
    EXPECT_EQ(focused(), row->childAt(2));
    // Four things have happened since the log was attached: focusing the row, stepping in, the
    // refused Enter and one step. Only two of them were reported.
    EXPECT_EQ(log.calls, 2);
    // The last child: handled, but the focus stays (no wrap inside a row).
    EXPECT_TRUE(frame.handleEvent(KEY_UP, 0));
    EXPECT_EQ(focused(), row->childAt(2));
    EXPECT_TRUE(frame.handleEvent(KEY_DOWN, 0));
    EXPECT_EQ(focused(), row->childAt(0));
    EXPECT_TRUE(frame.handleEvent(KEY_ESC, 0));
    EXPECT_EQ(focused(), row);
    EXPECT_FALSE(frame.handleEvent(KEY_ESC, 0));
    EXPECT_FALSE(frame.handleEvent(KEY_UP, 0));
    EXPECT_FALSE(frame.handleEvent(KEY_MENU, 0));
}

TEST_F(RowFocusTest, RotaryKeysStepFromRowToRow)
{
    // The frame treats a row as one stop, even an empty one. It enters a row's children only when
    // the focus is already inside.
    Row* first = addRow(2);
    Row* single = addRow(1);
    Row* empty = addRow(0);
    Row* last = addRow(2);
    ASSERT_TRUE(frame.focusNext());
    EXPECT_EQ(focused(), first);
    ASSERT_TRUE(frame.focusNext());
    EXPECT_EQ(focused(), single);
    ASSERT_TRUE(frame.focusNext());
    EXPECT_EQ(focused(), empty);
    ASSERT_TRUE(frame.focusNext());
    EXPECT_EQ(focused(), last);
    ASSERT_TRUE(frame.focusPrev());
    EXPECT_EQ(focused(), empty);

    // Inside a single-child row the knob moves on to the next row.
    single->childAt(0)->focus();
    ASSERT_TRUE(frame.focusNext());
    EXPECT_EQ(focused(), empty);
    // Inside a row of two it moves among the children first.
    first->childAt(0)->focus();
    ASSERT_TRUE(frame.focusNext());
    EXPECT_EQ(focused(), first->childAt(1));

    // With the empty row disabled and the single one hidden, the step from the first row has to
    // pass over both.
    empty->setDisabled(true);
    single->setVisible(false);
    first->focus();
    ASSERT_TRUE(frame.focusNext());
    EXPECT_EQ(focused(), last);
}

TEST_F(RowFocusTest, HidingARowDropsTheFocusInsideIt)
{
    // Covers both places the focus can be when a row disappears: on a child, then on the row
    // itself. In either case it falls back to the frame, so no hidden widget keeps receiving keys.
    Row* row = addRow(2);
    row->childAt(1)->focus();
    row->setVisible(false);
    EXPECT_EQ(focused(), &frame);
    EXPECT_FALSE(row->isVisible());

    Row* other = addRow(2);
    other->focus();
    other->setVisible(false);
    EXPECT_EQ(focused(), &frame);
}

TEST_F(RowFocusTest, RestoreFocusAndFocusFrom)
{
    Row* row = addRow(3);
    row->childAt(0)->setDisabled(true);
    // The search starts at the given index and only goes forward. From 0 it passes the disabled
    // child and finds 1. From 2, once that child is disabled too, it finds nothing, returns false
    // and leaves the focus on child 1.
    EXPECT_TRUE(row->focusFrom(0));
    EXPECT_EQ(focused(), row->childAt(1));
    EXPECT_TRUE(row->isFocusInside());
    EXPECT_EQ(row->focusableCount(), 2);
    row->childAt(2)->setDisabled(true);
    EXPECT_FALSE(row->focusFrom(2));
    EXPECT_EQ(focused(), row->childAt(1));
    row->restoreFocus();
    EXPECT_EQ(focused(), row->childAt(1));
}

TEST_F(RowFocusTest, SelectInGroupTellsEachChild)
{
    Row* row = addRow(3);
    // The chosen child receives its own pointer and its neighbours end with null, so a child can
    // compare the pointer with itself.
    row->selectInGroup(row->childAt(1));
    EXPECT_EQ(leafOf(row, 0)->selectedWith, nullptr);
    EXPECT_EQ(leafOf(row, 1)->selectedWith, row->childAt(1));
    EXPECT_EQ(leafOf(row, 2)->selectedWith, nullptr);
}

TEST_F(RowFocusTest, HighlightFollowsTheFocus)
{
    Row* row = addRow(2);
    leafOf(row, 0)->preferred = 50;
    Canvas screen;
    Canvas canvas(&screen);
    canvas.setRect(0, 0, 200, 30);
    // The highlight argument of paint() is false both times, so the result comes from the focus
    // alone. Focus on the row lights both children, and focus on a child lights just that one.
    row->focus();
    row->paint(canvas, false);
    EXPECT_TRUE(leafOf(row, 0)->paintedHighlighted);
    EXPECT_TRUE(leafOf(row, 1)->paintedHighlighted);
    row->childAt(1)->focus();
    row->paint(canvas, false);
    EXPECT_FALSE(leafOf(row, 0)->paintedHighlighted);
    EXPECT_TRUE(leafOf(row, 1)->paintedHighlighted);
}

class RowPaintTest : public DisplayFixture
{
protected:
    // "name ...... value" as screens build a setting line.
    static Row* settingRow(const char* name, const char* value)
    {
        auto* row = new Row;
        auto* label = new Lbel(name, 0, 4, fontForRole(0));
        // FlagEnabled is set on both labels, and the golden test gives the focus to such a value
        // label.
        label->flags |= FormComponent::FlagEnabled | FormComponent::FlagStretch;
        auto* shown = new Lbel(value, 1, 4, fontForRole(1));
        shown->flags |= FormComponent::FlagEnabled;
        row->addChild(label);
        row->addChild(shown, 70);
        return row;
    }
};

TEST_F(RowPaintTest, RowsOfLabelsMatchGolden)
{
    Frame frame(-1, 5, 1, 0);
    boxInTheme(frame);
    frame.addChild(settingRow("Volume", "80%"));
    Row* focusedRow = settingRow("Brightness", "High");
    frame.addChild(focusedRow);
    Row* editedRow = settingRow("Language", "English");
    frame.addChild(editedRow);
    auto* spacerRow = new Row;
    spacerRow->addChild(new Spacer(-1, 10));
    spacerRow->addChild(new Lbel("Centre", 0, 0, fontForRole(3)), 80);
    static_cast<Lbel*>(spacerRow->childAt(1))->setCentered(true);
    spacerRow->addChild(new Spacer(-1, 10));
    frame.addChild(spacerRow);

    // The frame is painted twice into separate areas, first with a row focused, then with a value
    // focused. Each focus change must come before its paint, and the flush before the comparison.
    // The compared 260 by 290 area covers both, as they end at 250 and 280.
    Canvas canvas(&screen);
    canvas.setRect(10, 10, 240, 130);
    focusedRow->focus();
    canvas.paintControl(frame, false);
    // The four rows must fit into the 130 pixels, since a scroll bar would change the picture.
    EXPECT_EQ(frame.scrollBarShown, 0);
    editedRow->childAt(1)->focus();
    Canvas lower(&screen);
    lower.setRect(10, 150, 240, 130);
    lower.paintControl(frame, false);
    lcdFlush();
    EXPECT_TRUE(matchesGoldenScreen("row_setting_lines", 0, 0, 260, 290));
}

} // namespace
