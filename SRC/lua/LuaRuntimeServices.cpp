/*
 * Connects the firmware's two service interfaces to the Lua runtime through one stateless object.
 * Most calls pass straight on to the lua_runtime functions; the others add a check for an existing
 * state or combine two steps. Installing registers the object under both interfaces, and
 * uninstalling closes Lua before it takes them away.
 */
#include "lua/LuaRuntimeServices.h"

#include "gui/Form.h"
#include "gui/SystemServices.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaAppForms.h"
#include "lua/LuaLogVariables.h"
#include "lua/LuaPropStore.h"
#include "lua/LuaRuntime.h"
#include "lua/LuaTelemetryWindows.h"
#include "model/system/LuaServices.h"

namespace {

// The Lua runtime behind the firmware's calls.
class LuaRuntimeServices : public LuaServices, public AppServices
{
public:
    // True from the creation of a state until lua_close has returned, so also while the
    // applications' destroy calls run.
    bool isLuaRunning() override { return luaState != nullptr; }
    void restartLua() override { lua_runtime::restart(); }
    int listTelemetryWindows(Vector<String*>& names, Vector<TimerTelemList>& items) override
    {
        return lua_runtime::listTelemetryWindows(names, items);
    }
    // Applications read their devices through the io and serial libraries;
    // telemetry packets are not handed to them.
    void luaTelemetryHook(const uint8_t* /*bytes*/, int /*length*/) override {}
    int logVariableSlots() override { return lua_runtime::logVariableCount(); }
    bool logVariableInfo(int slot, String* name, String* unit) override
    {
        return lua_runtime::logVariableInfo(slot, name, unit);
    }
    int sampleLogVariables(LogVariableSample* samples) override
    {
        return lua_runtime::sampleLogVariables(samples);
    }
    // The answer tells only whether a state existed; how the writing went is in *result, which
    // stays untouched when the answer is false.
    bool writeRunningLuaProps(JsonDoc& writer, const Vector<LuaPropsEntry>* list,
                              int* result) override
    {
        if (!luaState)
            return false;
        *result = lua_runtime::writeRunningLuaProps(writer, list);
        return true;
    }
    void stopLuaApplications() override { stopLuaApps(); }

    int scanApps(LuaPropsList& props) override { return lua_runtime::scanApps(props); }
    void callApps(int phase, int argument) override { lua_runtime::callApps(phase, argument); }
    void addAppMenuEntries(Frame* menu, int menuId) override
    {
        lua_runtime::addAppMenuEntries(menu, menuId);
    }
    AppTelemetrySlot* findTelemetryWindow(int32_t appId, int window) override
    {
        return lua_runtime::findTelemetryWindow(appId, window);
    }
    void callTelemetryWindow(int32_t appId, int window, Canvas& canvas) override
    {
        lua_runtime::callTelemetryWindow(appId, window, canvas);
    }
    void openPendingAppForm() override { lua_runtime::openPendingAppForm(); }
    bool openAppMenuForm(int32_t appId, int32_t initArgument) override
    {
        return lua_runtime::openAppMenuForm(appId, initArgument);
    }
    bool gatherAppProps(int32_t appId, LuaPropNode** nodes) override
    {
        return lua_runtime::gatherAppProps(appId, nodes);
    }
    void closeLua() override { lua_runtime::close(); }
    int loadAppByPath(const char* path, int32_t* appId, int flags) override
    {
        return lua_runtime::loadAppByPath(path, appId, flags);
    }
    bool hasApp(int32_t appId) override { return lua_runtime::findApp(appId) != nullptr; }
    void reloadLuaApps() override
    {
        // The applications stop before the reload starts. The "::" below is needed because the
        // plain name would find this member, which takes no argument.
        stopLuaApps();
        ::reloadLuaApps(0);
    }
    void startLuaTick(int32_t elapsedMs) override
    {
        lua_runtime::startTick(std::chrono::milliseconds(elapsedMs));
    }
    // Wider than the condition on which restart() and close() refuse: those look at call frames
    // alone, while this also answers true when only a recovery point is set, as during a
    // collection or the closing of the state.
    bool isInsideLuaCall() override
    {
        return luaAllocState.recoveryHead != nullptr || lua_runtime::callFramesOnStack();
    }
};

// Static, so the pointers handed out by installLuaRuntime() stay valid while the firmware runs.
LuaRuntimeServices runtimeServices;

} // namespace

void installLuaRuntime()
{
    setLuaServices(&runtimeServices);
    setAppServices(&runtimeServices);
}

void uninstallLuaRuntime()
{
    // Closed while the services are still registered, so the destroy calls and finalisers it runs
    // find the same firmware interfaces as before.
    lua_runtime::close();
    setLuaServices(nullptr);
    setAppServices(nullptr);
}
