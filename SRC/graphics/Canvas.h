#pragma once

#include <cstdint>

class String;

// The firmware's drawing context: a rectangle nested in a parent canvas,
// carrying the absolute clip rectangle that limits all its drawing. Every
// primitive draws into the display's back buffer through the LCD bridge, only
// inside the clip, and reads the current colour `drawColor` unless it takes a
// colour of its own.
//
// Two coordinate conventions coexist:
// - screen coordinates (the caller adds getAbsolutePosition() itself): fills,
//   outlines, circles, smooth lines, text, numbers, pixels, mono bitmaps,
//   horizontal and vertical lines and blit();
// - canvas coordinates (relative to this canvas's origin): drawLine(),
//   drawImage() and drawImageAlpha().
//
// Colours are 0xAABBGGRR words. Widths, heights and radii are expected to be
// 0 or more; a rectangle of width or height 0 draws nothing.
class Canvas
{
public:
    static constexpr int32_t RootSize = 0x7FFF;

    struct Point
    {
        int32_t x;
        int32_t y;
    };

    // The root canvas: no parent, clip 0, 0, 480, 480, size 0x7FFF x 0x7FFF.
    Canvas();
    // A child: the parent's clip and size, offset 0, 0; callers then call
    // setRect(). A null parent gives the root.
    explicit Canvas(const Canvas* parent);

    // --- Structure ---
    // Offset (x, y) from the parent's origin and size, then updateClip().
    void setRect(int32_t x, int32_t y, int32_t width, int32_t height);
    // Offset 0, 0 and the parent's size (0x7FFF x 0x7FFF without parent),
    // then updateClip().
    void resetRect();
    // Intersects the parent's clip with this canvas's absolute rectangle; does
    // nothing without a parent.
    void updateClip();
    // Sets the clip rectangle directly; for the owner of a root canvas.
    void setClip(int32_t x, int32_t y, int32_t width, int32_t height);
    // Sum of the offsets of this canvas and all its ancestors.
    Point getAbsolutePosition() const;

    const Canvas* parent() const { return parent_; }
    int32_t clipX() const { return clipX_; }
    int32_t clipY() const { return clipY_; }
    int32_t clipWidth() const { return clipWidth_; }
    int32_t clipHeight() const { return clipHeight_; }
    int32_t offsetX() const { return offsetX_; }
    int32_t offsetY() const { return offsetY_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    // Nothing of this canvas is visible.
    bool isClipEmpty() const { return clipWidth_ <= 0 || clipHeight_ <= 0; }
    // The screen point lies inside the clip rectangle.
    bool isInClip(int32_t x, int32_t y) const
    {
        return x >= clipX_ && y >= clipY_ && x < clipX_ + clipWidth_ && y < clipY_ + clipHeight_;
    }

    // Calls widget.paint(*this, highlighted) unless the clip is empty.
    template <class Widget> void paintControl(Widget& widget, bool highlighted)
    {
        if (!isClipEmpty())
            widget.paint(*this, highlighted);
    }

    // --- Fills, lines and outlines (screen coordinates) ---
    void fillRect(int32_t x, int32_t y, int32_t width, int32_t height) const;
    // Pixels x1..x2 of row y (x1 <= x2).
    void drawHLine(int32_t x1, int32_t x2, int32_t y) const;
    // Pixels y1..y2 of column x (y1 <= y2).
    void drawVLine(int32_t y1, int32_t y2, int32_t x) const;
    // One pixel in the given colour (not drawColor).
    void drawPixel(int32_t x, int32_t y, uint32_t colour) const;
    // 1-pixel outline.
    void drawRect(int32_t x, int32_t y, int32_t width, int32_t height) const;
    // 1-pixel outline with circular corners, not anti-aliased.
    void drawRoundRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t radius) const;
    // Filled, with anti-aliased corners whose edge pixels take drawColor's alpha.
    void fillRoundRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t radius) const;
    // Anti-aliased outline about two pixels wide; drawColor's alpha is unused.
    void drawCircle(int32_t cx, int32_t cy, int32_t radius) const;
    // Anti-aliased disc; the inner runs honour drawColor's alpha, the edge
    // pixels do not.
    void fillCircle(int32_t cx, int32_t cy, int32_t radius) const;
    // Oblique line of the given width, anti-aliased along both edges;
    // drawColor's alpha is unused. The end points differ in both coordinates.
    void drawSmoothLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width) const;

    // --- Lines and images (canvas coordinates) ---
    // Horizontal and vertical lines are 1 pixel wide whatever the width; any
    // other line is drawSmoothLine().
    void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width) const;
    // Null pixels fill the rectangle; 1-bit data goes to drawMonoBitmap() with
    // the flags; other depths to blit() with alpha 255.
    void drawImage(const void* pixels, int32_t x, int32_t y, int32_t width, int32_t height,
                   uint32_t flags, int bitsPerPixel) const;
    // The same with the given alpha (0..255); 1-bit data ignores the alpha.
    void drawImageAlpha(const void* pixels, int32_t x, int32_t y, int32_t width, int32_t height,
                        int alpha, int bitsPerPixel) const;

    // --- Images (screen coordinates) ---
    // Grayed style for drawMonoBitmap(): only every second pixel, checkerboard.
    static constexpr uint32_t MonoGrayed = 0x1000;
    // 1-bit image, rows padded to whole bytes, bit 7 leftmost: set bits become
    // drawColor pixels, clear bits leave the screen alone.
    void drawMonoBitmap(const uint8_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height,
                        uint32_t flags) const;
    // The visible part of a 4-, 8-, 24- or 32-bit image of width x height
    // pixels at (x, y), scaled by alpha (see DisplayDriver::blit).
    void blit(const void* pixels, int32_t x, int32_t y, int32_t width, int32_t height, int alpha,
              int bitsPerPixel) const;

    // --- Text (screen coordinates; (x, y) is the line's top-left corner) ---
    // UTF-8 text in the font, cut glyph by glyph at the clip; nothing wraps.
    void drawText(int32_t x, int32_t y, const char* text, int32_t fontId) const;
    // '-' for a negative value, the decimal digits, then the suffix if any.
    void drawNumber(int32_t value, int32_t x, int32_t y, int32_t fontId,
                    const String* suffix) const;

private:
    // drawColor's rgb with the given alpha, inside the clip only.
    void plot(int32_t x, int32_t y, uint32_t alpha) const;
    // drawColor as it is, inside the clip only.
    void plotColour(int32_t x, int32_t y, uint32_t colour) const;
    // The rectangle overlaps the clip.
    bool overlapsClip(int32_t x, int32_t y, int32_t width, int32_t height) const;
    // The text line at (x, y) may show anything.
    bool isLineVisible(int32_t x, int32_t y, int32_t fontId) const;
    // Draws one glyph at the pen and returns its advance.
    int32_t drawGlyph(int32_t x, int32_t y, uint32_t codePoint, int32_t fontId) const;

    const Canvas* parent_;
    int32_t clipX_;
    int32_t clipY_;
    int32_t clipWidth_;
    int32_t clipHeight_;
    int32_t offsetX_;
    int32_t offsetY_;
    int32_t width_;
    int32_t height_;
};
