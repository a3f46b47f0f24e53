#include "host/HostLoopServices.h"

#include <atomic>
#include <cstdint>

namespace {
std::atomic<uint8_t> luaReloadRequested{0};
}

void requestLuaReload()
{
    luaReloadRequested.store(1, std::memory_order_relaxed);
}

bool HostLoopServices::takeLuaReloadRequest()
{
    return luaReloadRequested.exchange(0, std::memory_order_relaxed) != 0;
}
