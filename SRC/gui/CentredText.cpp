/*
 * Places text by its measured width and adds the canvas's absolute position before drawing.
 */
#include "gui/CentredText.h"

#include "graphics/Canvas.h"
#include "graphics/Font.h"

void drawCentred(const Canvas& canvas, const char* text, int32_t y, int32_t font)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    // Text wider than the canvas gives a negative x: width 100 and text 140 start at -20.
    const int32_t x = (canvas.clipWidth() - textWidth(font, text)) / 2;
    canvas.drawText(at.x + x, at.y + y, text, font);
}

void drawRightAligned(const Canvas& canvas, const char* text, int32_t right, int32_t y,
                      int32_t font)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    canvas.drawText(at.x + right - textWidth(font, text), at.y + y, text, font);
}
