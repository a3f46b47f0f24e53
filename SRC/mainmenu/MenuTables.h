#pragma once

#include "gui/FormFactory.h"
#include "platform/TextId.h"

#include <cstdint>

class ImageData;

// The vocabulary of the main menu: the menu groups of basic mode and the
// menu-item table whose ids (0..56) the model's user-menu list stores and
// the User Menu Setup screen offers.
//
// Entries open the forms of other subsystems through the form table
// (gui/FormFactory.h): each factory here creates its key's form when it is
// called, so an entry whose form is not registered opens nothing (and the
// table logs the key), as a factory that returns null does. Firmware thread
// only.

struct MenuItem
{
    FormFactory factory;   // null for id 0
    const ImageData* icon; // 24 x 20 alpha mask; null for id 0
    TextId title;
    AnyFormKey formKey; // the key whose form the factory opens; none for id 0
};

inline constexpr int MenuItemIdCount = 57; // ids 0..56
inline constexpr int EmptyMenuItemId = 0;  // "..." without icon, opens nothing

// The row of a menu-item id, or null for an id without a row (54) or
// outside 0..56.
const MenuItem* menuItem(int id);

struct MenuGroup
{
    enum Shown : uint8_t
    {
        Always,
        ModelLoaded,     // a model is loaded
        HelicopterModel, // a model is loaded and its type is helicopter
    };

    Shown shown;
    TextId label;
    TextId subtitle;
    int32_t layeredIcon;
    FormFactory factory;
    AnyFormKey formKey;
};

inline constexpr int MenuGroupCount = 7;

// The groups of basic mode in menu order (index 0..6).
const MenuGroup& menuGroup(int index);
