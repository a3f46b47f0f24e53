#include "lua/LuaSpanClock.h"

#include <gtest/gtest.h>

#include <chrono>

// The clock of short spans: a length is known only between two stamps of
// one CPU that go forward, and then agrees with the monotonic clock.
namespace {

using namespace lua_runtime;
using std::chrono::steady_clock;

TEST(LuaSpanClockTest, LengthsAreKnownOnOneCpuOnlyAndAgreeWithTheMonotonicClock)
{
    calibrateSpanClock();
    EXPECT_EQ(spanNanos({1000, 1}, {900, 1}), -1);
    EXPECT_EQ(spanNanos({1000, 1}, {2000, 2}), -1);
    EXPECT_EQ(spanNanos({1000, 3}, {1000, 3}), 0);
    // Busy stretches of 200 us: those that stayed on one CPU measure the
    // monotonic time around them, within a microsecond and a hundredth.
    constexpr auto Stretch = std::chrono::microseconds(200);
    constexpr int Stretches = 20;
    int known = 0;
    for (int stretch = 0; stretch < Stretches; ++stretch) {
        const auto outerStart = steady_clock::now();
        const SpanStamp from = spanStampNow();
        const auto innerStart = steady_clock::now();
        while (steady_clock::now() - innerStart < Stretch) {
        }
        const auto innerEnd = steady_clock::now();
        const SpanStamp to = spanStampNow();
        const auto outerEnd = steady_clock::now();
        const int64_t length = spanNanos(from, to);
        if (length < 0)
            continue;
        ++known;
        const auto inner = std::chrono::nanoseconds(innerEnd - innerStart).count();
        const auto outer = std::chrono::nanoseconds(outerEnd - outerStart).count();
        EXPECT_GE(length, inner - inner / 100 - 1000) << stretch;
        EXPECT_LE(length, outer + outer / 100 + 1000) << stretch;
    }
    EXPECT_GT(known, 0);
}

} // namespace
