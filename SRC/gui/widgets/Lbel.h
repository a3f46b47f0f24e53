#pragma once

#include "gui/FormComponent.h"
#include "platform/String.h"

#include <cstdint>

// One line of text. Labels are not focusable (screens enable one when it is
// to react). A text wider than its cell scrolls (marquee) while the label's
// row is focused as one item: it waits 25 paints, moves one pixel per paint
// to its end, waits about 50 paints and starts over.
class Lbel : public FormComponent
{
public:
    enum Alignment : int32_t
    {
        AlignCentre = 0,
        AlignLeft = 1,
        AlignRight = 2,
    };
    static constexpr int MarqueeDelay = 25;
    static constexpr int MarqueeHold = 49;

    // `align` 0 gives left, 1 right (stored as align + 1); the font id as
    // fontForRole() gives it. Not enabled.
    Lbel(const char* labelText, int32_t align, uint8_t labelPadding, int32_t labelFont);

    // --- Virtual operations ---
    // Text width + 2 x padding.
    int32_t preferredWidth() override;
    // fontHeight(font).
    int32_t preferredHeight() override;
    // The text, aligned, vertically centred, scrolled by the marquee.
    void paint(Canvas& canvas, bool highlighted) override;
    // Enter is consumed (after restoreFocus()); anything else is not handled.
    bool handleEvent(int event, int repeat) override;

    // Stores align + 1 (0 left, 1 right).
    void setAlignment(int32_t align) { alignment = align + 1; }
    // Centred when true; false leaves the alignment as it is.
    void setCentered(bool centred)
    {
        if (centred)
            alignment = AlignCentre;
    }

    // --- Record ---
    String text;
    int32_t font;
    int32_t alignment;
    int16_t marqueeCounter = 0; // paints since the label's row got the focus

private:
    // Pixels to shift the text left this paint; advances the marquee.
    int32_t marqueeShift(int32_t cellWidth);
};
