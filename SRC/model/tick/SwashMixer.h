#pragma once

#include <cstdint>

class Model;

// The helicopter swash mixer (Model::swashOutput, declared in Model.h): each
// swash servo (Servo-Codes 281..284) gets the collective pitch (function 10),
// the helicopter elevator (9) and roll (8). Swash types 0 and 1 mix them
// mechanically by the servo's angle around the plate, its lever length and
// the swash percentages, optionally cutting the cyclic vector to the swash
// ring; type 2 passes roll, elevator and collective straight to outputs 1,
// 2 and 3. A multicopter or a model with "Heli" 1 always uses type 2.

namespace SwashType {
inline constexpr int32_t FreeAngle = 0;
inline constexpr int32_t FourServos = 1;
inline constexpr int32_t Unmixed = 2;
} // namespace SwashType

// The angle in whole degrees of swash output k (0..3) for the model's swash
// type, servo angle, rotation and rear-servo flag.
int32_t swashServoAngle(const Model& model, int k);

// The cyclic pitch and roll cut to the swash ring of `ringPercent` (% of
// 4000), keeping their direction; each result truncated toward zero.
void limitToSwashRing(int32_t pitch, int32_t roll, int32_t ringPercent, int32_t* outPitch,
                      int32_t* outRoll);
