#include "lua/LuaCallClock.h"

#include <algorithm>

#include <time.h>

namespace lua_runtime {

namespace {

using std::chrono::nanoseconds;

nanoseconds readClock(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return std::chrono::seconds(now.tv_sec) + nanoseconds(now.tv_nsec);
}

nanoseconds coarseWallTime()
{
    return readClock(CLOCK_MONOTONIC_COARSE);
}

} // namespace

nanoseconds threadCpuTime()
{
    return readClock(CLOCK_THREAD_CPUTIME_ID);
}

CallClock CallClock::resumedAt(CallTimeUsed used)
{
    CallClock clock;
    if (used.cpu == nanoseconds::zero() && used.wall == nanoseconds::zero())
        return clock;
    const nanoseconds now = coarseWallTime();
    clock.started = true;
    clock.cpuKnown = true;
    clock.cpuStart = threadCpuTime() - used.cpu;
    clock.wallStart = now - used.wall;
    clock.nextLook = now + std::max<nanoseconds>(CallTimeLimit - used.cpu, {});
    return clock;
}

bool CallClock::passed()
{
    const nanoseconds now = coarseWallTime();
    if (!started) {
        started = true;
        wallStart = now;
        nextLook = now + EarlyLook;
        return false;
    }
    if (now < nextLook)
        return false;
    const nanoseconds cpuNow = threadCpuTime();
    if (!cpuKnown) {
        cpuKnown = true;
        cpuStart = cpuNow - std::min<nanoseconds>(now - wallStart, 2 * EarlyLook);
    }
    const nanoseconds cpu = cpuNow - cpuStart;
    if (cpu >= CallTimeLimit)
        return true;
    nextLook = now + (CallTimeLimit - cpu);
    return false;
}

CallTimeUsed CallClock::used() const
{
    if (!started)
        return {};
    const nanoseconds wall = coarseWallTime() - wallStart;
    if (!cpuKnown)
        return {std::min<nanoseconds>(wall, 2 * EarlyLook), wall};
    return {threadCpuTime() - cpuStart, wall};
}

} // namespace lua_runtime
