#pragma once

#include "model/sounds/SoundCue.h"
#include "platform/JsonValue.h"
#include "platform/Vector.h"

#include <cstdint>

class Config;

// The timer cue files ("./TimerB1.jsn", "./TimerB2.jsn", "./TimerV.jsn",
// "./TimerV2.jsn") and the cue entries of the voice message file.
//
// A cue file is a JSON array of cue objects: "Time" (the key, required),
// "Type" (0 none, 1 beep, 2 sound file; required; a type-0 cue is not
// added), "Vib" (0..8), for a beep "Freq" (200..8000), "Cnt" (1..10) and
// "Length" (10..8000), for a sound file "File" (required, at most 14 bytes).
// Values are clamped to their ranges.

inline constexpr int BuiltinCueCount = 16;

// Empties the list and reads the cue file into it: 0. When the file is
// missing or invalid (not an array of valid cue objects), the list gets the
// built-in cues and they are written to the path; an invalid file is first
// kept beside it as "<path>.bak". A list that fills up keeps the cues read
// so far. The list is then sorted by key. 18 when the built-in cues could
// not be written (the list holds them all the same).
int loadSoundCues(const char* path, Vector<SoundCue>* list);

// Writes the list as a cue file ("Vib" is not written): 0, or 18 when the
// file cannot be written.
int writeSoundCues(const char* path, const Vector<SoundCue>& list);

// Replaces the list's contents by the 16 built-in beep cues, sorted.
void defaultSoundCues(Vector<SoundCue>* list);

// Loads the four timer cue lists of the settings from their files; a list
// whose built-in cues cannot be written back keeps them.
void loadTimerCueLists(Config& config);

// The search of one voice message in the message file: entries of the
// class with the id fill the exact cue, entries with "ID" 0 the class's
// default cue. Both start as the default SoundCue.
struct MessageCueSearch
{
    int32_t messageClass = 0;
    int32_t messageId = 0;
    SoundCue defaultCue;
    SoundCue exactCue;
};

// JsonDoc value callback over the message file (target: a MessageCueSearch).
// Keeps values that are not objects. An object without "Class" or "ID", or
// a taken entry without "Type" or (type 2) without a usable "File", stores
// result 1. The first exact entry with a sound stores the stop code 6. No
// target stores 5.
bool readMessageCue(JsonValue* value, int* result, void* target);
