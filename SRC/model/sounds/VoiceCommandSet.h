#pragma once

#include "platform/JsonValue.h"
#include "platform/String.h"

#include <cstdint>

class JsonDoc;

// The voice commands common to all models, as the settings keep them: 16
// command names (0 is the keyword), the sensitivity and the volume, and the
// number of the command recognised last.
class VoiceCommandSet
{
public:
    static constexpr int CommandCount = 16;

    enum MatcherState : uint8_t
    {
        StateConstructed = 0,
        StateLoadRequested = 1,
    };

    VoiceCommandSet();

    // Reads "VoiceSens" and "VoiceVol" (clamped 0..255) and "VoiceRec" (the
    // first 16 names) from the members of the settings object; absent keys
    // keep the values. Requests the loading of the samples. Returns 0.
    int readConfig(JsonObject* members);
    // Writes "VoiceSens", "VoiceVol" and "VoiceRec" (all 16 names) as members
    // of the open settings object; returns the writer's result.
    int writeConfig(JsonDoc& writer) const;

    const String& name(int command) const { return names_[command]; }
    String* nameAt(int command)
    {
        return command >= 0 && command < CommandCount ? &names_[command] : nullptr;
    }

    uint8_t sensitivity = 50;
    uint8_t volume = 50;
    uint8_t matcherState = StateConstructed;
    // The command recognised last (0..15), -1 while none is.
    int32_t recognisedCommand = -1;

private:
    String names_[CommandCount];
};
