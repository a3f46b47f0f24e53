#pragma once

#include "model/record/EventSound.h"
#include "model/record/FieldTable.h"

#include <cstdint>

// The field tables of one "Event-Sounds" element of the model file, in the
// order the file writes its members, and of one "CtrlSound" element, the
// array [switch, mode, file] (the file name follows once more, written by
// hand; readers use the first). The defaults are those of the records'
// constructors (checked against the tables by the tests).
namespace sound_fields {

constexpr int32_t MaxDelay = 250; // tenths of a second
// 0 off, 1 and 3 centre beep, 2 track movement.
constexpr FieldRange ModeRange = {0, 3};

} // namespace sound_fields

inline constexpr Field<EventSound> EventSoundFields[] = {
    switchField<&EventSound::eventSwitch>("Switch"),
    intField<&EventSound::delay>("Delay", 0, sound_fields::MaxDelay, 0),
    flagField<&EventSound::repeat>("Repeat", false),
    charsField<&EventSound::file>("File"),
};

inline constexpr Field<SoundOfControl> ControlSoundFields[] = {
    switchField<&SoundOfControl::control>("Control"),
    rawField<&SoundOfControl::mode>("Mode", 0, sound_fields::ModeRange),
    charsField<&SoundOfControl::file>("File"),
};
