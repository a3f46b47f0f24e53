#pragma once

#include <cstdint>

// The clock that times short spans of code on the thread that runs Lua,
// cheaper to read than the monotonic clock: on x86-64, where the processor's
// time-stamp counter runs at one rate whatever the power state and the
// kernel keeps the thread's CPU number in its restartable-sequence area, the
// counter and the CPU it was read on; elsewhere the monotonic clock. The
// length between two stamps is known only when both were read on one CPU
// (counters of two CPUs need not agree). Calibrating, once a process, runs
// the calling thread for about a millisecond.

namespace lua_runtime {

struct SpanStamp
{
    int64_t ticks = 0;
    uint32_t cpu = 0;
};

// Chooses the clock and measures the counter's rate against the monotonic
// clock, on the first call.
void calibrateSpanClock();
SpanStamp spanStampNow();
// The nanoseconds from `from` to `to`; -1 when not known (read on two CPUs,
// or the counter went back).
int64_t spanNanos(SpanStamp from, SpanStamp to);

} // namespace lua_runtime
