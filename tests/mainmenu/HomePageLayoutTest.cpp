/*
 * Checks the arithmetic that spreads home screen items over pages of six slots, without any form
 * or screen. Spans go in as a plain list; the tests read back page and starting slot, the item
 * found at a slot, the span derived from a record, and the pixel rectangle of a tile. Slots 0 and
 * 1 form the left column and slots 2 to 5 the right one, which explains most of the expected
 * placements.
 */
#include "mainmenu/HomePageLayout.h"
#include "gui/SystemServices.h"
#include "model/record/DisplayedTelemetry.h"

#include <gtest/gtest.h>

#include <vector>

using home_layout::Span;

namespace {

constexpr Span N = Span::Normal;
constexpr Span D = Span::Double;
constexpr Span T = Span::Terminal;
constexpr Span P = Span::WholePage;

// Zero-based page and the slot in which an item starts; a larger item also covers the slots after
// it.
struct Placed
{
    int page;
    int slot;
};

std::vector<Placed> placeAll(const std::vector<Span>& spans)
{
    // place() fills two parallel arrays owned by the caller, so both are sized to the number of
    // spans first.
    std::vector<int16_t> pages(spans.size());
    std::vector<int8_t> slots(spans.size());
    home_layout::place(spans.data(), static_cast<int>(spans.size()), pages.data(), slots.data());
    std::vector<Placed> out;
    for (size_t i = 0; i < spans.size(); ++i)
        out.push_back({pages[i], slots[i]});
    return out;
}

TEST(HomePageLayout, PacksItemsIntoSlots)
{
    struct Case
    {
        const char* name;
        std::vector<Span> spans;
        std::vector<Placed> expected;
        int lastPage;
    };
    // A double needs two slots in one column. After one normal item, slot 1 is the last of the
    // left column, so the double skips to slot 2 and the next item gets slot 4. A terminal box
    // covers slots 0 to 3, so the items after it continue in slot 4.
    const std::vector<Case> cases = {
        {"six normal items fill a page",
         {N, N, N, N, N, N, N},
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 0}},
         1},
        {"double after one item starts in slot 2", {N, D, N}, {{0, 0}, {0, 2}, {0, 4}}, 0},
        {"double that would start in slot 5 moves on",
         {N, N, N, N, N, D},
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}},
         1},
        {"double ending in slot 5 ends the page",
         {D, D, D, N},
         {{0, 0}, {0, 2}, {0, 4}, {1, 0}},
         1},
        {"double in slot 3", {D, N, D}, {{0, 0}, {0, 2}, {0, 3}}, 0},
        {"terminal box as third item opens a page",
         {N, N, T, N, N, N},
         {{0, 0}, {0, 1}, {1, 0}, {1, 4}, {1, 5}, {2, 0}},
         2},
        {"terminal box first", {T, D}, {{0, 0}, {0, 4}}, 0},
        {"whole page window stands alone", {N, P, N}, {{0, 0}, {1, 0}, {2, 0}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Placed> placed = placeAll(c.spans);
        // Indexes the expected list by the number of spans, so a new case needs one expected entry
        // per span.
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].page, c.expected[i].page) << "item " << i;
            EXPECT_EQ(placed[i].slot, c.expected[i].slot) << "item " << i;
        }
        EXPECT_EQ(home_layout::lastPageIndex(c.spans.data(), static_cast<int>(c.spans.size())),
                  c.lastPage);
    }
}

TEST(HomePageLayout, SlotItemAnswersTheItemStartingThere)
{
    // Placed in slots 0, 2, 4 and 5: the double cannot start in slot 1, which therefore stays
    // empty.
    const std::vector<Span> spans = {N, D, N, N};
    const int count = static_cast<int>(spans.size());
    EXPECT_EQ(home_layout::slotItem(spans.data(), count, 0, 0), 0);
    EXPECT_EQ(home_layout::slotItem(spans.data(), count, 0, 1), -1); // left empty
    EXPECT_EQ(home_layout::slotItem(spans.data(), count, 0, 2), 1);
    EXPECT_EQ(home_layout::slotItem(spans.data(), count, 0, 3), -1); // second half of the double
    EXPECT_EQ(home_layout::slotItem(spans.data(), count, 0, 4), 2);
    EXPECT_EQ(home_layout::slotItem(spans.data(), count, 0, 5), 3);
    EXPECT_EQ(home_layout::slotItem(spans.data(), count, 1, 0), -1); // past the list
    // An empty list still has page 0, and the null pointer is accepted with a count of zero.
    EXPECT_EQ(home_layout::lastPageIndex(nullptr, 0), 0);
}

