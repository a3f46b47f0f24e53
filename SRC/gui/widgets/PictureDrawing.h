#pragma once

#include <cstdint>

class Canvas;

// Picture drawing above the Canvas primitives: the layered icons of menus
// and the header bar, the logo, and small painters that screens install in
// Paintbox components.

inline constexpr int32_t LayeredIconCount = 20;

// Draws layered icon `iconNumber` (0..19; any other number, and icon 0, draw
// nothing) as a square of side `size` at (x, y) in canvas coordinates. Each
// layer is a glyph of the icon font scaled to a share of the size, placed in
// the free space around it and coloured with its own or a theme colour
// (`focused` picks the focused colour). drawColor is left at the last
// layer's colour.
void drawLayeredIcon(int32_t iconNumber, const Canvas& canvas, int32_t x, int32_t y, int32_t size,
                     bool focused);

// Draws the 218 x 53 logo with its top-left corner at (x, y + 10) in canvas
// coordinates.
void drawLogo(const Canvas& canvas, int32_t x, int32_t y);

// The Paintbox painter of the data analyser's legend: a band across the
// middle half of the box (W >= 1, H >= 2) in the colour of data series
// `series` (0..2), one set of colours for a dark (black) background and one
// for light ones.
void paintSeriesSwatch(int series, const Canvas& canvas);
// The colour of data series 0..2 on the current background.
uint32_t seriesColour(int series);
