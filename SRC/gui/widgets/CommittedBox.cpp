/*
 * Holds the key logic of boxes with a shown and a committed value, reaching both through virtual
 * accessors. enterHeld links a press to its release: only a release that finds it set commits.
 */
#include "gui/widgets/CommittedBox.h"

#include "gui/Keys.h"
#include "gui/widgets/ValueBox.h"

bool CommittedBox::handleEvent(int event, int repeat)
{
    if (event != KEY_ENTER && event != KEY_RELEASED)
        enterHeld = false;
    return EditableBox::handleEvent(event, repeat);
}

void CommittedBox::changeValue(int32_t v)
{
    if (v == shownValue())
        return;
    setShownValue(v);
    notify();
}

void CommittedBox::leaveEditing()
{
    enterHeld = false;
    setEditing(false);
    editingEnded();
}

void CommittedBox::editingEnded() {}

void CommittedBox::enterPressed()
{
    // The press that starts editing does not set enterHeld, so its own release commits nothing.
    if (!isEditing()) {
        takeEditing();
        setShownValue(committedValue());
        return;
    }
    if (!enterHeld) {
        enterHeld = true;
        return;
    }
    enterHeld = false;
    int32_t fallback = 0;
    if (longPressValue(fallback))
        changeValue(fallback);
    value_box::endLongPress();
}

bool CommittedBox::enterReleased()
{
    if (!enterHeld)
        return false;
    // Editing ends before the value is committed, so editingEnded() still sees the old committed
    // value.
    leaveEditing();
    setCommittedValue(shownValue());
    return true;
}

void CommittedBox::escPressed()
{
    // Editing is already off when changeValue() notifies.
    leaveEditing();
    changeValue(committedValue());
}

void CommittedBox::stepValue(int direction)
{
    changeValue(steppedValue(direction));
}
