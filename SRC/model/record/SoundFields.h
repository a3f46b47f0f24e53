#pragma once

#include "model/record/EventSound.h"
#include "model/record/FieldTable.h"

#include <cstdint>

// The field table of one "Event-Sounds" element of the model file, in the
// order the file writes its members. The defaults are those of the record's
// constructor (checked against the table by the tests).
namespace sound_fields {

constexpr int32_t MaxDelay = 250; // tenths of a second

} // namespace sound_fields

inline constexpr Field<EventSound> EventSoundFields[] = {
    switchField<&EventSound::eventSwitch>("Switch"),
    intField<&EventSound::delay>("Delay", 0, sound_fields::MaxDelay, 0),
    flagField<&EventSound::repeat>("Repeat", false),
    charsField<&EventSound::file>("File"),
};
