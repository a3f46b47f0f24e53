/*
 * Draws simple shapes and text in coordinates relative to a canvas. Each call sets the global
 * drawColor and leaves it set, so callers that need the earlier colour must save it first. The
 * canvas origin is read once, at construction, so a pen should be made anew for each paint.
 */
#include "mainmenu/apps/GamePen.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/CentredText.h"

GamePen::GamePen(const Canvas& canvas) : canvas_(canvas)
{
    const Canvas::Point origin = canvas.getAbsolutePosition();
    x0_ = origin.x;
    y0_ = origin.y;
}

void GamePen::fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) const
{
    drawColor = colour;
    canvas_.fillRect(x0_ + x, y0_ + y, w, h);
}

void GamePen::outline(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) const
{
    drawColor = colour;
    canvas_.drawRect(x0_ + x, y0_ + y, w, h);
}

// Unlike fill and outline, this hands its coordinates to the canvas without adding the origin.
void GamePen::line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) const
{
    drawColor = colour;
    canvas_.drawLine(x1, y1, x2, y2, 1);
}

void GamePen::disc(int32_t cx, int32_t cy, int32_t radius, uint32_t colour) const
{
    drawColor = colour;
    canvas_.fillCircle(x0_ + cx, y0_ + cy, radius);
}

// The position is passed on without the origin here too.
void GamePen::monoImage(const uint8_t* bits, int32_t x, int32_t y, int32_t w, int32_t h,
                        uint32_t colour, uint32_t flags) const
{
    drawColor = colour;
    canvas_.drawImage(bits, x, y, w, h, flags, 1);
}

void GamePen::text(int32_t x, int32_t y, const char* text, int role, uint32_t colour) const
{
    drawColor = colour;
    canvas_.drawText(x0_ + x, y0_ + y, text, fontForRole(role));
}

void GamePen::number(int32_t x, int32_t y, int32_t value, int role, uint32_t colour) const
{
    drawColor = colour;
    canvas_.drawNumber(value, x0_ + x, y0_ + y, fontForRole(role), nullptr);
}

// Takes no x, as drawCentred finds it; y goes through without the origin.
void GamePen::centred(int32_t y, const char* text, int role, uint32_t colour) const
{
    drawColor = colour;
    drawCentred(canvas_, text, y, fontForRole(role));
}
