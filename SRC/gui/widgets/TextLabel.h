#pragma once

#include "gui/FormComponent.h"
#include "platform/String.h"

#include <cstdint>

// A selectable line of text, left- or right-aligned, the entry of selection
// lists and option popups. A text ending in ">>" loses those two characters
// and shows the ">>" marker at the right edge instead (Enter leads further).
// Enter runs notifyHandler; without one Enter is left to the form. Enabled, so it takes the focus;
// the focused label draws itself on the focus colour.
class TextLabel : public FormComponent
{
public:
    enum TextFlag : uint8_t
    {
        RightAligned = 0x01,
        ShowMarker = 0x02,     // draw ">>" at the right edge
        StartsWithBack = 0x04, // the text begins (after spaces) with "<<"
    };

    // Bit 0 of the flags from `rightAlign`, then the markup is applied.
    TextLabel(const String& labelText, bool rightAlign, uint8_t labelPadding, int32_t labelFont);
    TextLabel(const char* labelText, bool rightAlign, uint8_t labelPadding, int32_t labelFont);

    // --- Virtual operations ---
    // fontHeight(font).
    int32_t preferredHeight() override;
    // The text (vertically centred) and the marker; the focus background
    // when this is the focused leaf.
    void paint(Canvas& canvas, bool highlighted) override;
    // The focused child first; then Enter with a notifyHandler notifies and is
    // handled. Everything else is not handled.
    bool handleEvent(int event, int repeat) override;

    // --- Record ---
    String text;
    int32_t font;
    uint8_t textFlags;

private:
    // Sets the "<<" and ">>" flags from the text and cuts the marker off.
    void applyMarkup();
};
