// The drawing of the data graph: axes, scales, lines, cursor, marks and the
// time axis.

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/Formatting.h"
#include "mainmenu/apps/DataGraphForm.h"
#include "mainmenu/apps/GamePen.h"
#include "model/telemetry/TelemetryUnits.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Plot area in canvas coordinates.
constexpr int32_t PlotLeft = 75;
constexpr int32_t PlotWidth = 360;
constexpr int32_t PlotBottom = 280;
constexpr int32_t PlotTop = 40;
constexpr int32_t PlotHeight = PlotBottom - PlotTop;
constexpr int32_t AxisRight = 443;
constexpr int32_t ScaleRight = 70;
constexpr int32_t TextMargin = 5;
constexpr int32_t CornerRadius = 5;
constexpr int32_t MarkTop = 56;
constexpr int32_t MarkSize = 7;
constexpr int32_t MarkTextTop = 100;
constexpr uint32_t MarkNearMs = 2000;
// Points up to 3999 ms apart are joined; 4000 ms or more counts as a gap.
constexpr uint32_t GapMs = 3999;
constexpr int32_t GapDotRadius = 2;
constexpr int32_t LongestUnbrokenWidth = 60;
constexpr float SelectedStroke = 3.0f;
constexpr float OtherStroke = 1.0f;
constexpr int32_t TimeLabelTop = 286;
constexpr int32_t TopValueWidth = 6;
constexpr float MsPerSecond = 1000.0f;

// Divides by ten once per decimal place: 1234 with 2 decimals gives 12.34. With 0 decimals the
// value comes back as it is.
float withDecimals(int32_t value, int decimals)
{
    float result = static_cast<float>(value);
    for (int i = 0; i < decimals; ++i)
        result /= 10.0f;
    return result;
}

// The comparison is strict, so a width that is itself a power of ten gets the next smaller one:
// 100 gives 10, 101 gives 100. The result is never below 1.
int32_t largestPowerOfTenBelow(int32_t width)
{
    int32_t unit = 1;
    while (unit * 10 < width)
        unit *= 10;
    return unit;
}

int lineHeight(int role)
{
    return fontHeight(fontForRole(role));
}

void rightAligned(const GamePen& pen, int32_t right, int32_t top, const String& text, int role,
                  uint32_t colour)
{
    pen.text(right - textWidth(fontForRole(role), text.c_str()), top, text.c_str(), role, colour);
}

// Cuts whole characters off the end of the text until it is at most
// `width` pixels wide in font role `role`.
void cutToWidth(String& text, int32_t width, int role)
{
    const int32_t font = fontForRole(role);
    // The count drops on each pass, so the loop ends even when no prefix fits the width.
    for (int count = text.utf8Length(); count > 0 && textWidth(font, text.c_str()) > width;)
        text.padTo(--count, true, ' ');
}

// A whole number in font role 0, its top edge at y, right-aligned at x or
// centred on it.
void drawNumber(const GamePen& pen, int32_t value, int32_t x, int32_t y, bool centred)
{
    String text;
    text.appendFixed(value, 0);
    const int32_t width = textWidth(fontForRole(0), text.c_str());
    pen.text(centred ? x - width / 2 : x - width, y, text.c_str(), 0, themeColor(ColourForeground));
}

} // namespace

// Maps width_ seconds onto PlotWidth pixels, so width_ must not be 0. With width_ 60, a point 30 s
// after firstTime lands at 75 + 180 = 255. Both times become float before the subtraction, so an
// earlier time gives a negative offset where unsigned arithmetic would wrap round.
float DataGraphForm::pointX(uint32_t time, uint32_t firstTime) const
{
    const float seconds = (static_cast<float>(time) - static_cast<float>(firstTime)) / MsPerSecond;
    return PlotLeft + seconds / static_cast<float>(width_) * PlotWidth;
}

void DataGraphForm::paintForm(Canvas& canvas)
{
    const Canvas::Point origin = canvas.getAbsolutePosition();
    const int32_t width = canvas.width();
    const int32_t height = canvas.height();
    drawColor = themeColor(ColourBox);
    canvas.fillRoundRect(origin.x, origin.y, width, height, CornerRadius);
    drawColor = themeColor(ColourForeground);
    cursorArmed_ = true;

    const GamePen pen(canvas);
    const uint32_t foreground = themeColor(ColourForeground);
    pen.line(PlotLeft, 32, PlotLeft, 284, foreground);
    pen.line(71, PlotBottom, AxisRight, PlotBottom, foreground);
    if (stepOfTen_)
        pen.text(TextMargin, height - lineHeight(3) - TextMargin, "x10", 3, foreground);

    // Starts at the canvas width; paintSeries moves it to the left edge of the selected series'
    // label, which the cursor text must not reach.
    int32_t labelEdge = width;
    for (int k = 0; k < SeriesCount; ++k) {
        // Starts just after the selected series and wraps round, so the selected one is painted
        // last and lies on top. With four series and selected_ 1 the order is 2, 3, 0, 1.
        const int s = (selected_ + 1 + k) % SeriesCount;
        if (series_[s])
            paintSeries(pen, canvas, s, width, labelEdge);
    }
}

