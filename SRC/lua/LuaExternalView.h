#pragma once

#include <cstddef>
#include <cstdint>

// A path or form key that an application asked to show (system.openExternal);
// the runtime opens it before the next pass of callApps. A view carries the
// application that asked: what the firmware does to open a page (reading its
// files, its parse and first layout) runs in frames of that application and
// counts to its time budget, never the firmware's or another application's;
// the page's check runs in a process of its own, which nobody waits for,
// and counts to nobody. An application has at
// most one view open at a time: while it is open, its further requests are
// refused (the page the user reads does not change under them); once closed
// it may ask again. Firmware thread only.

namespace lua_runtime {

struct ExternalViewRequest
{
    static constexpr int PathBytes = 257;
    char path[PathBytes] = {};
    // The application that asked; 0 for the firmware's own code.
    int32_t appId = 0;
    bool waiting = false;
};

ExternalViewRequest& externalViewRequest();

// Places the running application's request for `path` (`length` bytes,
// zero-terminated) in place of any waiting one; false (nothing placed) for a
// path longer than PathBytes - 1 or while the application's view is open.
bool requestExternalView(const char* path, size_t length);

// Whether the view of application `appId` is open.
bool externalViewOpen(int32_t appId);

// Opens the waiting request, if any, modally and clears it. A request is
// dropped once the end of Lua is pending, and that of an application that
// stopped or whose view is open since.
void openPendingExternal();

} // namespace lua_runtime
