#pragma once

#include "platform/Vector.h"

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

    static constexpr int FileNameSize = 15; // 14 bytes and a terminator
    static constexpr uint8_t MaxVibration = 8;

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
        char file[FileNameSize]; // for TypeFile
        Beep beep;               // for TypeBeep
    } data = {.file = {}};

    // Type none, key -1, no vibration, a beep of 3000 Hz, 100 ms, once.
    SoundCue() { data.beep = {3000, 100, 1}; }
};
#pragma pack(pop)
static_assert(sizeof(SoundCue) == 22);

// Cue lists ascend by key; an integer key finds the cue of that second.
template <> struct VectorOrder<SoundCue>
{
    static int compare(const SoundCue& a, const SoundCue& b)
    {
        const int16_t keyA = a.key;
        const int16_t keyB = b.key;
        return keyA < keyB ? -1 : (keyB < keyA ? 1 : 0);
    }
    static int compareKey(int key, const SoundCue& cue)
    {
        const int16_t cueKey = cue.key;
        return key < cueKey ? -1 : (cueKey < key ? 1 : 0);
    }
};
