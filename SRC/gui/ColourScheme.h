#pragma once

// The current colour scheme of the firmware's screens. Screens store colour
// indices (ThemeColour) and look the colour up with themeColor() at paint
// time, so a scheme change recolours every screen at its next redraw.
//
// Used on the firmware thread only.

#include "model/system/ColourSchemeList.h"

#include <cstdint>

// What each colour index of a scheme is used for.
enum ThemeColour : int
{
    ColourBackground = 0,      // screen background; model background image colour
    ColourForeground = 1,      // text and lines of content, header bar
    ColourFocus = 2,           // focus highlight, scroll bar, outlines
    ColourHighlightText = 3,   // text of a highlighted label (reversed style)
    ColourTitleBackground = 4, // title bar background
    ColourTitleText = 5,       // title text and normal label text
    ColourBox = 6,             // toasts, message boxes, soft keys of kinds 3, 4, 6, help hint
    ColourBoxText = 7,         // text and icons on ColourBox in the soft-key bar
    ColourAlert = 8,           // off and stop marks, warnings
    ColourEditText = 9,        // text on ColourEdit
    ColourEdit = 10,           // edit highlight and on-state; toast text; soft keys 2 and 5
    ColourEditKeyText = 11,    // text and icons on ColourEdit in the soft-key bar
    ColourKey = 12,            // soft keys of kinds 0 and 1
    ColourKeyText = 13,        // text and icons on ColourKey
    ColourHeaderIcon1 = 14,    // further icon colours of the header bar
    ColourHeaderIcon2 = 15,
    ColourUnused = 16, // 0 in every scheme
};

// Colour i (0..16, 0xAABBGGRR) of the current scheme; 0 for any other index.
// Before the first selection the current scheme is Blue.
uint32_t themeColor(int i);

// The scheme themeColor() reads.
const ColourScheme* currentColourScheme();

// Selects the scheme through the global ColourSchemeList (the low byte of
// `id`; unknown ids give Blue) and makes it current. Returns it. This is what
// selectColourScheme() of the UI notifier does once the GUI is installed.
const ColourScheme* applyColourScheme(int id);

// Index of the scheme with that id in the list, -1 when none or before the
// list was filled.
int findColourSchemeIndex(int id);

// Scheme `index` of the list, null when the index is not below the count.
const ColourScheme* colourSchemeAt(int index);

// Rebuilds the scheme names (current language) and returns their number;
// *names receives the array when names is not null. 0 when the list is empty.
int colourSchemeNames(const char* const** names);
