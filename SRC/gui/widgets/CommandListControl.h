#pragma once

#include "gui/FormComponent.h"
#include "gui/FormKeys.h"

#include <cstdint>

class Canvas;

// A one-line entry for a command of a connected device: a vertical gauge of
// the command's value (full scale 4000) at the right edge and a short text
// left of it; without text "..." and the list mark. Enter opens the
// "Command Overview" form (form_key::CommandOverview, with `commandRef` as
// argument), then notifies.
//
// Owners write `commandLabel` (at most 9 characters) and `commandValue`
// directly; painting snaps values near the ends of the scale to +-4000.
class CommandListControl : public FormComponent
{
public:
    static constexpr int LabelCapacity = 10;
    static constexpr int32_t FullScale = 4000;
    static constexpr int32_t SnapRange = 200; // values this close to +-4000 become +-4000

    // Padding 10, enabled, no text, value 0. `command` is borrowed (may be
    // null).
    CommandListControl(CommandDescription command, int32_t font);

    // --- Virtual operations ---
    // fontHeight(font).
    int32_t preferredHeight() override;
    void paint(Canvas& canvas, bool highlighted) override;
    bool handleEvent(int event, int repeat) override;

    // Copies at most 9 characters of the text (null = none).
    void setLabel(const char* text);

    // --- Record ---
    CommandDescription commandRef;
    int32_t font;
    char commandLabel[LabelCapacity] = {};
    int16_t commandValue = 0;
};
