#pragma once

#include "model/record/FieldTable.h"
#include "model/record/ModelServo.h"

#include <cstdint>

// The field table of one "Servo" element of the model file, in the order
// the file writes its members after "Type" and "Index". The defaults are
// those of the record's constructor (ModelServo::reset(); checked against
// the table by the tests).

// --- Hand-written members (model/files/ModelFileServos.cpp) ---
namespace servo_fields {

// "Servo-Code": read and written limited to the file's output codes.
void readServoCode(ModelServo& servo, JsonObject* element);
int writeServoCode(JsonDoc& writer, const ModelServo& servo);
// "Curve": points from the start while the elements are integers.
void readServoCurve(ModelServo& servo, JsonObject* element);
int writeServoCurve(JsonDoc& writer, const ModelServo& servo);

constexpr int32_t CurvePointLimit = 100;

} // namespace servo_fields

inline constexpr Field<ModelServo> ServoFields[] = {
    customField<servo_fields::readServoCode, servo_fields::writeServoCode>("Servo-Code"),
    intField<&ModelServo::middle>("Middle", -200, 200, 0),
    intField<&ModelServo::maxPositive>("Max-Positive", 0, 150, 100),
    intField<&ModelServo::maxNegative>("Max-Negative", -150, 0, -100),
    intField<&ModelServo::maxPositiveLimit>("Max-Positive-Limit", 0, 200, 125),
    intField<&ModelServo::maxNegativeLimit>("Max-Negative-Limit", -200, 0, -125),
    intField<&ModelServo::failSafePos>("Fail-Safe-Pos", -150, 150, 0),
    intField<&ModelServo::delayPositive>("Delay-Positive", 0, 100, 0),
    intField<&ModelServo::delayNegative>("Delay-Negative", 0, 100, 0),
    intField<&ModelServo::offset>("Offset", -4000, 4000, 0),
    bitField<&ModelServo::flags>("Servo-Reverse", ModelServo::FlagReversed, false),
    customField<servo_fields::readServoCurve, servo_fields::writeServoCurve>("Curve"),
};
