#pragma once

#include <cstdint>

// One sound cue of a timer cue list or of the voice message file: a beep or
// a sound file, with a vibration pattern.
#pragma pack(push, 1)
struct SoundCue
{
    enum Type : int32_t
    {
        TypeNone = 0,
        TypeBeep = 1,
        TypeFile = 2,
    };

    struct Beep
    {
        uint16_t frequency; // Hz, 200..8000
        uint16_t length;    // ms, 10..8000
        uint16_t count;     // 1..10
    };

    int32_t cueType = TypeNone;
    int16_t key = -1; // the timer second, or the message id
    uint8_t vibration = 0;
    union {
        char file[15]; // for TypeFile
        Beep beep;     // for TypeBeep
    } data = {.file = {}};

    SoundCue() { data.beep = {3000, 100, 1}; }
};
#pragma pack(pop)
static_assert(sizeof(SoundCue) == 22);
