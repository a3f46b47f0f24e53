#pragma once

#include <algorithm>
#include <cstdint>

// The grid Lua applications draw on (334 x 334 units, lua/LuaApi.h
// LuaLcdSize) and its mapping onto the 480 x 480 display.

// Values beyond this many units (or pixels) are held at it, so the mapping
// never leaves 32 bits; such positions lie far off the screen either way.
inline constexpr int32_t LuaGridLimit = 400000;

// Units to pixels, truncated toward zero: 1 -> 1, 100 -> 144, 334 -> 480.
inline int32_t luaUnitsToPixels(int32_t units)
{
    const int32_t v = std::clamp(units, -LuaGridLimit, LuaGridLimit);
    return (v * 4600 + 1600) / 3200;
}

// The same mapping in floats, without truncation (the renderer's points).
inline float luaUnitsToPixelsFloat(float units)
{
    return (units * 4600.0f + 1600.0f) / 3200.0f;
}

// Pixels to units for measurements: 100 -> 70, 480 -> 334.
inline int32_t pixelsToLuaUnits(int32_t pixels)
{
    const int32_t px = std::clamp(pixels, -LuaGridLimit, LuaGridLimit);
    return (px * 3200 + 2300) / 4600;
}
