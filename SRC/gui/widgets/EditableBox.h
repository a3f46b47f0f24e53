#pragma once

#include "gui/FormComponent.h"

// The keys of a value box that the user edits in place. Enter is always
// handled and goes to the box, which starts, walks or ends editing. Outside
// editing every other key is left to the form. While editing, KEY_UP and
// KEY_DOWN step the value once each (the repeat count is not used: the
// screen manager delivers a held key once more on each repeat), KEY_MENU and
// KEY_ESC are handled by the box, KEY_RELEASED is handled when the box used
// it, and every other key is left to the form.
//
// The two ways of editing derive from it: CommittedBox edits a copy of a
// committed value, DigitPartsBox edits a live value part by part.
class EditableBox : public FormComponent
{
public:
    bool handleEvent(int event, int repeat) override;

protected:
    // Takes the focus and, when that succeeded, starts editing.
    void takeEditing();

private:
    // --- What the box does with the keys ---
    virtual void enterPressed() = 0;
    // True when the release was the box's (only asked while editing).
    virtual bool enterReleased() = 0;
    virtual void escPressed() = 0;
    // One step up (+1) or down (-1).
    virtual void stepValue(int direction) = 0;
    // Nothing.
    virtual void menuPressed();
};
