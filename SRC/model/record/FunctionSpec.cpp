/*
 * Turns a control position into its dual-rate and exponential result for one function. The
 * dual-rate switch is read first, giving a position 0..2 and a fraction; valuesAt() then picks or
 * blends the percent tables into fractions, and applyRate() or applyExpo() shapes x with them. The
 * overloads without a reading take a fresh one, while those given a reading leave the switch
 * alone, so several steps can share one state.
 */
#include "model/record/FunctionSpec.h"

#include "model/system/PhysicalControls.h"

#include <cmath>

namespace {

constexpr float ControlScale = 4000.0f;
constexpr float PercentScale = 0.01f;

// Maps s from [inMin, inMax] onto [outMin, outMax].
float blend(float s, float inMin, float inMax, float outMin, float outMax)
{
    return (s - inMin) * (outMax - outMin) / (inMax - inMin) + outMin;
}

} // namespace

int Curve::pointCount(int32_t curveType)
{
    // Indexed by curve type, so it needs one entry for each type 0..LastType; the range test keeps
    // other types from reading past it.
    static constexpr int8_t counts[LastType + 1] = {1, 1, 3, 3, 3, 4, 4, 4, 3, 5, 7, 9, 9};
    return curveType >= 0 && curveType <= LastType ? counts[curveType] : 0;
}

int FunctionSpec::switchPosition(float* proportional)
{
    if (!drSwitch.isAssigned()) {
        *proportional = 1.0f;
        return 0;
    }
    const int16_t v = drSwitch.value();
    *proportional = static_cast<float>(v) / ControlScale;
    // An on/off switch reaches only positions 0 and 1; position 2 needs a proportional source.
    if (!drSwitch.hasFlag(SwitchItem::FlagProportional)) {
        return v > 0 ? 1 : 0;
    }
    // A proportional physical input uses the control's switch thresholds.
    if (const PhysicalControl* control = drSwitch.physicalControl()) {
        // Both thresholds belong to the middle: a value equal to upper or lower gives position 1.
        if (v > control->upper) {
            return 2;
        }
        return v >= control->lower ? 1 : 0;
    }
    // Without a physical control the sign decides, and only exactly 0 is the middle position.
    return v > 0 ? 2 : (v == 0 ? 1 : 0);
}

// Both directions of a three-position table at the switch reading, blended
// over the switch value when SmthDR applies to a proportional switch.
static void valuesAt(const FunctionSpec& spec, const int8_t (&table)[FunctionSpec::Positions][2],
                     const FunctionSpec::SwitchReading& reading, float* negative, float* positive)
{
    const float s = reading.proportional;
    const bool smooth = (spec.flags & FunctionSpec::FlagSmoothRate) != 0 &&
                        spec.drSwitch.isAssigned() &&
                        spec.drSwitch.hasFlag(SwitchItem::FlagProportional);
    float values[2];
    for (int direction = 0; direction < 2; ++direction) {
        if (!smooth) {
            values[direction] = table[reading.position][direction];
        } else if (s < 0.0f) {
            // The position is ignored here. With 60 at position 0 and 100 at position 1, a switch
            // value of -2000 gives s = -0.5 and so 80, stored as 0.8.
            values[direction] = blend(s, -1.0f, 0.0f, table[0][direction], table[1][direction]);
        } else {
            values[direction] = blend(s, 0.0f, 1.0f, table[1][direction], table[2][direction]);
        }
    }
    *positive = values[FunctionSpec::Positive] * PercentScale;
    *negative = values[FunctionSpec::Negative] * PercentScale;
}

FunctionSpec::SwitchReading FunctionSpec::readSwitch()
{
    SwitchReading reading;
    reading.position = switchPosition(&reading.proportional);
    return reading;
}

int FunctionSpec::currentRate(float* negative, float* positive)
{
    const SwitchReading reading = readSwitch();
    valuesAt(*this, rate, reading, negative, positive);
    return reading.position;
}

int FunctionSpec::currentExpo(float* negative, float* positive)
{
    const SwitchReading reading = readSwitch();
    valuesAt(*this, expo, reading, negative, positive);
    return reading.position;
}

float FunctionSpec::applyRate(float x, bool symmetric)
{
    return applyRate(x, symmetric, readSwitch());
}

float FunctionSpec::applyRate(float x, bool symmetric, const SwitchReading& reading) const
{
    float negative = 0.0f;
    float positive = 0.0f;
    valuesAt(*this, rate, reading, &negative, &positive);
    // Each side of centre has its own rate, and x = 0 gives 0 either way.
    if (symmetric) {
        return x > 0.0f ? x * positive : x * negative;
    }
    // Unequal rates shift the centre: with positive 1.0 and negative 0.5, x = 1 gives 1.0, x = -1
    // gives -0.5 and x = 0 gives 0.25.
    return 0.5f * (positive - negative) + 0.5f * (positive + negative) * x;
}

float FunctionSpec::applyExpo(float x, bool symmetric)
{
    return applyExpo(x, symmetric, readSwitch());
}

float FunctionSpec::applyExpo(float x, bool symmetric, const SwitchReading& reading) const
{
    float negative = 0.0f;
    float positive = 0.0f;
    valuesAt(*this, expo, reading, &negative, &positive);
    if (symmetric) {
        return expoValue(x, x > 0.0f ? positive : negative);
    }
    // Moves -1..1 onto 0..1 so that one curve spans the whole throw, then back: x = 0 with expo
    // 0.5 gives u = 0.5, curve 0.3125 and result -0.375.
    const float u = (x + 1.0f) * 0.5f;
    if (positive == 0.0f) {
        return 2.0f * u - 1.0f;
    }
    if (u <= -1.0f) {
        return -3.0f;
    }
    if (u >= 1.0f) {
        return 1.0f;
    }
    return 2.0f * expoCurve(u, positive) - 1.0f;
}

float FunctionSpec::expoValue(float x, float e)
{
    if (e == 0.0f) {
        return x;
    }
    if (x <= -1.0f) {
        return -1.0f;
    }
    if (x >= 1.0f) {
        return 1.0f;
    }
    return expoCurve(x, e);
}

float FunctionSpec::expoCurve(float x, float e)
{
    const float a = std::fabs(x);
    float f = 0.0f;
    // Positive e flattens the centre, negative e steepens it by running the same cubic back from
    // the end point: a = 0.5 gives 0.3125 for e = 0.5 and 0.6875 for e = -0.5.
    if (e >= 0.0f) {
        f = e * a * a * a + (1.0f - e) * a;
    } else {
        const float b = 1.0f - a;
        f = 1.0f - ((1.0f + e) * b - e * b * b * b);
    }
    return x < 0.0f ? -f : f;
}

int FunctionSpec::positionValues(int8_t* rateNegative, int8_t* ratePositive, int8_t* expoNegative,
                                 int8_t* expoPositive)
{
    float s = 0.0f;
    const int position = switchPosition(&s);
    *rateNegative = rate[position][Negative];
    *ratePositive = rate[position][Positive];
    *expoNegative = expo[position][Negative];
    *expoPositive = expo[position][Positive];
    return position;
}

void FunctionSpec::setPositionValues(int8_t rateNegative, int8_t ratePositive, int8_t expoNegative,
                                     int8_t expoPositive, int position)
{
    // Folding other numbers to 0 keeps the table index in range.
    const int p = position == 1 || position == 2 ? position : 0;
    rate[p][Negative] = rateNegative;
    rate[p][Positive] = ratePositive;
    expo[p][Negative] = expoNegative;
    expo[p][Positive] = expoPositive;
}
