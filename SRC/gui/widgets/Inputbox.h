#pragma once

#include "gui/FormComponent.h"
#include "model/record/SwitchItem.h"

#include <cstdint>

class Canvas;

// The control-source field: the name of a SwitchItem source, right-aligned,
// beside a live indicator of its state (check mark or cross for a switch, a
// small level meter for a proportional source, the drop-down mark when no
// source is assigned). Enter opens the "Select Input Control" dialog on the
// widget's own `source` and notifies once after the dialog closed, however
// it closed; the owner then copies `source` into its data. The widget has no
// editing state; every other key is left to the form.
class Inputbox : public FormComponent
{
public:
    static constexpr int32_t IndicatorWidth = 16;
    static constexpr int32_t MeterWidth = 10;

    // Padding 10, enabled; a copy of `initial`, or an empty source (no
    // control, both constructor flags of SwitchItem false) for null.
    Inputbox(const SwitchItem* initial, int32_t fontId);

    // --- Virtual operations ---
    // Name width + padding / 2 + 2 x padding + 16.
    int32_t preferredWidth() override;
    // fontHeight(font).
    int32_t preferredHeight() override;
    // Indicator and name; nothing while invisible. Reads the source's value.
    void paint(Canvas& canvas, bool highlighted) override;
    // KEY_ENTER opens the dialog (handled); everything else is not handled.
    bool handleEvent(int event, int repeat) override;

    // No control id and a physical kind: nothing assigned.
    bool isEmpty() const { return source.controlId <= 0 && source.kind < 0; }

    // --- Record ---
    SwitchItem source;
    int32_t font;

private:
    void paintIndicator(const Canvas& canvas, int32_t right, uint32_t colour, bool highlighted);
    void paintMeter(const Canvas& canvas, int32_t right, uint32_t colour, bool highlighted,
                    int32_t v);
};
