/*
 * Checks the evaluation of model curves, the correction curve applied to servo values, and the
 * mapping between curve types and their place in the selection list. Model curves hold their
 * points as percentages in int8 arrays, while curveEval takes and returns values where 1.0 stands
 * for 100 percent. The tests build a curve, evaluate it at chosen positions and compare the result
 * with hand-computed numbers. Optional offsets, a clamp at zero and cubic smoothing are each
 * switched on through arguments of the same call.
 */
#include "model/tick/Curves.h"
#include "platform/Numeric.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct CurveCase
{
    const char* name;
    int32_t type;
    std::vector<int8_t> in;
    std::vector<int8_t> out;
    float x;
    float expected;
    bool smooth = false;
};

// Only the points given are written; the others keep the defaults of Curve, so a case can list
// just the points its type needs.
Curve makeCurve(int32_t type, const std::vector<int8_t>& in, const std::vector<int8_t>& out)
{
    Curve curve;
    curve.type = type;
    for (size_t k = 0; k < in.size(); ++k) {
        curve.pointsIn[k] = in[k];
    }
    for (size_t k = 0; k < out.size(); ++k) {
        curve.pointsOut[k] = out[k];
    }
    return curve;
}

TEST(CurvesTest, EvaluatesCurveTypes)
{
    // Outside the end points the last segment is continued: slope 0.5 at x = 1.2 gives 0.6.
    // Inside, the value is interpolated: on the 4-point curve x = 0.75 lies half way between 50
    // and 100, so the result is half way between 20 and 100, or 0.6. Where two points share an x,
    // the first one decides.
    const CurveCase cases[] = {
        {"standard keeps x beyond 1", 0, {}, {0}, 1.5f, 1.5f},
        {"standard below -1", 0, {}, {0}, -2.0f, -2.0f},
        {"standard adds its point", 0, {}, {10}, 0.5f, 0.6f},
        {"constant", 1, {}, {-30}, 0.9f, -0.3f},
        {"constant ignores x", 1, {}, {-30}, -4.0f, -0.3f},
        {"3-point extrapolates up", 8, {-100, 0, 100}, {-50, 0, 50}, 1.2f, 0.6f},
        {"3-point extrapolates down", 8, {-100, 0, 100}, {-50, 0, 50}, -1.2f, -0.6f},
        {"3-point inside", 8, {-100, 0, 100}, {-50, 0, 50}, 0.5f, 0.25f},
        {"3-point smoothed", 8, {-100, 0, 100}, {-100, 50, 100}, 0.5f, 0.8125f, true},
        {"3-point linear", 8, {-100, 0, 100}, {-100, 50, 100}, 0.5f, 0.75f},
        {"type 12 is never smoothed", 12, {-100, 0, 100}, {-100, 50, 100}, 0.5f, 0.75f, true},
        {"type 12 uses three points", 12, {-100, 0, 100, 0}, {-50, 0, 50, 100}, 1.0f, 0.5f},
        {"+ positive, 4 points", 5, {-100, -50, 50, 100}, {-100, -20, 20, 100}, 0.75f, 0.6f},
        {"same x: first point", 8, {0, 0, 100}, {20, 60, 100}, 0.0f, 0.2f},
        {"same x inside the range", 5, {-100, 0, 0, 100}, {-100, 10, 60, 100}, 0.0f, 0.1f},
        {"unknown type", 13, {-100, 0, 100}, {-50, 0, 50}, 0.5f, 0.0f},
        {"negative type", -1, {-100, 0, 100}, {-50, 0, 50}, 0.5f, 0.0f},
    };
    for (const CurveCase& c : cases) {
        const Curve curve = makeCurve(c.type, c.in, c.out);
        EXPECT_NEAR(curveEval(c.x, curve, nullptr, false, c.smooth), c.expected, 1e-5f) << c.name;
    }
}

// Each piecewise type evaluates exactly its point count: a straight line
// whose last evaluated point is bent to 0, with a further point that must
// not count.
TEST(CurvesTest, EveryPiecewiseTypeUsesItsPointCount)
{
    // Indexed by type. The loop starts at 2, so the entries for types 0 and 1 are placeholders.
    const int evaluated[] = {0, 0, 3, 3, 3, 4, 4, 4, 3, 5, 7, 9, 3};
    for (int32_t type = 2; type <= Curve::LastType; ++type) {
        const int n = evaluated[type];
        Curve curve;
        curve.type = type;
        for (int k = 0; k < n; ++k) {
            // Integer division spaces the points nearly evenly while hitting both ends exactly;
            // four points land on -100, -34, 33 and 100.
            curve.pointsIn[k] = static_cast<int8_t>(-100 + 200 * k / (n - 1));
            curve.pointsOut[k] = curve.pointsIn[k];
        }
        // Only an evaluation that reaches point n - 1 gives 0 at x = 1. Stopping one point earlier
        // would continue the straight line to about 1.
        curve.pointsOut[n - 1] = 0;
        // A curve that already fills MaxPoints has no room for the extra point.
        if (n < Curve::MaxPoints) {
            curve.pointsIn[n] = 120;
            curve.pointsOut[n] = 120;
        }
        EXPECT_NEAR(curveEval(1.0f, curve, nullptr, false, false), 0.0f, 1e-5f) << type;
        EXPECT_NEAR(curveEval(-1.0f, curve, nullptr, false, false), -1.0f, 1e-5f) << type;
    }
}

