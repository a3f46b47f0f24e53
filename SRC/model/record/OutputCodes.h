#pragma once

#include <cstdint>

// Output codes a channel's "Servo-Code" can carry.
namespace OutputCode {
inline constexpr int16_t None = 0;
inline constexpr int16_t LastNone = 256;  // every code up to here is no output
inline constexpr int16_t Aileron1 = 257;  // ailerons 257..260 (copter roll)
inline constexpr int16_t Flap1 = 261;     // flaps 261..264
inline constexpr int16_t Rudder1 = 265;   // rudders 265, 266 (copter yaw)
inline constexpr int16_t Elevator1 = 267; // elevators 267, 268 (copter pitch)
inline constexpr int16_t Motor1 = 271;    // motors 271..274
inline constexpr int16_t Gear1 = 275;     // gear servos 275..278
inline constexpr int16_t Airbrake1 = 279; // airbrake servos 279, 280
inline constexpr int16_t Swash1 = 281;    // swash servos 281..284 (roll, elevator, collective)
inline constexpr int16_t HeliYaw = 285;
inline constexpr int16_t Governor = 286;
inline constexpr int16_t Gyro1 = 287;
inline constexpr int16_t UserOffset = 274; // user functions 14..29 -> 288..303
inline constexpr int16_t FirstUser = 288;
inline constexpr int16_t LastUser = 303;
inline constexpr int16_t Gyro2 = 305;
inline constexpr int16_t Gyro3 = 306;
inline constexpr int16_t GimbalRoll = 307; // gimbal 307..309
inline constexpr int16_t CopterMode = 310;
} // namespace OutputCode
