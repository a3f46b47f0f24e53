#pragma once

#include <cstdint>

// One utterance or voice sample: frames of 39 floats (12 cepstra after
// mean subtraction, the normalised log energy, 13 deltas and 13
// accelerations). The frames in use are start..count-1; the owner may skip
// leading frames by advancing start. The sequence owns its frame data and
// frees it on clear() and destruction; it moves but is not copied.
class FeatureSequence
{
public:
    static constexpr uint8_t ValuesPerFrame = 39;
    static constexpr int FrameBytes = ValuesPerFrame * 4;
    static constexpr int StaticValues = 13;
    static constexpr int DeltaOffset = 13;
    static constexpr int AccelerationOffset = 26;

    FeatureSequence() = default;
    ~FeatureSequence() { clear(); }
    FeatureSequence(FeatureSequence&& other) noexcept;
    FeatureSequence& operator=(FeatureSequence&& other) noexcept;
    FeatureSequence(const FeatureSequence&) = delete;
    FeatureSequence& operator=(const FeatureSequence&) = delete;

    // Room for frameCount zeroed frames, all in use; an empty sequence when
    // the count is not 1..32767 or the memory is not there.
    static FeatureSequence allocate(int frameCount);
    // Takes over `frames` (from std::malloc) holding frameCount frames.
    static FeatureSequence adopt(float* frames, int16_t frameCount);

    // Frees the frames; the sequence is empty afterwards.
    void clear();
    // Has frame data and a non-zero count.
    bool isPresent() const { return frames_ != nullptr && count_ > 0; }
    // Frames in use (count - start, never below 0).
    int frameCount() const { return count_ > start_ ? count_ - start_ : 0; }
    // Frame j of those in use.
    const float* frame(int j) const { return frames_ + (start_ + j) * ValuesPerFrame; }
    float* frame(int j) { return frames_ + (start_ + j) * ValuesPerFrame; }
    // Keeps only the first frameCount frames (fewer than allocated).
    void truncate(int16_t frameCount) { count_ = frameCount < count_ ? frameCount : count_; }
    // Leaves out the next n frames in use.
    void skipFrames(int n) { start_ = int16_t(start_ + n); }

    int16_t count() const { return count_; }
    int16_t start() const { return start_; }

private:
    float* frames_ = nullptr;
    int16_t count_ = 0;
    int16_t start_ = 0;
};
