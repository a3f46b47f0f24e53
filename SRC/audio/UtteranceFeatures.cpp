/*
 * Turns the static values of an utterance into normalised features, working in place on a flat
 * array of frames. Energy is scaled within the utterance, the regression then fills the deltas
 * and, from those, the accelerations. The cepstral mean is the only state carried from one
 * utterance to the next, so results depend on the order of utterances.
 */
#include "audio/UtteranceFeatures.h"

#include "audio/FeatureSequence.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int Values = FeatureSequence::ValuesPerFrame;
constexpr int EnergyIndex = 12;
constexpr float EnergyRange = 11.512926f; // ln 100000
constexpr float RegressionDivisor = 10.0f;

float& at(float* frames, int t, int c)
{
    return frames[t * Values + c];
}

// (x(t+1) - x(t-1) + 2 (x(t+2) - x(t-2))) / 10 for `count` coefficients
// from `from` into `from + count`, with t clamped to the utterance.
void regression(float* frames, int n, int from, int count)
{
    // Clamping repeats the edge frames. On a ramp rising by 1 per frame an inner frame gives (2 +
    // 2 * 4) / 10 = 1, while frame 0 gives (1 + 2 * 2) / 10 = 0.5.
    auto x = [&](int t, int c) { return at(frames, std::clamp(t, 0, n - 1), c); };
    for (int c = from + count - 1; c >= from; --c) {
        for (int t = 0; t < n; ++t) {
            at(frames, t, c + count) =
                ((x(t + 1, c) - x(t - 1, c)) + 2.0f * (x(t + 2, c) - x(t - 2, c))) /
                RegressionDivisor;
        }
    }
}

} // namespace

CepstralMean& cepstralMean()
{
    static CepstralMean mean;
    return mean;
}

void normalizeLogEnergy(float* frames, int n)
{
    if (n < 1)
        return;
    float loudest = at(frames, 0, EnergyIndex);
    for (int t = 1; t < n; ++t)
        loudest = std::max(loudest, at(frames, t, EnergyIndex));
    // With a loudest frame of 20, an energy of 15 becomes -4, and an energy of 2 is first raised
    // to about 8.49 and becomes about -10.51.
    const float floor = loudest - EnergyRange;
    for (int t = 0; t < n; ++t) {
        float& energy = at(frames, t, EnergyIndex);
        energy = 1.0f - (loudest - std::max(energy, floor));
    }
}

void addDeltas(float* frames, int n)
{
    regression(frames, n, 0, FeatureSequence::StaticValues);
}

// Reads the columns that addDeltas writes, so it must run after it.
void addAccelerations(float* frames, int n)
{
    regression(frames, n, FeatureSequence::DeltaOffset, FeatureSequence::StaticValues);
}

void cepstralMeanNormalize(float* frames, int n)
{
    CepstralMean& running = cepstralMean();
    float means[CepstralMean::Count] = {};
    for (int c = 0; c < CepstralMean::Count; ++c) {
        for (int t = 0; t < n; ++t)
            means[c] += at(frames, t, c);
        means[c] /= float(n);
        // All means are checked before the running values change, so a failed utterance alters
        // only the valid flag, and the next good one replaces the old mean instead of blending
        // with it.
        if (std::isnan(means[c])) {
            running.valid = false;
            return;
        }
    }
    // With a running value of 4 and an utterance mean of 2, 3 is stored and subtracted. Deltas
    // need no such correction, because a constant offset cancels in their differences.
    for (int c = 0; c < CepstralMean::Count; ++c)
        running.values[c] = running.valid ? 0.5f * running.values[c] + 0.5f * means[c] : means[c];
    running.valid = true;
    for (int t = 0; t < n; ++t) {
        for (int c = 0; c < CepstralMean::Count; ++c)
            at(frames, t, c) -= running.values[c];
    }
}
