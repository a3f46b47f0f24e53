#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "lua/LuaCanvas.h"
#include "lua/LuaGrid.h"
#include "lua/LuaImages.h"
#include "lua/LuaLibraryFunctions.h"
#include "lua/LuaRendererUserdata.h"
#include "lua/LuaTextArgument.h"
#include "lua/LuaTruncatedInteger.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "lua.hpp"

// The lcd library's drawing functions. Each one draws on luaCanvas() and does
// nothing while there is none; Lua positions and sizes are grid units.

namespace {

constexpr int OpaqueAlpha = 255;
constexpr int EllipseSegments = 30;

// A grid value, held to the grid's limit.
int32_t checkUnits(lua_State* L, int arg)
{
    return std::clamp<int32_t>(static_cast<int32_t>(luaCheckTruncatedInteger(L, arg)),
                               -LuaGridLimit, LuaGridLimit);
}

int32_t checkPixels(lua_State* L, int arg)
{
    return luaUnitsToPixels(checkUnits(L, arg));
}

// A width, height or radius in pixels, held to the size of a whole canvas so
// that the primitives' arithmetic stays within 32 bits.
int32_t checkSize(lua_State* L, int arg)
{
    return std::min(checkPixels(L, arg), Canvas::RootSize);
}

// Arguments arg..arg + 3 (x, y, width, height) in pixels of the canvas.
struct PixelRect
{
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;

