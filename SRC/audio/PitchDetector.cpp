/*
 * Judges voicing from how strongly a windowed frame resembles itself at the pitch lags. init()
 * must come first, because it builds the window and the reciprocal normaliser that process()
 * multiplies with. Each process() call slides in new samples, derives clarity and harmonicity from
 * the correlation, and shifts the verdict into a three-bit history that isVoiced() reads.
 */
#include "audio/PitchDetector.h"

#include "audio/FeatureMath.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr float DistanceScale = 0.8f;

} // namespace

void PitchDetector::init()
{
    clarity_ = 0.0f;
    harmonicity_ = 0.0f;
    history_ = 0;
    std::memset(normaliser_, 0, sizeof normaliser_);
    std::memset(buffer_, 0, sizeof buffer_);
    std::memset(correlation_, 0, sizeof correlation_);
    for (int i = 0; i < FrameSize; ++i) {
        window_[i] =
            float(0.5 - 0.5 * std::cos(double(i) * 2.0 * std::numbers::pi / double(FrameSize - 1)));
    }
    // Storing reciprocals of the window's own autocorrelation lets process() undo the window's
    // taper through the scale argument.
    autocorrelation(window_, FrameSize, FirstLag, EndLag, normaliser_, nullptr);
    normaliser_[0] = 1.0f / normaliser_[0];
    for (int lag = FirstLag; lag < EndLag; ++lag)
        normaliser_[lag] = 1.0f / normaliser_[lag];
}

void PitchDetector::process(const int16_t* samples, int count, bool inSpeech)
{
    count = std::clamp(count, 0, FrameSize);
    const int offset = FrameSize - count;
    // With count = 100, the newest 156 old samples move to the front and the block fills indexes
    // 156 to 255.
    std::memmove(buffer_, buffer_ + count, sizeof(float) * size_t(offset));
    for (int i = 0; i < count; ++i)
        buffer_[offset + i] = float(samples[i]);
    for (int i = 0; i < FrameSize; ++i)
        frame_[i] = buffer_[i] * window_[i];
    autocorrelation(frame_, FrameSize, FirstLag, EndLag, correlation_, normaliser_);

    const float r0 = correlation_[0];
    float largest = 0.0f;
    float smallest = 0.0f;
    float peak = correlation_[FirstLag];
    for (int lag = FirstLag; lag < EndLag; ++lag) {
        const float r = correlation_[lag];
        // The normalised r can exceed r0, so the absolute value keeps the root real.
        const float d = DistanceScale * std::sqrt(2.0f * std::fabs(r0 - r));
        if (lag == FirstLag || d > largest)
            largest = d;
        if (lag == FirstLag || d < smallest)
            smallest = d;
        peak = std::max(peak, r);
    }
    // A flat (silent) frame has no clear lag at all.
    clarity_ = largest > 0.0f ? 1.0f - smallest / largest : 0.0f;
    // A peak of 0.8 r0 gives ln(1 + 4) = 1.61 and passes the threshold of 1.4.
    harmonicity_ = std::log(1.0f + std::fabs(peak / (r0 - peak)));

    // From 0, voiced blocks outside speech give 4, 6, then 7. One unvoiced block turns 7 into 3,
    // which ends the voiced verdict.
    history_ = uint8_t(history_ >> 1);
    if (clarity_ > ClarityThreshold && harmonicity_ > HarmonicityThreshold)
        history_ |= inSpeech ? VoicedHistory : FirstVoicedBit;
    qDebug().nospace() << "Clarity: " << clarity_ << ", harmonicity: " << harmonicity_;
}