TEST(CurvesTest, OffsetsMovePointsAndSignClampStopsThemAtZero)
{
    const Curve gyro = makeCurve(12, {-100, 0, 100}, {-50, 0, 50});
    const float pushDown[3] = {0.0f, 0.0f, -1.0f};
    // Offsets are in units of 1.0 = 100 percent, so the last point moves from 0.5 to -0.5. With
    // the sign clamp below, it stops at 0 because it started positive.
    EXPECT_NEAR(curveEval(1.0f, gyro, pushDown, false, false), -0.5f, 1e-5f);
    EXPECT_NEAR(curveEval(1.0f, gyro, pushDown, true, false), 0.0f, 1e-5f);
    // 0 counts as not negative: raising it is no change of side.
    const float raiseMiddle[3] = {0.0f, 0.5f, 0.0f};
    EXPECT_NEAR(curveEval(0.0f, gyro, raiseMiddle, true, false), 0.5f, 1e-5f);
    // Half way between the first point at -0.5 and the raised middle at 0.5 the value is 0.
    EXPECT_NEAR(curveEval(-0.5f, gyro, raiseMiddle, true, false), 0.0f, 1e-5f);
}

TEST(CurvesTest, SmoothingTakesOuterNeighboursWithoutOffsets)
{
    const Curve curve = makeCurve(9, {-100, -50, 0, 50, 100}, {-100, -50, 0, 50, 100});
    const float offsets[5] = {0.0f, 0.0f, 0.5f, 0.5f, 0.0f};
    // Segment 1 between -50 (-0.5) and 0 (0.5 with its offset); the neighbours
    // out[0] = -1.0 and out[3] = 0.5 carry no offsets.
    const float expected = interpolateCubic(0.5f, -1.0f, -0.5f, 0.5f, 0.5f);
    // x = -0.25 is half way between -0.5 and 0, hence the 0.5 passed as the first argument above.
    // Adding the offset to out[3] would make that neighbour 1.0 and change the result.
    EXPECT_FLOAT_EQ(curveEval(-0.25f, curve, offsets, false, true), expected);
}

TEST(CurvesTest, ServoCurveCorrection)
{
    // The 13 points sit 1000 apart from -6000 to 6000, with index 6 at 0. A curve of zeros must
    // return its input unchanged, also beyond the end points.
    int8_t flat[13] = {};
    for (int32_t x : {-8000, -6500, -3000, 0, 1234, 6000, 8000}) {
        EXPECT_EQ(curveValue(flat, x), x) << x;
    }
    int8_t middle[13] = {};
    middle[6] = 10;
    // One unit of a point is worth 4 in the output, so 10 adds 40.
    EXPECT_EQ(curveValue(middle, 0), 40);
    // Half way to the next point: Catmull-Rom 225 * 0.1 = 22.5 rounds away from 0.
    EXPECT_EQ(curveValue(middle, 500), 523);
    EXPECT_EQ(curveValue(middle, -500), -500 + 23);

    int8_t ends[13] = {};
    ends[0] = 25;
    ends[12] = -25;
    // Beyond the outermost points the end correction is held and not extrapolated: 25 * 4 = 100
    // applies at -8000 just as at -6000.
    EXPECT_EQ(curveValue(ends, -8000), -8000 + 100);
    EXPECT_EQ(curveValue(ends, -6000), -6000 + 100);
    EXPECT_EQ(curveValue(ends, 8000), 8000 - 100);
    EXPECT_EQ(curveValue(ends, 6000), 6000 - 100);
}

TEST(CurvesTest, SelectionListOrder)
{
    // The list shows types 8 to 11 directly after 0 and 1, which moves types 2 to 7 to the end.
    // The two conversions have to stay inverse for types 0 to 11.
    const int32_t listOrder[12] = {0, 1, 8, 9, 10, 11, 2, 3, 4, 5, 6, 7};
    for (int position = 0; position < 12; ++position) {
        EXPECT_EQ(curveTypeFromListIndex(position), listOrder[position]) << position;
        EXPECT_EQ(curveTypeToListIndex(listOrder[position]), position) << position;
    }
    for (int32_t type = 0; type <= 11; ++type) {
        EXPECT_EQ(curveTypeFromListIndex(curveTypeToListIndex(type)), type);
    }
    // Type 12 maps to a position beyond the twelve list entries.
    EXPECT_EQ(curveTypeToListIndex(12), 16);
}

} // namespace
