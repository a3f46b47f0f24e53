/*
 * Moves servo records between the model and the "Servos" list of the file. Each element names its
 * record by "Index", so reading fills records that already exist and neither adds nor reorders
 * any. The shared field table ServoFields drives both directions, with the functions in
 * servo_fields handling the output code and the curve.
 */
#include "model/files/ModelFileServos.h"

#include "model/files/ModelFileArrays.h"
#include "model/files/ModelFileFields.h"
#include "model/record/Model.h"
#include "model/record/ServoFields.h"

namespace {

constexpr const char* ServoType = "Servo";

} // namespace

namespace servo_fields {

// The record's 16-bit fields are packed, so they are assigned, never
// written through a pointer.
void readServoCode(ModelServo& servo, JsonObject* element)
{
    if (const int32_t* code = jsonGetInt("Servo-Code", element)) {
        // Out-of-range codes are pulled to the nearest end, so 20 is stored as 256 and 400 as 311.
        // Without the member the record keeps its code.
        servo.servoCode = static_cast<int16_t>(
            constrainInt(*code, ModelServo::FirstFileCode, ModelServo::LastFileCode));
    }
}

int writeServoCode(JsonDoc& writer, const ModelServo& servo)
{
    return writeIntMember(
        writer, "Servo-Code",
        constrainInt(servo.servoCode, ModelServo::FirstFileCode, ModelServo::LastFileCode));
}

void readServoCurve(ModelServo& servo, JsonObject* element)
{
    JsonArray* points = jsonGetArray("Curve", element);
    for (int i = 0; i < ModelServo::CurvePoints; ++i) {
        const int32_t* point = jsonArrayInt(i, points);
        // The first element that is not an integer ends the curve: [10, "x", 40] sets one point,
        // and the later points keep their values.
        if (!point) {
            return;
        }
        servo.curve[i] =
            static_cast<int8_t>(constrainInt(*point, -CurvePointLimit, CurvePointLimit));
    }
}

int writeServoCurve(JsonDoc& writer, const ModelServo& servo)
{
    return writeIntArrayMember(writer, "Curve", servo.curve, ModelServo::CurvePoints);
}

} // namespace servo_fields

int readServoJson(Model& model, JsonObject* element)
{
    const int32_t* index = jsonGetInt("Index", element);
    if (!index || *index < 0) {
        return 1;
    }
    ModelServo* servo = model.servo(*index);
    // A file listing more servos than this model has still loads; the surplus elements are passed
    // over.
    if (!servo) {
        return 0;
    }
    readFields(ServoFields, *servo, element);
    return 0;
}

int writeServoJson(JsonDoc& writer, const ModelServo& record, int index)
{
    writer.beginObject();
    writeTextMember(writer, "Type", ServoType);
    // The list position serves as the key that readServoJson needs to find the record again.
    writeIntMember(writer, "Index", index);
    writeFields(writer, ServoFields, record);
    return writer.endObject();
}

int writeServosData(JsonDoc& writer, const Model& model)
{
    for (uint16_t i = 0; i < model.servos.count(); ++i) {
        writeServoJson(writer, model.servos[i], i);
    }
    return writer.result();
}
