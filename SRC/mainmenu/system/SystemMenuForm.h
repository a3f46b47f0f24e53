#pragma once

#include "mainmenu/MenuPageForm.h"

// The System menu page: Configuration, Servo & Range Test, View Inputs,
// Receiver Output, System Sound, Sound Volume, USB, Bluetooth, Power LED and
// Info, then the entries Lua applications registered for the group. Holding
// F2 (its first automatic repetition) switches the title bar's debug line
// of every form on or off, once per hold.
//
// Create with `new`; firmware thread only.
class SystemMenuForm : public MenuPageForm
{
public:
    // Menu group of the page's Lua application entries.
    static constexpr int AppMenuGroup = 6;

    SystemMenuForm();

    // The page's handling first; then the F2 hold.
    bool handleEvent(int event, int repeat) override;
};
