/*
 * Asks before deleting a voice command's samples; the set in appConfig() is touched only after
 * Yes, otherwise the result is false.
 */
#include "mainmenu/advprops/VoiceCommandQuestions.h"

#include "gui/dialogs/YesNoQuestion.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

bool askResetVoiceCommand(int command)
{
    const std::optional<TextId> detail =
        command == 0 ? std::optional<TextId>(TextId::Keyword) : std::nullopt;
    if (!askYesNo(TextId::ResetVoiceCommand, detail))
        return false;
    appConfig().voiceCommands.deleteSamples(command);
    return true;
}
