#pragma once

#include <cstdint>

// The colour a run of coverage blends in; alpha is the global opacity 0..255.
struct SpanColour
{
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t alpha;

    bool operator==(const SpanColour&) const = default;
};

// Blends `count` pixels of `Bytes` bytes each towards `source`, pixel i with
// the weight covers[i] x opacity: new = (old * 65536 + w * (source - old))
// >> 16 per channel, so a fully covered opaque pixel lands within about
// 1/256 of the source colour.
template <int Bytes>
void blendCoverage(uint8_t* pixel, const uint8_t* covers, uint32_t count, const uint8_t* source,
                   int32_t opacity)
{
    for (uint32_t i = 0; i < count; ++i, pixel += Bytes) {
        const int32_t weight = int32_t(covers[i]) * opacity;
        for (int c = 0; c < Bytes; ++c) {
            const int32_t old = pixel[c];
            pixel[c] = uint8_t((old * 65536 + weight * (int32_t(source[c]) - old)) >> 16);
        }
    }
}
