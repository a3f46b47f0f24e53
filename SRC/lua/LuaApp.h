#pragma once

#include "gui/SystemServices.h"
#include "lua/LuaRuntime.h"
#include "model/record/FixedString.h"

#include <cstdint>

// The loaded Lua applications: one LuaApp per application file of ./Apps that
// the running model lists, in a table of at most 10 kept in ascending
// identifier order. Firmware thread only.

// LuaApp::status
enum LuaAppStatus : uint8_t
{
    AppRunning = 0,
    AppPlaceholder = 1, // listed by the model, no file loaded
    AppFailed = 2,
    AppKilled = 4, // stopped by the CPU limit
};

// A form an application registered: index 1 or 2 (0 free), the menu it is
// listed in (0 the temporary form) and its four functions.
struct AppFormSlot
{
    uint8_t index = 0;
    uint8_t menu = 0;
    int32_t initRef = LuaNoReference;
    int32_t keyRef = LuaNoReference;
    int32_t printRef = LuaNoReference;
    int32_t closeRef = LuaNoReference;
    FixedString<32> label;
};

// What an application put on the disk since it loaded: bytes written
// (with the gap a seek past a file's end opens) and files and folders made.
struct AppDiskUse
{
    uint64_t bytes = 0;
    uint32_t entries = 0;
};

struct LuaApp
{
    static constexpr int FileBytes = 15;
    static constexpr int NameBytes = 24;
    static constexpr int AuthorBytes = 16;
    static constexpr int VersionBytes = 8;
    static constexpr int Slots = 2;

    uint8_t status = AppPlaceholder;
    char file[FileBytes] = {}; // file name without folder and extension
    int32_t initRef = LuaNoReference;
    int32_t loopRef = LuaNoReference;
    int32_t destroyRef = LuaNoReference;
    char name[NameBytes] = {};
    char author[AuthorBytes] = {};
    char version[VersionBytes] = {};
    uint8_t maxCpu = 0;          // highest CPU count of a successful call
    uint32_t lastCallMicros = 0; // what its budget had used in the tick when its last call ended
    AppDiskUse disk;
    int32_t appId = 0;
    AppFormSlot forms[Slots];
    AppTelemetrySlot telemetry[Slots];
    int32_t dataRef = LuaNoReference; // the persistent data table
};

// Capacity of the application table.
inline constexpr int MaxLuaApps = 10;

// Result codes of the table functions.
enum AppLoadResult : int
{
    AppLoadOk = 0,
    AppTableFull = 1,
    AppLoadError = 2,
    AppLuaDisabled = 3,
};

// The identifier of an application file: CRC-16 of its name with extension.
int32_t appIdOfName(const char* fileName);

namespace lua_runtime {

LuaApp* findApp(int32_t appId);
// The record at a table position; null outside the table.
LuaApp* appAt(int position);
int appCount();
// The table position of a record of the table.
int appPosition(const LuaApp* app);

// Restarts Lua and loads the files of ./Apps that the list names; the saved
// values of each loaded application move from the list into its data table.
// Listed applications without a loaded file get a placeholder record and keep
// their saved values in the list. An entry of ./Apps that cannot be examined
// (a dangling link) or whose name the file layer refuses is skipped with the
// log line "Skipped app entry: ./Apps/<name>". 0, or the last failing code of
// addApp (AppTableFull, AppLoadFailed).
int scanApps(LuaPropsList& props);
// Loads one file into a new record of the table (creating the state when
// none exists): 0, AppTableFull or AppLoadFailed.
int addApp(const char* path, int32_t appId);
// Loads one file into the record: AppLoadOk, AppLoadError or AppLuaDisabled.
int loadApp(const char* path, LuaApp& app);
// The identifier of the application whose file loadApp is running (0: none).
int32_t loadingAppId();
// The record of an application: the table's, or the one loadApp is filling;
// null for 0 and for an identifier of neither.
LuaApp* appRecord(int32_t appId);
// Loads "<folder>/<file>" unless loaded; flag bit 0 loads (else only the
// identifier is computed), bit 1 then runs its init with 1.
int loadAppByPath(const char* path, int32_t* appId, int flags);
// Releases every reference and label of the table and empties it.
void clearApps();

} // namespace lua_runtime
