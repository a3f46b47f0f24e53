#pragma once

#include "platform/AddressSanitizer.h"

#include <chrono>
#include <cstdint>

// The time bound of application code: the emulator's guard against a call
// that would hold the firmware thread. A call's time is the CPU time the
// firmware thread ran in it plus the time it waited (sleeps, socket waits),
// so a busy machine does not end a well-behaved call and a wait counts.
//
// Reading the thread's CPU clock is a system call that costs more than a
// typical call of application code, so a short call reads no clock but the
// coarse monotonic one (a few nanoseconds): the first look (the first check
// of the call: the count hook or C work) notes the coarse time, and once
// EarlyLook went by, a look reads the CPU clock and starts a window. Later
// looks read only the coarse clock until it says the bound may have passed
// (the thread cannot run longer than the time that went by). The end of a
// window reads the CPU clock again. What ran before the window started (at
// most EarlyLook and one step of the coarse clock) is not counted, and no
// wall time is ever counted as CPU time.

namespace lua_runtime {

// A build under AddressSanitizer runs the same code many times slower; its
// bounds are scaled so that the same applications fit.
inline constexpr int SanitizedSlowdown = RCE_ADDRESS_SANITIZER ? 10 : 1;
// What one call of application code may use: five firmware ticks.
inline constexpr std::chrono::milliseconds CallTimeLimit{100 * SanitizedSlowdown};
// What loading an application and its init may use: both run once, and the
// transmitter stalls while it loads applications too.
inline constexpr std::chrono::milliseconds StartTimeLimit{1000 * SanitizedSlowdown};
// A call shorter than this never reads the thread's CPU clock.
inline constexpr std::chrono::milliseconds EarlyLook{4};

// The running window of one call, set aside while other code runs
// (pause) and going on afterwards.
class CallClock
{
public:
    CallClock() = default;
    explicit CallClock(std::chrono::nanoseconds limit) : limit_(limit) {}

    // Whether the call used its limit; a look EarlyLook after the first one
    // starts a window.
    bool passed();
    // Starts a window now, for code that runs in many short calls (a
    // finalizer), so that each counts whole.
    void start();
    // Counts time the call waited.
    void addWait(std::chrono::nanoseconds waited);
    // Ends the running window, reading the CPU clock once more; the next
    // look starts a new one at once. Nothing happens without a window.
    void pause();
    // What the call used in ended windows and waits.
    std::chrono::nanoseconds used() const { return used_; }
    std::chrono::nanoseconds limit() const { return limit_; }

private:
    // Reads the CPU clock; `now` is the coarse time of the look.
    void startWindow(std::chrono::nanoseconds now);

    std::chrono::nanoseconds limit_ = CallTimeLimit;
    std::chrono::nanoseconds used_{0};
    // The first look happened (the coarse clock counts EarlyLook from it).
    bool looked_ = false;
    bool running_ = false;
    // The thread's CPU time when the window started.
    std::chrono::nanoseconds cpuStart_{0};
    // Coarse monotonic time before which the limit cannot pass.
    std::chrono::nanoseconds nextLook_{0};
};

// Thread CPU time of the calling thread.
std::chrono::nanoseconds threadCpuTime();
// The monotonic clock, coarse (a few milliseconds) and cheap to read.
std::chrono::nanoseconds coarseMonotonicTime();
// The monotonic clock, fine (for the length of a wait).
std::chrono::nanoseconds fineMonotonicTime();

} // namespace lua_runtime
