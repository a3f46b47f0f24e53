#pragma once

#include "platform/AudioFileName.h"

#include <cstdint>

class Model;

// Receives every voice-file list the voice output builds, in the order the
// files would be said, before the list is released.
class VoiceAnnouncementObserver
{
public:
    virtual ~VoiceAnnouncementObserver() = default;
    virtual void announced(const VoiceFileList& files) = 0;
};

// Installs the observer (null: the default, which writes one line
// "Voice: <file> <file> ..." per list to the desktop log).
void setVoiceAnnouncementObserver(VoiceAnnouncementObserver* observer);

// The voice output's step of one tick of `elapsedMs` milliseconds on the
// running model: decides under the model lock whether the time of the timer
// switch, the next value of an announcement sequence (receiver voltage,
// antenna levels, telemetry values, by repeat interval, repeat switch or
// trigger switch, in priority order) or a voice-output item is said, then
// builds its list with the voice language's number tables. At most one value
// and one time per tick; nothing while the tables are not loaded.
void voiceOutputTick(Model& model, int32_t elapsedMs);
