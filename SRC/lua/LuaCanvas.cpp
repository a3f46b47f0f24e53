/*
 * Holds the current canvas as a plain pointer, without owning or checking it.
 */
#include "lua/LuaCanvas.h"

namespace {

Canvas* currentCanvas = nullptr;

} // namespace

namespace lua_runtime {

Canvas* luaCanvas()
{
    return currentCanvas;
}

void setLuaCanvas(Canvas* canvas)
{
    currentCanvas = canvas;
}

} // namespace lua_runtime
