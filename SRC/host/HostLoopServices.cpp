/*
 * Forwards the loop's requests straight to LuaReload and LanguageChoice and keeps no state of its
 * own.
 */
#include "host/HostLoopServices.h"

#include "platform/HostBridge.h"

bool HostLoopServices::takeLuaReloadRequest()
{
    return LuaReload::take();
}

bool HostLoopServices::luaReloadPending()
{
    return LuaReload::pending();
}

bool HostLoopServices::takeLanguageRequest(LanguageCode& code)
{
    return LanguageChoice::take(code);
}
