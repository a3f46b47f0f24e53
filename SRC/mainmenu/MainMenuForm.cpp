/*
 * Fills a list of links in one of two modes and keeps five soft keys in step with the settings and
 * the model. The constructor sets up the keys, then builds the list, and restores the focus last,
 * because that needs the entries to exist. Events go to Form first and reach the soft key actions
 * only when it leaves them unused. The notify handler of a user-menu entry just raises
 * rebuildPending_; the list is refilled when an unused Enter arrives, and buildMenu clears the
 * flag.
 */
#include "mainmenu/MainMenuForm.h"

#include "graphics/BuiltinIcons.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/MenuPositions.h"
#include "gui/ScreenManager.h"
#include "gui/SystemServices.h"
#include "gui/widgets/Link.h"
#include "mainmenu/MenuIcons.h"
#include "mainmenu/MenuTables.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

namespace {

// Used here for the row's icon alone; the explorer itself is opened through form_key::DevExplorer.
constexpr int DeviceExplorerItem = 51;
constexpr uint8_t UserMenuPadding = 5;
// Remembered positions of 128 and more read as none.
constexpr uint8_t FirstNonePosition = 128;

// Indices into softKeys, in the same order as KEY_1 to KEY_5 in handleEvent.
enum SoftKeyIndex : int
{
    KeyThrottleLock = 0,
    KeyRxOutput = 1,
    KeyMode = 2,
    KeyModelLock = 3,
    KeyEditOrExplorer = 4,
};

bool rememberedPosition(int slot, uint8_t* position)
{
    *position = menuPosition(slot);
    return *position < FirstNonePosition;
}

// Adds the entry to the menu, or deletes it when the menu cannot take it.
void addEntry(Frame& menu, Link* entry)
{
    // A nonzero result means the menu did not take ownership, so the entry would leak without
    // this.
    if (menu.addChild(entry) != 0)
        delete entry;
}

// Shows the form modally; nothing for null.
void openForm(std::unique_ptr<Form> form)
{
    screenManager().pushForm(std::move(form), true);
}

} // namespace

MainMenuForm::MainMenuForm() : model_(&appConfig().model)
{
    softKeys[KeyRxOutput].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Servo));
    refreshModelLockKey();
    setModeKeys();
    backgroundColor = themeColor(ColourBox);
    boxStyle &= ~BackgroundIsTheme;
    notifyHandler = [this] { onFocusMoved(); };

    {
        const ModelEdit read(*model_);
        setThrottleLockKey((model_->modelFlags & Model::FlagEngineHold) != 0);
    }

    buildMenu();
    restoreRememberedPosition();
}

bool MainMenuForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_1:
        toggleThrottleLock();
        return true;
    case KEY_2:
        openForm(FormTable::create(form_key::RxOutput));
        return true;
    case KEY_3:
        toggleMode();
        return true;
    case KEY_4:
        openForm(FormTable::create(form_key::ModelLock, ModelLockMode::MainMenu));
        return true;
    case KEY_5:
        openEditOrExplorer();
        return true;
    case KEY_ESC:
        // Only the entry position is forgotten. The group stays remembered, so the next menu can
        // focus it without opening its page.
        setMenuPosition(MenuPositionEntry, MenuPositionNone);
        closeForm();
        return true;
    case KEY_ENTER:
        if (rebuildPending_)
            buildMenu();
        return true;
    default:
        return false;
    }
}

bool MainMenuForm::update(int)
{
    refreshModelLockKey();
    return false;
}

int32_t MainMenuForm::updatePeriod()
{
    return UpdatePeriodMs;
}

void MainMenuForm::buildMenu()
{
    // Read before clear, since the index belongs to the old list. The style bits are reset as
    // well, or the round frame of user mode would stay in basic mode.
    const int saved = focusIndex;
    clear();
    boxStyle &= ~BoxStyleMask;
    if (userMode()) {
        boxStyle |= BoxRoundRect;
        padding = UserMenuPadding;
        addUserMenuEntries();
    } else {
        padding = 0;
        addGroupEntries();
        addAppMenuEntries(this, MENU_MAIN);
    }
    softKeys[KeyMode].kind = modelLoaded() ? SoftKey::TextKey : SoftKey::TextDisabled;
    if (childCount() > 0) {
        // The old index may lie past the end of the new list, or its entry may refuse the focus;
        // both cases fall back to the first entry.
        FormComponent* entry = saved >= 0 ? childAt(saved) : nullptr;
        if (!entry || !entry->focus())
            childAt(0)->focus();
    }
    rebuildPending_ = 0;
}

