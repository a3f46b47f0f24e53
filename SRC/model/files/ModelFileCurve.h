#pragma once

#include "model/record/FunctionSpec.h"
#include "platform/JsonDoc.h"
#include "platform/JsonValue.h"

#include <cstdint>

// The three curve keys that every model-file record with a curve uses, one
// after the other: "Curve-Type" (integer), "Points-In" and "Points-Out"
// (arrays holding the type's point count, Curve::pointCount()).

// Reads the curve keys of the object. Without "Curve-Type" the type becomes
// 0 and the points stay; otherwise the type is clamped to 0..12 and, when
// both point arrays are present, up to 9 leading integer elements of each
// are read (clamped to -125..125), whatever the type's count. `type` may
// point into a packed record.
void readCurveJson(int32_t* type, int8_t* pointsIn, int8_t* pointsOut, JsonObject* object);
inline void readCurveJson(Curve& curve, JsonObject* object)
{
    readCurveJson(&curve.type, curve.pointsIn, curve.pointsOut, object);
}

// Writes the three members; a type outside 0..12 gets two empty arrays.
// Answers the writer's latched result.
int writeCurveJson(JsonDoc& writer, int32_t type, const int8_t* pointsIn, const int8_t* pointsOut);
inline int writeCurveJson(JsonDoc& writer, const Curve& curve)
{
    return writeCurveJson(writer, curve.type, curve.pointsIn, curve.pointsOut);
}
