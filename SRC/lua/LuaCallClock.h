#pragma once

#include "platform/AddressSanitizer.h"

#include <chrono>
#include <cstdint>

// The time bound of application code: the emulator's guard against a call
// that would hold the firmware thread. It counts the CPU time the firmware
// thread itself ran, so a busy machine does not end a well-behaved call.
// Reading that clock is a system call, so a window reads no clock when it
// starts: its first look (the first check of the running call) starts it on
// the coarse monotonic clock (a few nanoseconds to read, a few milliseconds
// fine), and the thread's CPU clock is read only once that clock says
// EarlyLook went by, and then only when the bound may have passed (the
// thread cannot run longer than the time that went by). What ran before the
// first CPU reading is taken as its wall time, at most 2 × EarlyLook.

namespace lua_runtime {

// A build under AddressSanitizer runs the same code many times slower; its
// bound is scaled so that the same applications fit.
inline constexpr int SanitizedSlowdown = RCE_ADDRESS_SANITIZER ? 10 : 1;
// What one call of application code may run: three firmware ticks.
inline constexpr std::chrono::milliseconds CallTimeLimit{60 * SanitizedSlowdown};
// A call shorter than this never reads the thread's CPU clock.
inline constexpr std::chrono::milliseconds EarlyLook{4};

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
    // A window that starts at its first look, having used `used` already.
    static CallClock resumedAt(CallTimeUsed used);
    // Whether the call ran past CallTimeLimit; the first look starts the window.
    bool passed();
    // What the call used so far (nothing before its first look).
    CallTimeUsed used() const;

private:
    bool started = false;
    bool cpuKnown = false;
    std::chrono::nanoseconds cpuStart{0};
    // Coarse monotonic times.
    std::chrono::nanoseconds wallStart{0};
    // Before this point the bound cannot have passed.
    std::chrono::nanoseconds nextLook{0};
};

// Thread CPU time of the calling thread.
std::chrono::nanoseconds threadCpuTime();

} // namespace lua_runtime
