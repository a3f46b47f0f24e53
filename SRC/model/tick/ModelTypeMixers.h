#pragma once

#include <cstdint>

class FlightMode;
class Model;
class ModelFunction;

// The model-type output routines of the aeroplane and general functions
// (Model::aileronOutput ... Model::singleOutput, declared in Model.h) and
// their helpers. A servo is handed to the routine of the function its
// Servo-Code names; the routine assembles the servo's value from the
// function output, its mirrored output, the free mixes, the elevon, V-tail
// and ailevator shares, aileron differential, butterfly and snap roll, sets
// the servo's offset sum, trim sum and trim mode, and ends in the servo
// output stage. Integer divisions truncate toward zero.

// Servo-Codes of the function outputs.
namespace ServoCode {
inline constexpr int16_t FirstAileron = 257;
inline constexpr int16_t FirstFlap = 261;
inline constexpr int16_t FirstRudder = 265;
inline constexpr int16_t FirstElevator = 267;
inline constexpr int16_t FirstEngine = 271;
inline constexpr int16_t LastEngine = 274;
inline constexpr int16_t FirstGear = 275;
inline constexpr int16_t FirstAirbrake = 279;
inline constexpr int16_t FirstSwash = 281;
inline constexpr int16_t LastSwash = 284;
} // namespace ServoCode

// Position 0..3 of a Servo-Code within its function's outputs (257..284);
// 0 for every other code.
int outputPosition(int16_t servoCode);

// The function with that id and its list position in *index (-1 when
// missing), without sorting the list, so that references the caller holds to
// other functions stay valid.
ModelFunction* functionById(Model& model, int16_t id, int* index);

// Wing types ("Wing-Type") and tail types ("Tail-Type").
inline constexpr int32_t LastWingType = 6;
inline constexpr int32_t LastTailType = 5;
namespace TailType {
inline constexpr int32_t Normal = 0;
inline constexpr int32_t VTail = 1;
inline constexpr int32_t Ailevator = 2;
inline constexpr int32_t Normal2H2V = 3;
inline constexpr int32_t Elevon = 4;
inline constexpr int32_t None = 5;
} // namespace TailType

// Aileron differential of flight mode `mode` for the aileron value `a` on
// aileron output `k` (0..3; 0 beyond), `side` 0 for the first side, 1 for the
// other: a scaled by the output's positive or negative differential
// percentage (shifted by the differential switch and the brake
// differential), the factor limited to 0..125 %.
int32_t aileronDifferential(const Model& model, FlightMode& mode, int32_t a, int k, int side);
