#include "audio/FeatureSequence.h"

#include <cstdlib>
#include <utility>

// The frames come from the C runtime allocator, not the firmware heap: the
// desktop audio tester takes utterances on the window thread while the
// firmware thread uses its heap, which has no lock.

FeatureSequence::FeatureSequence(FeatureSequence&& other) noexcept
    : frames_(std::exchange(other.frames_, nullptr)), count_(std::exchange(other.count_, 0)),
      start_(std::exchange(other.start_, 0))
{
}

FeatureSequence& FeatureSequence::operator=(FeatureSequence&& other) noexcept
{
    if (this != &other) {
        clear();
        frames_ = std::exchange(other.frames_, nullptr);
        count_ = std::exchange(other.count_, 0);
        start_ = std::exchange(other.start_, 0);
    }
    return *this;
}

FeatureSequence FeatureSequence::allocate(int frameCount)
{
    if (frameCount < 1 || frameCount > INT16_MAX)
        return {};
    auto* frames =
        static_cast<float*>(std::calloc(size_t(frameCount) * ValuesPerFrame, sizeof(float)));
    return frames ? adopt(frames, int16_t(frameCount)) : FeatureSequence();
}

FeatureSequence FeatureSequence::adopt(float* frames, int16_t frameCount)
{
    FeatureSequence sequence;
    sequence.frames_ = frames;
    sequence.count_ = frames ? frameCount : 0;
    return sequence;
}

void FeatureSequence::clear()
{
    std::free(frames_);
    frames_ = nullptr;
    count_ = 0;
    start_ = 0;
}
