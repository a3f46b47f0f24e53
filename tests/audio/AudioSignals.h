#pragma once

#include <QLoggingCategory>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

// Generated test audio at 11025 Hz, 16-bit mono.
namespace testaudio {

inline constexpr int SampleRate = 11025;

// A voiced sound: a pulse train of `hz` with a few harmonics.
inline std::vector<int16_t> voiced(int count, double hz, double amplitude = 6000.0)
{
    std::vector<int16_t> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double phase = 2.0 * std::numbers::pi * hz * i / SampleRate;
        double v = 0.0;
        for (int h = 1; h <= 5; ++h)
            v += std::sin(h * phase) / h;
        out[size_t(i)] = int16_t(amplitude * v / 2.0);
    }
    return out;
}

inline std::vector<int16_t> noise(int count, double amplitude, unsigned seed = 7)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(-amplitude, amplitude);
    std::vector<int16_t> out(static_cast<size_t>(count));
    for (int16_t& s : out)
        s = int16_t(uniform(random));
    return out;
}

inline std::vector<int16_t> silence(int count)
{
    return std::vector<int16_t>(size_t(count), 0);
}

inline void append(std::vector<int16_t>& to, const std::vector<int16_t>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// The front end logs two lines per block; tests keep them out of the output.
inline void quietDebugLog()
{
    QLoggingCategory::setFilterRules("default.debug=false");
}

} // namespace testaudio
