#pragma once

#include "model/ModelFunction.h"
#include "model/RecordDefaults.h"

#include <cstdint>

// A curve of 1 to 9 points (type 0..12).
#pragma pack(push, 1)
struct Curve
{
    static constexpr int MaxPoints = 9;

    int32_t type = 0;
    int8_t pointsIn[MaxPoints] = {};
    int8_t pointsOut[MaxPoints] = {};
};
#pragma pack(pop)
static_assert(sizeof(Curve) == 22);

// One function's settings in one flight mode: trims, exponential and dual
// rate for three switch positions, slew delays and curve.
#pragma pack(push, 1)
class FunctionSpec
{
public:
    static constexpr int MaxSpecs = 24;
    static constexpr int Positions = 3;

    enum Flag : uint8_t
    {
        FlagFlightModeDelay = 0x01,
        FlagSymmetric = 0x02,
        FlagSmoothRate = 0x04,
        FlagSmoothCurve = 0x08,
    };

    // The default record of a function: FM-Delay set except for the throttle.
    explicit FunctionSpec(int16_t id = FunctionId::None)
        : functionId(id),
          flags(id == FunctionId::Throttle ? FlagSymmetric : FlagFlightModeDelay | FlagSymmetric)
    {
    }

    int16_t functionId;
    int8_t phTrim[4] = {};
    int8_t expo[Positions][2] = {}; // [position][positive, negative]
    int8_t rate[Positions][2] = {
        {100, 100}, {100, 100}, {100, 100}}; // [position][positive, negative]
    SwitchItem drSwitch = clearedSwitch(SwitchDefaults::ProportionalAllowed);
    uint8_t delayPos = 0;
    uint8_t delayNeg = 0;
    uint8_t flags;
    Curve curve;
};
#pragma pack(pop)
static_assert(sizeof(FunctionSpec) == 50);
