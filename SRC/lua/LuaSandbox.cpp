#include "lua/LuaSandbox.h"

#include "model/system/Config.h"
#include "platform/FileLayer.h"
#include "platform/PathConfine.h"

#include <QtGlobal>

#include <cstring>
#include <string>
#include <strings.h>

#include "lua.hpp"

namespace {

constexpr int ReadBlock = 512;
constexpr uint8_t DebugModeOn = 1;
constexpr const char* AppsFolder = "Apps/";
constexpr const char* Utf8Bom = "\xEF\xBB\xBF";
constexpr int Utf8BomLength = 3;

const char* const chunkExtensions[] = {"lc", "lc2"};
const char* const keptOsFunctions[] = {"clock", "date", "time", "difftime"};
const char* const keptDebugFunctions[] = {"traceback", "getinfo"};

// Reads a chunk file block by block; skips a UTF-8 byte-order mark.
struct FileReader
{
    FileHandle file = nullptr;
    bool started = false;
    bool binary = false; // the chunk starts with the precompiled signature
    char block[ReadBlock];
};

const char* readBlock(lua_State* /*L*/, void* data, size_t* size)
{
    auto* reader = static_cast<FileReader*>(data);
    uint32_t count = 0;
    fileRead(reader->block, ReadBlock, &reader->file, &count);
    *size = count;
    const char* start = reader->block;
    if (!reader->started) {
        reader->started = true;
        if (count >= Utf8BomLength && std::memcmp(start, Utf8Bom, Utf8BomLength) == 0) {
            start += Utf8BomLength;
            *size -= Utf8BomLength;
        }
        reader->binary = *size > 0 && start[0] == LUA_SIGNATURE[0];
    }
    return count ? start : nullptr;
}

// The walked path names a precompiled chunk by its extension, any case.
bool namesChunkFile(const std::string& walked)
{
    const char* name = std::strrchr(walked.c_str(), '/');
    const char* extension = fileExtension(name ? name + 1 : walked.c_str());
    for (const char* chunk : chunkExtensions) {
        if (strcasecmp(extension, chunk) == 0)
            return true;
    }
    return false;
}

// The path the file layer opens lies in ./Apps.
bool isInAppsFolder(const std::string& walked)
{
    return strncasecmp(walked.c_str(), AppsFolder, std::strlen(AppsFolder)) == 0;
}

// Keeps only the named fields of the table on top of the stack.
template <size_t N> void keepOnly(lua_State* L, const char* const (&names)[N])
{
    lua_createtable(L, 0, N);
    for (const char* name : names) {
        lua_getfield(L, -2, name);
        lua_setfield(L, -2, name);
    }
    lua_replace(L, -2);
}

// The original of a wrapped base function (upvalue 1), run in the wrapper's
// frame: levels, results and error messages stay those of the original.
int callOriginal(lua_State* L)
{
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

// load(chunk [, chunkname [, mode [, env]]]) that never loads a binary
// chunk. A text chunk given as a string keeps the caller's mode, so it loads
// or is refused as standard Lua does; a binary string is refused by mode
// "t"; a reader function gets "t" when the mode allows text, else "".
int textOnlyLoad(lua_State* L)
{
    if (lua_gettop(L) < 3)
        lua_settop(L, 3);
    size_t length = 0;
    const char* chunk = lua_tolstring(L, 1, &length);
    const char* mode = luaL_optstring(L, 3, "bt");
    const bool binary = chunk && length > 0 && chunk[0] == LUA_SIGNATURE[0];
    if (!chunk || binary)
        lua_pushstring(L, std::strchr(mode, 't') ? "t" : "");
    else
        lua_pushstring(L, mode);
    lua_replace(L, 3);
    return callOriginal(L);
}

// loadfile(path [, mode [, env]])
int confinedLoadfile(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    const char* mode = luaL_optstring(L, 2, "bt");
    const bool withEnv = !lua_isnone(L, 3);
    if (luaLoadAppFile(L, path, mode) != LUA_OK) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    if (withEnv) {
        lua_pushvalue(L, 3);
        if (!lua_setupvalue(L, -2, 1))
            lua_pop(L, 1);
    }
    return 1;
}

// dofile(path)
int confinedDofile(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    lua_settop(L, 1);
    if (luaLoadAppFile(L, path, "bt") != LUA_OK)
        return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// Whether `candidate` names a file (not a folder) an application may load.
// Kept apart from the Lua calls around it: a Lua error must not skip the
// destructor of `info`.
bool isAppFile(const char* candidate)
{
    FileInfo info;
    return luaIsAppPath(candidate) && fileStat(candidate, &info) &&
           !(info.attributes & FileAttributeFolder);
}

// Pushes the first file of the ';'-separated templates in `path` that exists,
// with '?' replaced by name (`separator` in name replaced by `replacement`),
// and answers true; else pushes the "no file" list and answers false. Values
// below the pushed one are left on the stack.
bool searchAppPath(lua_State* L, const char* name, const char* path, const char* separator,
                   const char* replacement)
{
    if (*separator != '\0')
        name = luaL_gsub(L, name, separator, replacement);
    lua_pushliteral(L, "");
    const char* end = path;
    while (*end != '\0') {
        const char* start = end;
        while (*end != '\0' && *end != ';')
            ++end;
        if (end > start) {
            lua_cworkcheck(L); // a lookup per template
            lua_pushlstring(L, start, static_cast<size_t>(end - start));
            const char* candidate = luaL_gsub(L, lua_tostring(L, -1), "?", name);
            if (isAppFile(candidate))
                return true;
            lua_pushfstring(L, "\n\tno file '%s'", candidate);
            lua_remove(L, -2);
            lua_remove(L, -2);
            lua_concat(L, 2);
        }
        while (*end == ';')
            ++end;
    }
    return false;
}

// package.searchpath(name, path [, sep [, rep]])
int confinedSearchpath(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    const char* path = luaL_checkstring(L, 2);
    const char* separator = luaL_optstring(L, 3, ".");
    const char* replacement = luaL_optstring(L, 4, "/");
    if (searchAppPath(L, name, path, separator, replacement))
        return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// The module searcher for Lua files along package.path.
int appSearcher(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    lua_getfield(L, lua_upvalueindex(1), "path");
    const char* path = lua_tostring(L, -1);
    if (!path)
        return luaL_error(L, "'package.path' must be a string");
    if (!searchAppPath(L, name, path, ".", "/"))
        return 1;
    const char* file = lua_tostring(L, -1);
    if (luaLoadAppFile(L, file, "bt") != LUA_OK)
        return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, file,
                          lua_tostring(L, -1));
    lua_pushstring(L, file);
    return 2;
}

// debug.getinfo([thread,] f [, what]): a level's record holds no function
// value, so the functions the firmware runs stay out of reach.
int levelOnlyGetinfo(lua_State* L)
{
    const int functionIndex = lua_type(L, 1) == LUA_TTHREAD ? 2 : 1;
    const bool byLevel = !lua_isfunction(L, functionIndex);
    const int results = callOriginal(L);
    if (byLevel && lua_istable(L, -1)) {
        lua_pushnil(L);
        lua_setfield(L, -2, "func");
    }
    return results;
}

void confineOsAndDebug(lua_State* L)
{
    lua_getglobal(L, "os");
    keepOnly(L, keptOsFunctions);
    lua_pushvalue(L, -1);
    lua_setglobal(L, "os");
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_insert(L, -2);
    lua_setfield(L, -2, "os");
    if (appConfig().debugOptions != DebugModeOn) {
        lua_getglobal(L, "debug");
        keepOnly(L, keptDebugFunctions);
        lua_getfield(L, -1, "getinfo");
        lua_pushcclosure(L, levelOnlyGetinfo, 1);
        lua_setfield(L, -2, "getinfo");
        lua_pushvalue(L, -1);
        lua_setglobal(L, "debug");
        lua_setfield(L, -2, "debug");
    }
    lua_pop(L, 1);
}

void confineLoading(lua_State* L)
{
    lua_getglobal(L, "load");
    lua_pushcclosure(L, textOnlyLoad, 1);
    lua_setglobal(L, "load");
    lua_register(L, "loadfile", confinedLoadfile);
    lua_register(L, "dofile", confinedDofile);

    lua_getglobal(L, "package");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    lua_pushcfunction(L, confinedSearchpath);
    lua_setfield(L, -2, "searchpath");
    // package.searchers = { preload searcher, the confined Lua searcher }
    lua_getfield(L, -1, "searchers");
    lua_createtable(L, 2, 0);
    lua_rawgeti(L, -2, 1);
    lua_rawseti(L, -2, 1);
    lua_pushvalue(L, -3);
    lua_pushcclosure(L, appSearcher, 1);
    lua_rawseti(L, -2, 2);
    lua_setfield(L, -3, "searchers");
    lua_pop(L, 2);
}

// Whether the path, as the file layer walks it, names a chunk file of ./Apps.
// Kept apart from the Lua calls around it: a Lua error must not skip the
// destructor of the walked path.
bool isAppsChunkFile(const char* path)
{
    const std::string walked = walkedPath(path);
    return isInAppsFolder(walked) && namesChunkFile(walked);
}

} // namespace

bool luaIsAppPath(const char* path)
{
    return path && path[0] != '\0' && path[0] != '/' && !isRefusedPath(path);
}

const char* luaCheckAppPath(lua_State* L, const char* path)
{
    // Every file operation of an application checks the time bound first.
    lua_cworkcheck(L);
    if (!luaIsAppPath(path))
        luaL_error(L, "path outside the working folder: '%s'", path);
    return path;
}

int luaLoadAppFile(lua_State* L, const char* path, const char* mode)
{
    luaCheckAppPath(L, path);
    // Only chunk files of ./Apps may be precompiled; elsewhere text only,
    // and only where the mode allows text.
    const bool chunkFile = isAppsChunkFile(path);
    if (!chunkFile)
        mode = std::strpbrk(mode, "tc") ? "t" : "";
    // The chunk name is made before the file opens: a memory error there
    // leaves no file open.
    lua_pushfstring(L, "@%s", path);
    FileReader reader;
    if (fileOpenRead(path, &reader.file) != 0) {
        lua_pop(L, 1);
        lua_pushfstring(L, "cannot open %s", path);
        return LUA_ERRFILE;
    }
    const int status = lua_load(L, readBlock, &reader, lua_tostring(L, -1), mode);
    lua_remove(L, -2);
    fileClose(&reader.file);
    if (status == LUA_OK && chunkFile && reader.binary)
        qInfo("Precompiled chunk loaded unchecked: %s", path);
    return status;
}

bool luaIsChunkFile(const char* path)
{
    return namesChunkFile(walkedPath(path));
}

void applyLuaSandbox(lua_State* L)
{
    confineOsAndDebug(L);
    confineLoading(L);
}
