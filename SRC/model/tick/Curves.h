#pragma once

#include "model/record/FunctionSpec.h"

#include <cstdint>

// The curve evaluators of the output pipeline.
//
// curveEval works on fractions (1.0 = 100 % = 4000 on the control scale);
// points are signed percent values (100 -> 1.0). curveValue works on the
// control scale and applies a servo's fixed 13-point correction curve.

// Value of the curve of `type` (0..12) at x. Type 0 adds point out 0 to x,
// type 1 is the constant point out 0, a type above 12 gives 0; every other
// type is piecewise over the stored x positions (ascending), extrapolating
// beyond the first and last point. `offsets` (null for none) holds one value
// per evaluated point, added to the points out; with `signClamp` an adjusted
// point that changed sides of 0 becomes 0. `smooth` interpolates inside the
// segments (never for type 12).
float curveEval(float x, const int8_t* pointsIn, int32_t type, const int8_t* pointsOut,
                const float* offsets, bool signClamp, bool smooth);
float curveEval(float x, const Curve& curve, const float* offsets, bool signClamp, bool smooth);

// x plus the correction of a servo curve: `points` holds 13 values in 0.1 %
// placed at x = -6000, -5000, ..., 6000; all 0 leaves x unchanged.
int32_t curveValue(const int8_t* points, int32_t x);

// Position of a curve type in the selection list: "Standard", "Constant",
// "3-point" .. "9-point" (types 8..11), then types 2..7. Type 12 gives 16,
// which is no position of the list.
int curveTypeToListIndex(int32_t type);
// The curve type at a list position (the inverse of curveTypeToListIndex).
int32_t curveTypeFromListIndex(int position);
