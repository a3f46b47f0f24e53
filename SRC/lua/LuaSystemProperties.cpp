/*
 * Maps setting names to getter and setter functions in one static table and lets Lua read or write
 * them. Both entry points look the name up and run the matching function on the shared Config; a
 * name that is unknown, or cannot be used in that direction, gives no result and no error. Setters
 * fetch the new value themselves from argument 2, and numbers with a range are limited to it
 * before they reach the Config.
 */
#include "lua/LuaSystemParts.h"
#include "lua/LuaTruncatedInteger.h"
#include "model/system/Config.h"
#include "model/system/ConfigFields.h"

#include <algorithm>
#include <cstring>

#include "lua.hpp"

// system.getProperty and system.setProperty: a fixed set of settings by name.
namespace {

enum WirelessMode : int32_t
{
    WirelessDefault = 0,
    WirelessStudent = 1,
    WirelessTeacher = 2,
    WirelessDoublePath = 3,
    WirelessWiredTeacher = 4,
};

struct WirelessModeName
{
    const char* name;
    int32_t mode;
};

// Names of the modes an application may read; setProperty takes the first three.
constexpr WirelessModeName WirelessModeNames[] = {
    {"Default", WirelessDefault},      {"Student", WirelessStudent},
    {"Teacher", WirelessTeacher},      {"DoublePath", WirelessDoublePath},
    {"Teacher", WirelessWiredTeacher},
};
// Counts from the start of WirelessModeNames, so the order there matters: the wired entry lies
// outside, and "Teacher" sets mode 2, not 4.
constexpr int SettableWirelessModes = 3;

constexpr const char* AudioRedirections[] = {"Off", "Input", "Output", "Both"};

constexpr lua_Integer MaxVolume = config_fields::MaxVolume;
constexpr lua_Integer MaxVolumeLevel = 100;
constexpr lua_Integer MaxBacklight = config_fields::MaxIntensity;
constexpr lua_Integer MaxColor = config_fields::MaxColorScheme;
constexpr lua_Integer MaxBacklightMode = 3;
constexpr lua_Integer MaxCpuLimit = 1;

// Argument 1 is the property name.
constexpr int ValueArgument = 2;

lua_Integer clampedArgument(lua_State* L, lua_Integer high)
{
    // Limited while still a lua_Integer, so the callers' casts cannot wrap: 300 for CpuLimit
    // becomes 1, where a direct cast to uint8_t would give 44.
    return std::clamp<lua_Integer>(luaCheckTruncatedInteger(L, ValueArgument), 0, high);
}

// 2 and -1 switch a setting on just as 1 does.
bool nonZeroArgument(lua_State* L)
{
    return luaCheckTruncatedInteger(L, ValueArgument) != 0;
}

// Getters push one value (or nothing) and answer the count.
using Getter = int (*)(lua_State* L, Config& config);
using Setter = void (*)(lua_State* L, Config& config);

int pushInteger(lua_State* L, lua_Integer value)
{
    lua_pushinteger(L, value);
    return 1;
}

// Searches by mode, so the doubled name does no harm: 2 and 4 both read as "Teacher". A mode
// outside the table gives nil.
int getWirelessMode(lua_State* L, Config& config)
{
    for (const WirelessModeName& entry : WirelessModeNames) {
        if (entry.mode == config.wirelessMode) {
            lua_pushstring(L, entry.name);
            return 1;
        }
    }
    lua_pushnil(L);
    return 1;
}

void setWirelessMode(lua_State* L, Config& config)
{
    const char* name = luaL_checkstring(L, ValueArgument);
    // A script cannot leave double path. The argument is checked first, so a wrong type raises an
    // error in this mode too.
    if (config.wirelessMode == WirelessDoublePath)
        return;
    for (int i = 0; i < SettableWirelessModes; ++i) {
        const WirelessModeName& entry = WirelessModeNames[i];
        if (std::strcmp(entry.name, name) == 0) {
            // Setting the mode already in use skips the call; a name outside the first three ends
            // the loop without effect.
            if (config.wirelessMode != entry.mode)
                config.setWirelessMode(entry.mode);
            return;
        }
    }
}

// Prints a status line for one of the four names, spelled exactly, and ignores other text. The
// Config is not touched.
void setAudioRedirection(lua_State* L, Config& /*config*/)
{
    const char* name = luaL_checkstring(L, ValueArgument);
    for (const char* redirection : AudioRedirections) {
        if (std::strcmp(redirection, name) == 0) {
            printStatusLine("Lua: Audio redir: %s\n", name);
            return;
        }
    }
}

struct Property
{
    const char* name;
    Getter get; // null: not readable
    Setter set; // null: read only
};

// The lambdas capture nothing, which lets them convert to plain function pointers. Names must be
// unique, as findProperty takes the first match. Two getters do not give the stored number: Volume
// reads 0 while sound is disabled, and TxMode reads one higher, so a stored 0 gives 1.
const Property properties[] = {
    {"Power900High", [](lua_State* L, Config& c) { return pushInteger(L, c.rf900HighPower); },
     [](lua_State* L, Config& c) { c.setPower900High(nonZeroArgument(L)); }},
    {"WirelessMode", getWirelessMode, setWirelessMode},
    {"WirelessEnabled",
     [](lua_State* L, Config& c) { return pushInteger(L, c.isRfEnabled() ? 1 : 0); },
     [](lua_State* L, Config& c) { c.setRfEnabled(nonZeroArgument(L)); }},
    {"ModelFile",
     [](lua_State* L, Config& c) {
         // lua_pushstring makes its own copy, so the Lua value does not depend on the Config's
         // text.
         lua_pushstring(L, c.modelFile);
         return 1;
     },
     nullptr},
    {"Model",
     [](lua_State* L, Config& c) {
         lua_pushstring(L, c.model.name.c_str());
         return 1;
     },
     nullptr},
    {"Volume",
     [](lua_State* L, Config& c) { return pushInteger(L, c.soundEnabled ? c.soundVolume : 0); },
     [](lua_State* L, Config& c) { c.setVolume(static_cast<int>(clampedArgument(L, MaxVolume))); }},
    {"VolumePlayback",
     [](lua_State* L, Config& c) { return pushInteger(L, c.volumeLevel(Config::VolumePlayback)); },
     [](lua_State* L, Config& c) {
         // A level of 150 is passed on as 100, and -5 as 0.
         c.setVolumeLevel(Config::VolumePlayback,
                          static_cast<int>(clampedArgument(L, MaxVolumeLevel)));
     }},
    {"VolumeBeep",
     [](lua_State* L, Config& c) { return pushInteger(L, c.volumeLevel(Config::VolumeBeep)); },
     [](lua_State* L, Config& c) {
         c.setVolumeLevel(Config::VolumeBeep, static_cast<int>(clampedArgument(L, MaxVolumeLevel)));
     }},
    {"Backlight", [](lua_State* L, Config& c) { return pushInteger(L, c.backlightIntensity); },
     [](lua_State* L, Config& c) {
         c.setBacklightIntensity(static_cast<int16_t>(clampedArgument(L, MaxBacklight)));
     }},
    {"Color", [](lua_State* L, Config& c) { return pushInteger(L, c.colorScheme); },
     [](lua_State* L, Config& c) {
         c.setColor(static_cast<uint8_t>(clampedArgument(L, MaxColor)));
     }},
    {"BacklightMode", [](lua_State* L, Config& c) { return pushInteger(L, c.backlightMode); },
     [](lua_State* L, Config& c) {
         c.setBacklightMode(static_cast<int32_t>(clampedArgument(L, MaxBacklightMode)));
     }},
    {"CpuLimit", [](lua_State* L, Config& c) { return pushInteger(L, c.cpuLimit); },
     [](lua_State* L, Config& c) {
         c.setCpuLimit(static_cast<uint8_t>(clampedArgument(L, MaxCpuLimit)));
     }},
    {"TxMode", [](lua_State* L, Config& c) { return pushInteger(L, c.transmitterMode + 1); },
     nullptr},
    // Read and without effect.
    {"TQParser", nullptr, [](lua_State* L, Config&) { lua_toboolean(L, ValueArgument); }},
    {"AudioRedir", nullptr, setAudioRedirection},
};

// Exact, case-sensitive match. The pointer stays valid because the table has static storage.
const Property* findProperty(const char* name)
{
    for (const Property& property : properties) {
        if (std::strcmp(property.name, name) == 0)
            return &property;
    }
    return nullptr;
}

int getProperty(lua_State* L)
{
    const Property* property = findProperty(luaL_checkstring(L, 1));
    // A script sees the missing result as nil in an assignment. Entries without a getter, such as
    // AudioRedir, end here too.
    if (!property || !property->get)
        return 0;
    return property->get(L, appConfig());
}

int setProperty(lua_State* L)
{
    const Property* property = findProperty(luaL_checkstring(L, 1));
    if (!property || !property->set)
        return 0;
    Config& config = appConfig();
    // A setter can raise a Lua error on a bad argument; markChanged is then not reached.
    property->set(L, config);
    config.markChanged();
    return 0;
}

// The unnamed namespace keeps this list apart from lists of the same name in other source files.
const luaL_Reg functions[] = {
    {"getProperty", getProperty},
    {"setProperty", setProperty},
    {nullptr, nullptr},
};

} // namespace

void addSystemPropertyFunctions(lua_State* L)
{
    luaL_setfuncs(L, functions, 0);
}
