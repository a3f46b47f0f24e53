#pragma once

// Small pieces of user-interface state shared by all screens: the "Sym." mode
// for editing paired values together, and the remembered focused items of the
// main menu and its menu pages.
//
// Used on the firmware thread only.

#include <cstdint>

// "Sym." mode (on at start): screens editing paired values (left and right,
// up and down) change both together.
bool isSymmetricEdit();
// Flips the mode and returns the new value.
bool toggleSymmetricEdit();

// Slots of the remembered menu positions.
enum MenuPositionSlot : int
{
    MenuPositionGroup = 0, // the main menu's focused group
    MenuPositionEntry = 1, // the focused entry of the open menu page
    MenuPositionSpare = 2, // kept with them, not read
    MenuPositionCount = 3,
};
constexpr uint8_t MenuPositionNone = 255;

// The remembered position of slot m (MenuPositionNone for none or a slot
// outside 0..2).
uint8_t menuPosition(int m);
// Stores v in slot m; a slot outside 0..2 is ignored.
void setMenuPosition(int m, uint8_t v);
// Forgets all three (MenuPositionNone), so that the menus open at their
// first item; called whenever the running model changes.
void resetMenuPositions();
