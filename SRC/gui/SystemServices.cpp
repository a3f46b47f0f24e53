/*
 * Forwards each free function to the one installed AppServices object, so forms can call the Lua
 * applications without knowing whether a runtime is present. The functions add no checks or state
 * of their own; results and output arguments are whatever the installed object gives.
 */
#include "gui/SystemServices.h"

namespace {
AppServices noApps;
// Starts at the defaults and is never null, which is why the forwarding functions call through it
// without a test.
AppServices* installed = &noApps;
} // namespace

void setAppServices(AppServices* services)
{
    // Only the pointer is kept, and the previous object is neither told nor deleted.
    installed = services ? services : &noApps;
}

int scanApps(LuaPropsList& props)
{
    return installed->scanApps(props);
}

void callApps(int phase, int argument)
{
    installed->callApps(phase, argument);
}

void addAppMenuEntries(Frame* menu, int menuId)
{
    installed->addAppMenuEntries(menu, menuId);
}

bool gatherAppProps(int32_t appId, LuaPropNode** nodes)
{
    return installed->gatherAppProps(appId, nodes);
}

void closeLua()
{
    installed->closeLua();
}

AppTelemetrySlot* findTelemetryWindow(int32_t applicationId, int window)
{
    return installed->findTelemetryWindow(applicationId, window);
}

void callTelemetryWindow(int32_t applicationId, int window, Canvas& canvas)
{
    installed->callTelemetryWindow(applicationId, window, canvas);
}

void openPendingAppForm()
{
    installed->openPendingAppForm();
}

int loadAppByPath(const char* path, int32_t* appId, int flags)
{
    return installed->loadAppByPath(path, appId, flags);
}

bool hasApp(int32_t appId)
{
    return installed->hasApp(appId);
}

bool openAppMenuForm(int32_t appId, int32_t initArgument)
{
    return installed->openAppMenuForm(appId, initArgument);
}

void reloadLuaApps()
{
    installed->reloadLuaApps();
}

bool isInsideLuaCall()
{
    return installed->isInsideLuaCall();
}

void startLuaTick(int32_t elapsedMs)
{
    installed->startLuaTick(elapsedMs);
}
