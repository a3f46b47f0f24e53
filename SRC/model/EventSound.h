#pragma once

#include "model/SwitchItem.h"

#include <cstdint>

// One sound on an event: played when its switch turns on.
#pragma pack(push, 1)
struct EventSound
{
    static constexpr int MaxSounds = 40;

    SwitchItem eventSwitch;
    char file[15] = {};
    uint8_t delay = 0; // tenths of a second, 0..250
    uint8_t repeat = 0;
    uint8_t playing = 0;
    uint8_t armed = 1;
    int16_t countdown = 0; // ms
};
#pragma pack(pop)
static_assert(sizeof(EventSound) == 28);

// One of the six sounds that mark the movement of a proportional control.
#pragma pack(push, 1)
struct SoundOfControl
{
    static constexpr int Count = 6;
    static constexpr int8_t None = 127;

    SwitchItem control;
    char file[15] = {};
    int8_t lastPercent = None;
    uint8_t stillCount = None;
    int32_t mode = 0; // 0 off, 1 and 3 centre beep, 2 track movement
};
#pragma pack(pop)
static_assert(sizeof(SoundOfControl) == 28);
