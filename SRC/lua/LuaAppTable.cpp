#include "lua/LuaApp.h"

#include "lua/LuaAppCalls.h"
#include "lua/LuaCallFrames.h"
#include "lua/LuaPoolShare.h"
#include "lua/LuaPropStore.h"
#include "lua/LuaSandbox.h"
#include "platform/Checksum.h"
#include "platform/FileLayer.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "lua.hpp"

namespace {

using namespace lua_runtime;

constexpr const char* AppsFolder = "./Apps";
constexpr int PathBytes = 300;
// Folder entries that are never applications: hidden, system, folder.
constexpr uint8_t SkippedAttributes = 0x02 | 0x04 | FileAttributeFolder;
constexpr const char* AppExtensions[] = {"LUA", "LC", "LC2"};
constexpr int LoadFlag = 1;
constexpr int InitFlag = 2;

LuaApp apps[MaxLuaApps];
int count = 0;
// The record loadApp is filling (null: none); not in the table yet.
LuaApp* loadingRecord = nullptr;

void resetRecord(LuaApp& app, int32_t appId)
{
    app = LuaApp();
    app.appId = appId;
}

// Keeps the table in ascending identifier order.
void insertSorted(const LuaApp& app)
{
    int position = count;
    while (position > 0 && apps[position - 1].appId > app.appId) {
        apps[position] = apps[position - 1];
        --position;
    }
    apps[position] = app;
    ++count;
}

const char* afterLastSlash(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

bool hasAppExtension(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    if (!dot)
        return false;
    char upper[4] = {};
    for (int i = 0; i < 3 && dot[i + 1]; ++i)
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(dot[i + 1])));
    if (std::strlen(dot + 1) > 3)
        return false;
    for (const char* extension : AppExtensions) {
        if (std::strcmp(upper, extension) == 0)
            return true;
    }
    return false;
}

void copyCut(char* destination, int bytes, const char* text)
{
    std::snprintf(destination, static_cast<size_t>(bytes), "%s", text ? text : "");
}

void setFileField(LuaApp& app, const char* path)
{
    const char* name = afterLastSlash(path);
    const char* dot = std::strrchr(name, '.');
    const size_t length = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
    const size_t kept = length < LuaApp::FileBytes - 1 ? length : LuaApp::FileBytes - 1;
    std::memcpy(app.file, name, kept);
    app.file[kept] = '\0';
}

// Protected: loads the chunk file at argument 1 and runs it; one result.
int runChunkFile(lua_State* L)
{
    const char* path = lua_tostring(L, 1);
    if (luaLoadAppFile(L, path, "c") != LUA_OK)
        return lua_error(L);
    lua_call(L, 0, 1);
    return 1;
}

// Reads init, loop, destroy, name, version and author of the chunk's table
// at the top of the stack, without its metamethods. Field by field, never by
// traversal: a text made of a number allocates, and a finalizer run by that
// may change the table.
void readAppTable(lua_State* L, LuaApp& app)
{
    const int table = lua_gettop(L);
    const struct
    {
        const char* key;
        int32_t* reference;
    } functions[] = {{"init", &app.initRef}, {"loop", &app.loopRef}, {"destroy", &app.destroyRef}};
    for (const auto& function : functions) {
        lua_pushstring(L, function.key);
        if (lua_rawget(L, table) != LUA_TNIL)
            *function.reference = luaL_ref(L, LUA_REGISTRYINDEX);
        else
            lua_pop(L, 1);
    }
    const struct
    {
        const char* key;
        char* text;
        int bytes;
    } texts[] = {{"name", app.name, LuaApp::NameBytes},
                 {"version", app.version, LuaApp::VersionBytes},
                 {"author", app.author, LuaApp::AuthorBytes}};
    for (const auto& text : texts) {
        lua_pushstring(L, text.key);
        if (lua_rawget(L, table) != LUA_TNIL)
            copyCut(text.text, text.bytes, lua_isstring(L, -1) ? lua_tostring(L, -1) : "");
        lua_pop(L, 1);
    }
}

