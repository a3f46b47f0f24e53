#pragma once

// What drawing one frame of a help page costs, in units of one pixel
// filled, by what the viewer does for each thing the layout library asks it
// to draw: text by its bytes, fills and borders by their pixels, pictures by
// the pixels blended, and, when a picture is not held, by the pixels of its
// file decoded and of each copy scaled to a size it is drawn at; each
// element the library visits. The page check adds them up for every frame
// the viewer can show (pagecheck/FrameTiles.h). The weights follow the
// firmware's own costs (bench/HelpBench.cpp, BM_Frame).

#include <cstdint>

namespace frame_cost {

// Units of a tenth of a nanosecond of the firmware's drawing on the release
// build, each weight rounded up from what the help bench measured.
inline constexpr uint64_t TextRun = 24000;
inline constexpr uint64_t TextByte = 800;
inline constexpr uint64_t FillPixel = 1;
inline constexpr uint64_t BlendPixel = 10;
// Per pixel of the picture file as stored (the JPEG decoder walks them all).
inline constexpr uint64_t DecodePixel = 1200;
inline constexpr uint64_t ScalePixel = 400;
inline constexpr uint64_t ElementVisit = 320;

} // namespace frame_cost
