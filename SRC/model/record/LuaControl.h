#pragma once

#include "model/record/FixedString.h"

#include <cstdint>

// One of the ten control inputs whose values Lua applications set: the
// claim the model file keeps. Holds a String, so it keeps natural alignment.
class LuaControl
{
public:
    static constexpr int Count = 10;

    int32_t ownerAppId = 0; // 0 = free
    uint8_t index = 0;      // 1..10 as claimed, 0 = free
    FixedString<32> label;
    char shortLabel[4] = {};
};

// The working state of a Lua control (ModelRuntime::luaControls): its value
// and the transition its application set.
struct LuaControlRuntime
{
    float value = 0.0f;
    uint8_t smoothing = 0; // 0 linear ramp, else exponential approach
    bool registered = false;
    int32_t transitionTime = 0; // ms
    float target = 0.0f;

    // Stores the transition; a time of 0 jumps to the target at once.
    void setTarget(float newTarget, int32_t newTransitionTime, uint8_t newSmoothing);
    // One tick's transition of a registered control: with smoothing an
    // exponential approach (c = dt / (time + dt)); without, a linear ramp
    // that crosses -1..1 in the transition time and stops at the target.
    void slew(int32_t elapsedMs);
};
