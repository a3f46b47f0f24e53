#pragma once

#include "model/record/ModelFunction.h"
#include "model/record/RecordDefaults.h"

#include <cstdint>

class Model;

// A curve of 1 to 9 points (type 0..12).
#pragma pack(push, 1)
struct Curve
{
    static constexpr int MaxPoints = 9;
    static constexpr int32_t LastType = 12;

    // Points a curve type uses (1..9); 0 for a type outside 0..12.
    static int pointCount(int32_t curveType);

    int32_t type = 0;
    int8_t pointsIn[MaxPoints] = {};
    int8_t pointsOut[MaxPoints] = {};
};
#pragma pack(pop)
static_assert(sizeof(Curve) == 22);

// One function's settings in one flight mode: trims, exponential and dual
// rate for three switch positions, slew delays and curve.
//
// The rate and exponential arithmetic works on x = control value / 4000
// (float); rates and expo values are fractions (percent * 0.01). The
// queries read the dual-rate switch, whose value() updates its switch state,
// so they are not const.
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

    // Position 0, 1 or 2 of the dual-rate switch; *proportional receives the
    // switch value / 4000 (1.0 without a switch, which selects position 0).
    int switchPosition(float* proportional);
    // One read of the dual-rate switch, for the steps that use it together.
    struct SwitchReading
    {
        int position = 0;
        float proportional = 1.0f;
    };
    SwitchReading readSwitch();
    // The current rates of both directions as fractions, blended between
    // the positions when smoothing applies (SmthDR with an assigned
    // proportional switch); answers the position.
    int currentRate(float* negative, float* positive);
    // The same for the exponential.
    int currentExpo(float* negative, float* positive);
    // x scaled by the current dual rate; not symmetric: the straight line
    // through (-1, -rate negative) and (1, rate positive). The overload
    // takes the switch as already read.
    float applyRate(float x, bool symmetric);
    float applyRate(float x, bool symmetric, const SwitchReading& reading) const;
    // x through the current exponential; not symmetric: the whole throw
    // from one end to the other with the positive expo only.
    float applyExpo(float x, bool symmetric);
    float applyExpo(float x, bool symmetric, const SwitchReading& reading) const;
    // The symmetric exponential rule for one expo value e (-1..1).
    static float expoValue(float x, float e);
    // The exponential curve itself, odd in x.
    static float expoCurve(float x, float e);
    // The percent values of the switch's current position (no blending);
    // answers the position.
    int positionValues(int8_t* rateNegative, int8_t* ratePositive, int8_t* expoNegative,
                       int8_t* expoPositive);
    // Stores the values of position 1 or 2; any other number stores
    // position 0.
    void setPositionValues(int8_t rateNegative, int8_t ratePositive, int8_t expoNegative,
                           int8_t expoPositive, int position);
    // The function value chain (FunctionValueStage.cpp): slews *slewed
    // toward `input` (Model::slewValue with the delays), then expo, curve
    // (with per-point `offsets`, may be null), a limit to +-1.25 and the
    // dual rate. *percent (may be null) receives the curve result in
    // percent; *value and the answer the result on the control scale.
    int16_t process(const Model& model, int32_t input, int32_t dt, bool symmetric, int16_t* value,
                    int16_t* slewed, int16_t* percent, const float* offsets, bool signClamp);

    int16_t functionId;
    int8_t phTrim[4] = {};
    static constexpr int Positive = 0;
    static constexpr int Negative = 1;
    int8_t expo[Positions][2] = {}; // [position][Positive, Negative]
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

// Function-spec lists are ordered like the function list
// (functionSortKey()); find() takes a sort key.
template <> struct VectorOrder<FunctionSpec>
{
    static int compare(const FunctionSpec& a, const FunctionSpec& b)
    {
        return functionSortKey(a.functionId) - functionSortKey(b.functionId);
    }
    static int compareKey(uint16_t key, const FunctionSpec& spec)
    {
        return key - functionSortKey(spec.functionId);
    }
};
