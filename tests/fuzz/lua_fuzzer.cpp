// Calls every C function an application can reach with hostile arguments,
// from inside an application's own call, its open form or a callback, as the
// runtime makes them, with the firmware's forms and a user pressing keys.
//
// The input is text, one step a line, tokens separated by blanks; a line
// that starts with '#' is a comment:
//   <function> <argument>...   calls the function (at most MaxArguments)
//   call <value> <argument>... calls a value ("call r1" runs a loaded chunk)
//   tamper <a> <b>             copies the fields of b's metatable into a's
//   setmeta <a> <key> <value>  sets one field of a's metatable
//   index <a> <key>            answers a[key] ("index renderer __gc")
//   newindex <a> <key> <value> sets a[key]
//   repeat <count> <step>      runs the step (any of the above) count times
//                              in a Lua loop, which an error ends
//   keys <item>...             adds keys and pauses to the user's script
//                              (lua/LuaFuzzUser.h): "keys enter 8000 esc"
// The key of setmeta, index and newindex is a name as written unless it is
// quoted or r1/r2. A first line "in form" runs the steps in the init function
// of the application's form, opened as its menu entry opens it, "in print"
// in its print function; otherwise they run in a call of the application
// itself. The steps after a line "in callback" are those of the input's
// callback function ("callback" as an argument: a change function, a
// finalizer, a form's function), whose first two arguments become r1 and r2.
// After the steps the firmware opens what the application asked for (its
// temporary form, a view or form of system.openExternal) and runs a pass of
// the applications; at the end Lua is closed, finalizers included.
//
// Metatables are reached with getmetatable and changed by plain assignment,
// as an application would do it. Functions are named as found at start-up:
// "print", "string.rep", "socket.select", "mime.b64", and "<kind>:<name>" for the
// methods of a userdata kind of the pool ("tcp:settimeout"). Arguments are
// described in lua/LuaFuzzPool.h. A name that is none of these picks a
// function or pool value by its hash, so every input calls something.
// With RCE_FUZZ_LIST set, the functions found are printed at the start; with
// RCE_FUZZ_TRACE set, each step's function and argument names as it runs.
#include "FuzzFiles.h"
#include "lua/LuaFuzzInput.h"
#include "lua/LuaFuzzPool.h"
#include "lua/LuaFuzzStart.h"
#include "lua/LuaFuzzUser.h"

#include "gui/ModelApps.h"
#include "lua/LuaApp.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaAppForms.h"
#include "lua/LuaCallFrames.h"
#include "lua/LuaRecovery.h"
#include "lua/LuaRuntime.h"
#include "model/system/Config.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lua.hpp"

