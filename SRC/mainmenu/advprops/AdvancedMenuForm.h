#pragma once

#include "mainmenu/MenuPageForm.h"

// The Advanced Properties menu page: Other Model Options, Sticks/Switches
// Setup, Wireless Modes/Trainer, Logical Switches, Sounds on Event, Sound of
// Prop. Controls, Telemetry Controls, Voice Commands, Sequencer and
// Accelerometer, then the entries running Lua applications registered for
// the group. Entries open their screens through the form table; the page
// reopens on the entry that was focused last.
//
// Create with `new`; firmware thread only.
class AdvancedMenuForm : public MenuPageForm
{
public:
    // Menu id under which Lua applications register entries for this page.
    static constexpr int AppMenuId = 3;

    AdvancedMenuForm();
};
