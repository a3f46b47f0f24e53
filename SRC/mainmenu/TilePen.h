#pragma once

#include <cstdint>

class Canvas;
class ImageData;

// Draws text and pictures on a tile's canvas in canvas coordinates, in theme
// colours and font roles: the shared drawing helper of the home screen
// tiles and the header bar. Every call sets the drawing colour itself.
class TilePen
{
public:
    explicit TilePen(const Canvas& canvas);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

    // Font id, height, ascent and text width of a font role 0..5.
    static int32_t font(int role);
    static int32_t fontHeight(int role);
    static int32_t ascent(int role);
    static int32_t textWidth(int role, const char* text);

    // Text with its top-left corner at (x, y), in theme colour `colour`;
    // `style` adds font style bits. Returns the x where the text ends.
    int32_t text(int32_t x, int32_t y, const char* text, int role, int colour,
                 int32_t style = 0) const;
    // Text ending at x = right; returns the x where it begins.
    int32_t textRight(int32_t right, int32_t y, const char* text, int role, int colour) const;
    // A built-in mask or picture (a record that stays the same while the
    // program runs) at (x, y) in theme colour `colour` (pictures ignore it).
    void image(const ImageData& image, int32_t x, int32_t y, int colour) const;
    // A 24- or 32-bit picture at (x, y) with full alpha.
    void picture(const ImageData& image, int32_t x, int32_t y) const;
    // A filled rectangle and a 1-pixel outline in theme colour `colour`.
    void fill(int32_t x, int32_t y, int32_t w, int32_t h, int colour) const;
    void outline(int32_t x, int32_t y, int32_t w, int32_t h, int colour) const;
    // A filled rounded rectangle in the colour 0xAABBGGRR.
    void roundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t radius,
                   uint32_t colour) const;

private:
    const Canvas& canvas_;
    int32_t x0_;
    int32_t y0_;
    int32_t width_;
    int32_t height_;
};
