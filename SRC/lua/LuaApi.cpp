/*
 * Builds the library tables, global constants and metatables through which Lua applications reach
 * the device, and implements the folder iterator dir. Each opener leaves its library table on top
 * of the stack as its result. Metatables live in the Lua registry under their names, so they are
 * registered before objects of that kind are made. A folder handle travels from dirFunction into
 * the iterator's upvalue and is closed at the end of the listing or by the garbage collector.
 */
#include "lua/LuaApi.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/ImageData.h"
#include "gui/Keys.h"
#include "lua/LuaDescriptors.h"
#include "lua/LuaImages.h"
#include "lua/LuaLibraryFunctions.h"
#include "lua/LuaSandbox.h"
#include "lua/LuaSerialOwner.h"
#include "lua/LuaSystemRegistrations.h"
#include "platform/FileLayer.h"

#include <cstdint>
#include <cstdio>
#include <dirent.h>

#include "lua.hpp"

extern "C" int luaopen_cjson(lua_State* L);

namespace {

struct Constant
{
    const char* name;
    int32_t value;
};

// The global constants, in the order they are set.
const Constant constants[] = {
    {"FONT_NORMAL", 6},
    {"FONT_BOLD", 7},
    {"FONT_MINI", 8},
    {"FONT_BIG", 9},
    {"FONT_MAXI", 10},
    {"FONT_GRAYED", 0x1000},
    {"FONT_XOR", 0x2000},
    {"FONT_OR", 0x4000},
    {"FONT_AND", 0x8000},
    {"FONT_REVERSED", 0x800},
    {"MENU_NONE", 0},
    {"MENU_MAIN", 1},
    {"MENU_FINE", 2},
    {"MENU_ADVANCED", 3},
    {"MENU_TELEMETRY", 4},
    {"MENU_APPS", 5},
    {"MENU_SYSTEM", 6},
    {"MENU_GAMES", 7},
    {"SYSTEM", 1},
    {"MODEL", 2},
    {"AUDIO_BACKGROUND", 1},
    {"AUDIO_IMMEDIATE", 2},
    {"AUDIO_QUEUE", 3},
    {"SOUND_START", 0},
    {"SOUND_BOUND", 1},
    {"SOUND_LOWTXVOLT", 2},
    {"SOUND_LOWSIGNAL", 3},
    {"SOUND_TELEMLOSS", 11},
    {"SOUND_RANGETEST", 5},
    {"SOUND_AUTOTRIM", 6},
    {"SOUND_INACT", 7},
    {"SOUND_BKUP", 9},
    {"SOUND_RXRESET", 10},
    {"KEY_1", KEY_1},
    {"KEY_2", KEY_2},
    {"KEY_3", KEY_3},
    {"KEY_4", KEY_4},
    {"KEY_5", KEY_5},
    {"KEY_MENU", KEY_MENU},
    {"KEY_ESC", KEY_ESC},
    {"KEY_ENTER", KEY_ENTER},
    {"KEY_UP", KEY_UP},
    {"KEY_DOWN", KEY_DOWN},
    {"KEY_RELEASED", KEY_RELEASED},
    {"DISABLED", 0},
    {"ENABLED", 1},
    {"HIGHLIGHTED", 2},
};
static_assert(sizeof constants / sizeof constants[0] == 47);

constexpr const char* DirArgumentsError = "Arguments do not match";
constexpr int DirNameBytes = 256;

// "ImageData" __gc: frees the pixels.
int imageDataGc(lua_State* L)
{
    freeImagePixels(L, *static_cast<ImageData*>(luaL_checkudata(L, 1, "ImageData")));
    return 0;
}

// A folder being listed by dir; the handle is null once closed.
struct LuaDir
{
    DirHandle handle;
};

void closeLuaDir(LuaDir* dir)
{
    // dirfd needs an open handle, so the descriptor is reported before dirClose. The test lets the
    // function run again on a closed folder, as happens when the collector comes after a finished
    // listing.
    if (dir->handle)
        luaDescriptorClosing(dirfd(dir->handle));
    dirClose(&dir->handle);
}

int luaDirGc(lua_State* L)
{
    closeLuaDir(static_cast<LuaDir*>(luaL_checkudata(L, 1, "LuaDir")));
    return 0;
}

// One entry of the listing, copied out of the file layer's FileInfo.
struct DirEntry
{
    char name[DirNameBytes];
    bool folder;
    uint32_t size;
};

bool readDirEntry(const char* path, LuaDir* dir, DirEntry* entry)
{
    FileInfo info;
    if (dirRead(path, &dir->handle, &info) != 0)
        return false;
    // A longer name is cut to 255 bytes and a null byte. The copy lets FileInfo be destroyed
    // before dirNext pushes strings: an error in Lua may leave by longjmp, which skips
    // destructors.
    std::snprintf(entry->name, sizeof entry->name, "%s", info.name.c_str());
    entry->folder = (info.attributes & FileAttributeFolder) != 0;
    entry->size = info.size;
    return true;
}

// The iterator dir returns: upvalues path and the "LuaDir" userdata.
int dirNext(lua_State* L)
{
    const char* path = lua_tostring(L, lua_upvalueindex(1));
    auto* dir = static_cast<LuaDir*>(luaL_testudata(L, lua_upvalueindex(2), "LuaDir"));
    DirEntry entry;
    if (!dir)
        return 0;
    lua_cwork(L, 1, 0);
    if (!path || !dir->handle || !readDirEntry(path, dir, &entry)) {
        // Closing here frees the descriptor at the end of the listing instead of at some later
        // collection. Returning no value gives the for loop nil, which ends it.
        closeLuaDir(dir);
        return 0;
    }
    lua_pushstring(L, entry.name);
    lua_pushstring(L, entry.folder ? "folder" : "file");
    lua_pushinteger(L, static_cast<lua_Integer>(entry.size));
    return 3;
}

int dirFunction(lua_State* L)
{
    if (lua_gettop(L) != 1)
        return luaL_error(L, "%s", DirArgumentsError);
    const char* path = luaL_checkstring(L, 1);
    if (*path != '\0')
        luaCheckAppPath(L, path);
    auto* dir = static_cast<LuaDir*>(lua_newuserdata(L, sizeof(LuaDir)));
    // Null before the metatable is set: from then on the collector may run luaDirGc, which must
    // not see an uninitialised handle.
    dir->handle = nullptr;
    luaL_setmetatable(L, "LuaDir");
    if (!luaMayOpenDescriptor() || dirOpen(path, &dir->handle) != 0)
        return 0;
    luaDescriptorOpened(dirfd(dir->handle));
    // Takes both values off the stack, the path as upvalue 1 and the userdata as upvalue 2. This
    // relies on the check for exactly one argument, and it keeps the folder alive as long as the
    // iterator.
    lua_pushcclosure(L, dirNext, 2);
    return 1;
}

// The "__index" of a userdata kind with methods: the method of that name
// from the table in upvalue 1, which no application can reach or change.
int indexMethods(lua_State* L)
{
    lua_pushvalue(L, 2);
    // Replaces the copied key by the method, or by nil for an unknown name.
    lua_rawget(L, lua_upvalueindex(1));
    return 1;
}

// An empty library table (its functions come with their own parts).
int emptyLibrary(lua_State* L)
{
    lua_newtable(L);
    return 1;
}

} // namespace

