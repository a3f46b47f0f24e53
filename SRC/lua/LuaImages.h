#pragma once

#include <cstdint>

struct lua_State;
class Canvas;
class ImageData;

// Images of the lcd library: Lua tables {width, height, data} whose "data"
// is an "ImageData" userdata (pixels on the firmware heap, freed by its
// __gc); width and height are the image's size in pixels as loaded.

// lcd.drawImage(x, y, icon name or image table [, alpha]) on the canvas: a
// built-in icon unscaled, or an image scaled by 23/16 and clipped to its size
// in units.
void drawLuaImage(lua_State* L, Canvas& canvas);
// lcd.loadImage(path): a JPEG or PNG file of the working folder; nothing
// when it cannot be loaded or has more than 2^21 pixels. Paths outside the
// working folder raise an error.
// The pixels count in Lua's share of the pool (lua/LuaPoolShare.h): nothing
// either when they would take the share past its bound.
int lcdLoadImage(lua_State* L);
// lcd.createImage(width, height): a blank 32-bit image, sides 1..720;
// nothing when the pool or Lua's share of it cannot hold it.
int lcdCreateImage(lua_State* L);
// The "ImageData" __gc: frees the pixels of the image.
void freeImagePixels(lua_State* L, ImageData& image);

struct LuaImageTable
{
    int32_t width;
    int32_t height;
    ImageData* data;
};
// Reads the image table at argument `arg`. Raises argument errors for
// another type, a key that is not a string and a "data" that is not an
// "ImageData"; width and height are 0 unless they are integers. "data" is
// read last and left on the stack, which keeps it alive whatever the
// table's metamethods do to the table.
LuaImageTable checkImageTable(lua_State* L, int arg);

// An optional opacity argument (default 255), held to 0..255.
int optOpacity(lua_State* L, int arg);
