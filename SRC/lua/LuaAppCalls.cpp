#include "lua/LuaAppCalls.h"

#include "gui/LoopServices.h"
#include "gui/ScreenManager.h"
#include "lua/LuaBusPolling.h"
#include "lua/LuaExternalView.h"
#include "lua/LuaPoolShare.h"
#include "lua/LuaTimeBudgets.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>

#include "lua.hpp"

namespace {

using namespace lua_runtime;

bool initialised = false;
bool closing = false;
// A tick started since the last pass of loop or destroy calls.
bool tickStarted = false;

void updateMaxCpu(LuaApp& app)
{
    app.maxCpu = static_cast<uint8_t>(std::max<int32_t>(app.maxCpu, luaHookCount));
}

// The call a protected call runs: the function, its arguments and the
// reader of its results.
struct PendingCall
{
    int reference;
    ArgumentPusher push;
    void* context; // roads: allow void-notification - the context of this one call
    ResultReader read;
};

// The call applicationCall is about to run; taken (and cleared) by
// runPendingCall, so the helper runs it once and never trusts its argument.
const PendingCall* pendingCall = nullptr;

int runPendingCall(lua_State* L)
{
    const PendingCall* call = pendingCall;
    if (!call || lua_touserdata(L, 1) != call)
        return luaL_error(L, "internal function");
    pendingCall = nullptr;
    lua_settop(L, 0);
    lua_rawgeti(L, LUA_REGISTRYINDEX, call->reference);
    const int arguments = call->push ? call->push(L, call->context) : 0;
    lua_call(L, arguments, call->read ? 2 : 0);
    if (call->read)
        call->read(L, call->context);
    return 0;
}

// Runs the pending call in the frame on top and reports its failure, or a
// stop it caught, as the application's while the frame is still there.
void runInFrame(int32_t appId, const PendingCall& call)
{
    lua_State* L = luaState;
    lua_pushcfunction(L, runPendingCall);
    lua_pushlightuserdata(L, const_cast<PendingCall*>(&call));
    pendingCall = &call;
    const int depth = frameDepth();
    const int result = lua_pcall(L, 1, 0, 0);
    pendingCall = nullptr;
    unwindFrames(depth);
    // Making the report's text may collect: no check of the call runs then.
    frameReturned();
    LuaApp* app = findApp(appId);
    // Reported once: an application a nested call ended was reported there.
    if ((result != LUA_OK || runningFrameStopped()) && app && app->status == AppRunning)
        reportAppFailure(*app, result != LUA_OK ? lua_tostring(L, -1) : nullptr);
    if (result != LUA_OK)
        lua_pop(L, 1);
    if (app && app->status == AppRunning)
        updateMaxCpu(*app);
}

} // namespace

namespace lua_runtime {

void reportAppStop(LuaApp& app)
{
    if (luaAppOutOfMemory(app.appId)) {
        lua_writestringerror("Error in %s: not enough memory\n", app.file);
        app.status = AppFailed;
        return;
    }
    lua_writestringerror("Error in %s: Script killed\n", app.file);
    app.status = AppKilled;
}

void reportAppFailure(LuaApp& app, const char* message)
{
    if (runningFrameStopped()) {
        reportAppStop(app);
    } else {
        lua_writestringerror("Error in %s: ", app.file);
        lua_writestringerror("%s\n", message ? message : "");
        app.status = AppFailed;
    }
}

} // namespace lua_runtime

namespace {

struct FormatArguments
{
    const char* format;
    va_list list;
};

int pushFormatArguments(lua_State* L, void* context)
{
    auto* arguments = static_cast<FormatArguments*>(context);
    int count = 0;
    for (const char* letter = arguments->format; *letter; ++letter) {
        switch (*letter) {
        case 'S': {
            const char* bytes = va_arg(arguments->list, const char*);
            const int32_t length = va_arg(arguments->list, int32_t);
            lua_pushlstring(L, bytes, static_cast<size_t>(length));
            break;
        }
        case 'b':
            lua_pushboolean(L, va_arg(arguments->list, int));
            break;
        case 'd':
        case 'i':
            lua_pushinteger(L, va_arg(arguments->list, int32_t));
            break;
        case 'f':
            lua_pushnumber(L, static_cast<lua_Number>(va_arg(arguments->list, double)));
            break;
        case 's':
            lua_pushstring(L, va_arg(arguments->list, const char*));
            break;
        default:
            continue;
        }
        ++count;
    }
    return count;
}

} // namespace

