/*
 * Fills the System menu page and adds a hidden key hold to it. Most entries are rows of the shared
 * menu table picked by id; Bluetooth and Power LED are built here, with openers that ask FormTable
 * for the form, so those keys must be registered before the entries are opened. Keys go to the
 * menu page first.
 */
#include "mainmenu/system/SystemMenuForm.h"

#include "gui/Form.h"
#include "gui/FormFactory.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "mainmenu/MenuTables.h"
#include "mainmenu/system/SystemPictures.h"

namespace {

// Menu-item ids (mainmenu/MenuTables.h) of the entries.
enum : int
{
    ConfigItem = 28,
    InputsItem = 29,
    RxOutputItem = 31,
    SysSoundItem = 32,
    ServoTestItem = 33,
    UsbItem = 39,
    InfoItem = 40,
    SoundVolumeItem = 42,
};

// The first automatic repetition of a held key.
constexpr int HoldRepeat = 2;

std::unique_ptr<Form> openBluetooth()
{
    return FormTable::create(form_key::Bluetooth);
}

std::unique_ptr<Form> openPowerLed()
{
    return FormTable::create(form_key::PowerLed);
}

// The menu-item row of `id` under the page's own label.
MenuItem relabelled(int id, TextId label)
{
    // Works on a copy, so the shared table keeps its own title. The id must exist in the table,
    // because the result is dereferenced at once.
    MenuItem item = *menuItem(id);
    item.title = label;
    return item;
}

} // namespace

SystemMenuForm::SystemMenuForm() : MenuPageForm(TextId::System)
{
    const MenuItem bluetooth{openBluetooth, &systemPicture(SystemPicture::BluetoothEntry),
                             TextId::Bluetooth, form_key::Bluetooth};
    const MenuItem powerLed{openPowerLed, &systemPicture(SystemPicture::PowerLedEntry),
                            TextId::PowerLed, form_key::PowerLed};
    addEntry(*menuItem(ConfigItem));
    addEntry(*menuItem(ServoTestItem));
    addEntry(relabelled(InputsItem, TextId::ViewInputs));
    addEntry(*menuItem(RxOutputItem));
    addEntry(*menuItem(SysSoundItem));
    addEntry(*menuItem(SoundVolumeItem));
    addEntry(*menuItem(UsbItem));
    addEntry(bluetooth);
    addEntry(powerLed);
    addEntry(*menuItem(InfoItem));
    addAppEntries(AppMenuGroup);
    // The first entry is the starting point; a remembered entry is applied after it and so takes
    // precedence.
    list()->focusChild(true, 0);
    focusRememberedEntry();
}

bool SystemMenuForm::handleEvent(int event, int repeat)
{
    if (MenuPageForm::handleEvent(event, repeat))
        return true;
    // Equality, not "at least", keeps the later repeats of the same hold from switching back.
    if (event == KEY_2 && repeat == HoldRepeat) {
        debugOverlay = !debugOverlay;
        screenManager().setWaitRelease();
        return true;
    }
    return false;
}
