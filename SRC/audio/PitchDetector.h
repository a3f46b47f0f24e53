#pragma once

#include <cstdint>

// Decides per block of audio whether the sound is voiced: the Hann-windowed
// last 256 samples are autocorrelated over the lags 55..131 (about 84 to
// 200 Hz at 11025 Hz), each lag divided by the window's own
// autocorrelation; a clear, harmonic peak counts as voiced. The verdict
// needs three voiced blocks in a row outside speech and one inside.
class PitchDetector
{
public:
    static constexpr int FrameSize = 256;
    static constexpr int FirstLag = 55;
    static constexpr int EndLag = 132;
    static constexpr float ClarityThreshold = 0.65f;
    static constexpr float HarmonicityThreshold = 1.4f;

    // Clears the state and builds the window and its normaliser.
    void init();
    // Slides the block (count clamped to 0..256) into the sample buffer and
    // judges it; logs "Clarity: <c>, harmonicity: <h>".
    void process(const int16_t* samples, int count, bool inSpeech);
    // The voicing history is 7.
    bool isVoiced() const { return history_ == VoicedHistory; }

    float clarity() const { return clarity_; }
    float harmonicity() const { return harmonicity_; }

private:
    static constexpr uint8_t VoicedHistory = 7;
    static constexpr uint8_t FirstVoicedBit = 4;

    float window_[FrameSize] = {};
    float normaliser_[FrameSize] = {};
    float buffer_[FrameSize] = {};
    float frame_[FrameSize] = {};
    float correlation_[FrameSize] = {};
    float clarity_ = 0.0f;
    float harmonicity_ = 0.0f;
    uint8_t history_ = 0;
};
