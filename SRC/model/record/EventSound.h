#pragma once

#include "model/record/SwitchItem.h"

#include <cstdint>

// One sound on an event: played when its switch turns on.
#pragma pack(push, 1)
struct EventSound
{
    static constexpr int MaxSounds = 40;
    static constexpr int FileNameSize = 15; // 14 bytes and a terminator

    SwitchItem eventSwitch;
    char file[FileNameSize] = {};
    uint8_t delay = 0; // tenths of a second, 0..250
    uint8_t repeat = 0;
};
#pragma pack(pop)
static_assert(sizeof(EventSound) == 24);

// The play state of one event sound, parallel to the model's list.
struct EventSoundRuntime
{
    uint8_t playing = 0;   // a sound is pending
    uint8_t armed = 1;     // the switch was on at the last step
    int16_t countdown = 0; // ms until the sound is due
};

// One of the six sounds that mark the movement of a proportional control.
#pragma pack(push, 1)
struct SoundOfControl
{
    static constexpr int Count = 6;
    static constexpr int8_t None = 127;
    static constexpr int FileNameSize = 15; // 14 bytes and a terminator

    SwitchItem control;
    char file[FileNameSize] = {};
    int32_t mode = 0; // 0 off, 1 and 3 centre beep, 2 track movement
};
#pragma pack(pop)
static_assert(sizeof(SoundOfControl) == 26);

// What the sound of a control last saw of its control.
struct SoundOfControlRuntime
{
    int8_t lastPercent = SoundOfControl::None; // last position in percent, None = none yet
    uint8_t stillCount = SoundOfControl::None; // ticks without movement, None = just started
};
