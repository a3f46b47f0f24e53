#pragma once

#include <cstdint>

struct AppTelemetrySlot;
struct TimerTelemList;

// How the home screen packs the displayed items into pages of six slots and
// where the tiles lie on its 460 x 375 canvas. Slots 0 and 1 form the left
// column, 2 to 5 the right one; the model tile and the logo tile sit below
// the left column and in slots 4 and 5 when those are free.
namespace home_layout {

inline constexpr int SlotsPerPage = 6;
inline constexpr int TerminalBoxTile = 7; // built-in tile number of the terminal box

// What room an item takes on a page.
enum class Span : uint8_t
{
    Normal,    // one slot
    Double,    // two slots of one column: 0-1, 2-3, 3-4 or 4-5
    Terminal,  // slots 0 to 3, always from slot 0
    WholePage, // the whole page, from slot 0; the next item starts a new page
};

// The span of an item; `window` is the Lua telemetry window a type-4 item
// names (null when not registered).
Span spanOf(const TimerTelemList& item, const AppTelemetrySlot* window);

// Where each item starts: fills page[i] and slot[i] for the `count` spans.
void place(const Span* spans, int count, int16_t* page, int8_t* slot);
// The index of the item that starts in that slot of that page, or -1 (an
// empty slot, the second slot of a double item, past the list).
int slotItem(const Span* spans, int count, int page, int slot);
// The index of the last page (0 without items).
int lastPageIndex(const Span* spans, int count);

struct Rect
{
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// The rectangle of a tile of that span starting in that slot, on a canvas
// of width x height.
Rect tileRect(int slot, Span span, int32_t width, int32_t height);
// The model tile (below the left column) and the logo tile (slots 4 and 5).
Rect modelTileRect(int32_t width, int32_t height);
Rect logoTileRect(int32_t width, int32_t height);

} // namespace home_layout
