/*
 * Converts a curve between its record form, a type and two int8_t point arrays, and its three JSON
 * keys. Reading takes points whatever the type, while writing emits only the count that
 * Curve::pointCount gives for it. Points past that count are therefore lost on a save.
 */
#include "model/files/ModelFileCurve.h"

#include "model/files/ModelFileFields.h"
#include "platform/Numeric.h"

#include <cstring>

namespace {

constexpr int32_t PointLimit = 125;

// Leading integer elements of the array, at most Curve::MaxPoints.
void readPoints(JsonArray* array, int8_t* points)
{
    // The first missing element ends the loop, and the points from there on keep their values.
    for (int i = 0; i < Curve::MaxPoints; ++i) {
        const int32_t* value = jsonArrayInt(i, array);
        if (!value) {
            return;
        }
        points[i] = static_cast<int8_t>(constrainInt(*value, -PointLimit, PointLimit));
    }
}

void writePoints(JsonDoc& writer, const char* key, const int8_t* points, int count)
{
    writer.writeKey(key);
    writer.beginArray();
    for (int i = 0; i < count; ++i) {
        writer.writeInt(points[i]);
    }
    writer.endArray();
    writer.endMember();
}

} // namespace

void readCurveJson(int32_t* type, int8_t* pointsIn, int8_t* pointsOut, JsonObject* object)
{
    // The type may lie unaligned in a packed record.
    int32_t value = 0;
    const bool present = readClampedMember(object, "Curve-Type", 0, Curve::LastType, &value);
    std::memcpy(type, &value, sizeof(value));
    if (!present) {
        return;
    }
    JsonArray* in = jsonGetArray("Points-In", object);
    JsonArray* out = jsonGetArray("Points-Out", object);
    // Both arrays are needed, so input and output points are replaced together or not at all. The
    // new type is already stored at this stage.
    if (!in || !out) {
        return;
    }
    readPoints(in, pointsIn);
    readPoints(out, pointsOut);
}

int writeCurveJson(JsonDoc& writer, int32_t type, const int8_t* pointsIn, const int8_t* pointsOut)
{
    const int count = Curve::pointCount(type);
    writeIntMember(writer, "Curve-Type", type);
    writePoints(writer, "Points-In", pointsIn, count);
    writePoints(writer, "Points-Out", pointsOut, count);
    return writer.result();
}