void MainMenuForm::onFocusMoved() const
{
    setMenuPosition(MenuPositionGroup, uint8_t(focusIndex));
    // The remembered entry belongs to the page of the group just left, so it no longer applies
    // once the focus moves.
    setMenuPosition(MenuPositionEntry, MenuPositionNone);
}

bool MainMenuForm::userMode() const
{
    return appConfig().useUserMenu != 0 && modelLoaded();
}

bool MainMenuForm::modelLoaded() const
{
    return model_->runtime.runState != Model::RunNone;
}

// Goes by the setting alone, as openEditOrExplorer does, so the last key's look and action agree
// even when no model is loaded and the list shows basic mode.
void MainMenuForm::setModeKeys()
{
    const int32_t modeKind = modelLoaded() ? SoftKey::TextKey : SoftKey::TextDisabled;
    if (appConfig().useUserMenu) {
        softKeys[KeyMode].setText(modeKind, &appLocale().text(TextId::Basic));
        softKeys[KeyEditOrExplorer].setText(SoftKey::TextKey, &appLocale().text(TextId::Edit));
    } else {
        softKeys[KeyMode].setText(modeKind, &appLocale().text(TextId::User));
        softKeys[KeyEditOrExplorer].setIcon(SoftKey::IconKey, menuItem(DeviceExplorerItem)->icon);
    }
}

void MainMenuForm::setThrottleLockKey(bool on)
{
    if (on)
        softKeys[KeyThrottleLock].setIcon(SoftKey::IconOn, &menuIcon(MenuIcon::ThrottleLockClosed));
    else
        softKeys[KeyThrottleLock].setIcon(SoftKey::IconKey, &menuIcon(MenuIcon::ThrottleLockOpen));
}

void MainMenuForm::refreshModelLockKey()
{
    const int32_t kind = appConfig().modelLocked() ? SoftKey::IconOn : SoftKey::IconKey;
    softKeys[KeyModelLock].setIcon(kind, &builtinIcon(BuiltinIcon::Key));
}

void MainMenuForm::toggleThrottleLock()
{
    // Not a change of the model's settings: the file is not rewritten for it.
    const ModelEdit edit(*model_);
    model_->modelFlags ^= Model::FlagEngineHold;
    setThrottleLockKey((model_->modelFlags & Model::FlagEngineHold) != 0);
}

void MainMenuForm::toggleMode()
{
    if (!modelLoaded())
        return;
    // The setting is flipped first because both calls below read it.
    appConfig().setUseUserMenu(appConfig().useUserMenu == 0);
    setModeKeys();
    buildMenu();
}

void MainMenuForm::openEditOrExplorer()
{
    if (appConfig().useUserMenu) {
        openForm(FormTable::create(form_key::UserMenu));
        // Refills the list so that changes made in the setup form show.
        buildMenu();
    } else {
        openForm(FormTable::create(form_key::DevExplorer));
    }
}

void MainMenuForm::addGroupEntries()
{
    for (int i = 0; i < MenuGroupCount; ++i) {
        const MenuGroup& group = menuGroup(i);
        // Apart from Always, a loaded model is required. A group marked neither Always nor
        // ModelLoaded is thus listed just for helicopters.
        const bool shown = group.shown == MenuGroup::Always ||
                           (modelLoaded() && (group.shown == MenuGroup::ModelLoaded ||
                                              model_->modelType == Model::TypeHelicopter));
        if (!shown)
            continue;
        int32_t icon = group.layeredIcon;
        addEntry(*this, new Link(appLocale().text(group.label), appLocale().text(group.subtitle),
                                 group.factory, icon));
    }
}

void MainMenuForm::addUserMenuEntries()
{
    for (int i = 0; i < model_->userMenu.count(); ++i) {
        // An id without a row shows as the empty entry.
        const MenuItem* item = menuItem(model_->userMenu[i]);
        if (!item)
            item = menuItem(EmptyMenuItemId);
        Link* entry = new Link(appLocale().text(item->title), item->factory, item->icon);
        // Only a flag is set, because a rebuild here would clear the list while this entry is
        // still inside its own handler.
        entry->notifyHandler = [this] { rebuildPending_ = 1; };
        addEntry(*this, entry);
    }
}

void MainMenuForm::restoreRememberedPosition()
{
    uint8_t group = 0;
    if (!rememberedPosition(MenuPositionGroup, &group)) {
        setMenuPosition(MenuPositionGroup, 0);
        return;
    }
    // A remembered index past the end of the list leaves the focus where buildMenu put it.
    if (FormComponent* entry = childAt(group))
        entry->focus();
    uint8_t page = 0;
    if (!rememberedPosition(MenuPositionEntry, &page))
        return;
    // Reopens the group page that was open; it restores its own focus.
    if (FormComponent* entry = focusedLeaf())
        entry->handleEvent(KEY_ENTER, 1);
}
