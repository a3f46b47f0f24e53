/*
 * Looks up, draws and lists the telemetry windows that loaded applications have registered.
 * Windows are addressed by application id and an index of 1 or 2, which selects one of the
 * application's two slots. Drawing points Lua at the given canvas and runs the slot's print
 * function under a recovery point.
 */
#include "lua/LuaTelemetryWindows.h"

#include "graphics/Canvas.h"
#include "gui/TelemetryItemList.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaCanvas.h"
#include "lua/LuaGrid.h"

#include "lua.hpp"

namespace {

using namespace lua_runtime;

constexpr uint8_t DoubleSizeCode = 2;

struct PrintSize
{
    int32_t width;
    int32_t height;
};

int pushPrintSize(lua_State* L, void* context)
{
    // The returned count tells the caller how many arguments were pushed: width, then height.
    const auto* size = static_cast<const PrintSize*>(context);
    lua_pushinteger(L, size->width);
    lua_pushinteger(L, size->height);
    return 2;
}

bool isWindowIndex(int index)
{
    return index == 1 || index == 2;
}

} // namespace

namespace lua_runtime {

AppTelemetrySlot* findTelemetryWindow(int32_t appId, int index)
{
    if (!isWindowIndex(index))
        return nullptr;
    LuaApp* app = findApp(appId);
    if (!app)
        return nullptr;
    AppTelemetrySlot& slot = app->telemetry[index - 1];
    // A slot holds its own index only while registered; listTelemetryWindows treats index 0 as
    // free.
    return slot.index == index ? &slot : nullptr;
}

int callTelemetryWindow(int32_t appId, int index, Canvas& canvas)
{
    LuaApp* app = findApp(appId);
    if (!app || !luaState)
        return 1;
    // For a loaded application, an index other than 1 or 2 draws nothing and still answers 0.
    if (!isWindowIndex(index))
        return 0;
    const int position = appPosition(app);
    const int reference = app->telemetry[index - 1].printRef;
    // Lua gets the size in its own units, not in canvas pixels.
    PrintSize size{pixelsToLuaUnits(canvas.width()), pixelsToLuaUnits(canvas.height())};
    const ScopedLuaCanvas drawOn(&canvas);
    // False from the recovery point means Lua was disabled, which becomes AppLuaDisabled below.
    const bool enabled = underRecoveryPoint([position, reference, &size] {
        applicationCall(FrameKind::Call, CallKind{"telemetry print"}, position, reference,
                        pushPrintSize, &size);
    });
    return enabled ? 0 : AppLuaDisabled;
}

int listTelemetryWindows(Vector<String*>& names, Vector<TimerTelemList>& items)
{
    const int count = appCount();
    for (int position = 0; position < count; ++position) {
        const LuaApp* app = appAt(position);
        for (const AppTelemetrySlot& slot : app->telemetry) {
            if (slot.index == 0)
                continue;
            // The double-size flag is combined with the window type, so one byte carries both.
            const uint8_t kind = slot.sizeCode == DoubleSizeCode
                                     ? TimerTelemList::TypeLuaWindow | TimerTelemList::DoubleSize
                                     : TimerTelemList::TypeLuaWindow;
            addTelemetryChoice(names, items, new String(slot.label), kind, app->appId, slot.index);
        }
    }
    return count;
}

} // namespace lua_runtime
