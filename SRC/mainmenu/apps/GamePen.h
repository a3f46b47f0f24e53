#pragma once

#include <cstdint>

class Canvas;

// Draws the game boards in canvas coordinates: adds the canvas's absolute
// position for the primitives that take screen coordinates. Colours are
// 0xAABBGGRR; every call sets the drawing colour itself.
class GamePen
{
public:
    explicit GamePen(const Canvas& canvas);

    void fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) const;
    void outline(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) const;
    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) const;
    void disc(int32_t cx, int32_t cy, int32_t radius, uint32_t colour) const;
    // A 1-bit image (rows padded to bytes, bit 7 leftmost) with the canvas's
    // image flags.
    void monoImage(const uint8_t* bits, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour,
                   uint32_t flags) const;
    // Text with its top-left corner at (x, y) in the font of the role.
    void text(int32_t x, int32_t y, const char* text, int role, uint32_t colour) const;
    void number(int32_t x, int32_t y, int32_t value, int role, uint32_t colour) const;
    // Text centred on the canvas's visible width.
    void centred(int32_t y, const char* text, int role, uint32_t colour) const;

private:
    const Canvas& canvas_;
    int32_t x0_;
    int32_t y0_;
};