TEST(HomePageLayout, SpanFollowsTypeDoubleBitAndWindowSize)
{
    auto item = [](uint8_t type, int32_t id, bool isDouble) {
        TimerTelemList out;
        out.kind = static_cast<uint8_t>(type | (isDouble ? TimerTelemList::DoubleSize : 0));
        out.itemId = id;
        out.itemParam = 1;
        return out;
    };
    AppTelemetrySlot window;
    struct Case
    {
        TimerTelemList item;
        int sizeCode; // -1: not registered
        Span expected;
    };
    // Types 1 and 2 follow the double bit. Type 3 with id 7 is a terminal box whatever the bit
    // says, while id 9 follows it. Type 4 depends on its window: unregistered gives normal, code 0
    // follows the bit, 1 forces normal, 2 forces double, 3 and 4 take the whole page.
    const Case cases[] = {
        {item(1, 1, false), -1, N}, {item(1, 1, true), -1, D}, {item(2, 5, true), -1, D},
        {item(3, 7, false), -1, T}, {item(3, 7, true), -1, T}, {item(3, 9, true), -1, D},
        {item(5, 0, true), -1, N},  {item(4, 9, true), -1, N}, {item(4, 9, true), 0, D},
        {item(4, 9, false), 0, N},  {item(4, 9, true), 1, N},  {item(4, 9, false), 2, D},
        {item(4, 9, false), 3, P},  {item(4, 9, false), 4, P},
    };
    for (const Case& c : cases) {
        // The marker -1 would turn into 255 in the unsigned field, so it is stored as 0; the null
        // pointer below is what tells spanOf that no window is registered.
        window.sizeCode = static_cast<uint8_t>(c.sizeCode < 0 ? 0 : c.sizeCode);
        EXPECT_EQ(home_layout::spanOf(c.item, c.sizeCode < 0 ? nullptr : &window), c.expected)
            << "type " << int(c.item.type()) << " size " << c.sizeCode;
    }
}

TEST(HomePageLayout, TileGeometryOnTheHomeCanvas)
{
    struct Case
    {
        int slot;
        Span span;
        home_layout::Rect expected;
    };
    // Two columns of 225 with a gap of 10 fill the width of 460. Rows are 86 high and repeat every
    // 96, so a double is 86 + 10 + 86 = 182 high and four rows take 374 of the 375 pixels.
    const Case cases[] = {
        {0, N, {0, 0, 225, 86}},     {1, N, {0, 96, 225, 86}},    {2, N, {235, 0, 225, 86}},
        {3, D, {235, 96, 225, 182}}, {5, N, {235, 288, 225, 86}}, {0, T, {0, 0, 460, 182}},
        {0, P, {0, 0, 460, 374}},
    };
    for (const Case& c : cases) {
        const home_layout::Rect r = home_layout::tileRect(c.slot, c.span, 460, 375);
        EXPECT_EQ(r.x, c.expected.x) << c.slot;
        EXPECT_EQ(r.y, c.expected.y) << c.slot;
        EXPECT_EQ(r.width, c.expected.width) << c.slot;
        EXPECT_EQ(r.height, c.expected.height) << c.slot;
    }
    // The model tile starts at 2 x 96 = 192, below the two rows of the left column, and is as high
    // as a double.
    const home_layout::Rect model = home_layout::modelTileRect(460, 375);
    const home_layout::Rect logo = home_layout::logoTileRect(460, 375);
    EXPECT_EQ(model.y, 192);
    EXPECT_EQ(model.height, 182);
    EXPECT_EQ(logo.x, 235);
    EXPECT_EQ(logo.y, 192);
}

} // namespace
