#pragma once

#include "model/record/RecordDefaults.h"

#include <cstdint>

// The snap-roll settings of one flight mode: four directions with their
// aileron, elevator and rudder values, delays and switches.
#pragma pack(push, 1)
struct SnapRoll
{
    static constexpr int Directions = 4;

    enum Mode : uint8_t
    {
        ModeMaster = 0,
        ModeSingle = 1,
    };

    uint8_t mode = ModeMaster;
    SwitchItem masterSwitch = clearedSwitch(SwitchDefaults::NoVoice);
    int8_t aileron[Directions] = {100, 100, -100, -100};
    int8_t elevator[Directions] = {-100, 100, -100, 100};
    int8_t rudder[Directions] = {100, -100, -100, 100};
    uint8_t delayPos[Directions] = {};
    uint8_t delayNeg[Directions] = {};
    SwitchItem switches[Directions] = {
        clearedSwitch(SwitchDefaults::Plain), clearedSwitch(SwitchDefaults::Plain),
        clearedSwitch(SwitchDefaults::Plain), clearedSwitch(SwitchDefaults::Plain)};
};
#pragma pack(pop)
static_assert(sizeof(SnapRoll) == 56);
