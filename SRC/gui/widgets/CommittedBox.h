#pragma once

#include "gui/widgets/EditableBox.h"

#include <cstdint>

// A value box that edits a copy of its committed value (Intbox, Selectbox).
// Enter starts editing from the committed value when the box can take the
// focus (the shown value becomes the committed one in any case). While
// editing, the rotary keys step the shown value; a short Enter press
// commits it on the release; a long one (Enter again at its first repeat,
// before the release) loads the default, stops the repeats and goes on
// editing, so the release after it commits nothing; Esc ends editing and
// returns to the committed value. Every key except Enter and its release
// forgets a pressed Enter. A change of the shown value notifies at once.
//
// The box keeps the values in its own record and lends them as int32
// through the accessors below.
class CommittedBox : public EditableBox
{
public:
    bool handleEvent(int event, int repeat) override;

protected:
    // Shows `v`; notifies when it differs from the shown value.
    void changeValue(int32_t v);
    // Editing ends without a commit; a pressed Enter is forgotten.
    void leaveEditing();

private:
    // --- The box's values ---
    virtual int32_t shownValue() const = 0;
    // Stores without notifying.
    virtual void setShownValue(int32_t v) = 0;
    virtual int32_t committedValue() const = 0;
    virtual void setCommittedValue(int32_t v) = 0;
    // The shown value one step up (+1) or down (-1), within the limits.
    virtual int32_t steppedValue(int direction) const = 0;
    // The value a long Enter press loads; false when there is none.
    virtual bool longPressValue(int32_t& v) const = 0;
    // Editing ended (commit, Esc or leaveEditing); nothing.
    virtual void editingEnded();

    void enterPressed() override;
    bool enterReleased() override;
    void escPressed() override;
    void stepValue(int direction) override;

    bool enterHeld = false; // Enter went down while editing
};