// Every series is stretched to its own range, so heights of different series can't be compared;
// the scale at the left belongs to the selected one alone.
void DataGraphForm::paintSeries(const GamePen& pen, Canvas& canvas, int s, int32_t canvasWidth,
                                int32_t& labelEdge)
{
    const TelemetrySample& item = *series_[s];
    if (s == selected_) {
        String label;
        assignDeviceText(label, item.item.label);
        cutToWidth(label, canvasWidth - 2 * TextMargin, 1);
        labelEdge = canvasWidth - textWidth(fontForRole(1), label.c_str()) - TextMargin;
        pen.text(labelEdge, TextMargin, label.c_str(), 1, seriesColor(s));
    }
    const int kind = telemetryUnitKind(item.item);
    const int choice = item.item.unitIndex;
    const float minimum = withDecimals(item.values.minimum, item.item.decimals);
    const float maximum = withDecimals(item.values.maximum, item.item.decimals);
    const float top = convertUnitValue(maximum, kind, choice);
    // The lower bound is at most 0 before the unit conversion, so readings that are all positive
    // are drawn from zero and not from their minimum. paintPoints compares the stored point values
    // with these converted bounds directly, so the points must already be in the chosen unit.
    const float bottom = convertUnitValue(std::min(minimum, 0.0f), kind, choice);
    if (s == selected_)
        paintScale(pen, item, top, bottom);
    paintPoints(pen, canvas, s, bottom, top - bottom, labelEdge);
    paintMarks(pen, s, canvasWidth);
    paintTimeAxis(pen);
}

void DataGraphForm::paintScale(const GamePen& pen, const TelemetrySample& item, float top,
                               float bottom)
{
    const uint32_t foreground = themeColor(ColourForeground);
    const int32_t h0 = lineHeight(0);
    pen.line(72, PlotTop, 78, PlotTop, foreground);
    String text;
    text.appendFloat(top, item.item.decimals, '.', TopValueWidth);
    rightAligned(pen, ScaleRight, PlotTop - h0 / 2, text, 0, foreground);
    text.clear();
    appendUnitText(text, item.item);
    rightAligned(pen, ScaleRight, PlotTop + h0 / 2, text, 3, foreground);
    const float range = top - bottom;
    if (range != 0.0f && bottom < 0.0f) {
        // Places zero at its share of the range above the bottom. With top 30 and bottom -10 that
        // is 10 / 40 of 240 = 60 pixels up, y 220. The range test above keeps this from dividing
        // by zero.
        const int32_t zeroY = static_cast<int32_t>(PlotBottom - (-bottom / range) * PlotHeight);
        pen.line(72, zeroY, AxisRight, zeroY, foreground);
        drawNumber(pen, 0, ScaleRight, zeroY - h0 / 2, false);
    } else {
        // With bottom at 0 the axis drawn by paintForm already serves as the zero line, so just
        // the number is added.
        drawNumber(pen, 0, ScaleRight, PlotBottom - (2 * h0) / 3, false);
    }
}

void DataGraphForm::paintPoints(const GamePen& pen, Canvas& canvas, int s, float bottom,
                                float range, int32_t labelEdge)
{
    const int n = counts_[s];
    if (n <= 0)
        return;
    const SeriesPoint* points = points_[s];
    const uint32_t firstTime = points[0].time;
    // Gaps are looked for only when skipDistance() is 0 and width_ is 60 or less; otherwise all
    // points are joined.
    const bool unbroken = reader_->skipDistance() != 0 || width_ > LongestUnbrokenWidth;
    // Turns a value into a canvas y, which grows downwards: with bottom 0 and range 50, the value
    // 25 gives 280 - 120 = 160. A range of 0 would divide by zero, so a flat series runs along
    // PlotTop.
    const auto y = [&](float value) {
        return range == 0.0f ? static_cast<float>(PlotTop)
                             : PlotBottom - (value - bottom) / range * PlotHeight;
    };
    renderer_.reset();
    renderer_.attachCanvas(canvas);
    float previousX = pointX(firstTime, firstTime);
    float previousY = y(points[0].value);
    renderer_.addPoint(previousX, previousY);
    const float stroke = s == selected_ ? SelectedStroke : OtherStroke;
    for (int j = 1; j < n; ++j) {
        const float x = pointX(points[j].time, firstTime);
        const float py = y(points[j].value);
        if (unbroken || points[j].time - points[j - 1].time <= GapMs) {
            renderer_.addPoint(x, py);
        } else {
            // At a gap the line so far is drawn and the renderer emptied before the next point
            // goes in; otherwise the two stretches would be joined. The dot marks the last point
            // before the gap.
            renderer_.renderPolyline(stroke, seriesColor(s));
            renderer_.reset();
            pen.disc(static_cast<int32_t>(previousX), static_cast<int32_t>(previousY), GapDotRadius,
                     themeColor(ColourForeground));
            renderer_.addPoint(x, py);
        }
        // Drawn while the points are still being collected, so the curve, rendered later, lies
        // over the cursor line.
        if (j == cursor_ && s == selected_)
            paintCursor(pen, s, x, labelEdge);
        previousX = x;
        previousY = py;
    }
    // Draws the stretch after the last gap, or the whole line when there was none.
    renderer_.renderPolyline(stroke, seriesColor(s));
}

