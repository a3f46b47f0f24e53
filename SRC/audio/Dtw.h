#pragma once

#include <cstdint>

class FeatureSequence;

// Distance of two frames of n values: the Euclidean distance without the
// normalised energy (index 12), the values above 12 (deltas and
// accelerations) weighed twice; 0 when either frame is missing or n = 0.
float frameDistance(const float* a, const float* b, uint8_t n);

using FrameDistance = float (*)(const float* a, const float* b, uint8_t n);

// The dynamic-time-warping distance of the frames in use of two sequences
// within a band of +-15 frames, the diagonal step weighed 1.8, scaled by 10
// per path length. DtwNoMatch when the lengths differ by more than a factor
// of two (also for an empty sequence), when the shorter one exceeds
// DtwMaxFrames, and when both hold a single frame. The work rows live on
// the caller's stack, so callers on different threads do not meet.
float dtwDistance(const FeatureSequence& a, const FeatureSequence& b,
                  FrameDistance distance = frameDistance);

inline constexpr float DtwNoMatch = 10000.0f;
inline constexpr int DtwMaxFrames = 180;
