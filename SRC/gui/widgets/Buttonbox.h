#pragma once

#include "gui/FormComponent.h"

#include <cstdint>
#include <functional>

class ImageData;
class String;

// The push button, check box and radio button: a label and/or an icon below
// it, placed by `alignment`, reacting to Enter. Enter first tells the parent
// (Row::selectInGroup turns the buttons of a row into a group) and then runs
// `actionHandler` when one is set. The on-state `isChecked` changes only
// through the group or by the screen:
// - isToggle 0 (radio or push button): pressing turns it on; another button
//   of the row being pressed turns it off;
// - isToggle 1 (switch or check box): pressing flips it; others leave it.
// Every change of the on-state fires notifyHandler.
// A check box is a button without label whose icon the screen swaps
// between ":ok" and ":cross" in its notifyHandler.
class Buttonbox : public FormComponent
{
public:
    enum Alignment : int32_t
    {
        AlignCentre = 0,
        AlignLeft = 1,
        AlignRight = 2,
    };
    // What pressing the button does; it knows its screen itself.
    using ActionHandler = std::function<void()>;

    // Takes ownership of `buttonLabel` (may be null); `buttonIcon` is
    // borrowed (may be null). Enabled, padding 10, off, not a toggle,
    // centred, no action.
    Buttonbox(String* buttonLabel, const ImageData* buttonIcon, int32_t buttonFont);
    // Deletes the label.
    ~Buttonbox() override;

    // --- Virtual operations ---
    // The wider of label and icon + 2 x padding.
    int32_t preferredWidth() override;
    // Label line (font height) plus icon height; 0 when both are missing,
    // otherwise 4 more.
    int32_t preferredHeight() override;
    // On-state background, label, icon and the focus frame.
    void paint(Canvas& canvas, bool highlighted) override;
    // The focused child first; then exactly KEY_ENTER presses the button
    // (every auto-repeat too) and is handled; anything else is not.
    bool handleEvent(int event, int repeat) override;
    // The group rule above; `selected` is the pressed button or null.
    void selectInGroup(FormComponent* selected) override;

    // --- Record ---
    int32_t font;
    String* label;
    const ImageData* icon;
    uint8_t isChecked = 0;
    uint8_t isToggle = 0;
    int32_t alignment = AlignCentre;
    ActionHandler actionHandler; // empty: pressing only tells the group

private:
    // x of an item `itemWidth` wide in the column of the wider item.
    int32_t itemX(int32_t innerWidth, int32_t columnWidth, int32_t itemWidth) const;
    int32_t labelWidth() const;
};
