#include "lua/LuaExternalView.h"

namespace lua_runtime {

ExternalViewRequest& externalViewRequest()
{
    static ExternalViewRequest request;
    return request;
}

void openPendingExternal()
{
    externalViewRequest().waiting = false;
}

} // namespace lua_runtime
