#pragma once

#include "platform/AddressSanitizer.h"

#include <chrono>
#include <cstdint>

// The time bound of application code: the emulator's guard against a call
// that would hold the firmware thread. It counts the CPU time the firmware
// thread itself ran, so a busy machine does not end a well-behaved call; the
// thread's CPU clock is read only once the cheap monotonic clock says the
// bound may have passed (the thread cannot run longer than the time that
// went by).

namespace lua_runtime {

// A build under AddressSanitizer runs the same code many times slower; its
// bound is scaled so that the same applications fit.
inline constexpr int SanitizedSlowdown = RCE_ADDRESS_SANITIZER ? 10 : 1;
// What one call of application code may run: three firmware ticks.
inline constexpr std::chrono::milliseconds CallTimeLimit{60 * SanitizedSlowdown};

// The time a call used, for a call set aside and resumed later.
struct CallTimeUsed
{
    std::chrono::nanoseconds cpu{0};
    std::chrono::nanoseconds wall{0};
};

// The running window of one call.
class CallClock
{
public:
    // A window that starts now, having used `used` already.
    static CallClock resumedAt(CallTimeUsed used);
    // Whether the call ran past CallTimeLimit.
    bool passed();
    // What the call used so far.
    CallTimeUsed used() const;

private:
    using Wall = std::chrono::steady_clock;
    std::chrono::nanoseconds cpuStart{0};
    Wall::time_point wallStart;
    // Before this point the bound cannot have passed.
    Wall::time_point nextLook;
};

// Thread CPU time of the calling thread.
std::chrono::nanoseconds threadCpuTime();

} // namespace lua_runtime
