#include "lua/LuaRuntimeServices.h"

#include "gui/FormFactory.h"
#include "gui/SystemServices.h"
#include "lua/LuaConsoleForm.h"
#include "lua/LuaRuntime.h"
#include "model/system/LuaServices.h"

namespace {

// The state and its life; the application table and its calls are added by
// their own parts (until then the state holds no application).
class LuaRuntimeServices : public LuaServices, public AppServices
{
public:
    bool isLuaRunning() override { return luaState != nullptr; }
    void restartLua() override { lua_runtime::restart(); }

    // Creates the state for the running model's applications; 0 when it
    // exists.
    int scanApps(LuaPropsList& props, bool saveFirst) override
    {
        if (saveFirst && luaState)
            storeAppProps(props);
        lua_runtime::restart();
        return luaState ? 0 : 1;
    }
    void closeLua() override { lua_runtime::close(); }
};

LuaRuntimeServices runtimeServices;

} // namespace

void installLuaRuntime()
{
    setLuaServices(&runtimeServices);
    setAppServices(&runtimeServices);
}

void uninstallLuaRuntime()
{
    lua_runtime::close();
    setLuaServices(nullptr);
    setAppServices(nullptr);
}

void registerLuaForms()
{
    FormTable::add(form_key::LuaConsole, newForm<LuaConsoleForm>);
}
