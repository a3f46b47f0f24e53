#include "lua/LuaImages.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFile.h"
#include "lua/LuaGrid.h"
#include "lua/LuaPoolShare.h"
#include "lua/LuaSandbox.h"
#include "lua/LuaScaledImages.h"
#include "lua/LuaTruncatedInteger.h"

#include <algorithm>
#include <new>

#include "lua.hpp"

namespace {

constexpr const char* ImageDataType = "ImageData";
constexpr int MaxCreatedSide = 720;
constexpr int CreatedDepth = 32;
constexpr int OpaqueAlpha = 255;
// The most pixels of a picture lcd.loadImage decodes (1920 x 1080 fits; a
// PNG that large would not fit Lua's share anyway): decoding cannot be cut
// short, so its time is bounded by its size.
constexpr uint32_t MaxLoadedPixels = 1u << 21;

// Images grow by 23/16 on the way to the display, rounded.
int scaledSide(int pixels)
{
    return (pixels * 23 + 8) / 16;
}

ImageData* pushImageUserdata(lua_State* L)
{
    auto* image = new (lua_newuserdata(L, sizeof(ImageData))) ImageData();
    luaL_setmetatable(L, ImageDataType);
    return image;
}

// Leaves the table {width, height, data} for the image userdata on top.
int pushImageTable(lua_State* L, const ImageData& image)
{
    lua_createtable(L, 0, 3);
    lua_pushinteger(L, image.width());
    lua_setfield(L, -2, "width");
    lua_pushinteger(L, image.height());
    lua_setfield(L, -2, "height");
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, "data");
    return 1;
}

int32_t integerField(lua_State* L, int table, const char* key)
{
    lua_getfield(L, table, key);
    const lua_Integer value = luaToTruncatedInteger(L, -1);
    lua_pop(L, 1);
    return static_cast<int32_t>(value);
}

// Draws the image enlarged at (x, y) of the canvas, clipped to width x height.
void drawScaledImage(const Canvas& canvas, const ImageData& source, int32_t x, int32_t y,
                     int32_t width, int32_t height, int alpha)
{
    static LuaScaledImages enlarged;
    ImageData unkept;
    const ImageData* scaled =
        enlarged.scaled(source, scaledSide(source.width()), scaledSide(source.height()), unkept);
    if (scaled == nullptr)
        return;
    Canvas box(&canvas);
    box.setRect(x, y, width, height);
    box.drawImageAlpha(scaled->pixels(), 0, 0, scaled->width(), scaled->height(), alpha,
                       scaled->bitsPerPixel());
}

} // namespace

int optOpacity(lua_State* L, int arg)
{
    return static_cast<int>(
        std::clamp<lua_Integer>(luaOptTruncatedInteger(L, arg, OpaqueAlpha), 0, OpaqueAlpha));
}

LuaImageTable checkImageTable(lua_State* L, int arg)
{
    luaL_checktype(L, arg, LUA_TTABLE);
    lua_pushnil(L);
    while (lua_next(L, arg) != 0) {
        if (lua_type(L, -2) != LUA_TSTRING)
            luaL_argerror(L, arg, "image keys must be strings");
        lua_pop(L, 1);
    }
    const int32_t width = integerField(L, arg, "width");
    const int32_t height = integerField(L, arg, "height");
    lua_getfield(L, arg, "data");
    auto* data = static_cast<ImageData*>(luaL_testudata(L, -1, ImageDataType));
    if (data == nullptr)
        luaL_argerror(
            L, arg, lua_pushfstring(L, "%s expected, got %s", ImageDataType, luaL_typename(L, -1)));
    return {width, height, data};
}

void drawLuaImage(lua_State* L, Canvas& canvas)
{
    const int32_t x = luaUnitsToPixels(static_cast<int32_t>(luaCheckTruncatedInteger(L, 1)));
    const int32_t y = luaUnitsToPixels(static_cast<int32_t>(luaCheckTruncatedInteger(L, 2)));
    const int alpha = optOpacity(L, 4);
    if (lua_type(L, 3) == LUA_TSTRING) {
        const char* name = lua_tostring(L, 3);
        const ImageData* icon = iconByName(name);
        if (icon == nullptr)
            luaL_error(L, "Image '%s' not found", name);
        else
            canvas.drawImageAlpha(icon->pixels(), x, y, icon->width(), icon->height(), alpha,
                                  icon->bitsPerPixel());
        return;
    }
    const LuaImageTable image = checkImageTable(L, 3);
    if (image.width > 0 && image.height > 0 && !image.data->isEmpty())
        drawScaledImage(canvas, *image.data, x, y, luaUnitsToPixels(image.width),
                        luaUnitsToPixels(image.height), alpha);
}

// Frees the pixels, giving their bytes back to Lua's share of the pool.
void freeImagePixels(lua_State* L, ImageData& image)
{
    luaPoolKeep(L, [&image] { image.clear(); });
}

int lcdLoadImage(lua_State* L)
{
    lua_cworkcheck(L); // a decode takes milliseconds and cannot be cut short
    const char* path = luaCheckAppPath(L, luaL_checkstring(L, 1));
    ImageData* image = pushImageUserdata(L);
    int loaded = 1;
    luaPoolKeep(L,
                [image, path, &loaded] { loaded = loadImageFile(*image, path, MaxLoadedPixels); });
    if (loaded != 0 || image->isEmpty() || !luaPoolWithinBound(L)) {
        freeImagePixels(L, *image);
        return 0;
    }
    return pushImageTable(L, *image);
}

int lcdCreateImage(lua_State* L)
{
    const lua_Integer width = luaCheckTruncatedInteger(L, 1);
    const lua_Integer height = luaCheckTruncatedInteger(L, 2);
    luaL_argcheck(L, width >= 1 && width <= MaxCreatedSide, 1, "Width must be a sane value.");
    luaL_argcheck(L, height >= 1 && height <= MaxCreatedSide, 2, "Height must be a sane value.");
    const uint64_t bytes = static_cast<uint64_t>(width * height) * (CreatedDepth / 8);
    ImageData* image = pushImageUserdata(L);
    if (!luaPoolMakeRoom(L, bytes))
        return 0;
    int allocated = 1;
    luaPoolKeep(L, [image, width, height, &allocated] {
        allocated =
            image->allocate(static_cast<int>(width), static_cast<int>(height), CreatedDepth);
    });
    return allocated == 0 ? pushImageTable(L, *image) : 0;
}
