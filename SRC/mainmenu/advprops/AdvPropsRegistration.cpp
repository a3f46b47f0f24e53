#include "mainmenu/advprops/AdvPropsRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/advprops/SwitchesForm.h"
#include "mainmenu/advprops/VoiceCommandsForm.h"
#include "mainmenu/advprops/VoiceKeywordForm.h"
#include "mainmenu/advprops/VoiceKeywordSettingsForm.h"

void registerAdvPropsForms()
{
    FormTable::add(form_key::Switches, newForm<SwitchesForm>);
    FormTable::add(form_key::VoiceCommands, newForm<VoiceCommandsForm>);
    FormTable::add(form_key::VoiceKeyword, newForm<VoiceKeywordForm>);
    FormTable::add(form_key::VoiceKeywordSettings, newForm<VoiceKeywordSettingsForm>);
}
