#pragma once

#include "gui/Form.h"

#include <cstdint>

class Model;

// The main menu that the home screen opens with the Menu key: a vertical
// list of menu entries with five soft keys, in one of two modes chosen by
// the setting "use-User-Menu":
// - basic mode lists the menu groups (Model, Heli Tuning for a helicopter,
//   Fine Tuning, Advanced Properties, Timers/Sensors while a model is
//   loaded, Applications, System), then the entries of running Lua
//   applications; Enter opens the group's page;
// - user mode (only while a model is loaded) lists the running model's
//   user-menu entries (mainmenu/MenuTables.h); Enter opens the screen.
//
// Soft keys: F1 throttle lock, F2 receiver output monitor, F3 switches the
// mode, F4 model lock, F5 device explorer (basic) or user-menu setup (user).
//
// The focused group is remembered in menu position 0 and the focused entry
// of the open group page in position 1 (gui/MenuPositions.h), so that a new
// main menu returns to the same place: when both are set, the constructor
// reopens that group page at once, modally, before the menu is shown.
//
// Create with `new` and push with the wait-for-release flag; the form stack
// deletes it after Esc closes it. Firmware thread only.
class MainMenuForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 100;

    // Builds the soft keys and the list for the current mode and restores
    // the remembered focus (see above).
    MainMenuForm();

    // The Form's handling first (entries, focus moves); then the soft keys,
    // Esc (forgets position 1 and closes) and an Enter no entry used
    // (rebuilds when an entry's form has closed since the last build).
    bool handleEvent(int event, int repeat) override;
    // Refreshes the F4 look from the model-lock code; never asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;

    // Empties the list and fills it again for the current mode, keeping the
    // focused index when the new list has such an entry (else the first).
    void buildMenu();

    // Notify handler of the form: the focus moved to another entry.
    void onFocusMoved() const;

    // User mode: "use-User-Menu" is set and a model is loaded.
    bool userMode() const;
    bool rebuildPending() const { return rebuildPending_ != 0; }

private:
    bool modelLoaded() const;
    void setModeKeys();
    void setThrottleLockKey(bool on);
    void refreshModelLockKey();
    void toggleThrottleLock();
    void toggleMode();
    void openEditOrExplorer();
    void addGroupEntries();
    void addUserMenuEntries();
    void restoreRememberedPosition();

    Model* model_;
    uint8_t rebuildPending_ = 0;
};