    bool hasArea() const { return width > 0 && height > 0; }
};

PixelRect checkPixelRect(lua_State* L, int arg)
{
    return {checkPixels(L, arg), checkPixels(L, arg + 1), checkSize(L, arg + 2),
            checkSize(L, arg + 3)};
}

// The screen position of the Lua point given by arguments arg and arg + 1.
Canvas::Point checkScreenPoint(lua_State* L, const Canvas& canvas, int arg)
{
    const Canvas::Point origin = canvas.getAbsolutePosition();
    return {origin.x + checkPixels(L, arg), origin.y + checkPixels(L, arg + 1)};
}

// A library function that draws on the Lua canvas: nothing happens and
// nothing is returned while there is none.
template <void (*draw)(lua_State*, Canvas&)> int onLuaCanvas(lua_State* L)
{
    if (Canvas* canvas = lua_runtime::luaCanvas())
        draw(L, *canvas);
    return 0;
}

int pushRgb(lua_State* L, uint32_t colour)
{
    lua_pushinteger(L, colour & 0xFF);
    lua_pushinteger(L, (colour >> 8) & 0xFF);
    lua_pushinteger(L, (colour >> 16) & 0xFF);
    return 3;
}

void setColor(lua_State* L, Canvas& /*canvas*/)
{
    const auto channel = [L](int arg) {
        return static_cast<uint32_t>(luaCheckTruncatedInteger(L, arg)) & 0xFF;
    };
    const uint32_t alpha = static_cast<uint32_t>(luaOptTruncatedInteger(L, 4, OpaqueAlpha)) & 0xFF;
    drawColor = channel(1) | channel(2) << 8 | channel(3) << 16 | alpha << 24;
}

void drawPoint(lua_State* L, Canvas& canvas)
{
    const Canvas::Point point = checkScreenPoint(L, canvas, 1);
    canvas.drawPixel(point.x, point.y, drawColor);
}

void drawLine(lua_State* L, Canvas& canvas)
{
    // A line far past the canvas is walked whole (about 4.5 ms): every one
    // checks first, so a loop of them stops within one.
    lua_cworkcheck(L);
    canvas.drawLine(checkPixels(L, 1), checkPixels(L, 2), checkPixels(L, 3), checkPixels(L, 4), 1);
}

void drawText(lua_State* L, Canvas& canvas)
{
    const Canvas::Point point = checkScreenPoint(L, canvas, 1);
    const char* text = luaCheckText(L, 3);
    canvas.drawText(point.x, point.y, text,
                    static_cast<int32_t>(luaOptTruncatedInteger(L, 4, FONT_NORMAL)));
}

void drawNumber(lua_State* L, Canvas& canvas)
{
    const Canvas::Point point = checkScreenPoint(L, canvas, 1);
    const auto value = static_cast<int32_t>(luaCheckTruncatedInteger(L, 3));
    canvas.drawNumber(value, point.x, point.y,
                      static_cast<int32_t>(luaOptTruncatedInteger(L, 4, FONT_NORMAL)), nullptr);
}

// An outline; a radius other than 0 rounds the corners. Sizes or a radius
// that are not positive draw nothing.
void drawRectangle(lua_State* L, Canvas& canvas)
{
    const PixelRect rect = checkPixelRect(L, 1);
    const lua_Integer radius = luaOptTruncatedInteger(L, 5, 0);
    if (!rect.hasArea() || radius < 0)
        return;
    const Canvas::Point origin = canvas.getAbsolutePosition();
    if (radius == 0)
        canvas.drawRect(origin.x + rect.x, origin.y + rect.y, rect.width, rect.height);
    else
        canvas.drawRoundRect(origin.x + rect.x, origin.y + rect.y, rect.width, rect.height,
                             checkSize(L, 5));
}

// Filled in the colour, its alpha scaled by the opacity argument.
void drawFilledRectangle(lua_State* L, Canvas& canvas)
{
    const PixelRect rect = checkPixelRect(L, 1);
    const int alpha = optOpacity(L, 5);
    if (!rect.hasArea() || canvas.isClipEmpty())
        return;
    const Canvas::Point origin = canvas.getAbsolutePosition();
    canvas.blit(nullptr, origin.x + rect.x, origin.y + rect.y, rect.width, rect.height, alpha, 0);
}

void drawCircle(lua_State* L, Canvas& canvas)
{
    const Canvas::Point centre = checkScreenPoint(L, canvas, 1);
    const int32_t radius = checkSize(L, 3);
    if (radius > 0 && !canvas.isClipEmpty())
        canvas.fillCircle(centre.x, centre.y, radius);
}

// Rounds half up in floats, as the segments' corners are computed.
int32_t roundHalfUp(float value)
{
    return static_cast<int32_t>(std::floor(value + 0.5f));
}

// Thirty straight segments through points 12 degrees apart, corners on the
// Lua grid; radii that are not positive draw nothing.
void drawEllipse(lua_State* L, Canvas& canvas)
{
    const int32_t x = checkUnits(L, 1);
    const int32_t y = checkUnits(L, 2);
    const int32_t rx = checkUnits(L, 3);
    const int32_t ry = checkUnits(L, 4);
    if (rx <= 0 || ry <= 0)
        return;
    const Canvas::Point start{x + rx, y};
    Canvas::Point previous = start;
    constexpr float step = 2.0f * std::numbers::pi_v<float> / EllipseSegments;
    for (int k = 1; k <= EllipseSegments; ++k) {
        const float angle = step * static_cast<float>(k);
        const Canvas::Point next =
            k == EllipseSegments
                ? start
                : Canvas::Point{x + roundHalfUp(std::cos(angle) * static_cast<float>(rx)),
                                y + roundHalfUp(std::sin(angle) * static_cast<float>(ry))};
        canvas.drawLine(luaUnitsToPixels(previous.x), luaUnitsToPixels(previous.y),
                        luaUnitsToPixels(next.x), luaUnitsToPixels(next.y), 1);
        previous = next;
    }
}

int getTextHeight(lua_State* L)
{
    lua_pushinteger(
        L, pixelsToLuaUnits(fontHeight(static_cast<int32_t>(luaCheckTruncatedInteger(L, 1)))));
    return 1;
}

int getTextWidth(lua_State* L)
{
    const auto font = static_cast<int32_t>(luaCheckTruncatedInteger(L, 1));
    const char* text = luaCheckText(L, 2);
    const auto maxChars = static_cast<int32_t>(luaOptTruncatedInteger(L, 3, INT32_MAX));
    lua_pushinteger(L, pixelsToLuaUnits(textWidth(font, text, maxChars)));
    return 1;
}

int getBgColor(lua_State* L)
{
    return pushRgb(L, themeColor(ColourBackground));
}

int getFgColor(lua_State* L)
{
    return pushRgb(L, themeColor(ColourFocus));
}

// setClipping draws through a child of the print callback's canvas, which
// itself is never moved; resetClipping goes back to it. The callback's end
// restores the canvas before it, so the child never outlives the callback.
struct ClippedCanvas
{
    Canvas* area = nullptr;
    Canvas child;
};

ClippedCanvas& clippedCanvas()
{
    static ClippedCanvas clipped;
    return clipped;
}

// Later positions are relative to the rectangle's corner within the area the
// canvas was made for, and drawing is clipped to the rectangle.
void setClipping(lua_State* L, Canvas& canvas)
{
    const PixelRect rect = checkPixelRect(L, 1);
    ClippedCanvas& clipped = clippedCanvas();
    if (&canvas != &clipped.child) {
        clipped.area = &canvas;
        clipped.child = Canvas(&canvas);
        lua_runtime::setLuaCanvas(&clipped.child);
    }
    clipped.child.setRect(rect.x, rect.y, std::max(rect.width, 0), std::max(rect.height, 0));
}

void resetClipping(lua_State* /*L*/, Canvas& canvas)
{
    ClippedCanvas& clipped = clippedCanvas();
    if (&canvas == &clipped.child)
        lua_runtime::setLuaCanvas(clipped.area);
}

// In the order of the library's table.
const luaL_Reg lcdFunctions[] = {
    {"setColor", onLuaCanvas<setColor>},
    {"drawPoint", onLuaCanvas<drawPoint>},
    {"drawLine", onLuaCanvas<drawLine>},
    {"drawText", onLuaCanvas<drawText>},
    {"drawRectangle", onLuaCanvas<drawRectangle>},
    {"drawFilledRectangle", onLuaCanvas<drawFilledRectangle>},
    {"drawCircle", onLuaCanvas<drawCircle>},
    {"drawEllipse", onLuaCanvas<drawEllipse>},
    {"drawNumber", onLuaCanvas<drawNumber>},
    {"drawImage", onLuaCanvas<drawLuaImage>},
    {"loadImage", lcdLoadImage},
    {"createImage", lcdCreateImage},
    {"getTextHeight", getTextHeight},
    {"getTextWidth", getTextWidth},
    {"getBgColor", getBgColor},
    {"getFgColor", getFgColor},
    {"setClipping", onLuaCanvas<setClipping>},
    {"resetClipping", onLuaCanvas<resetClipping>},
    {"renderer", lcdRenderer},
    {nullptr, nullptr},
};

} // namespace

void addLcdFunctions(lua_State* L)
{
    luaL_setfuncs(L, lcdFunctions, 0);
    addRendererMethods(L);
}
