#pragma once

#include "model/sounds/SoundCue.h"

#include <cstdint>

// Playing sounds. The emulator has no sound output: a sound that becomes due
// advances its state, is handed to the installed SoundOutput and at most
// starts a vibration pattern or shows a toast in its place.
//
// The model's per-tick sound step (Model::updateSounds) and the event-sound
// list operations are implemented in Sounds.cpp.

// Where due sounds go. The default output ignores every sound and starts no
// vibration; the status monitor installs one that drives the vibration
// motors (Config::startVibration), tests install observers.
class SoundOutput
{
public:
    virtual ~SoundOutput() = default;
    // A sound on an event became due with its sound file.
    virtual void soundFileDue(const char* /*file*/) {}
    // The flight mode at this position is announced.
    virtual void flightModeAnnounced(int /*index*/) {}
    // Starts vibration pattern 1..8; false when there is no vibration motor.
    virtual bool startVibration(uint8_t /*pattern*/) { return false; }
};

// Installs the output (null: the default). It must outlive its use.
void setSoundOutput(SoundOutput* output);
SoundOutput& soundOutput();

// Plays a cue that became due (a timer cue or a voice message): with a
// vibration pattern and mode 0 (sound and vibration) or 2 (vibration only)
// the pattern is started; then TextId::On is shown as a toast for 1 s.
void playVoiceMessage(const SoundCue& cue, uint8_t mode);

// Percent of a control value: the quotient by 40 truncated toward zero, plus
// 1 when the remainder is above 20 (only positive values round).
int32_t controlPercent(int32_t value);
