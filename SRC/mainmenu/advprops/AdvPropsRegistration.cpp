/*
 * Fills the form table with the screens of the advanced properties group, so that other code can
 * open them by key without including their classes. Each entry pairs a key with an instantiation
 * of newForm, which is passed as a function and not called, so registering builds no screen.
 */
#include "mainmenu/advprops/AdvPropsRegistration.h"

#include "gui/FormFactory.h"
#include "mainmenu/advprops/AccelerometerForm.h"
#include "mainmenu/advprops/AdvancedMenuForm.h"
#include "mainmenu/advprops/CommandEditForm.h"
#include "mainmenu/advprops/CommandOverviewForm.h"
#include "mainmenu/advprops/LogicalSwitchEditForm.h"
#include "mainmenu/advprops/LogicalSwitchesForm.h"
#include "mainmenu/advprops/OtherPropsForm.h"
#include "mainmenu/advprops/SequencerAdvancedForm.h"
#include "mainmenu/advprops/SequencerForm.h"
#include "mainmenu/advprops/SoundControlForm.h"
#include "mainmenu/advprops/SoundEventForm.h"
#include "mainmenu/advprops/SwitchesForm.h"
#include "mainmenu/advprops/TelControlEditForm.h"
#include "mainmenu/advprops/TelControlForm.h"
#include "mainmenu/advprops/TrainerForm.h"
#include "mainmenu/advprops/UserMenuForm.h"
#include "mainmenu/advprops/VoiceCommandsForm.h"
#include "mainmenu/advprops/VoiceKeywordForm.h"
#include "mainmenu/advprops/VoiceKeywordSettingsForm.h"

// Has to run before a screen of this group is created by its key; the Voice Commands entry of the
// advanced menu, for one, calls FormTable::create with a key registered here. A new screen needs
// its include above and a line here.
void registerAdvPropsForms()
{
    FormTable::add(form_key::AdvancedMenu, newForm<AdvancedMenuForm>);
    FormTable::add(form_key::OtherProps, newForm<OtherPropsForm>);
    FormTable::add(form_key::Switches, newForm<SwitchesForm>);
    FormTable::add(form_key::LogSw, newForm<LogicalSwitchesForm>);
    FormTable::add(form_key::LogSwEdit, newForm<LogicalSwitchEditForm>);
    FormTable::add(form_key::Sequencer, newForm<SequencerForm>);
    FormTable::add(form_key::SequencerAdvanced, newForm<SequencerAdvancedForm>);
    FormTable::add(form_key::SoundEvent, newForm<SoundEventForm>);
    FormTable::add(form_key::SoundControl, newForm<SoundControlForm>);
    FormTable::add(form_key::TelControl, newForm<TelControlForm>);
    FormTable::add(form_key::TelControlEdit, newForm<TelControlEditForm>);
    FormTable::add(form_key::CommandOverview, newForm<CommandOverviewForm>);
    // This form's constructor takes an int index, while AccelerometerForm takes no argument, yet
    // both are registered the same way. A change to a constructor's parameters must therefore stay
    // compatible with newForm.
    FormTable::add(form_key::CommandEdit, newForm<CommandEditForm>);
    FormTable::add(form_key::Trainer, newForm<TrainerForm>);
    FormTable::add(form_key::UserMenu, newForm<UserMenuForm>);
    FormTable::add(form_key::Accelerometer, newForm<AccelerometerForm>);
    FormTable::add(form_key::VoiceCommands, newForm<VoiceCommandsForm>);
    FormTable::add(form_key::VoiceKeyword, newForm<VoiceKeywordForm>);
    FormTable::add(form_key::VoiceKeywordSettings, newForm<VoiceKeywordSettingsForm>);
}
