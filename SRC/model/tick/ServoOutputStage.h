#pragma once

#include "model/record/ModelServo.h"

#include <cstdint>

// The servo output stage: the last step of every channel's value
// (ModelServo::computeOutput, ServoOutputStage.cpp). Values are on the
// control scale (4000 = 100 %); servo outputs reach at most +-8000.

// How a digital trim acts on a servo's travel (ServoRuntime::trimMode).
enum ServoTrimMode : int32_t
{
    TrimModeCentered = 0,        // "Centered": moves the centre, end points stay
    TrimModeLinear = 1,          // "Linear": shifts the whole travel
    TrimModeThrottleLow = 2,     // "Thro-Low": moves the low end only
    TrimModeThrottleLowHalf = 3, // "Thr-L 50%": moves the low end of the lower half
    TrimModeThrottleHigh = 4,    // "Thro-High": moves the high end only
};

// Travel and trim of value `v` by the runtime's trimMode, trimSum and
// offsetSum and the servo's travel percentages and reverse flag (before the
// middle is added). An unknown trim mode passes v (negated when reversed)
// without travel, trim or offset.
int32_t servoTravel(const ModelServo& servo, const ServoRuntime& live, int32_t v);