namespace {

using namespace lua_fuzz;
using namespace lua_runtime;

constexpr int MaxArguments = 8;
constexpr int KeptResults = 2;
constexpr int MenuApps = 5;
// While the CPU limit holds the application, the runtime must end its
// loops and callbacks: a loop runs up to MaxRepeats times. Without the
// limit, loops run at most MaxUnboundedRepeats times and the callback
// MaxUnboundedCallbacks times an input, so that an input ends either way.
constexpr lua_Integer MaxRepeats = lua_Integer{1} << 24;
constexpr lua_Integer MaxUnboundedRepeats = 1024;
constexpr int MaxUnboundedCallbacks = 64;
// Instructions of a line of Lua that calls a function with a few arguments.
constexpr int InstructionsPerStep = 8;
// The C library's random generators start each input from this seed:
// random() behind math.random, rand() in firmware code.
constexpr unsigned RandomSeed = 1;

// Modules an application loads with require; loaded into every input's
// state, so that their functions are found and reached.
const char* const requiredModules[] = {"socket", "socket.core", "mime", "mime.core", "ltn12"};

// Metatable changes, indexing and the loop, as an application makes them,
// in the order of `chunkSteps`.
constexpr const char* ChunkSource =
    "local getmetatable, pairs, type = getmetatable, pairs, type "
    "return function(a, b) local ma, mb = getmetatable(a), getmetatable(b) "
    "  if type(ma) == 'table' and type(mb) == 'table' then "
    "    for k, v in pairs(mb) do ma[k] = v end end end, "
    "function(a, k, v) local m = getmetatable(a) if type(m) == 'table' then m[k] = v end end, "
    "function(a, k) return a[k] end, "
    "function(a, k, v) a[k] = v end, "
    "function(n, f, ...) local r1, r2 for _ = 1, n do r1, r2 = f(...) end return r1, r2 end";
const char* const chunkSteps[] = {"tamper", "setmeta", "index", "newindex", "repeat"};
constexpr int ChunkStepCount = sizeof chunkSteps / sizeof chunkSteps[0];

// The input being run and its user.
FuzzInput currentInput;
FuzzUser* currentUser = nullptr;
int callbackRuns = 0;
bool callbackRunning = false;

bool isChunkStep(const std::string& head)
{
    return std::find(std::begin(chunkSteps), std::end(chunkSteps), head) != std::end(chunkSteps);
}

bool cpuLimited()
{
    const Config& config = appConfig();
    return config.cpuLimit == 1 && config.debugOptions == 0;
}

lua_Integer repeatsOf(const std::string& token)
{
    const double count = std::strtod(token.c_str(), nullptr);
    if (!(count > 0)) // NaN too
        return 0;
    const auto most = static_cast<double>(cpuLimited() ? MaxRepeats : MaxUnboundedRepeats);
    return static_cast<lua_Integer>(std::min(count, most));
}

void pushChunkStep(lua_State* L, const std::string& name)
{
    pushPool(L);
    lua_getfield(L, -1, name.c_str());
    lua_remove(L, -2);
}

void runStep(lua_State* L, const Step& step)
{
    const std::vector<std::string>& tokens = step.tokens;
    if (tokens[0] == "keys") {
        currentUser->script({tokens.begin() + 1, tokens.end()});
        return;
    }
    const bool repeated = tokens[0] == "repeat" && tokens.size() > 2;
    size_t at = 0;
    if (repeated) {
        pushChunkStep(L, "repeat");
        lua_pushinteger(L, repeatsOf(tokens[1]));
        at = 2;
    }
    const std::string& head = tokens[at];
    const bool chunkStep = isChunkStep(head) && head != "repeat";
    const bool namedKey = chunkStep && head != "tamper";
    const bool call = head == "call" && tokens.size() > at + 1;
    const size_t first = at + (call ? 2 : 1);
    if (call)
        pushArgument(L, tokens[at + 1]);
    else if (chunkStep)
        pushChunkStep(L, head);
    else
        pushTarget(L, head);
    const int count = std::min<int>(static_cast<int>(tokens.size() - first), MaxArguments);
    for (int i = 0; i < count; ++i) {
        const std::string& token = tokens[first + static_cast<size_t>(i)];
        if (namedKey && i == 1 && token[0] != '\'' && token != "r1" && token != "r2")
            lua_pushstring(L, token.c_str());
        else
            pushArgument(L, token);
    }
    if (lua_pcall(L, count + (repeated ? 2 : 0), KeptResults, 0) != LUA_OK) {
        lua_pop(L, 1);
        return;
    }
    pushPool(L);
    lua_insert(L, -3);
    lua_setfield(L, -3, "r2");
    lua_setfield(L, -2, "r1");
    lua_pop(L, 1);
}

// Counts a step as the instructions of the line of Lua that would make the
// call, so that the time bound is checked as often as it is for Lua code.
int chargeStep(lua_State* L)
{
    lua_cstep(L, InstructionsPerStep);
    return 0;
}

// Runs the steps until the running call is stopped: the next instruction of
// an application's own code would raise there, so no step of it could run.
void runStepList(lua_State* L, const std::vector<Step>& steps)
{
    lua_settop(L, 0);
    for (const Step& step : steps) {
        lua_pushcfunction(L, chargeStep);
        lua_pcall(L, 0, 0, 0);
        lua_settop(L, 0);
        if (runningFrameStopped())
            break;
        runStep(L, step);
        lua_settop(L, 0);
    }
}

// The input's callback: its arguments become r1 and r2, then its steps run.
// A call from inside it returns at once, so that its work grows with the
// calls of the steps, never with their depth.
int runCallbackSteps(lua_State* L)
{
    if (callbackRunning || (!cpuLimited() && callbackRuns >= MaxUnboundedCallbacks))
        return 0;
    callbackRunning = true;
    ++callbackRuns;
    lua_settop(L, KeptResults);
    pushPool(L);
    lua_insert(L, 1);
    lua_setfield(L, 1, "r2");
    lua_setfield(L, 1, "r1");
    runStepList(L, currentInput.callback);
    callbackRunning = false;
    return 0;
}

// Makes the pool's table with the chunk steps and the callback, once a
// state.
void preparePool(lua_State* L)
{
    if (!ensurePool(L))
        return;
    pushPool(L);
    const int table = lua_gettop(L);
    if (luaL_loadbufferx(L, ChunkSource, std::strlen(ChunkSource), "=steps", "t") == LUA_OK &&
        lua_pcall(L, 0, ChunkStepCount, 0) == LUA_OK) {
        for (int i = ChunkStepCount - 1; i >= 0; --i)
            lua_setfield(L, table, chunkSteps[i]);
    }
    lua_pushcfunction(L, runCallbackSteps);
    lua_setfield(L, table, "callback");
    lua_settop(L, 0);
}

// The application's call: runs the input's steps.
int runSteps(lua_State* L)
{
    preparePool(L);
    runStepList(L, currentInput.steps);
    return 0;
}

int listTargetsCall(lua_State* L)
{
    preparePool(L);
    listTargetsOnce(L);
    return 0;
}

int doNothing(lua_State* /*L*/)
{
    return 0;
}

// In the application's call: registers its form 1 with the steps as the
// init function (upvalue 1 true) or as the print function.
int registerStepsForm(lua_State* L)
{
    const bool inInit = lua_toboolean(L, lua_upvalueindex(1)) != 0;
    lua_getglobal(L, "system");
    lua_getfield(L, -1, "registerForm");
    lua_pushinteger(L, 1);
    lua_pushinteger(L, MenuApps);
    lua_pushliteral(L, "Fuzz");
    lua_pushcfunction(L, inInit ? runSteps : doNothing);
    lua_pushnil(L);
    lua_pushcfunction(L, inInit ? doNothing : runSteps);
    lua_call(L, 6, 0);
    return 0;
}

// Calls the C function as the application's own call.
void callAsApplication(int32_t appId, lua_CFunction function, int upvalues)
{
    lua_State* L = luaState;
    lua_pushcclosure(L, function, upvalues);
    const int reference = luaL_ref(L, LUA_REGISTRYINDEX);
    const uint32_t generation = lua_runtime::stateGeneration();
    callAppFunction(appId, reference, CallKind{"fuzz"}, "");
    if (luaState && lua_runtime::stateGeneration() == generation)
        luaL_unref(luaState, LUA_REGISTRYINDEX, reference);
}

void runInContext(int32_t appId, Context context)
{
    if (context == Context::AppCall) {
        callAsApplication(appId, runSteps, 0);
        return;
    }
    lua_pushboolean(luaState, context == Context::FormInit);
    callAsApplication(appId, registerStepsForm, 1);
    if (luaState)
        lua_runtime::openAppMenuForm(appId, 0);
}

// Loads the modules as the firmware's own work, outside any application's
// call and budget.
void requireModules()
{
    lua_State* L = luaState;
    underRecoveryPoint([L] {
        for (const char* module : requiredModules) {
            lua_getglobal(L, "require");
            lua_pushstring(L, module);
            if (lua_pcall(L, 1, 0, 0) != LUA_OK)
                lua_pop(L, 1);
        }
    });
}

int32_t startApplication()
{
    const int32_t appId = appIdOfName(AppFile);
    startFresh();
    scanModelApps(appConfig().model, false);
    if (!luaState || !findApp(appId))
        std::abort();
    requireModules();
    lua_runtime::callApps(LuaAppInit, 1);
    return appId;
}

// Lists the functions once a process, in a state of its own that no input
// sees: making every pool value writes files, opens sockets and takes
// memory, and takes more than one call's CPU budget.
void listTargetsInOwnState()
{
    static bool listed = false;
    if (listed)
        return;
    listed = true;
    FuzzUser user;
    currentUser = &user;
    const int32_t appId = startApplication();
    appConfig().cpuLimit = 0;
    callAsApplication(appId, listTargetsCall, 0);
    lua_runtime::close();
    currentUser = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    currentInput = parseInput(data, size);
    callbackRuns = 0;
    callbackRunning = false;
    startProcessOnce(appIdOfName(AppFile));
    listTargetsInOwnState();
    srandom(RandomSeed);
    std::srand(RandomSeed);
    FuzzUser user;
    currentUser = &user;
    const int32_t appId = startApplication();
    if (luaState)
        runInContext(appId, currentInput.context);
    // The firmware's next passes: the temporary form the application asked
    // for, then a pass of the applications, which opens a requested view.
    lua_runtime::openPendingAppForm();
    lua_runtime::callApps(LuaAppLoop, 0);
    lua_runtime::close();
    currentUser = nullptr;
    return 0;
}