int luaopen_system(lua_State* L)
{
    luaL_checkversion(L);
    newProtectedMetatable(L, "SwitchItem");
    lua_pop(L, 1);
    for (const Constant& constant : constants) {
        lua_pushinteger(L, constant.value);
        lua_setglobal(L, constant.name);
    }
    emptyLibrary(L);
    addSystemInfoFunctions(L);
    addSystemRegistrations(L);
    addCrcFunction(L);
    return 1;
}

int luaopen_io(lua_State* L)
{
    luaL_checkversion(L);
    emptyLibrary(L);
    addIoFunctions(L);
    return 1;
}

int luaopen_lcd(lua_State* L)
{
    luaL_checkversion(L);
    newProtectedMetatable(L, "ImageData");
    lua_pushcfunction(L, imageDataGc);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);
    newProtectedMetatable(L, "Renderer");
    lua_pop(L, 1);
    lua_createtable(L, 0, 2);
    lua_pushinteger(L, LuaLcdSize);
    lua_setfield(L, -2, "width");
    lua_pushinteger(L, LuaLcdSize);
    lua_setfield(L, -2, "height");
    addLcdFunctions(L);
    prepareBuiltinIcons(); // lcd and form name icons: drawn before application code runs
    return 1;
}

int luaopen_form(lua_State* L)
{
    luaL_checkversion(L);
    emptyLibrary(L);
    addFormFunctions(L);
    return 1;
}

int luaopen_json(lua_State* L)
{
    luaL_checkversion(L);
    luaopen_cjson(L);
    // With the new table on top, index -2 is first the cjson table; after lua_getfield pushes the
    // function, -2 is the new table. lua_remove then takes the cjson table from beneath, so the
    // library offers encode and decode alone.
    lua_createtable(L, 0, 2);
    lua_getfield(L, -2, "encode");
    lua_setfield(L, -2, "encode");
    lua_getfield(L, -2, "decode");
    lua_setfield(L, -2, "decode");
    lua_remove(L, -2);
    return 1;
}

int luaopen_gps(lua_State* L)
{
    luaL_checkversion(L);
    newProtectedMetatable(L, "GpsData");
    newProtectedMetatable(L, "GpsPoint");
    lua_pop(L, 2);
    emptyLibrary(L);
    addGpsFunctions(L);
    return 1;
}

int luaopen_gpio(lua_State* L)
{
    luaL_checkversion(L);
    emptyLibrary(L);
    addGpioFunctions(L);
    return 1;
}

int luaopen_serial(lua_State* L)
{
    luaL_checkversion(L);
    lua_runtime::resetLuaSerialPort();
    emptyLibrary(L);
    addSerialFunctions(L);
    return 1;
}

void newProtectedMetatable(lua_State* L, const char* name)
{
    // An existing name gives 0 and pushes the metatable already registered, so one value is left
    // for the caller to pop either way. With "__metatable" false, getmetatable answers false and
    // setmetatable raises an error.
    if (luaL_newmetatable(L, name)) {
        lua_pushboolean(L, false);
        lua_setfield(L, -2, "__metatable");
    }
}

void setProtectedMethods(lua_State* L, const luaL_Reg* methods)
{
    lua_newtable(L);
    luaL_setfuncs(L, methods, 0);
    // The method table becomes the closure's upvalue and leaves the stack, so -2 below is the
    // caller's metatable again.
    lua_pushcclosure(L, indexMethods, 1);
    lua_setfield(L, -2, "__index");
}

void registerDirFunction(lua_State* L)
{
    // Comes before dir can be called: luaL_setmetatable looks the name up, and without an entry
    // the userdata would have no __gc to close a listing broken off early.
    newProtectedMetatable(L, "LuaDir");
    lua_pushcfunction(L, luaDirGc);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);
    lua_register(L, "dir", dirFunction);
}