// The value goes right of the cursor and above the plot while it ends before labelEdge. Otherwise
// it goes to the left and down to PlotTop, clear of the label. With column 300, text width 60 and
// labelEdge 350 it would end at 362, so it starts at 238.
void DataGraphForm::paintCursor(const GamePen& pen, int s, float x, int32_t labelEdge)
{
    const uint32_t foreground = themeColor(ColourForeground);
    const int32_t column = static_cast<int32_t>(x);
    pen.line(column, PlotTop, column, 282, foreground);
    const TelemetrySample& item = *series_[s];
    String text;
    text.appendFloat(points_[s][cursor_].value, item.item.decimals, '.', 0);
    appendUnitText(text, item.item);
    const int32_t textW = textWidth(fontForRole(1), text.c_str());
    if (column + 2 + textW < labelEdge)
        pen.text(column + 2, PlotTop - lineHeight(1), text.c_str(), 1, foreground);
    else
        pen.text(column - 2 - textW, PlotTop, text.c_str(), 1, foreground);
}

void DataGraphForm::paintMarks(const GamePen& pen, int s, int32_t canvasWidth)
{
    const uint32_t foreground = themeColor(ColourForeground);
    const int n = counts_[s];
    const uint32_t firstTime = n > 0 ? points_[s][0].time : 0;
    const bool hasCursor = cursor_ >= 0 && cursor_ < n;
    const uint32_t cursorTime = hasCursor ? points_[s][cursor_].time : 0;
    const LogMark* nearest = nullptr;
    // Starting at the limit with a strict comparison means a mark exactly 2000 ms from the cursor
    // shows no text, and of two equally near marks the first one wins.
    uint32_t nearestDistance = MarkNearMs;
    for (const LogMark& mark : marks_) {
        const int32_t x = static_cast<int32_t>(pointX(static_cast<uint32_t>(mark.time), firstTime));
        // Seven lines, each two pixels longer than the one above, make a triangle with its tip at
        // the top, at the mark's time.
        for (int32_t l = 1; l <= MarkSize; ++l)
            pen.line(x - l, MarkTop + l, x + l, MarkTop + l, foreground);
        if (!hasCursor)
            continue;
        const uint32_t time = static_cast<uint32_t>(mark.time);
        // The smaller time is taken from the larger because the unsigned difference would wrap
        // round otherwise.
        const uint32_t distance = time > cursorTime ? time - cursorTime : cursorTime - time;
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = &mark;
        }
    }
    if (nearest)
        rightAligned(pen, canvasWidth - TextMargin, MarkTextTop, nearest->text, 1, foreground);
}

// Labels whole multiples of a power of ten in seconds. With width_ 60 the unit is 10 and the ticks
// stand 60 pixels apart. If the first point is at 25 s and start_ is 25, label 20 falls at x 45,
// left of the plot, and label 30 at 105.
void DataGraphForm::paintTimeAxis(const GamePen& pen)
{
    if (counts_[axisSeries_] <= 0)
        return;
    const uint32_t foreground = themeColor(ColourForeground);
    const int64_t firstTime = points_[axisSeries_][0].time;
    const int32_t unit = width_ <= 1 ? 1 : largestPowerOfTenBelow(width_);
    // The unit is at least a tenth of width_, so the spacing is at least 36 pixels and the loop
    // below is sure to advance.
    const int32_t tickSpacing = unit * PlotWidth / width_;
    int64_t label = start_ - start_ % unit;
    // Computed in 64 bits: milliseconds times PlotWidth pass the 32-bit range after less than two
    // hours.
    int64_t x = PlotLeft - (firstTime - label * 1000) * PlotWidth / (int64_t(width_) * 1000);
    int64_t half = x - tickSpacing / 2;
    while (x - PlotLeft <= PlotWidth + 5) {
        // Numbers may start 3 pixels left of the plot, and the loop runs 5 pixels past its right
        // end, so rounding doesn't lose a label at either edge.
        if (x - PlotLeft >= -3)
            drawNumber(pen, static_cast<int32_t>(label), static_cast<int32_t>(x), TimeLabelTop,
                       true);
        // A tick within 5 pixels of the vertical axis would merge with it and is left out.
        if (std::llabs(x - PlotLeft) > 5)
            pen.line(static_cast<int32_t>(x), 277, static_cast<int32_t>(x), 283, foreground);
        // Half-way ticks need a spacing of 100 pixels or more, as with width_ 20, where the
        // spacing is 180.
        if (tickSpacing > 99 && half > PlotLeft)
            pen.line(static_cast<int32_t>(half), 277, static_cast<int32_t>(half), 283, foreground);
        label += unit;
        x += tickSpacing;
        half += tickSpacing;
    }
}
