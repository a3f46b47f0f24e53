#include "model/files/ModelFileServos.h"

#include "model/files/ModelFileArrays.h"
#include "model/files/ModelFileFields.h"
#include "model/record/Model.h"

namespace {

constexpr const char* ServoType = "Servo";
constexpr int32_t CurvePointLimit = 100;

// The member clamped to [low, high], or `current` when it is absent. The
// record's 16-bit fields are packed, so they are assigned, never written
// through a pointer.
int16_t clampedOr(JsonObject* element, const char* key, int32_t low, int32_t high, int16_t current)
{
    const int32_t* value = jsonGetInt(key, element);
    return value ? static_cast<int16_t>(constrainInt(*value, low, high)) : current;
}

// "Curve": points from the start while the elements are integers.
void readServoCurve(JsonObject* element, ModelServo& servo)
{
    JsonArray* points = jsonGetArray("Curve", element);
    for (int i = 0; i < ModelServo::CurvePoints; ++i) {
        const int32_t* point = jsonArrayInt(i, points);
        if (!point) {
            return;
        }
        servo.curve[i] =
            static_cast<int8_t>(constrainInt(*point, -CurvePointLimit, CurvePointLimit));
    }
}

} // namespace

int readServoJson(Model& model, JsonObject* element)
{
    const int32_t* index = jsonGetInt("Index", element);
    if (!index || *index < 0) {
        return 1;
    }
    ModelServo* servo = model.servo(*index);
    if (!servo) {
        return 0;
    }
    servo->servoCode = clampedOr(element, "Servo-Code", ModelServo::FirstFileCode,
                                 ModelServo::LastFileCode, servo->servoCode);
    servo->middle = clampedOr(element, "Middle", -200, 200, servo->middle);
    servo->maxPositive = clampedOr(element, "Max-Positive", 0, 150, servo->maxPositive);
    servo->maxNegative = clampedOr(element, "Max-Negative", -150, 0, servo->maxNegative);
    servo->maxPositiveLimit =
        clampedOr(element, "Max-Positive-Limit", 0, 200, servo->maxPositiveLimit);
    servo->maxNegativeLimit =
        clampedOr(element, "Max-Negative-Limit", -200, 0, servo->maxNegativeLimit);
    servo->failSafePos = clampedOr(element, "Fail-Safe-Pos", -150, 150, servo->failSafePos);
    servo->delayPositive = clampedOr(element, "Delay-Positive", 0, 100, servo->delayPositive);
    servo->delayNegative = clampedOr(element, "Delay-Negative", 0, 100, servo->delayNegative);
    servo->offset = clampedOr(element, "Offset", -4000, 4000, servo->offset);
    readBitMember<uint8_t>(element, "Servo-Reverse", &servo->flags, ModelServo::FlagReversed);
    readServoCurve(element, *servo);
    return 0;
}

int writeServoJson(JsonDoc& writer, const ModelServo& record, int index)
{
    writer.beginObject();
    writeTextMember(writer, "Type", ServoType);
    writeIntMember(writer, "Index", index);
    writeIntMember(
        writer, "Servo-Code",
        constrainInt(record.servoCode, ModelServo::FirstFileCode, ModelServo::LastFileCode));
    writeIntMember(writer, "Middle", record.middle);
    writeIntMember(writer, "Max-Positive", record.maxPositive);
    writeIntMember(writer, "Max-Negative", record.maxNegative);
    writeIntMember(writer, "Max-Positive-Limit", record.maxPositiveLimit);
    writeIntMember(writer, "Max-Negative-Limit", record.maxNegativeLimit);
    writeIntMember(writer, "Fail-Safe-Pos", record.failSafePos);
    writeIntMember(writer, "Delay-Positive", record.delayPositive);
    writeIntMember(writer, "Delay-Negative", record.delayNegative);
    writeIntMember(writer, "Offset", record.offset);
    writeFlagMember(writer, "Servo-Reverse", (record.flags & ModelServo::FlagReversed) != 0);
    writeIntArrayMember(writer, "Curve", record.curve, ModelServo::CurvePoints);
    return writer.endObject();
}

int writeServosData(JsonDoc& writer, const Model& model)
{
    for (uint16_t i = 0; i < model.servos.count(); ++i) {
        writeServoJson(writer, model.servos[i], i);
    }
    return writer.result();
}
