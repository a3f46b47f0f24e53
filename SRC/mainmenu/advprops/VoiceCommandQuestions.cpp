#include "mainmenu/advprops/VoiceCommandQuestions.h"

#include "gui/FormFactory.h"
#include "gui/ScreenManager.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

bool askResetVoiceCommand(int command)
{
    Locale& texts = appLocale();
    MessageBoxRequest question;
    question.title = &texts.text(TextId::ResetVoiceCommand);
    question.text = command == 0 ? &texts.text(TextId::Keyword) : nullptr;
    question.yesNo = true;
    ScreenManager& manager = screenManager();
    manager.pushForm(FormTable::create(form_key::MessageBox, question), true);
    if (manager.lastResult != 1)
        return false;
    appConfig().voiceCommands.deleteSamples(command);
    return true;
}
