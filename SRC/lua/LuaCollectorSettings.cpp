#include "lua/LuaCollectorSettings.h"

#include "lua/LuaAppKeyed.h"
#include "lua/LuaRecovery.h"

#include "lua.hpp"

namespace {

constexpr int AppPlaces = 32;

struct AppSettings
{
    bool made = false;
    lua_GCSettings settings{};
};

lua_GCSettings defaults{};
LuaAppKeyed<AppSettings, AppPlaces> apps;
// The application whose settings are in effect (0: the defaults).
int32_t inEffect = 0;

// Where an application's settings are kept while another's are in effect;
// null for code of no application, which keeps none (the defaults), and
// when the table is full.
lua_GCSettings* keptSettings(int32_t appId)
{
    if (appId == 0)
        return nullptr;
    AppSettings* record = apps.of(appId);
    if (!record)
        return nullptr;
    if (!record->made) {
        record->made = true;
        record->settings = defaults;
    }
    return &record->settings;
}

} // namespace

void collectorSettingsOpened(lua_State* L)
{
    apps.clear();
    lua_getgcsettings(L, &defaults);
    inEffect = 0;
}

void useCollectorSettingsOf(int32_t appId)
{
    lua_State* L = luaState;
    if (appId == inEffect || !L)
        return;
    if (lua_GCSettings* outgoing = keptSettings(inEffect))
        lua_getgcsettings(L, outgoing);
    const lua_GCSettings* incoming = keptSettings(appId);
    lua_setgcsettings(L, incoming ? incoming : &defaults);
    inEffect = appId;
}
