#pragma once

// What the forms need of the Lua applications beyond model/LuaServices.h.
// The calls go to the installed AppServices. The defaults are the firmware
// without Lua: there are no applications, scanning finds nothing and
// succeeds, and the other calls do nothing. The Lua runtime installs its own
// with setAppServices().

#include "model/record/Model.h"
#include "platform/String.h"

#include <cstdint>

class Canvas;

class Frame;
struct LuaPropNode;

using LuaPropsList = decltype(Model::luaProps);

// Phases of callApps.
enum LuaAppPhase : int
{
    LuaAppInit = 0,
    LuaAppLoop = 1,
    LuaAppDestroy = 2,
};

struct AppTelemetrySlot;

// Result of a load that failed (also the answer of the firmware without Lua).
inline constexpr int AppLoadFailed = 5;

class AppServices
{
public:
    virtual ~AppServices() = default;
    virtual int scanApps(LuaPropsList& /*props*/) { return 0; }
    virtual void callApps(int /*phase*/, int /*argument*/) {}
    virtual void addAppMenuEntries(Frame* /*menu*/, int /*menuId*/) {}
    virtual bool gatherAppProps(int32_t /*appId*/, LuaPropNode** /*nodes*/) { return false; }
    virtual void closeLua() {}
    virtual AppTelemetrySlot* findTelemetryWindow(int32_t /*applicationId*/, int /*window*/)
    {
        return nullptr;
    }
    virtual void callTelemetryWindow(int32_t /*applicationId*/, int /*window*/, Canvas& /*canvas*/)
    {
    }
    virtual void openPendingAppForm() {}
    virtual int loadAppByPath(const char* /*path*/, int32_t* /*appId*/, int /*flags*/)
    {
        return AppLoadFailed;
    }
    virtual bool hasApp(int32_t /*appId*/) { return false; }
    virtual bool openAppMenuForm(int32_t /*appId*/, int32_t /*initArgument*/) { return false; }
    virtual void reloadLuaApps() {}
    virtual bool isInsideLuaCall() { return false; }
    virtual void startLuaTick(int32_t /*elapsedMs*/) {}
};

// Installs the services (null: the defaults). They must outlive their use.
// Firmware thread only.
void setAppServices(AppServices* services);

// Loads the applications of ./Apps for the running model with its Lua-Props
// list; 0 on success.
int scanApps(LuaPropsList& props);
// Runs init, loop or destroy (LuaAppPhase) of every running application.
void callApps(int phase, int argument);
// Menu ids under which applications register their forms.
inline constexpr int MENU_MAIN = 1;
// Appends to the menu, after its entries, one entry per form that a running
// application registered for the menu id (1..7); nothing for an id below 1.
void addAppMenuEntries(Frame* menu, int menuId);
// The running application's persistent data as a new node list in *nodes;
// false (nothing made) when it is not running or keeps no data. May run
// application code (finalizers), so no edit may be held.
bool gatherAppProps(int32_t appId, LuaPropNode** nodes);
// Runs every application's destroy and closes the Lua state.
void closeLua();

// A telemetry window that a running application registered.
struct AppTelemetrySlot
{
    uint8_t index = 0;     // window 1 or 2 of the application
    uint8_t sizeCode = 0;  // 0 by the item, 1 normal, 2 double, 3 and more a whole page
    int32_t printRef = -2; // the application's print function, -2 none
    String label;
};

// The window of an application (identifier, window 1 or 2), or null when no
// running application registered it.
AppTelemetrySlot* findTelemetryWindow(int32_t applicationId, int window);
// Runs the window's print function on the canvas.
void callTelemetryWindow(int32_t applicationId, int window, Canvas& canvas);
// Opens the form an application asked for, if any, and clears the request.
void openPendingAppForm();
// Loads and starts one application file ("Apps/<name>.lua", ".lc" or
// ".lc2") with the loading flags; 0 with its identifier in appId (may be
// null), else a load result code. Does not add it to the model's list.
int loadAppByPath(const char* path, int32_t* appId, int flags);
// Whether the application with that identifier is in the table.
bool hasApp(int32_t appId);
// Pushes the form the application registered first for its menu, with the
// init argument (a device id, for instance); false when it registered none.
bool openAppMenuForm(int32_t appId, int32_t initArgument);
// Loads the applications the running model lists again.
void reloadLuaApps();
// Whether application code is running below the caller (a modal form pushed
// from a Lua function): the state must not be closed then.
bool isInsideLuaCall();
// A firmware tick starts `elapsedMs` after the last one: each
// application's time budget is whole again.
void startLuaTick(int32_t elapsedMs);
