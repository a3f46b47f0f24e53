#include "host/HostLoopServices.h"

#include "host/FirmwareForms.h"

#include <atomic>
#include <cstdint>

namespace {
std::atomic<uint8_t> luaReloadRequested{0};
}

void requestLuaReload()
{
    luaReloadRequested.store(1, std::memory_order_relaxed);
}

Form* HostLoopServices::createPowerOffForm(int32_t delayMs, bool externalPower)
{
    return ::createPowerOffForm(delayMs, externalPower);
}

bool HostLoopServices::takeLuaReloadRequest()
{
    return luaReloadRequested.exchange(0, std::memory_order_relaxed) != 0;
}
