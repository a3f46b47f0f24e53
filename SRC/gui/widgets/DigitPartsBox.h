#pragma once

#include "gui/widgets/EditableBox.h"
#include "platform/String.h"

#include <cstdint>

class Canvas;

// A value box that shows its value as parts of digits, right-aligned with a
// separator between them, and edits one part at a time (Datebox, Timebox).
// The value is live: every step of the rotary keys is stored and notified at
// once, also when the limits left it as it was; there is no commit and no
// undo. Enter moves `field` to the first part and starts editing when the
// box can take the focus; while editing it moves on to the next part.
// Enter on the last part ends editing (also when `field` was left there
// outside editing), resets `field` and waits for the key's release. Esc
// moves back one part and ends editing from the first.
class DigitPartsBox : public EditableBox
{
public:
    // --- Virtual operations ---
    // fontHeight(font).
    int32_t preferredHeight() override;
    // The parts from right to left starting at x = width - max(padding - 2, 0),
    // each separated part with the separator to its right. While editing the
    // part `field` is drawn on the editing background; the rest is in theme
    // colour 3 when highlighted and not editing, else 5.
    void paint(Canvas& canvas, bool highlighted) override;

    // --- Record ---
    int32_t font;
    uint8_t field = ResetField; // the part being edited

protected:
    static constexpr uint8_t ResetField = 0; // `field` after the last Enter
    static constexpr int MaxParts = 4;

    // One part as shown.
    struct ShownPart
    {
        String text;
        uint8_t field = 0;      // the `field` value that edits it
        bool separated = false; // the separator stands to its right
    };

    // Padding 10, enabled; `separator` is a static text.
    DigitPartsBox(int32_t font, const char* separator);

    // A part of `digits` zero-filled digits.
    static ShownPart digitsPart(int32_t number, int digits, uint8_t field, bool separated);
    // The parts as one text from left to right, separators included.
    void shownText(String& text) const;

private:
    // --- What the box supplies ---
    // The parts from the right; returns their count (at most MaxParts).
    virtual int listParts(ShownPart* parts) const = 0;
    // Changes the part `field` by one step (+1 or -1) within its limits.
    virtual void stepField(int direction) = 0;
    // The part editing starts on: 0.
    virtual uint8_t firstPart() const;
    virtual uint8_t lastPart() const = 0;
    // Moves `field` to the next part (never called on the last): + 1.
    virtual void nextPart();
    // Moves `field` one part back; on the first part false (editing ends).
    virtual bool previousPart();

    void enterPressed() override;
    bool enterReleased() override;
    void escPressed() override;
    void stepValue(int direction) override;

    const char* separator;
};
