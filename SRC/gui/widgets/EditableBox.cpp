/*
 * Turns keys into the virtual operations of a value box. Enter always gets through, but the other
 * keys count only while editing and are otherwise reported as unhandled.
 */
#include "gui/widgets/EditableBox.h"

#include "gui/Keys.h"

namespace {

constexpr int StepUp = 1;
constexpr int StepDown = -1;

} // namespace

bool EditableBox::handleEvent(int event, int)
{
    if (event == KEY_ENTER) {
        enterPressed();
        return true;
    }
    if (!isEditing())
        return false;
    switch (event) {
    case KEY_RELEASED:
        return enterReleased();
    case KEY_UP:
        stepValue(StepUp);
        return true;
    case KEY_DOWN:
        stepValue(StepDown);
        return true;
    case KEY_MENU:
        menuPressed();
        return true;
    case KEY_ESC:
        escPressed();
        return true;
    default:
        return false;
    }
}

void EditableBox::takeEditing()
{
    // If focus() fails, editing is not switched on and the caller is not told.
    if (focus())
        setEditing(true);
}

void EditableBox::menuPressed() {}
