/*
 * Evaluates curves in two forms. curveEval searches for the segment that holds x and interpolates
 * between its two points, straight or by a cubic that also uses the neighbours; curveValue
 * computes its segment from an even grid and adds a correction to x. Both make up a missing
 * neighbour at the ends by extending the end segment in a straight line. The list functions only
 * reorder curve types.
 */
#include "model/tick/Curves.h"

#include "platform/Numeric.h"

#include <cmath>

namespace {

constexpr float PointScale = 0.01f;
constexpr int32_t GyroCurveType = 12;

// Points a curve type evaluates; 0 for the one-point types and unknown types.
int evaluatedPoints(int32_t type)
{
    static constexpr int8_t counts[Curve::LastType + 1] = {0, 0, 3, 3, 3, 4, 4, 4, 3, 5, 7, 9, 3};
    return type >= 0 && type <= Curve::LastType ? counts[type] : 0;
}

float pointValue(int8_t point)
{
    return static_cast<float>(point) * PointScale;
}

// Point out k with its offset; with signClamp a point moved to the other
// side of 0 becomes 0.
float adjustedPoint(const int8_t* pointsOut, const float* offsets, bool signClamp, int k)
{
    const float stored = pointValue(pointsOut[k]);
    if (offsets == nullptr) {
        return stored;
    }
    const float adjusted = offsets[k] + stored;
    // A stored 0 counts as the positive side, so a negative offset leaves it at 0; a stored 5 with
    // offset -0.08 would be -0.03 and becomes 0.
    if (signClamp && (adjusted < 0.0f) != (stored < 0.0f)) {
        return 0.0f;
    }
    return adjusted;
}

} // namespace

float curveEval(float x, const int8_t* pointsIn, int32_t type, const int8_t* pointsOut,
                const float* offsets, bool signClamp, bool smooth)
{
    if (type == 0) {
        return x + pointValue(pointsOut[0]);
    }
    if (type == 1) {
        return pointValue(pointsOut[0]);
    }
    const int n = evaluatedPoints(type);
    if (n == 0) {
        return 0.0f;
    }
    if (type == GyroCurveType) {
        smooth = false;
    }

    const int lastSegment = n - 2;
    for (int i = 0; i <= lastSegment; ++i) {
        const float xa = pointValue(pointsIn[i]);
        const float xb = pointValue(pointsIn[i + 1]);
        // Both ends are inclusive, so an x on a shared point is answered by the earlier segment;
        // where two points share one x, the value jumps just past it.
        const bool inside = x >= xa && x <= xb;
        const bool below = i == 0 && x < xa;
        const bool above = i == lastSegment && x > xb;
        if (!inside && !below && !above) {
            continue;
        }
        const float ya = adjustedPoint(pointsOut, offsets, signClamp, i);
        const float yb = adjustedPoint(pointsOut, offsets, signClamp, i + 1);
        if (xa == xb) {
            return ya;
        }
        // Beyond the ends the line of the end segment goes on, even with smooth: from (0, 0) to
        // (1, 0.5), x = 1.2 gives 0.6.
        if (!smooth || !inside) {
            return ya + (x - xa) * (yb - ya) / (xb - xa);
        }
        const float t = mapFloat(x, xa, xb, 0.0f, 1.0f);
        // The outer neighbours come from the stored points, without offsets.
        const float before = i > 0 ? pointValue(pointsOut[i - 1]) : 2.0f * ya - yb;
        const float after = i == lastSegment ? 2.0f * yb - ya : pointValue(pointsOut[i + 2]);
        return interpolateCubic(t, before, ya, yb, after);
    }
    return 0.0f; // points out of order
}

float curveEval(float x, const Curve& curve, const float* offsets, bool signClamp, bool smooth)
{
    const int32_t type = curve.type;
    return curveEval(x, curve.pointsIn, type, curve.pointsOut, offsets, signClamp, smooth);
}

int32_t curveValue(const int8_t* points, int32_t x)
{
    constexpr int32_t spacing = 1000;
    constexpr int32_t first = -6000;
    constexpr int lastSegment = 11;
    constexpr float pointUnit = 40.0f;

    int k = 0;
    float t = 0.0f;
    // At -7000 and below the quotient would be negative and index before the array. Between -7000
    // and -6000 it truncates to 0, and the clamp holds t at 0.
    if (x > -7000) {
        k = (x - first) / spacing;
        // x = 6000 gives 12, which has no point to its right, so it becomes segment 11 with t = 1.
        if (k > lastSegment) {
            k = lastSegment;
        }
        const int32_t start = (k - 6) * spacing;
        t = constrainFloat(static_cast<float>(x - start) / spacing, 0.0f, 1.0f);
    }
    const float p0 = points[0] * pointUnit;
    const float p1 = points[1] * pointUnit;
    const float p11 = points[11] * pointUnit;
    const float p12 = points[12] * pointUnit;
    // The limits on x match k >= 1 here and k <= 10 below, which keeps k - 1 and k + 2 inside the
    // 13 points.
    const float before = x >= -5000 ? points[k - 1] * pointUnit : 2.0f * p0 - p1;
    const float after = x < 5000 ? points[k + 2] * pointUnit : 2.0f * p12 - p11;
    // A point of 10 is worth 10 * 40 * 0.1 = 40, which is 1 % of 4000.
    const float correction =
        0.1f * interpolateCubic(t, before, points[k] * pointUnit, points[k + 1] * pointUnit, after);
    return x + static_cast<int32_t>(std::lround(correction));
}

int curveTypeToListIndex(int32_t type)
{
    if (type == 0 || type == 1) {
        return type;
    }
    // Types 8..11 move ahead of 2..7: type 8 lands on position 2 and type 2 on position 6.
    if (type >= 8 && type <= 11) {
        return type - 6;
    }
    return type + 4;
}

int32_t curveTypeFromListIndex(int position)
{
    if (position == 0 || position == 1) {
        return position;
    }
    if (position >= 2 && position <= 5) {
        return position + 6;
    }
    return position - 4;
}
