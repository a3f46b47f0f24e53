/*
 * Measures one call's use as ended CPU windows plus waits, with the coarse clock deciding when the
 * costlier CPU clock is read. A window opens in passed or start, and pause folds it into the
 * total.
 */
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

} // namespace

nanoseconds threadCpuTime()
{
    return readClock(CLOCK_THREAD_CPUTIME_ID);
}

nanoseconds coarseMonotonicTime()
{
    return readClock(CLOCK_MONOTONIC_COARSE);
}

nanoseconds fineMonotonicTime()
{
    return std::chrono::steady_clock::now().time_since_epoch();
}

bool CallClock::passed()
{
    const nanoseconds now = coarseMonotonicTime();
    if (!looked_) {
        looked_ = true;
        nextLook_ = now + EarlyLook;
        // Waits alone may already have used up the limit before any window exists.
        return used_ >= limit_;
    }
    if (now < nextLook_)
        return false;
    if (!running_) {
        startWindow(now);
        return used_ >= limit_;
    }
    const nanoseconds total = used_ + (threadCpuTime() - cpuStart_);
    if (total >= limit_)
        return true;
    // With a 100 ms limit and 30 ms used, the CPU clock is not read again for 70 ms.
    nextLook_ = now + (limit_ - total);
    return false;
}

void CallClock::start()
{
    if (running_)
        return;
    looked_ = true;
    startWindow(coarseMonotonicTime());
}

void CallClock::startWindow(nanoseconds now)
{
    running_ = true;
    cpuStart_ = threadCpuTime();
    nextLook_ = now + std::max<nanoseconds>(limit_ - used_, {});
}

void CallClock::addWait(nanoseconds waited)
{
    used_ += std::max<nanoseconds>(waited, {});
    // The bound is nearer now: the next look reads the CPU clock.
    nextLook_ = {};
}

void CallClock::pause()
{
    if (!running_)
        return;
    running_ = false;
    used_ += threadCpuTime() - cpuStart_;
    // A zero time makes the next look open a window without waiting EarlyLook again.
    nextLook_ = {};
}

} // namespace lua_runtime