// The position a stop raised with (the error value at the top of the
// stack, "chunk:line: "), or "" when the value is no such text.
const char* stopPosition(lua_State* L)
{
    if (lua_type(L, -1) != LUA_TSTRING)
        return "";
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    return length >= 2 && std::strcmp(text + length - 2, ": ") == 0 ? text : "";
}

// Loads and runs the chunk in a frame of its own.
void loadIntoRecord(lua_State* L, const char* path, LuaApp& app)
{
    if (!pushFrame(L, {FrameKind::Load, app.appId, "load", BudgetKind::Start})) {
        lua_writestringerror("Error in %s: calls nested too deeply\n", app.file);
        app.status = AppFailed;
        return;
    }
    lua_pushcfunction(L, runChunkFile);
    lua_pushstring(L, path);
    const int result = lua_pcall(L, 1, 1, 0);
    // A stop the chunk caught (in a coroutine, say) fails the load all the same.
    const bool stopped = popFrame().stopped;
    if (stopped && luaAppOutOfMemory(app.appId)) {
        lua_writestringerror("Error in %s: not enough memory\n", app.file);
        app.status = AppFailed;
    } else if (stopped) {
        lua_writestringerror("Error in %s: ", app.file);
        lua_writestringerror("%sScript killed\n", result != LUA_OK ? stopPosition(L) : "");
        app.status = AppFailed;
    } else if (result != LUA_OK || lua_type(L, -1) != LUA_TTABLE) {
        lua_writestringerror("Error in %s: ", app.file);
        const char* text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_writestringerror("%s\n", text);
        app.status = AppFailed;
    } else {
        readAppTable(L, app);
    }
    lua_pop(L, 1);
}

LuaPropsEntry* firstEntry(LuaPropsList& props, int32_t appId)
{
    for (LuaPropsEntry& entry : props) {
        if (entry.appId == appId)
            return &entry;
    }
    return nullptr;
}

// Loads one listed file of ./Apps; its saved values move into its data table.
int loadListedApp(LuaPropsList& props, const char* name)
{
    const int32_t appId = appIdOfName(name);
    if (!hasAppExtension(name) || findApp(appId))
        return 0;
    LuaPropsEntry* entry = firstEntry(props, appId);
    if (!entry)
        return 0;
    char path[PathBytes];
    std::snprintf(path, sizeof path, "%s/%s", AppsFolder, name);
    const int code = addApp(path, appId);
    if (code != 0)
        return code;
    LuaApp* app = findApp(appId);
    app->dataRef = propNodesToLuaTable(entry->nodes);
    std::printf("Loaded app: %s, Ver. %s\n", path, app->version);
    std::fflush(stdout);
    return 0;
}

// An entry of ./Apps that cannot be examined or opened: logged, control
// bytes shown as '?'.
void logSkippedEntry(const char* name)
{
    std::string shown = name;
    for (char& byte : shown) {
        if (std::iscntrl(static_cast<unsigned char>(byte)))
            byte = '?';
    }
    lua_writestringerror("Skipped app entry: %s\n",
                         (std::string(AppsFolder) + '/' + shown).c_str());
}

int loadListedApps(LuaPropsList& props)
{
    DirHandle dir = nullptr;
    if (dirOpen(AppsFolder, &dir) != 0) {
        dirMake(AppsFolder);
        return 0;
    }
    int result = 0;
    FileInfo info;
    for (;;) {
        // dirRead stores the name before it examines the entry: a failure
        // with a name is one entry it could not examine, without one the end.
        info.name.clear();
        const bool examined = dirRead(AppsFolder, &dir, &info) == 0;
        if (info.name.isEmpty())
            break;
        const char* name = info.name.c_str();
        if (name[0] == '.')
            continue;
        if (!examined || isRefusedPath(name)) {
            logSkippedEntry(name);
            continue;
        }
        if (info.attributes & SkippedAttributes)
            continue;
        const int code = loadListedApp(props, name);
        if (code != 0)
            result = code;
    }
    dirClose(&dir);
    return result;
}

} // namespace