namespace lua_runtime {

LuaApp* currentApp()
{
    return findApp(runningAppId());
}

bool appsInitialised()
{
    return initialised;
}

void startTick(std::chrono::milliseconds elapsed)
{
    startTickBudgets(elapsed);
    tickStarted = true;
}

bool luaEndPending()
{
    return closing || loopServices().luaReloadPending() || screenManager().powerOffRequested();
}

void setLuaClosing(bool isClosing)
{
    closing = isClosing;
}

void applicationCall(FrameKind frame, const CallKind& call, int position, int reference,
                     ArgumentPusher push, void* context, ResultReader read)
{
    LuaApp* app = appAt(position);
    lua_State* L = luaState;
    if (!app || !L)
        return;
    if (!call.runsAtEnd && luaEndPending())
        return;
    if (reference == LuaNoReference || app->status != AppRunning) {
        if (app->status != AppRunning)
            releaseApp(*app);
        else
            updateMaxCpu(*app);
        return;
    }
    const int32_t appId = app->appId;
    if (!pushFrame(L, {frame, appId, call.name, call.budget})) {
        lua_writestringerror("Error in %s: calls nested too deeply\n", app->file);
        app->status = AppFailed;
        releaseApp(*app);
        return;
    }
    runInFrame(appId, PendingCall{reference, push, context, read});
    const FrameEnd end = popFrame();
    app = findApp(appId);
    if (!app)
        return;
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(end.used);
    app->lastCallMicros =
        static_cast<uint32_t>(std::min<std::chrono::microseconds::rep>(micros.count(), UINT32_MAX));
    if (app->status != AppRunning)
        releaseApp(*app);
}

int callApps(int kind, int argument)
{
    if (!luaState)
        return AppLuaDisabled;
    if (kind != LuaAppInit) {
        // Destroy runs at the end, on a whole budget.
        if (!tickStarted || kind == LuaAppDestroy)
            startTickBudgets(std::chrono::milliseconds(0));
        tickStarted = false;
    }
    if (kind != LuaAppInit && !initialised)
        return 0;
    pollLuaSerial();
    dispatchDeviceReplies();
    // A view opens outside every application call: its form runs ticks of
    // its own, and a form may close Lua. Opening a page runs in a frame of
    // the application that asked (LuaExternalView.h).
    if (!callFramesOnStack())
        openPendingExternal();
    lua_State* L = luaState;
    if (!L)
        return AppLuaDisabled;
    const CallKind call = kind == LuaAppInit   ? InitCall
                          : kind == LuaAppLoop ? CallKind{"loop"}
                                               : CallKind{"destroy", BudgetKind::Tick, true};
    const bool enabled = underRecoveryPoint([L, kind, argument, &call] {
        if (!pushFrame(L, {FrameKind::Pass}))
            return;
        for (int position = 0; position < appCount(); ++position) {
            const LuaApp* app = appAt(position);
            const int reference = kind == LuaAppInit   ? app->initRef
                                  : kind == LuaAppLoop ? app->loopRef
                                                       : app->destroyRef;
            int value = argument;
            applicationCall(
                FrameKind::PassCall, call, position, reference,
                [](lua_State* state, void* context) {
                    lua_pushinteger(state, *static_cast<int*>(context));
                    return 1;
                },
                &value);
        }
        popFrame();
    });
    if (!enabled)
        return AppLuaDisabled;
    // A pass without applications ran no Lua code: nothing to collect.
    if (appCount() > 0)
        reportLuaMemory();
    initialised = true;
    return 0;
}

int callAppFunction(int32_t appId, int reference, const CallKind& call, ArgumentPusher push,
                    void* context)
{
    LuaApp* app = findApp(appId);
    lua_State* L = luaState;
    if (!app || !L)
        return 1;
    const int position = appPosition(app);
    const bool enabled = underRecoveryPoint([position, reference, push, context, &call] {
        applicationCall(FrameKind::Call, call, position, reference, push, context);
    });
    if (!enabled)
        return AppLuaDisabled;
    reportLuaMemory();
    return 0;
}

int callAppFunction(int32_t appId, int reference, const CallKind& call, const char* format, ...)
{
    FormatArguments arguments;
    arguments.format = format;
    va_start(arguments.list, format);
    const int result = callAppFunction(appId, reference, call, pushFormatArguments, &arguments);
    va_end(arguments.list);
    return result;
}

void releaseApp(LuaApp& app)
{
    lua_State* L = luaState;
    if (!L)
        return;
    // An application released before holds nothing: it is released again on
    // every call a pass makes, and a collection then would free nothing.
    bool released = false;
    const auto release = [L, &released](int32_t& reference) {
        if (reference != LuaNoReference) {
            luaL_unref(L, LUA_REGISTRYINDEX, reference);
            released = true;
        }
        reference = LuaNoReference;
    };
    underRecoveryPoint([&] {
        release(app.initRef);
        release(app.loopRef);
        release(app.destroyRef);
        for (AppFormSlot& form : app.forms) {
            release(form.initRef);
            release(form.keyRef);
            release(form.printRef);
            release(form.closeRef);
        }
        for (AppTelemetrySlot& window : app.telemetry)
            release(window.printRef);
        if (released)
            lua_gc(L, LUA_GCCOLLECT, 0);
    });
}

void resetAppCalls()
{
    initialised = false;
}

} // namespace lua_runtime
