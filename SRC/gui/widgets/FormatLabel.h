#pragma once

#include "gui/FormComponent.h"
#include "platform/String.h"

#include <cstdint>
#include <functional>

// A display-only line whose text holds expressions in braces, evaluated at
// every paint through ExprParser with the owner's resolveIdentifier. After the
// closing brace, digits set a count n (the last digit wins):
//   {volt}2 V   -> the value as fixed point with n decimals ("12.34 V")
//   {id}4x      -> the value's low 4 x n bits as upper-case hex, n digits
//                  ("012C"; with no count, or 8 and more, all 32 bits)
// A field at the end of the text is printed as fixed point; an unclosed
// brace drops the rest. Never takes the focus (created disabled).
class FormatLabel : public FormComponent
{
public:
    // Resolves a call in a field: sets *found to 1 when it knows the name and
    // accepts the arguments (in call order) and returns the call's value.
    using IdentifierResolver = std::function<int32_t(const char* name, int argumentCount,
                                                     const int32_t* arguments, uint8_t* found)>;

    enum FormatFlag : uint8_t
    {
        RightAligned = 0x01,
        Centred = 0x02, // ignored when right-aligned
    };

    // Padding 10, flags 0.
    FormatLabel(const char* format, int32_t labelFont);
    FormatLabel(const String& format, int32_t labelFont);
    // The low three bits of `formatBits` are kept.
    FormatLabel(const char* format, uint8_t formatBits, uint8_t labelPadding, int32_t labelFont);
    FormatLabel(const String& format, uint8_t formatBits, uint8_t labelPadding, int32_t labelFont);

    // --- Virtual operations ---
    // fontHeight(font).
    int32_t preferredHeight() override;
    // The formatted text, aligned, vertically centred in the label's height.
    void paint(Canvas& canvas, bool highlighted) override;
    // Enter is consumed (after restoreFocus()); anything else is not.
    bool handleEvent(int event, int repeat) override;

    // The shown text: the format with every field evaluated.
    String formattedText();

    // --- Record ---
    String formatText;
    IdentifierResolver resolveIdentifier; // empty: every call is unknown
    int32_t font;
    uint8_t formatFlags;
};