int32_t appIdOfName(const char* fileName)
{
    return crc16OfText(fileName);
}

namespace lua_runtime {

LuaApp* findApp(int32_t appId)
{
    int low = 0;
    int high = count - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        if (apps[middle].appId == appId)
            return &apps[middle];
        if (apps[middle].appId < appId)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return nullptr;
}

LuaApp* appAt(int position)
{
    return position >= 0 && position < count ? &apps[position] : nullptr;
}

int appCount()
{
    return count;
}

int appPosition(const LuaApp* app)
{
    return static_cast<int>(app - apps);
}

int32_t loadingAppId()
{
    return loadingRecord ? loadingRecord->appId : 0;
}

LuaApp* appRecord(int32_t appId)
{
    if (appId == 0)
        return nullptr;
    if (loadingRecord && loadingRecord->appId == appId)
        return loadingRecord;
    return findApp(appId);
}

int loadApp(const char* path, LuaApp& app)
{
    app.status = AppRunning;
    app.maxCpu = 0;
    app.lastCallMicros = 0;
    app.name[0] = app.author[0] = app.version[0] = '\0';
    setFileField(app, path);
    app.initRef = app.loopRef = app.destroyRef = app.dataRef = LuaNoReference;
    lua_State* L = luaState;
    if (luaStatus == LuaStatusDisabled || !L)
        return AppLuaDisabled;
    luaAppMemoryRestarts(app.appId);
    LuaApp* const outerRecord = loadingRecord;
    loadingRecord = &app;
    const bool enabled = underRecoveryPoint([L, path, &app] { loadIntoRecord(L, path, app); });
    loadingRecord = outerRecord;
    if (!enabled)
        return AppLuaDisabled;
    if (app.status != AppRunning) {
        releaseApp(app);
        return app.status;
    }
    return AppLoadOk;
}

int addApp(const char* path, int32_t appId)
{
    if (!luaState)
        restart();
    if (count >= MaxLuaApps)
        return AppTableFull;
    luaPoolShareAmong(count + 1);
    LuaApp app;
    resetRecord(app, appId);
    if (!luaState || loadApp(path, app) != AppLoadOk)
        return AppLoadFailed;
    insertSorted(app);
    return 0;
}

int scanApps(LuaPropsList& props)
{
    restart();
    luaPoolShareAmong(props.count());
    const int result = loadListedApps(props);
    for (LuaPropsEntry& entry : props) {
        if (!findApp(entry.appId) && count < MaxLuaApps) {
            LuaApp placeholder;
            resetRecord(placeholder, entry.appId);
            insertSorted(placeholder);
        }
    }
    // The values of a loaded application now live in its data table; the
    // others stay in the list to be written back unchanged.
    for (LuaPropsEntry& entry : props) {
        const LuaApp* app = findApp(entry.appId);
        if (app && app->dataRef != LuaNoReference) {
            freePropNodes(entry.nodes);
            entry.nodes = nullptr;
        }
    }
    return luaStatus == LuaStatusDisabled && !props.isEmpty() ? AppLoadFailed : result;
}

int loadAppByPath(const char* path, int32_t* appId, int flags)
{
    if (appId)
        *appId = 0;
    if (!std::strchr(path, '/'))
        return AppLoadFailed;
    const int32_t id = appIdOfName(afterLastSlash(path));
    if (appId)
        *appId = id;
    if (findApp(id) || !(flags & LoadFlag))
        return 0;
    const int code = addApp(path, id);
    if (code != 0)
        return code;
    if (flags & InitFlag) {
        const LuaApp* app = findApp(id);
        if (!app || callAppFunction(id, app->initRef, InitCall, "i", 1) != 0)
            return AppLoadFailed;
    }
    return 0;
}

void clearApps()
{
    for (int i = 0; i < count; ++i)
        apps[i] = LuaApp();
    count = 0;
}

} // namespace lua_runtime
