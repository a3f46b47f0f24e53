#pragma once

#include "gui/FormComponent.h"

#include <cstdint>

class Canvas;

// A narrow vertical gauge: a signed value against a full scale, as a bar
// growing up (positive) or down (negative) from a centre line. Display
// only: disabled, so it never takes the focus. The owning screen writes
// `viewValue` in its update and asks for a redraw.
class InputViewbox : public FormComponent
{
public:
    static constexpr int32_t GaugeWidth = 10;
    static constexpr int32_t PreferredHeight = 16;

    // Padding 0, width 12, height from preferredHeight(), disabled.
    InputViewbox(int16_t fullScale, int16_t value);

    // 16.
    int32_t preferredHeight() override;
    void paint(Canvas& canvas, bool highlighted) override;

    // --- Record ---
    int16_t viewValue;
    int16_t fullScale; // the value that fills half the gauge; positive
};

// The gauge at the right end of a canvas: its right edge at x = right,
// `h` high. Also drawn by the command list entries.
void paintValueGauge(const Canvas& canvas, int32_t right, int32_t h, int32_t value,
                     int32_t fullScale, bool highlighted);
