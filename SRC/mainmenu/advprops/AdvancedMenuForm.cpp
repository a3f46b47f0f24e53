/*
 * Builds the page from a fixed list of ids, whose order is the order on screen, looking each up as
 * a menu item before the application entries are added.
 */
#include "mainmenu/advprops/AdvancedMenuForm.h"

#include "gui/FormFactory.h"
#include "gui/Frame.h"
#include "mainmenu/MenuIcons.h"
#include "mainmenu/MenuTables.h"

namespace {

// Menu-item ids (mainmenu/MenuTables.h) of the entries; Voice Commands has
// none.
enum : int
{
    VoiceCommandsEntry = -1,
    OtherPropsItem = 20,
    SwitchesItem = 21,
    LogicalSwitchesItem = 22,
    SoundsOnEventItem = 23,
    TrainerItem = 34,
    SequencerItem = 46,
    AccelerometerItem = 48,
    SoundOfControlsItem = 55,
    TelemetryControlsItem = 56,
};

constexpr int Entries[] = {
    OtherPropsItem,    SwitchesItem,        TrainerItem,           LogicalSwitchesItem,
    SoundsOnEventItem, SoundOfControlsItem, TelemetryControlsItem, VoiceCommandsEntry,
    SequencerItem,     AccelerometerItem,
};

std::unique_ptr<Form> createVoiceCommands()
{
    return FormTable::create(form_key::VoiceCommands);
}

const MenuItem& itemOf(int entry)
{
    // Being static, the item is built on the first call and outlives it, so the returned reference
    // stays valid.
    static const MenuItem voiceCommands{createVoiceCommands, &menuIcon(MenuIcon::SpeechBubble),
                                        TextId::VoiceCommands, form_key::VoiceCommands};
    return entry == VoiceCommandsEntry ? voiceCommands : *menuItem(entry);
}

} // namespace

AdvancedMenuForm::AdvancedMenuForm() : MenuPageForm(TextId::AdvancedProperties)
{
    for (int entry : Entries)
        addEntry(itemOf(entry));
    addAppEntries(AppMenuId);
    // The first entry is focused as a starting point; the remembered one comes second so that it
    // can take over.
    list()->focusChild(true, 0);
    focusRememberedEntry();
}
