/*
 * Holds the editing mode and menu positions in file-local variables, with slot numbers checked
 * before the array is touched.
 */
#include "gui/MenuPositions.h"

namespace {
bool symmetricEdit = true;
uint8_t menuPositions[MenuPositionCount] = {MenuPositionNone, MenuPositionNone, MenuPositionNone};

bool validSlot(int m)
{
    return m >= 0 && m < MenuPositionCount;
}
} // namespace

bool isSymmetricEdit()
{
    return symmetricEdit;
}

bool toggleSymmetricEdit()
{
    symmetricEdit = !symmetricEdit;
    return symmetricEdit;
}

uint8_t menuPosition(int m)
{
    // Slot 3 or -1 answers 255, the same as a slot never set.
    return validSlot(m) ? menuPositions[m] : MenuPositionNone;
}

void setMenuPosition(int m, uint8_t v)
{
    if (validSlot(m)) {
        menuPositions[m] = v;
    }
}

void resetMenuPositions()
{
    for (uint8_t& position : menuPositions) {
        position = MenuPositionNone;
    }
}
