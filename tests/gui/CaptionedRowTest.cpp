/*
 * Builds a row of caption and widget for an empty, a short and an overlong caption, and checks
 * that the split between the two stays the same.
 */
#include "WidgetTestSupport.h"

#include "graphics/Font.h"
#include "gui/widgets/CaptionedRow.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"

#include <memory>

namespace {

using namespace widget_test;

using CaptionedRowTest = DisplayFixture;

// Captions of any length leave the widgets of a screen in one column, over
// the rest of the row.
TEST_F(CaptionedRowTest, WidgetsStartInTheCaptionColumnWhateverTheCaption)
{
    constexpr CaptionColumn Column = {120, 10};
    constexpr int32_t RowWidth = 400;
    for (const char* caption : {"", "Gear", "A caption far wider than its column"}) {
        SCOPED_TRACE(caption);
        auto* widget = new ProbeLeaf(12);
        std::unique_ptr<Row> row(captionedRow(caption, widget, Column, fontForRole(0)));
        ASSERT_EQ(row->childCount(), 2);
        const auto* label = static_cast<const Lbel*>(row->childAt(0));
        EXPECT_STREQ(label->text.c_str(), caption);
        EXPECT_EQ(row->childAt(1), widget);
        int32_t widths[Row::MaxChildren];
        const int32_t x = row->columnWidths(RowWidth, widths);
        EXPECT_EQ(widths[0], Column.width);
        // The row keeps the same margin x on both sides and the widget gets what is left. With a
        // margin of 5 that would be 400 - 10 - 120 = 270.
        EXPECT_EQ(x + widths[0] + widths[1], RowWidth - x);
    }
}

} // namespace
