#include "lua/LuaCallClock.h"

#include <algorithm>

#include <time.h>

namespace lua_runtime {

std::chrono::nanoseconds threadCpuTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

CallClock CallClock::resumedAt(CallTimeUsed used)
{
    CallClock clock;
    const Wall::time_point now = Wall::now();
    clock.cpuStart = threadCpuTime() - used.cpu;
    clock.wallStart = now - std::chrono::duration_cast<Wall::duration>(used.wall);
    clock.nextLook = now + std::chrono::duration_cast<Wall::duration>(
                               std::max<std::chrono::nanoseconds>(CallTimeLimit - used.cpu, {}));
    return clock;
}

bool CallClock::passed()
{
    const Wall::time_point now = Wall::now();
    if (now < nextLook)
        return false;
    const std::chrono::nanoseconds cpu = threadCpuTime() - cpuStart;
    if (cpu >= CallTimeLimit)
        return true;
    nextLook = now + std::chrono::duration_cast<Wall::duration>(CallTimeLimit - cpu);
    return false;
}

CallTimeUsed CallClock::used() const
{
    return {threadCpuTime() - cpuStart, Wall::now() - wallStart};
}

} // namespace lua_runtime
