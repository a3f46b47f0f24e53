#pragma once

#include "gui/widgets/CommittedBox.h"

#include <cstdint>

class Canvas;
class String;

// The number field: an integer shown as fixed-point text with an optional
// unit, a drop-down mark and a horizontal bar. It edits as a CommittedBox:
// the rotary keys step the value by `step` x 10^stepExponent (Menu cycles
// the multiplier 1, 10, 100, 1000 and shows it in a toast; it returns to 1
// when editing ends), a long Enter press loads `defaultValue` limited to
// min..max. Every change of `value` fires notifyHandler at once, so owners
// apply values while the knob turns.
//
// Owners set limits and the IntFlag bits (except ShowText) directly after
// construction.
class Intbox : public CommittedBox
{
public:
    enum IntFlag : uint16_t
    {
        NoMark = 0x0002,           // no drop-down mark
        ShowBar = 0x0004,          // the value as a horizontal bar
        ShowText = 0x0008,         // the value as text (set by the constructor)
        CentredBar = 0x0010,       // the bar grows from its middle
        DisabledBarPlain = 0x0020, // a disabled box keeps the plain fill colour while editing
        FreeValue = 0x0040,        // setValue(v, true) does not limit v
        DecimalsMask = 0x0780,     // signed 4-bit count of decimal places
        OwnsUnit = 0x0800,         // `unit` is deleted with the widget
        ZeroIsOff = 0x1000,        // 0 is shown as "Off"
    };
    static constexpr int DecimalsShift = 7;
    static constexpr int MaxStepExponent = 3;
    static constexpr int ToastSeconds = 1;

    // `value` is stored unlimited in value, committed and defaultValue;
    // padding 5, enabled, flags ShowText only; `unit` is borrowed (null = none).
    Intbox(int32_t min, int32_t max, int32_t value, int32_t step, int32_t minChars, String* unit,
           int32_t font);
    // Deletes the unit when it is owned.
    ~Intbox() override;

    // --- Virtual operations ---
    // Reserved text width + 2 x padding, + 20 for the mark next to the text.
    int32_t preferredWidth() override;
    // fontHeight(font).
    int32_t preferredHeight() override;
    // Editing background, mark, right-aligned text and bar.
    void paint(Canvas& canvas, bool highlighted) override;

    // Limits the value to min..max (not with FreeValue and commit) and stores
    // it, with commit also as the committed value; notifies when the shown
    // value changed.
    void setValue(int32_t newValue, bool commit);
    // Borrows the unit (null = none); an owned one is deleted first.
    void setUnit(String* newUnit);
    // Owns a copy of the text as unit (null = none).
    void setUnitText(const char* text);
    // The shown text, its width and the width the text part reserves (the
    // larger of the digits, unit and "Off" widths and the text's own).
    void formatText(String& text, int32_t& textW, int32_t& reservedW);

    // Decimal places (-8..7) from intFlags, and their setter.
    int decimals() const;
    void setDecimals(int places);

    // --- Record ---
    int32_t value;
    int32_t committed;
    int32_t min;
    int32_t max;
    int32_t step;
    int32_t defaultValue;
    uint8_t minChars; // minimum characters of the number; reserves as many digit widths
    int32_t font;
    uint16_t intFlags = ShowText;
    uint8_t stepExponent = 0;
    String* unit;

private:
    int32_t limited(int32_t v) const;
    void showMultiplierToast();
    void paintBar(const Canvas& canvas, int32_t barWidth, bool highlighted);

    // --- Editing ---
    int32_t shownValue() const override { return value; }
    void setShownValue(int32_t v) override { value = v; }
    int32_t committedValue() const override { return committed; }
    void setCommittedValue(int32_t v) override { committed = v; }
    int32_t steppedValue(int direction) const override;
    bool longPressValue(int32_t& v) const override;
    void editingEnded() override;
    void menuPressed() override;
};
