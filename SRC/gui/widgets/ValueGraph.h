#pragma once

#include "gui/FormComponent.h"
#include "platform/String.h"

#include <cstdint>

class Canvas;

// A bar chart of up to 255 values in a framed plot area, with axis labels
// laid out by a label format. Display only; painted in the drawing colour
// current when it is painted (its frame sets it).
//
// Label format: groups "X:d;" or "Y:d;" followed by d labels separated by
// ';' (other characters between groups are skipped). In a label "$L" stands
// for rangeMin and "$H" for rangeMax, printed with `decimals` decimals. X
// labels stand below the plot (the first at its left edge, the last at its
// right edge, others centred), Y labels at the left of the plot (the first
// at the top, the last at the bottom, others in the middle).
class ValueGraph : public FormComponent
{
public:
    static constexpr int32_t PlotLeft = 100;   // x of the plot area
    static constexpr int32_t YLabelRight = 95; // right end of the Y labels
    static constexpr int32_t PlotTop = 2;

    // Padding 10, not enabled; `count` values allocated zeroed (0 when the
    // allocation fails); autoRange on. The owner sets range and decimals.
    ValueGraph(const String& format, uint8_t count, int16_t width, int16_t height, int32_t font);
    ~ValueGraph() override;

    // graphHeight.
    int32_t preferredHeight() override;
    void paint(Canvas& canvas, bool highlighted) override;

    // Ignored past the last value; with autoRange the range widens to the
    // value.
    void setPoint(int index, int16_t value);
    // autoRange is switched on exactly when min equals max.
    void setRange(int16_t min, int16_t max);
    void setDecimals(uint8_t count) { decimals = count; }

    // --- Record ---
    int32_t font;
    int16_t rangeMin = 0;
    int16_t rangeMax = 0;
    uint8_t decimals = 0;
    uint8_t pointCount;
    int16_t* points;
    String labelFormat;
    uint8_t autoRange = 1;
    int16_t graphWidth;
    int16_t graphHeight;

private:
    void paintLabels(const Canvas& canvas, int32_t width);
    void paintBars(const Canvas& plot);
    // The label text from `at` up to ';' or the end, with $L and $H filled
    // in. Advances `at` behind the ';'. False when a '$' ends the format.
    bool nextLabel(const char*& at, String& out) const;
};
