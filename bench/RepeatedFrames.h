#pragma once

// Timing of frames that repeat the last one, as an idle screen draws them.
#include "BenchLimits.h"

#include "graphics/DisplayDriver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

namespace bench {

// Draws frame() once untimed, then times it against the frame copy and
// reports the share of the timed frames the display kept without drawing
// ("repeated").
template <class Frame>
inline void timeRepeatedFrames(benchmark::State& state, const DisplayDriver& display, Frame&& frame)
{
    frame();
    const uint32_t repeated = display.repeatedFrames();
    timeAgainst(
        state, "frame_copy", frameCopySeconds(), [] {}, frame);
    state.counters["repeated"] = double(display.repeatedFrames() - repeated) /
                                 double(std::max<int64_t>(state.iterations(), 1));
}

} // namespace bench
