/*
 * Measures the two yardsticks and sets a benchmark's mean against one of them. Each yardstick is
 * taken on its first call and kept in a static, so later benchmarks of the same run share the
 * number without paying for it again. Both are medians, which a few disturbed samples hardly move.
 */
#include "BenchLimits.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

namespace bench {

namespace {

constexpr size_t FrameBytes = 480 * 480 * 4;
constexpr int Samples = 101;
constexpr int EmptyTickPasses = 25;
constexpr auto EmptyTickPause = std::chrono::milliseconds(20);

// Works on its own copy because nth_element reorders it. The list must not be empty; 101 samples
// pick index 50, the middle one.
double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

double threadCpuSeconds()
{
    // Counts only the calling thread's CPU time, so time spent asleep adds nothing.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

} // namespace

double frameCopySeconds()
{
    static const double seconds = [] {
        std::vector<uint8_t> from(FrameBytes, 0x5A);
        std::vector<uint8_t> to(FrameBytes);
        std::vector<double> samples;
        for (int i = 0; i < Samples; ++i) {
            from[FrameBytes - 1] = uint8_t(i);
            const Clock::time_point start = Clock::now();
            std::memcpy(to.data(), from.data(), FrameBytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
            samples.push_back(secondsSince(start));
        }
        return median(samples);
    }();
    return seconds;
}

double emptyTickCpuSeconds()
{
    static const double seconds = [] {
        std::vector<double> samples;
        // The clock is read inside the thread it measures, and join() must come before the median,
        // which reads the samples that thread writes.
        std::thread loop([&samples] {
            for (int i = 0; i < EmptyTickPasses; ++i) {
                const double start = threadCpuSeconds();
                std::this_thread::sleep_for(EmptyTickPause);
                samples.push_back(threadCpuSeconds() - start);
            }
        });
        loop.join();
        return median(samples);
    }();
    return seconds;
}

void reportAgainst(benchmark::State& state, const std::string& limitName, double limitSeconds,
                   double totalSeconds)
{
    // No iterations give 0 instead of a division by zero. A total of 2 ms over 4 iterations is 500
    // us, which against a limit of 250 us reports 2.
    const double mean = state.iterations() > 0 ? totalSeconds / double(state.iterations()) : 0;
    state.counters[limitName + "_us"] = limitSeconds * 1e6;
    state.counters["x_" + limitName] = mean / limitSeconds;
}

} // namespace bench
