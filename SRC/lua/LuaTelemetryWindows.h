#pragma once

#include "model/record/DisplayedTelemetry.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

class Canvas;
struct AppTelemetrySlot;

// The telemetry windows applications registered, as the home screen, its
// header bar and the displayed-telemetry settings use them. Firmware thread
// only.

namespace lua_runtime {

// The window (index 1 or 2) of a loaded application, or null.
AppTelemetrySlot* findTelemetryWindow(int32_t appId, int index);
// Runs the window's print function on the canvas: 0, 1 (not loaded) or 3
// (Lua disabled).
int callTelemetryWindow(int32_t appId, int index, Canvas& canvas);
// Appends a label and a displayed item per registered window; answers the
// number of applications.
int listTelemetryWindows(Vector<String*>& names, Vector<TimerTelemList>& items);

} // namespace lua_runtime
