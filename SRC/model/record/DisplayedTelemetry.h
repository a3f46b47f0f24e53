#pragma once

#include <cstdint>

// One item shown as a tile on the home screen. Every flight mode holds a
// list of up to 40; with the model's "G-Telem" option all lists hold the same
// items in the same order (Model::addDisplayedItem and removeDisplayedItem
// keep them so).
#pragma pack(push, 1)
struct TimerTelemList
{
    static constexpr int MaxItems = 40;

    enum Type : uint8_t
    {
        TypeEmpty = 0,
        TypeTimer = 1,       // itemId = timer id
        TypeTelemetry = 2,   // itemId = sensor id, itemParam = parameter
        TypeBuiltinTile = 3, // itemId = tile number (7 model image, 14 servo telemetry)
        TypeLuaWindow = 4,   // itemId = application id, itemParam = window 1 or 2
    };
    static constexpr uint8_t TypeMask = 0x07;
    static constexpr uint8_t DoubleSize = 0x08;

    uint8_t kind = TypeEmpty; // bits 0-2 type, bit 3 double size, bits 4-7 kept
    int32_t itemId = 0;
    uint8_t itemParam = 0;

    uint8_t type() const { return kind & TypeMask; }
    bool isDoubleSize() const { return (kind & DoubleSize) != 0; }
};
#pragma pack(pop)
static_assert(sizeof(TimerTelemList) == 6);

// Categories of displayed items, as bits, for the pickers that group them.
enum DisplayedCategory : uint16_t
{
    CategoryTelemetry = 1,
    CategoryTimers = 2,
    CategoryServoTelemetry = 4, // the built-in servo telemetry tile
    CategorySystem = 8,         // the other built-in tiles
    CategoryNone = 16,          // the empty item
    CategoryLua = 64,           // Lua telemetry windows
};

// The category bit of an item: CategoryNone for type 0 or an item whose id
// and parameter are both 0; 0 for the unused types 5 to 7.
uint16_t displayedItemCategory(const TimerTelemList& item);
