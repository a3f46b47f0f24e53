/*
 * Draws a framed bar chart whose axis labels come from a small format string. paint() works in a
 * fixed order: labels on the whole canvas, then the frame and bars on a nested plot canvas, then
 * the highlight frame. setPoint() and setRange() keep one shared range, which paintBars() uses as
 * its scale and nextLabel() prints, so bars and labels agree at each paint.
 */
#include "gui/widgets/ValueGraph.h"

#include "graphics/Canvas.h"
#include "graphics/Font.h"

#include <algorithm>
#include <cstdlib>

ValueGraph::ValueGraph(const String& format, uint8_t count, int16_t width, int16_t height,
                       int32_t fontId)
    : font(fontId), pointCount(count),
      points(static_cast<int16_t*>(std::calloc(count, sizeof(int16_t)))), labelFormat(format),
      graphWidth(width), graphHeight(height)
{
    padding = 10;
    // With pointCount at 0, setPoint() rejects every index and paintBars() returns early, so the
    // null array is never touched.
    if (!points)
        pointCount = 0;
}

ValueGraph::~ValueGraph()
{
    std::free(points);
}

int32_t ValueGraph::preferredHeight()
{
    return graphHeight;
}

void ValueGraph::setPoint(int index, int16_t value)
{
    if (index < 0 || index >= pointCount)
        return;
    points[index] = value;
    // The range only widens here: from 0..0, the values 30 and then -10 give -10..30, and
    // overwriting the 30 later does not narrow it.
    if (autoRange) {
        rangeMin = std::min(rangeMin, value);
        rangeMax = std::max(rangeMax, value);
    }
}

void ValueGraph::setRange(int16_t min, int16_t max)
{
    rangeMin = min;
    rangeMax = max;
    autoRange = min == max ? 1 : 0;
}

void ValueGraph::paint(Canvas& canvas, bool highlighted)
{
    if (!isVisible())
        return;
    const int32_t w = canvas.clipWidth();
    const int32_t h = graphHeight;
    paintLabels(canvas, w);

    Canvas plot(&canvas);
    // The height leaves one text line free below: with a height of 100 and a font height of 16 the
    // plot covers 2 to 82, and the X labels start at 100 - 16 - 2 = 82.
    plot.setRect(PlotLeft, PlotTop, w - PlotLeft, h - 4 - fontHeight(font));
    const Canvas::Point plotAt = plot.getAbsolutePosition();
    if (plot.clipWidth() > 1 && plot.clipHeight() > 1)
        plot.drawRect(plotAt.x, plotAt.y, plot.clipWidth() - 1, plot.clipHeight() - 1);
    paintBars(plot);

    if (highlighted && w - 2 > 0 && h - 2 > 0) {
        const Canvas::Point at = canvas.getAbsolutePosition();
        canvas.drawRect(at.x + 1, at.y + 1, w - 2, h - 2);
    }
}

void ValueGraph::paintBars(const Canvas& plot)
{
    // The clamp needs ordered bounds and the division needs a non-zero span, so both rely on this
    // test.
    if (pointCount == 0 || !points || rangeMin >= rangeMax)
        return;
    const Canvas::Point at = plot.getAbsolutePosition();
    const int32_t wp = plot.clipWidth();
    const int32_t hp = plot.clipHeight();
    // Whole pixels only: 300 pixels for 7 values give slots of 42 and leave 6 columns free at the
    // right. Each bar is 2 narrower than its slot, so slots of 2 or less have nothing to draw.
    const int32_t barWidth = wp / pointCount;
    if (barWidth <= 2)
        return;
    for (int i = 0; i < pointCount; ++i) {
        const int32_t value = std::clamp<int32_t>(points[i], rangeMin, rangeMax);
        // Measured from 0, not from rangeMin.
        const int32_t barHeight = hp * value / (rangeMax - rangeMin);
        // With hp 80 and a range of 0..200, a value of 50 gives 80 * 50 / 200 = 20 rows. Zero and
        // negative values draw no bar.
        if (barHeight > 0)
            plot.fillRect(at.x + 1 + i * barWidth, at.y + hp - barHeight - 1, barWidth - 2,
                          barHeight);
    }
}

bool ValueGraph::nextLabel(const char*& at, String& out) const
{
    out.clear();
    while (*at && *at != ';') {
        if (*at != '$') {
            out.append(*at++);
            continue;
        }
        // Stepping two characters on from a final '$' would pass the terminator.
        if (!at[1])
            return false;
        if (at[1] == 'L' || at[1] == 'H')
            out.appendFixed(at[1] == 'L' ? rangeMin : rangeMax, decimals, 0, '.');
        at += 2;
    }
    if (*at == ';')
        ++at;
    return true;
}

void ValueGraph::paintLabels(const Canvas& canvas, int32_t width)
{
    const Canvas::Point origin = canvas.getAbsolutePosition();
    const int32_t fh = fontHeight(font);
    const int32_t h = graphHeight;
    const char* at = labelFormat.c_str();
    String label;
    while (*at) {
        const char axis = *at++;
        if (axis != 'X' && axis != 'Y')
            continue;
        // The tests stop at the first mismatch, so a format that ends early is not read past its
        // terminator.
        if (at[0] != ':' || at[1] < '0' || at[1] > '9' || at[2] != ';')
            return;
        const int count = at[1] - '0';
        at += 3;
        // A count of 0 never reaches its last label: the group runs to the end.
        for (int k = 1; (count == 0 || k <= count) && *at; ++k) {
            if (!nextLabel(at, label))
                return;
            const int32_t textW = textWidth(font, label.c_str());
            const bool first = k == 1;
            // A single label counts as first, not last.
            const bool last = count >= 2 && k == count;
            int32_t x = 0;
            int32_t y = 0;
            if (axis == 'X') {
                y = h - fh - 2;
                x = first ? PlotLeft : last ? width - textW - 2 : 50 + (width - textW) / 2;
            } else {
                x = YLabelRight - textW;
                y = first ? PlotTop : last ? h - 2 * fh : h / 2 - fh;
            }
            canvas.drawText(origin.x + x, origin.y + y, label.c_str(), font);
        }
    }
}
