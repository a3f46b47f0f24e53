#pragma once

#include "model/sounds/SoundCue.h"

#include <cstdint>

class NumberVoiceTables;

// Looks up the cue of a status alert (class and id) in the voice language's
// message file "./Voice/<language code of the settings>/msg.jsn".
// 2 when the number tables are not loaded (nothing is read); 5 when the
// file cannot be read or parsed or holds a bad entry; otherwise 0: *cue
// becomes the class's entry with that id when it has a sound, else the
// class's default entry ("ID" 0) when that has one, else stays as the
// caller prepared it.
int findVoiceMessage(const NumberVoiceTables* tables, int32_t messageClass, int32_t messageId,
                     SoundCue* cue);
