/*
 * Reloading scans for applications first and runs their inits second; leaving a screen closes
 * either that form alone or all forms.
 */
#include "lua/LuaAppReload.h"

#include "gui/MenuPositions.h"
#include "gui/ModelApps.h"
#include "gui/ScreenManager.h"
#include "gui/SystemServices.h"
#include "gui/Toast.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

namespace {

constexpr int LoadErrorToastSeconds = 3;

} // namespace

namespace lua_runtime {

void reloadModelApps()
{
    if (scanModelApps(appConfig().model, true) != 0)
        setToastText(appLocale().text(TextId::ErrorLoadingLuaApps).c_str(), LoadErrorToastSeconds);
    // Not skipped after a failed scan, since applications that did load still need their init.
    callApps(LuaAppInit, 0);
}

void leaveAppScreen(bool changed)
{
    if (changed) {
        resetMenuPositions();
        screenManager().closeAll();
    } else {
        screenManager().closeForm();
    }
}

} // namespace lua_runtime
