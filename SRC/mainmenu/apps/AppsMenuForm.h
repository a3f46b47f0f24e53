#pragma once

#include "mainmenu/MenuPageForm.h"

// The Applications menu: Data Analyzer, Audio Player, Orvobox, Image
// Slideshow, Microphone, Help (not in Chinese), File Browser and User
// Applications, then the entries running Lua applications registered for
// the menu. Each entry opens its screen modally; the focused entry is
// remembered in menu position 1 for the rest of the run.
//
// Create with `new`; firmware thread only.
class AppsMenuForm : public MenuPageForm
{
public:
    // Menu id of the page's Lua application entries.
    static constexpr int AppMenuGroup = 5;

    AppsMenuForm();
};
