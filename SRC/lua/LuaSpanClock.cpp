#include "lua/LuaSpanClock.h"

#include <chrono>
#include <cstddef>

#include <time.h>

#if defined(__x86_64__)
#include <cpuid.h>
#include <sys/rseq.h>
#include <x86intrin.h>
#endif

namespace lua_runtime {

namespace {

// A CPU number no stamp of a counter has: the thread moved while it was
// read, or the clock is the monotonic one.
constexpr uint32_t NoCpu = UINT32_MAX;
constexpr int64_t CalibrationNanos = std::chrono::nanoseconds(std::chrono::milliseconds(1)).count();
constexpr int CalibrationTries = 3;
// Brackets of counter stamps tried around each reading of the monotonic
// clock while calibrating.
constexpr int PlacedReadingTries = 16;

bool calibrated = false;
// Whether stamps come from the time-stamp counter, and its nanoseconds per
// tick (1 for the monotonic clock).
bool counterClock = false;
double nanosPerTick = 1.0;

int64_t monotonicNanos()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

#if defined(__x86_64__)
// CPUID leaf 0x80000007, EDX bit 8: the counter's rate is invariant.
constexpr unsigned PowerLeaf = 0x80000007;
constexpr unsigned InvariantCounterBit = 1u << 8;

// The kernel's number of the CPU the thread runs on; at or past
// RSEQ_CPU_ID_REGISTRATION_FAILED when the thread has no area.
uint32_t threadCpu()
{
    const auto* area = reinterpret_cast<const volatile rseq*>(
        static_cast<char*>(__builtin_thread_pointer()) + __rseq_offset);
    return area->cpu_id;
}

bool counterUsable()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(PowerLeaf, &eax, &ebx, &ecx, &edx) || !(edx & InvariantCounterBit))
        return false;
    return __rseq_size >= offsetof(rseq, cpu_id) + sizeof(uint32_t) &&
           threadCpu() < static_cast<uint32_t>(RSEQ_CPU_ID_REGISTRATION_FAILED);
}

// The counter between two reads of the CPU number: a move in between shows.
SpanStamp counterStamp()
{
    const uint32_t before = threadCpu();
    const auto ticks = static_cast<int64_t>(__rdtsc());
    const uint32_t after = threadCpu();
    return {ticks, before == after ? after : NoCpu};
}

// A reading of the monotonic clock placed on the counter: the midpoint of
// the two counter stamps around it that lay closest together on one CPU of
// a few tries, so that the thread losing its core between the reads (a busy
// machine) moves the reading by no more than that bracket.
struct PlacedReading
{
    int64_t ticks = 0;
    int64_t nanos = 0;
    int64_t width = INT64_MAX;
    uint32_t cpu = NoCpu;
};

PlacedReading placedReading()
{
    PlacedReading best;
    for (int attempt = 0; attempt < PlacedReadingTries; ++attempt) {
        const SpanStamp before = counterStamp();
        const int64_t nanos = monotonicNanos();
        const SpanStamp after = counterStamp();
        if (before.cpu == NoCpu || before.cpu != after.cpu || after.ticks < before.ticks)
            continue;
        const int64_t width = after.ticks - before.ticks;
        if (width < best.width)
            best = {before.ticks + width / 2, nanos, width, before.cpu};
    }
    return best;
}

// Counts the counter's ticks over a millisecond of the monotonic clock on
// one CPU.
bool measureCounterRate()
{
    for (int attempt = 0; attempt < CalibrationTries; ++attempt) {
        const PlacedReading first = placedReading();
        while (monotonicNanos() - first.nanos < CalibrationNanos) {
        }
        const PlacedReading last = placedReading();
        if (first.cpu != NoCpu && first.cpu == last.cpu && last.ticks > first.ticks) {
            nanosPerTick = static_cast<double>(last.nanos - first.nanos) /
                           static_cast<double>(last.ticks - first.ticks);
            return true;
        }
    }
    return false;
}
#endif

} // namespace

void calibrateSpanClock()
{
    if (calibrated)
        return;
    calibrated = true;
#if defined(__x86_64__)
    counterClock = counterUsable() && measureCounterRate();
#endif
    if (!counterClock)
        nanosPerTick = 1.0;
}

SpanStamp spanStampNow()
{
#if defined(__x86_64__)
    if (counterClock)
        return counterStamp();
#endif
    return {monotonicNanos(), 0};
}

int64_t spanNanos(SpanStamp from, SpanStamp to)
{
    if (from.cpu == NoCpu || from.cpu != to.cpu || to.ticks < from.ticks)
        return -1;
    return static_cast<int64_t>(static_cast<double>(to.ticks - from.ticks) * nanosPerTick);
}

} // namespace lua_runtime
