#pragma once

// A path or form key that an application asked to show (system.openExternal);
// the runtime opens it before the next pass of callApps. Firmware thread only.

namespace lua_runtime {

struct ExternalViewRequest
{
    static constexpr int PathBytes = 257;
    char path[PathBytes] = {};
    bool waiting = false;
};

ExternalViewRequest& externalViewRequest();

// Opens the waiting request, if any, modally and clears it.
void openPendingExternal();

} // namespace lua_runtime
