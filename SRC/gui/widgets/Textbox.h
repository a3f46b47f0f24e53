#pragma once

#include "gui/FormComponent.h"
#include "platform/String.h"

#include <cstdint>

class Canvas;

// The single-line text field: the text right-aligned, with an edit mark at
// its right end while the field is enabled. Enter opens the keyboard of the
// user-interface language (gui/keyboards/TextKeyboardChoice.h) on the
// widget's own `text` and, once it has closed, fires notifyHandler whether
// or not a text was accepted; owners read `text` back then. A text wider
// than the field shows its beginning.
class Textbox : public FormComponent
{
public:
    static constexpr uint8_t TextboxPadding = 10;

    // `text` is copied; enabled, visible, padding 10, no notify handler.
    // maxLength and countBytes are handed to the keyboard.
    Textbox(const String& initialText, int maxLen, int32_t fontId, bool byteCount);

    // --- Virtual operations ---
    // fontHeight(font); the preferred width stays -1.
    int32_t preferredHeight() override;
    // The edit mark (when enabled) and the clipped, right-aligned text in
    // theme colour 3 when highlighted, else 5.
    void paint(Canvas& canvas, bool highlighted) override;
    // Enter opens the keyboard and notifies afterwards (handled); anything
    // else is not handled, so the knob moves the form's focus.
    bool handleEvent(int event, int repeat) override;

    // --- Record ---
    int32_t font;
    String text;
    int16_t maxLength;
    uint8_t countBytes;
};
