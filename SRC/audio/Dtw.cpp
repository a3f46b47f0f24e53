/*
 * Aligns two feature sequences by dynamic programming and returns the accumulated cost per path
 * length. dtwDistance first rejects lengths it cannot compare, then walks the longer sequence row
 * by row against the shorter, calling the distance function for each cell it fills. Only the
 * previous and the current row are kept, and their roles swap after each row.
 */
#include "audio/Dtw.h"

#include "audio/FeatureSequence.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int Band = 15;
constexpr float DiagonalWeight = 1.8f;
constexpr float ResultScale = 10.0f;
constexpr int EnergyIndex = 12;
constexpr int CepstrumCount = 12;

} // namespace

float frameDistance(const float* a, const float* b, uint8_t n)
{
    if (!a || !b || n == 0)
        return 0.0f;
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
        if (i == EnergyIndex)
            continue;
        // The doubling comes before the squaring, so a difference of 1 at index 13 adds 4 to the
        // sum, against 1 at index 0.
        const float d = i < CepstrumCount ? a[i] - b[i] : 2.0f * (a[i] - b[i]);
        sum += d * d;
    }
    return std::sqrt(sum);
}

float dtwDistance(const FeatureSequence& first, const FeatureSequence& second,
                  FrameDistance distance)
{
    const FeatureSequence* a = &first;
    const FeatureSequence* b = &second;
    int na = a->frameCount();
    int nb = b->frameCount();
    if (na == 0 || nb == 0 || 2 * (nb - 1) < na - 1 || 2 * (na - 1) < nb - 1)
        return DtwNoMatch;
    // The shorter sequence must index the columns, because a row holds only DtwMaxFrames values.
    if (na < nb) {
        std::swap(a, b);
        std::swap(na, nb);
    }
    // Row nb + Band - 1 is the last whose band still reaches the final column: for nb = 20 it is
    // row 34, as 34 - 15 = 19.
    const int last = std::min(na - 1, nb + Band - 1);
    if (nb > DtwMaxFrames || nb - 1 + last == 0)
        return DtwNoMatch;

    constexpr uint8_t Values = FeatureSequence::ValuesPerFrame;
    float rows[2][DtwMaxFrames] = {};
    float* prev = rows[0];
    float* cur = rows[1];
    prev[0] = distance(a->frame(0), b->frame(0), Values);
    for (int j = 1; j < nb; ++j)
        prev[j] = prev[j - 1] + distance(a->frame(0), b->frame(j), Values);

    for (int i = 1; i <= last; ++i) {
        const float* ai = a->frame(i);
        cur[0] = prev[0] + distance(ai, b->frame(0), Values);
        const int low = std::max(1, i - Band);
        const int high = std::min(i + Band, nb - 1);
        for (int j = low; j <= high; ++j) {
            float other;
            if (j == high)
                other = cur[j - 1];
            else if (j == i - Band && j > 1)
                other = prev[j];
            else
                other = std::min(prev[j], cur[j - 1]);
            const float d = distance(ai, b->frame(j), Values);
            // The predecessor is chosen before the step is weighed: with 3 on the diagonal, 3.5
            // beside it and d = 1 the cell becomes 3 + 1.8 = 4.8.
            cur[j] = prev[j - 1] <= other ? prev[j - 1] + DiagonalWeight * d : other + d;
        }
        std::swap(prev, cur);
    }
    return prev[nb - 1] / float(nb - 1 + last) * ResultScale;
}
