#pragma once

class Canvas;

// The canvas the lcd library draws on: set by the runtime around a print
// callback (an application form's or a telemetry window's), null otherwise.
// Firmware thread only.

namespace lua_runtime {

Canvas* luaCanvas();
void setLuaCanvas(Canvas* canvas);

// Sets the canvas for a scope and restores the one before.
class ScopedLuaCanvas
{
public:
    explicit ScopedLuaCanvas(Canvas* canvas) : saved_(luaCanvas()) { setLuaCanvas(canvas); }
    ~ScopedLuaCanvas() { setLuaCanvas(saved_); }
    ScopedLuaCanvas(const ScopedLuaCanvas&) = delete;
    ScopedLuaCanvas& operator=(const ScopedLuaCanvas&) = delete;

private:
    Canvas* saved_;
};

} // namespace lua_runtime
