#pragma once

#include <cstdint>

class ImageData;

// Pictures of the firmware's own screens that have no name, so Lua
// applications and the image widget cannot reach them. Drawn in the current
// colour like the built-in icons.
enum class ScreenIcon : uint8_t
{
    Globe,      // 24 x 20, 8 bits: system values
    AppWindow,  // 24 x 20, 8 bits: Lua values
    Servo,      // 24 x 20, 8 bits: servo telemetry
    Sliders,    // 24 x 20, 8 bits: telemetry sensors
    ModeGroupA, // 30 x 16, 1 bit: flight-mode group A
    ModeGroupB, // 30 x 16, 1 bit: flight-mode group B
};

inline constexpr int ScreenIconCount = int(ScreenIcon::ModeGroupB) + 1;

// The icon's image; drawn on first use, valid for the whole run.
const ImageData& screenIcon(ScreenIcon icon);
