#include "lua/LuaRendererUserdata.h"

#include "graphics/DisplayDriver.h"
#include "graphics/Renderer.h"
#include "lua/LuaApi.h"
#include "lua/LuaCanvas.h"
#include "lua/LuaGrid.h"
#include "lua/LuaImages.h"
#include "lua/LuaPoolShare.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

#include "lua.hpp"

namespace {

constexpr const char* RendererType = "Renderer";
constexpr float PointLimit = 10000.0f;
// Limits of the clip box, in grid units.
constexpr float ClipLowest = -167.0f;
constexpr float ClipHighest = 501.0f;

// The userdata's content. A renderer whose __gc has run (another object's
// finalizer may still hold it; debug mode may call __gc directly) is no
// longer alive and ignores every call.
struct LuaRenderer
{
    Renderer renderer;
    // Registry references keeping the target image table and its "data" alive.
    int imageTable = LUA_NOREF;
    int imageData = LUA_NOREF;
    bool alive = true;
    // The renderer's C runtime heap bytes the collector was told of.
    std::size_t countedBytes = 0;
};

LuaRenderer* checkRenderer(lua_State* L)
{
    return static_cast<LuaRenderer*>(luaL_checkudata(L, 1, RendererType));
}

// The renderer of argument 1, or null when it has been collected.
Renderer* checkLiveRenderer(lua_State* L)
{
    LuaRenderer* userdata = checkRenderer(L);
    return userdata->alive ? &userdata->renderer : nullptr;
}

float checkPointCoordinate(lua_State* L, int arg)
{
    const float units =
        std::clamp(static_cast<float>(luaL_checknumber(L, arg)), -PointLimit, PointLimit);
    return luaUnitsToPixelsFloat(units);
}

float checkClipValue(lua_State* L, int arg, float lowest, bool lowestIncluded, const char* error)
{
    const auto value = static_cast<float>(luaL_checknumber(L, arg));
    const bool aboveLowest = lowestIncluded ? value >= lowest : value > lowest;
    luaL_argcheck(L, aboveLowest && value <= ClipHighest, arg, error);
    return luaUnitsToPixelsFloat(value);
}

// Tells the collector how the renderer's C runtime heap bytes changed.
void countRuntimeBytes(lua_State* L, LuaRenderer& userdata)
{
    const std::size_t now = userdata.alive ? userdata.renderer.runtimeHeapBytes() : 0;
    countRuntimeHeapBytes(L,
                          static_cast<int64_t>(now) - static_cast<int64_t>(userdata.countedBytes));
    userdata.countedBytes = now;
}

// Renders the renderer of argument 1 through draw(), keeping what its
// outline holds on the pool in Lua's share; an outline that takes the
// share past its bound is not kept.
template <class Draw> void renderKept(lua_State* L, Draw&& draw)
{
    LuaRenderer* userdata = checkRenderer(L);
    luaPoolKeep(L, draw);
    if (!luaPoolWithinBound(L) && userdata->alive)
        luaPoolKeep(L, [userdata] { userdata->renderer.releaseOutline(); });
    countRuntimeBytes(L, *userdata);
}

// The renderer ready to draw in the Lua canvas with the opacity at argument
// `alphaArg`, or null when there is no canvas or the renderer is gone.
Renderer* prepareRendering(lua_State* L, Renderer* renderer, int alphaArg)
{
    const auto opacity = static_cast<float>(luaL_optnumber(L, alphaArg, 1.0f));
    const Canvas* canvas = lua_runtime::luaCanvas();
    if (canvas == nullptr || renderer == nullptr)
        return nullptr;
    renderer->attachCanvas(*canvas);
    renderer->setAlpha(opacity);
    return renderer;
}

int addPoint(lua_State* L)
{
    Renderer* renderer = checkLiveRenderer(L);
    const float x = checkPointCoordinate(L, 2);
    const float y = checkPointCoordinate(L, 3);
    if (renderer != nullptr) {
        renderer->addPoint(x, y);
        countRuntimeBytes(L, *checkRenderer(L));
    }
    return 0;
}

int reset(lua_State* L)
{
    if (Renderer* renderer = checkLiveRenderer(L))
        renderer->reset();
    return 0;
}

int renderPolygon(lua_State* L)
{
    if (Renderer* renderer = prepareRendering(L, checkLiveRenderer(L), 2))
        renderKept(L, [renderer] { renderer->renderPolygon(drawColor); });
    return 0;
}

// A width that is not positive draws nothing.
int renderPolyline(lua_State* L)
{
    Renderer* live = checkLiveRenderer(L);
    const auto width = static_cast<float>(luaL_checknumber(L, 2));
    Renderer* renderer = prepareRendering(L, live, 3);
    if (renderer != nullptr && width > 0.0f)
        renderKept(L, [renderer, width] {
            renderer->renderPolyline(luaUnitsToPixelsFloat(width), drawColor);
        });
    return 0;
}

int setClipping(lua_State* L)
{
    Renderer* renderer = checkLiveRenderer(L);
    const float x = checkClipValue(L, 2, ClipLowest, true, "X must be a sane value.");
    const float y = checkClipValue(L, 3, ClipLowest, true, "Y must be a sane value.");
    const float width = checkClipValue(L, 4, 0.0f, false, "Width must be a sane value.");
    const float height = checkClipValue(L, 5, 0.0f, false, "Height must be a sane value.");
    if (renderer != nullptr)
        renderer->setClipping(x, y, width, height);
    return 0;
}

int resetClipping(lua_State* L)
{
    if (Renderer* renderer = checkLiveRenderer(L))
        renderer->resetClipping();
    return 0;
}

int collect(lua_State* L)
{
    LuaRenderer* userdata = checkRenderer(L);
    if (!userdata->alive)
        return 0;
    userdata->alive = false;
    luaL_unref(L, LUA_REGISTRYINDEX, userdata->imageTable);
    luaL_unref(L, LUA_REGISTRYINDEX, userdata->imageData);
    luaPoolKeep(L, [userdata] { userdata->renderer.~Renderer(); });
    countRuntimeBytes(L, *userdata);
    return 0;
}

const luaL_Reg rendererMethods[] = {
    {"renderPolygon", renderPolygon},
    {"setClipping", setClipping},
    {"resetClipping", resetClipping},
    {"renderPolyline", renderPolyline},
    {"addPoint", addPoint},
    {"reset", reset},
    {nullptr, nullptr},
};

} // namespace

int lcdRenderer(lua_State* L)
{
    ImageData* target = nullptr;
    const int data = lua_gettop(L) + 1;
    if (!lua_isnoneornil(L, 1))
        target = checkImageTable(L, 1).data;
    auto* userdata = new (lua_newuserdata(L, sizeof(LuaRenderer))) LuaRenderer();
    luaL_setmetatable(L, RendererType);
    if (target != nullptr) {
        lua_pushvalue(L, 1);
        userdata->imageTable = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_pushvalue(L, data); // the userdata read, not the table's field now
        userdata->imageData = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    userdata->renderer.init(target, target != nullptr ? userdata->imageTable : 0);
    countRuntimeBytes(L, *userdata);
    return 1;
}

void addRendererMethods(lua_State* L)
{
    luaL_getmetatable(L, RendererType);
    setProtectedMethods(L, rendererMethods);
    lua_pushcfunction(L, collect);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);
}
