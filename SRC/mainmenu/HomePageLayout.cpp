/*
 * Packs a list of spans into pages by walking it from the start with a cursor. place, slotItem and
 * lastPageIndex repeat the same walk through Cursor::placeItem, so they agree on where an item
 * lands, and no layout is stored between calls. spanOf turns a displayed item into the span that
 * the walk takes, and the rectangle functions turn slots and spans into pixels.
 */
#include "mainmenu/HomePageLayout.h"

#include "gui/SystemServices.h"
#include "model/record/DisplayedTelemetry.h"

namespace home_layout {

namespace {

constexpr int32_t Gap = 10;

// One step of the packing walk: the page and slot where the item starts,
// and the next free slot after it.
struct Cursor
{
    int page = 0;
    int next = 0;

    int placeItem(Span span)
    {
        // A full page is left only when another item arrives, so a list that exactly fills page 0
        // does not report an empty page 1.
        if (next >= SlotsPerPage) {
            ++page;
            next = 0;
        }
        int start = next;
        switch (span) {
        case Span::Normal:
            next = start + 1;
            break;
        case Span::Double:
            // Slots 1 and 2 lie in different columns, so after one normal item a double one moves
            // to slot 2 and slot 1 stays empty; from slot 5 it goes to the next page.
            if (start == 1)
                start = 2;
            else if (start == SlotsPerPage - 1) {
                ++page;
                start = 0;
            }
            next = start + 2;
            break;
        case Span::Terminal:
        case Span::WholePage:
            if (start != 0) {
                ++page;
                start = 0;
            }
            next = span == Span::Terminal ? 4 : SlotsPerPage;
            break;
        }
        return start;
    }
};

int32_t half(int32_t width)
{
    return (width - Gap) / 2;
}

int32_t quarter(int32_t height)
{
    return (height - 3 * Gap) / 4;
}

} // namespace

Span spanOf(const TimerTelemList& item, const AppTelemetrySlot* window)
{
    const bool isDouble = item.isDoubleSize();
    switch (item.type()) {
    case TimerTelemList::TypeTimer:
    case TimerTelemList::TypeTelemetry:
        return isDouble ? Span::Double : Span::Normal;
    case TimerTelemList::TypeBuiltinTile:
        if (item.itemId == TerminalBoxTile)
            return Span::Terminal;
        return isDouble ? Span::Double : Span::Normal;
    case TimerTelemList::TypeLuaWindow:
        // Size code 0 leaves the choice to the item's own double flag; codes above 2 take a whole
        // page.
        if (window == nullptr || window->sizeCode == 1 || (window->sizeCode == 0 && !isDouble))
            return Span::Normal;
        if (window->sizeCode <= 2)
            return Span::Double;
        return Span::WholePage;
    default:
        return Span::Normal;
    }
}

void place(const Span* spans, int count, int16_t* page, int8_t* slot)
{
    Cursor cursor;
    for (int i = 0; i < count; ++i) {
        slot[i] = static_cast<int8_t>(cursor.placeItem(spans[i]));
        page[i] = static_cast<int16_t>(cursor.page);
    }
}

int slotItem(const Span* spans, int count, int page, int slot)
{
    Cursor cursor;
    for (int i = 0; i < count; ++i) {
        const int start = cursor.placeItem(spans[i]);
        // Pages never go back during the walk, so nothing later can match.
        if (cursor.page > page)
            return -1;
        if (cursor.page == page && start == slot)
            return i;
    }
    return -1;
}

int lastPageIndex(const Span* spans, int count)
{
    Cursor cursor;
    for (int i = 0; i < count; ++i)
        cursor.placeItem(spans[i]);
    return cursor.page;
}

Rect tileRect(int slot, Span span, int32_t width, int32_t height)
{
    const int32_t w = half(width);
    const int32_t q = quarter(height);
    switch (span) {
    case Span::Terminal:
        return {0, 0, 2 * w + Gap, 2 * q + Gap};
    case Span::WholePage:
        return {0, 0, width, (height - 3 * Gap) / 4 * 4 + 3 * Gap};
    default:
        break;
    }
    // Slots 2 to 5 are rows 0 to 3 of the right column. On 460 x 375, slot 3 with a double span
    // gives x 235, y 96 and a size of 225 x 182.
    const int32_t row = slot < 2 ? slot : slot - 2;
    const int32_t x = slot < 2 ? 0 : w + Gap;
    const int32_t tileHeight = span == Span::Double ? 2 * q + Gap : q;
    return {x, row * (q + Gap), w, tileHeight};
}

Rect modelTileRect(int32_t width, int32_t height)
{
    const int32_t q = quarter(height);
    return {0, 2 * q + 2 * Gap, half(width), 2 * q + Gap};
}

Rect logoTileRect(int32_t width, int32_t height)
{
    const int32_t q = quarter(height);
    return {half(width) + Gap, 2 * q + 2 * Gap, half(width), 2 * q + Gap};
}

} // namespace home_layout
