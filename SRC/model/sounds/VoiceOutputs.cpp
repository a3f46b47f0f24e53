/*
 * Keeps the model's list of voice outputs within its size limit and its index range, and mirrors
 * the audio player's two switches into the player's flag bits. An index out of range is ignored on
 * removal and gives null on lookup.
 */
#include "model/record/Model.h"

namespace {

// A switch counts as on when a source is assigned and its value is above 0.
bool switchOn(SwitchItem& item)
{
    return item.isAssigned() && item.value() > 0;
}

} // namespace

int Model::addVoiceOutput()
{
    if (voiceOutputs.count() >= VoiceTelemetry::MaxOutputs) {
        return 1;
    }
    return voiceOutputs.append(VoiceTelemetry()) == 0 ? 0 : 1;
}

void Model::removeVoiceOutput(int index)
{
    if (index >= 0 && index < voiceOutputs.count()) {
        voiceOutputs.removeAt(static_cast<uint16_t>(index));
    }
}

VoiceTelemetry* Model::voiceOutput(int index)
{
    return index >= 0 && index < voiceOutputs.count() ? &voiceOutputs[static_cast<uint16_t>(index)]
                                                      : nullptr;
}

void Model::updateAudioPlayerSwitches()
{
    // Without a path the flags stay as they are, even if a switch has changed since.
    if (audioPlayer.path.isEmpty()) {
        return;
    }
    uint8_t flags = audioPlayer.flags;
    flags = switchOn(audioPlayer.nextSwitch) ? flags | AudioPlayerSettings::FlagNextOn
                                             : flags & ~AudioPlayerSettings::FlagNextOn;
    flags = switchOn(audioPlayer.previousSwitch) ? flags | AudioPlayerSettings::FlagPreviousOn
                                                 : flags & ~AudioPlayerSettings::FlagPreviousOn;
    audioPlayer.flags = flags;
}
