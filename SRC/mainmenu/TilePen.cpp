/*
 * Wraps a canvas so that callers can draw with theme colours and font roles. The origin and the
 * size are read once at construction, so a pen should be made after the canvas has its place and
 * must not outlive it. Drawing goes through the shared drawColor, which each method sets just
 * before its canvas call.
 */
#include "mainmenu/TilePen.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/ImageData.h"
#include "gui/ColourScheme.h"
#include "gui/widgets/IconPaint.h"

TilePen::TilePen(const Canvas& canvas)
    : canvas_(canvas), x0_(canvas.getAbsolutePosition().x), y0_(canvas.getAbsolutePosition().y),
      width_(canvas.width()), height_(canvas.height())
{
}

int32_t TilePen::font(int role)
{
    return fontForRole(role);
}

int32_t TilePen::fontHeight(int role)
{
    // The leading :: selects the global function; without it the method would call itself.
    return ::fontHeight(fontForRole(role));
}

int32_t TilePen::ascent(int role)
{
    return fontAscent(fontForRole(role));
}

int32_t TilePen::textWidth(int role, const char* text)
{
    return ::textWidth(fontForRole(role), text);
}

int32_t TilePen::text(int32_t x, int32_t y, const char* text, int role, int colour,
                      int32_t style) const
{
    drawColor = themeColor(colour);
    canvas_.drawText(x0_ + x, y0_ + y, text, fontForRole(role) | style);
    // Canvas coordinates without the origin, so the result can be passed as x to the next call.
    return x + textWidth(role, text);
}

int32_t TilePen::textRight(int32_t right, int32_t y, const char* text, int role, int colour) const
{
    // With right = 100 and a text 30 pixels wide, the text begins at 70.
    const int32_t x = right - textWidth(role, text);
    this->text(x, y, text, role, colour);
    return x;
}

void TilePen::image(const ImageData& image, int32_t x, int32_t y, int colour) const
{
    drawColor = themeColor(colour);
    drawConstantIcon(canvas_, image, x, y);
}

void TilePen::roundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t radius,
                        uint32_t colour) const
{
    drawColor = colour;
    canvas_.fillRoundRect(x0_ + x, y0_ + y, w, h, radius);
}

void TilePen::picture(const ImageData& image, int32_t x, int32_t y) const
{
    // Passes x and y on without adding the origin.
    canvas_.drawImageAlpha(image.pixels(), x, y, image.width(), image.height(), 255,
                           image.bitsPerPixel());
}

void TilePen::fill(int32_t x, int32_t y, int32_t w, int32_t h, int colour) const
{
    drawColor = themeColor(colour);
    canvas_.fillRect(x0_ + x, y0_ + y, w, h);
}

void TilePen::outline(int32_t x, int32_t y, int32_t w, int32_t h, int colour) const
{
    drawColor = themeColor(colour);
    canvas_.drawRect(x0_ + x, y0_ + y, w, h);
}
