#pragma once

#include <cstdint>

// Digital trims: the step kinds of DigitalTrim::stepUp / stepDown and the
// trim buttons. The trim records' operations are DigitalTrim's (FlightMode.h);
// the model-wide trim steps (Model::trimUp, Model::trimDown,
// Model::updateSwitchTrims, Model::functionTrim, the autotrim steps) are
// Model's and live in Trims.cpp.

enum TrimStepType : int
{
    TrimStepNormal = 0, // by `step`, stopping at the centre and the ends
    TrimStepWrap = 1,   // by `step`, wrapping from one end to the other
    TrimStepToEnd = 2,  // straight to +100 / -100
};

namespace Trims {
// Trims 1-4 are stepped by the four button pairs; 5 and 6 by controls.
inline constexpr int ButtonTrims = 4;
inline constexpr int SwitchTrimFirst = 4; // trim index of trim 5
inline constexpr int8_t ValueMax = 100;
inline constexpr int8_t ValueMin = -100;
// Ticks the trim screens show a switch-driven step.
inline constexpr uint8_t ActivityTicks = 5;

// Bits of the shared button mask held while trim button pair 0..3 is
// pressed (either direction); 0 for any other pair.
constexpr uint32_t buttonPairMask(int pair)
{
    return pair >= 0 && pair < ButtonTrims ? 0x1800u << (2 * pair) : 0u;
}
} // namespace Trims
