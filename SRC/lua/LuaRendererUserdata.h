#pragma once

struct lua_State;

// The "Renderer" userdata of the lcd library: anti-aliased polygons and
// polylines drawn in the current colour into the Lua canvas or into an
// image, which the renderer keeps alive while it exists. Points are grid
// units; they are drawn only while a Lua canvas is set. What a renderer
// keeps counts as the state's memory, its outline on the pool within Lua's
// share (lua/LuaPoolShare.h).

// lcd.renderer([image table]).
int lcdRenderer(lua_State* L);

// Gives the "Renderer" metatable its methods addPoint, reset, renderPolygon,
// renderPolyline, setClipping and resetClipping (a closed method table, see
// setProtectedMethods) and its __gc.
void addRendererMethods(lua_State* L);
