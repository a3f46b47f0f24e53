#pragma once

#include <cstdint>

// The function value stage: each tick every function's input is slewed by
// its delays and shaped by the active flight mode's FunctionSpec (expo,
// curve, dual rate). Its entry points are Model::functionValue,
// Model::slewValue, FunctionSpec::process and the percent conversions on
// Model; this header holds the shared slew rule and scale constants.

namespace FunctionValues {
// Slew times are tenths of a second for the full travel of 8000.
inline constexpr int32_t FullTravel = 8000;
// Throttle-idle hold: ticks it restarts with, and the idle zones.
inline constexpr uint8_t IdleHoldTicks = 10;
inline constexpr int32_t IdleZoneOneWay = 2000;
inline constexpr int32_t IdleZoneTwoWay = 499;
// Autotrim: inputs beyond this deflection trim, the countdown restarts at
// FullTravel.
inline constexpr int32_t AutotrimDeflection = 400;
inline constexpr int64_t AutotrimDivisor = 80000;
} // namespace FunctionValues

// One slew step from `current` toward `target`: rising with `up`, falling
// with `down` tenths of a second for the full travel; a time of 0 jumps.
// The step is dt * 8000 / (time * 100), at least 1.
int32_t slewToward(int32_t target, int32_t current, int32_t up, int32_t down, int32_t dt);
