#include "lua/LuaApi.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaDescriptors.h"
#include "lua/LuaLibraryFunctions.h"
#include "lua/LuaSandbox.h"
#include "lua/LuaTruncatedInteger.h"
#include "model/files/UserFileChanges.h"
#include "platform/FileLayer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "lua.hpp"

// The device io library: files of the working folder through the file
// layer (its rules for links, names and case), always in binary mode.
// Handles are "FILE*" userdata; a closed handle is marked and refuses
// further use, and collecting a handle closes its file. Precompiled chunk
// files (.lc, .lc2) are the user's own: the library neither creates, writes
// nor renames to them. What an application puts on the disk (bytes, gaps,
// files and folders) counts against its limits per run.

namespace {

constexpr size_t MaxModeLength = 3;
// What one application may put on the disk in one run (from its load to the
// next reload): bytes it writes or leaves as a gap past a file's end, and
// files and folders it makes (a name that differs from an existing one only
// in case makes a new entry on the host). Bounds on the space and on the
// entries of the file system it can take.
constexpr uint64_t WriteLimitMiB = 256;
constexpr uint64_t WriteLimitBytes = WriteLimitMiB << 20;
constexpr uint32_t EntryLimit = 1000;
// What code of no application (a finalizer whose owner left) put on the disk
// since the state was made: counted like one application's.
AppDiskUse diskWithoutApp;

AppDiskUse& runningDiskUse()
{
    LuaApp* app = lua_runtime::appRecord(lua_runtime::runningAppId());
    return app ? app->disk : diskWithoutApp;
}

// Counts `bytes` about to be written, or left as a gap, against the running
// application's limit; raises past it.
void countBytes(lua_State* L, uint64_t bytes)
{
    AppDiskUse& disk = runningDiskUse();
    if (bytes > WriteLimitBytes - disk.bytes)
        luaL_error(L, "write limit reached (%d MiB per application and run)",
                   static_cast<int>(WriteLimitMiB));
    disk.bytes += bytes;
}

// Counts a file or folder about to be made; raises past the limit. The
// caller gives it back (forgetEntry) when nothing was made.
void countEntry(lua_State* L)
{
    AppDiskUse& disk = runningDiskUse();
    if (disk.entries >= EntryLimit)
        luaL_error(L, "entry limit reached (%d files and folders per application and run)",
                   static_cast<int>(EntryLimit));
    ++disk.entries;
}

void forgetEntry()
{
    AppDiskUse& disk = runningDiskUse();
    if (disk.entries > 0)
        --disk.entries;
}

// How a handle writes: not at all, where it stands, or at the file's end.
enum class Writing : uint8_t
{
    None,
    InPlace,
    AtEnd,
};

// A handle: the C stream first (the userdata is read as a luaL_Stream too)
// and what the write limit needs of it.
struct IoHandle
{
    luaL_Stream stream;
    Writing writing;
    // Moved since its last write: the next write may leave a gap past the
    // file's end.
    bool sought;
};

Writing writingOfMode(const char* mode)
{
    if (mode[0] == 'a')
        return Writing::AtEnd;
    return mode[0] == 'w' || mode[1] == '+' ? Writing::InPlace : Writing::None;
}

// The failure results for a precompiled chunk file the library may not change.
int refuseChunkFile(lua_State* L, const char* path)
{
    errno = EACCES;
    return luaL_fileresult(L, 0, path);
}

int closeStream(lua_State* L)
{
    auto* stream = static_cast<luaL_Stream*>(luaL_checkudata(L, 1, LUA_FILEHANDLE));
    luaDescriptorClosing(fileno(stream->f));
    const int result = std::fclose(stream->f);
    stream->f = nullptr;
    return luaL_fileresult(L, result == 0, nullptr);
}

// A new handle without a file yet (marked closed until one is opened), so
// that a failure after the open still leaves the file to the collector.
IoHandle* newHandle(lua_State* L)
{
    auto* handle = static_cast<IoHandle*>(lua_newuserdata(L, sizeof(IoHandle)));
    handle->stream.f = nullptr;
    handle->stream.closef = nullptr;
    handle->writing = Writing::None;
    handle->sought = false;
    luaL_setmetatable(L, LUA_FILEHANDLE);
    return handle;
}

std::FILE* openStream(lua_State* L, const char* path, const char* mode)
{
    IoHandle* handle = newHandle(L);
    if (!luaMayOpenDescriptor()) {
        errno = EMFILE;
        return nullptr;
    }
    luaL_Stream& stream = handle->stream;
    fileOpenMode(path, mode, &stream.f);
    if (stream.f) {
        stream.closef = closeStream;
        handle->writing = writingOfMode(mode);
        luaDescriptorOpened(fileno(stream.f));
    }
    return stream.f;
}

// The file of the handle; raises for a closed one. A finalizer, run by any
// allocation, may close the handle: read again after one.
std::FILE* openFileOf(lua_State* L, const luaL_Stream* stream)
{
    if (!stream->closef)
        luaL_error(L, "attempt to use a closed file");
    return stream->f;
}

IoHandle* checkHandle(lua_State* L)
{
    return static_cast<IoHandle*>(luaL_checkudata(L, 1, LUA_FILEHANDLE));
}

const luaL_Stream* checkStream(lua_State* L)
{
    return &checkHandle(L)->stream;
}

// The file of the handle argument; raises for a closed one.
std::FILE* checkFile(lua_State* L)
{
    return openFileOf(L, checkStream(L));
}

// Closes the handle at `index` and marks it closed.
int closeHandle(lua_State* L, int index)
{
    auto* stream = static_cast<luaL_Stream*>(lua_touserdata(L, index));
    const lua_CFunction close = stream->closef;
    stream->closef = nullptr;
    lua_pushvalue(L, index);
    lua_replace(L, 1);
    return close(L);
}

// "__gc": closes a file still open.
int collectHandle(lua_State* L)
{
    auto* stream = static_cast<luaL_Stream*>(luaL_checkudata(L, 1, LUA_FILEHANDLE));
    if (stream->closef)
        closeHandle(L, 1);
    return 0;
}

// One of r, w, a; an optional '+'; an optional 'b'; nothing more.
bool isValidMode(const char* mode)
{
    if (*mode == '\0' || !std::strchr("rwa", *mode++))
        return false;
    if (*mode == '+')
        ++mode;
    if (*mode == 'b')
        ++mode;
    return *mode == '\0';
}

// io.open(path [, mode = "r"])
int ioOpen(lua_State* L)
{
    const char* path = luaCheckAppPath(L, luaL_checkstring(L, 1));
    const char* given = luaL_optstring(L, 2, "r");
    luaL_argcheck(L, std::strlen(given) <= MaxModeLength, 2, "invalid mode");
    char mode[MaxModeLength + 2] = {};
    std::strcpy(mode, given);
    if (!std::strchr(mode, 'b'))
        std::strcat(mode, "b");
    luaL_argcheck(L, isValidMode(mode), 2, "invalid mode");
    if (mode[0] != 'r' || mode[1] == '+') {
        if (luaIsChunkFile(path))
            return refuseChunkFile(L, path);
    }
    const bool makes = mode[0] != 'r' && !fileExistsAsNamed(path);
    if (makes)
        countEntry(L);
    if (openStream(L, path, mode))
        return 1;
    if (makes)
        forgetEntry();
    return luaL_fileresult(L, 0, path);
}

// io.close(handle)
int ioClose(lua_State* L)
{
    checkFile(L);
    return closeHandle(L, 1);
}

// Up to `count` bytes of the handle's file as one string, empty at the end
// of the file.
void readChars(lua_State* L, const luaL_Stream* stream, size_t count)
{
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    while (count > 0) {
        const size_t chunk = count < LUAL_BUFFERSIZE ? count : LUAL_BUFFERSIZE;
        lua_cwork(L, 0, chunk);
        char* room = luaL_prepbuffer(&buffer);
        const size_t got = std::fread(room, 1, chunk, openFileOf(L, stream));
        luaL_addsize(&buffer, got);
        if (got < chunk)
            break;
        count -= got;
    }
    luaL_pushresult(&buffer);
}

// io.read(handle, count): a count that is not a number counts as 0.
int ioRead(lua_State* L)
{
    const luaL_Stream* stream = checkStream(L);
    openFileOf(L, stream);
    const lua_Integer count = luaToTruncatedInteger(L, 2);
    readChars(L, stream, count > 0 ? static_cast<size_t>(count) : 0);
    return 1;
}

// io.readline(handle): the next line without its newline; nothing at the end.
int ioReadline(lua_State* L)
{
    const luaL_Stream* stream = checkStream(L);
    openFileOf(L, stream);
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    int byte = 0;
    size_t length = 0;
    while ((byte = std::getc(openFileOf(L, stream))) != EOF && byte != '\n') {
        luaL_addchar(&buffer, static_cast<char>(byte));
        if (++length % LUAL_BUFFERSIZE == 0)
            lua_cwork(L, 0, LUAL_BUFFERSIZE);
    }
    const bool any = length > 0;
    luaL_pushresult(&buffer);
    return any || byte == '\n' ? 1 : 0;
}

// io.readall(path): the whole file, or nothing when it is missing or empty.
int ioReadall(lua_State* L)
{
    const char* path = luaCheckAppPath(L, luaL_checkstring(L, 1));
    std::FILE* file = openStream(L, path, "rb");
    if (!file)
        return 0;
    const auto* stream = static_cast<const luaL_Stream*>(lua_touserdata(L, -1));
    long size = 0;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    readChars(L, stream, size > 0 ? static_cast<size_t>(size) : 0);
    const int handle = lua_absindex(L, -2);
    closeHandle(L, handle);
    lua_settop(L, handle + 1);
    return lua_rawlen(L, -1) > 0 ? 1 : 0;
}

// Bytes between the file's end and its position: the gap a write there
// leaves. Right after a seek the stream holds no unwritten bytes, so the
// file's size is the system's.
uint64_t gapBefore(std::FILE* file)
{
    const long position = std::ftell(file);
    struct stat status;
    if (position <= 0 || fstat(fileno(file), &status) != 0 || position <= status.st_size)
        return 0;
    return static_cast<uint64_t>(position - status.st_size);
}

// Counts `bytes` the handle is about to write, with the gap before them
// once after a seek, against the running application's write limit; raises
// past it. A handle that cannot write counts nothing.
void countWrite(lua_State* L, IoHandle* handle, size_t bytes)
{
    lua_cwork(L, 1, bytes);
    if (handle->writing == Writing::None || bytes == 0)
        return;
    const uint64_t gap = handle->sought ? gapBefore(handle->stream.f) : 0;
    countBytes(L, gap + bytes);
    handle->sought = false;
}

// Room for the text of any number in the formats of io.write.
constexpr size_t NumberTextBytes = 48;

// io.write(handle, value, ...): integers as "%d", other numbers as "%.7g",
// texts as their bytes.
int ioWrite(lua_State* L)
{
    IoHandle* handle = checkHandle(L);
    std::FILE* file = openFileOf(L, &handle->stream);
    const int top = lua_gettop(L);
    bool written = true;
    for (int i = 2; i <= top; ++i) {
        if (lua_type(L, i) == LUA_TNUMBER) {
            char number[NumberTextBytes];
            const int length = lua_isinteger(L, i)
                                   ? std::snprintf(number, sizeof number, LUA_INTEGER_FMT,
                                                   static_cast<LUAI_UACINT>(lua_tointeger(L, i)))
                                   : std::snprintf(number, sizeof number, LUA_NUMBER_FMT,
                                                   static_cast<LUAI_UACNUMBER>(lua_tonumber(L, i)));
            const size_t bytes =
                length > 0 ? std::min(static_cast<size_t>(length), sizeof number - 1) : 0;
            countWrite(L, handle, bytes);
            written = written && bytes > 0 && std::fwrite(number, 1, bytes, file) == bytes;
        } else {
            size_t length = 0;
            const char* text = luaL_checklstring(L, i, &length);
            countWrite(L, handle, length);
            written = written && std::fwrite(text, 1, length, file) == length;
        }
    }
    if (!written)
        return luaL_fileresult(L, 0, nullptr);
    lua_pushvalue(L, 1);
    return 1;
}

// io.seek(handle, position) answers the seek's result; io.seek(handle
// [, whence = "cur" [, offset = 0]]) the new position.
int ioSeek(lua_State* L)
{
    static const char* const whenceNames[] = {"set", "cur", "end", nullptr};
    static const int whenceModes[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    IoHandle* handle = checkHandle(L);
    std::FILE* file = openFileOf(L, &handle->stream);
    handle->sought = handle->writing == Writing::InPlace;
    if (lua_gettop(L) == 2 && lua_type(L, 2) == LUA_TNUMBER) {
        lua_pushinteger(L,
                        std::fseek(file, static_cast<long>(luaToTruncatedInteger(L, 2)), SEEK_SET));
        return 1;
    }
    const int whence = whenceModes[luaL_checkoption(L, 2, "cur", whenceNames)];
    const lua_Integer offset = luaOptTruncatedInteger(L, 3, 0);
    if (std::fseek(file, static_cast<long>(offset), whence) != 0)
        return luaL_fileresult(L, 0, nullptr);
    lua_pushinteger(L, static_cast<lua_Integer>(std::ftell(file)));
    return 1;
}

// io.remove(path)
int ioRemove(lua_State* L)
{
    const char* path = luaCheckAppPath(L, luaL_checkstring(L, 1));
    return luaL_fileresult(L, deleteUserFile(path) == 0, path);
}

// io.rename(old path, new path)
int ioRename(lua_State* L)
{
    const char* from = luaCheckAppPath(L, luaL_checkstring(L, 1));
    const char* to = luaCheckAppPath(L, luaL_checkstring(L, 2));
    if (luaIsChunkFile(to))
        return refuseChunkFile(L, nullptr);
    return luaL_fileresult(L, renameUserFile(from, to) == 0, nullptr);
}

// io.mkdir(path): one folder, no parents.
int ioMkdir(lua_State* L)
{
    const char* path = luaCheckAppPath(L, luaL_checkstring(L, 1));
    const bool makes = !fileExistsAsNamed(path);
    if (makes)
        countEntry(L);
    const bool made = folderCreate(path) == 0;
    if (makes && !made)
        forgetEntry();
    return luaL_fileresult(L, made, nullptr);
}

const luaL_Reg ioFunctions[] = {
    {"open", ioOpen},       {"close", ioClose}, {"read", ioRead},   {"readline", ioReadline},
    {"readall", ioReadall}, {"write", ioWrite}, {"seek", ioSeek},   {"remove", ioRemove},
    {"rename", ioRename},   {"mkdir", ioMkdir}, {nullptr, nullptr},
};

} // namespace

void addIoFunctions(lua_State* L)
{
    diskWithoutApp = {};
    newProtectedMetatable(L, LUA_FILEHANDLE);
    lua_pushcfunction(L, collectHandle);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);
    luaL_setfuncs(L, ioFunctions, 0);
}
