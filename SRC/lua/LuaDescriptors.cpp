/*
 * Keeps a fixed table of open descriptors, each with the application that was running when it
 * opened. Openers ask first, then record the number, and report it again before closing; LuaSocket
 * does so through the three hooks set here. Counts are taken from the table each time, so there is
 * no separate counter to keep in step.
 */
#include "lua/LuaDescriptors.h"

#include "lua/LuaAppCalls.h"

#include <algorithm>
#include <array>

extern "C" {
// LuaSocket's descriptor bound (usocket.c).
extern int (*socket_mayopen)(void);
extern void (*socket_opened)(int descriptor);
extern void (*socket_closing)(int descriptor);
}

namespace {

// Marks a free entry, so looking up this value finds room for a new descriptor.
constexpr int NoDescriptor = -1;

struct HeldDescriptor
{
    int descriptor = NoDescriptor;
    int32_t owner = 0;
};

std::array<HeldDescriptor, LuaDescriptorLimit> held;

HeldDescriptor* entryOf(int descriptor)
{
    const auto found =
        std::find_if(held.begin(), held.end(), [descriptor](const HeldDescriptor& entry) {
            return entry.descriptor == descriptor;
        });
    return found == held.end() ? nullptr : &*found;
}

int socketMayOpen()
{
    return luaMayOpenDescriptor() ? 1 : 0;
}

} // namespace

bool luaMayOpenDescriptor()
{
    // Both bounds must hold: an application with 16 entries is refused even while the table has
    // free ones.
    return entryOf(NoDescriptor) != nullptr &&
           luaDescriptorsOf(lua_runtime::runningAppId()) < AppDescriptorLimit;
}

void luaDescriptorOpened(int descriptor)
{
    // A number still recorded was closed behind Lua's back and reused.
    HeldDescriptor* entry = entryOf(descriptor);
    if (entry == nullptr)
        entry = entryOf(NoDescriptor);
    if (entry != nullptr)
        *entry = {descriptor, lua_runtime::runningAppId()};
}

void luaDescriptorClosing(int descriptor)
{
    if (descriptor == NoDescriptor)
        return;
    if (HeldDescriptor* entry = entryOf(descriptor))
        *entry = {};
}

int luaDescriptorsOf(int32_t appId)
{
    return static_cast<int>(
        std::count_if(held.begin(), held.end(), [appId](const HeldDescriptor& entry) {
            return entry.descriptor != NoDescriptor && entry.owner == appId;
        }));
}

void boundSocketDescriptors()
{
    socket_mayopen = socketMayOpen;
    socket_opened = luaDescriptorOpened;
    socket_closing = luaDescriptorClosing;
}
