/*
 * Edits and draws a 13-point curve. The points are kept as floats and joined by cubic
 * interpolation; setInput() evaluates the curve for the marker and, in auto mode, moves the
 * selection, while the keys change the selected point through adjustPoint() or clear it directly.
 * selected_ doubles as the mode switch, with -1 meaning that no point is being edited. Point
 * changes end in changed(), whose dirty_ flag makes the next paintCurve() rebuild the stored
 * polyline.
 */
#include "mainmenu/model/ServoBalancerCurve.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "platform/Locale.h"
#include "platform/Numeric.h"
#include "platform/String.h"

#include <cmath>

namespace {

constexpr int LastPoint = ServoBalancerCurve::Points - 1;
constexpr int LastSegment = ServoBalancerCurve::Points - 2;
constexpr float ControlScale = 40.0f; // control units per point unit
// At this scale the limit of 100 is 40 pixels, exactly half the plot height, so the full point
// range fits between the top and bottom edges.
constexpr float PixelsPerPoint = 0.4f;
constexpr int NeighbourReach = 4;
constexpr float NeighbourShare = 0.8f;

// Plot area inside the widget and the point layer around it.
constexpr int32_t PlotX = 5;
constexpr int32_t PlotY = 10;
constexpr int32_t PlotHeight = 80;
constexpr int32_t ZeroLine = PlotHeight / 2;
constexpr int32_t PointsY = 5;
constexpr int32_t PointsHeight = 90;
// Both layers must share one zero height: 5 + 45 for the points equals 10 + 40 for the plot.
// Change these offsets together or the squares leave the curve.
constexpr int32_t PointsZero = PointsHeight / 2;
constexpr int32_t CurveSteps = 4; // drawn points per segment
// Twelve segments of four steps plus the closing point make 49.
constexpr int32_t CurveDrawPoints = (ServoBalancerCurve::Points - 1) * CurveSteps + 1;
constexpr float CurveAlpha = 0.8f;
constexpr float CurveWidth = 2.0f;
constexpr int32_t CentreLineTop = 28;
constexpr int32_t CentreLineBottom = 65;
constexpr int32_t ScaleTextY = 70;
constexpr int32_t MarkerRange = 12000; // input span of the plot width

int32_t truncated(float v)
{
    return static_cast<int32_t>(v);
}

float roundedAway(float v)
{
    return std::round(v); // halves away from zero
}

// A square of side `size` centred on (x, y), screen coordinates.
void fillSquare(const Canvas& canvas, int32_t x, int32_t y, int32_t size)
{
    // Odd sizes centre exactly: size 9 covers x - 4 to x + 4.
    canvas.fillRect(x - size / 2, y - size / 2, size, size);
}

} // namespace

ServoBalancerCurve::ServoBalancerCurve(int32_t font) : font_(font)
{
    padding = 10;
    flags = FlagEnabled;
}

int32_t ServoBalancerCurve::preferredHeight()
{
    return Height;
}

// Both ends of a segment count as inside and the first match wins, so x = 0 belongs to segment 5,
// not 6. Inputs beyond the points fall into the first or last segment.
int ServoBalancerCurve::segmentOf(int32_t x)
{
    for (int s = 0; s <= LastSegment; ++s) {
        if ((s - CentrePoint) * PointSpacing <= x && x <= (s - CentrePoint + 1) * PointSpacing)
            return s;
    }
    return x < 0 ? 0 : LastSegment;
}

float ServoBalancerCurve::segmentValue(int s, float t, float scale) const
{
    // The cubic needs a neighbour on each side, so the ends are extended in a straight line: first
    // points 10 and 20 give a virtual point of 0 before them.
    auto at = [this, scale](int k) {
        if (k < 0)
            return (2.0f * points_[0] - points_[1]) * scale;
        if (k > LastPoint)
            return (2.0f * points_[LastPoint] - points_[LastPoint - 1]) * scale;
        return points_[k] * scale;
    };
    return interpolateCubic(t, at(s - 1), at(s), at(s + 1), at(s + 2));
}

float ServoBalancerCurve::curveAt(int32_t x) const
{
    const int s = segmentOf(x);
    const float start = static_cast<float>((s - CentrePoint) * PointSpacing);
    // For x = 1500 the segment is 7, its start 1000 and t 0.5. The limit keeps inputs past the
    // outer points at the end of the curve instead of running on.
    const float t = constrainFloat((static_cast<float>(x) - start) / PointSpacing, 0.0f, 1.0f);
    return segmentValue(s, t, ControlScale);
}

void ServoBalancerCurve::setPoints(const int8_t points[Points])
{
    for (int i = 0; i < Points; ++i)
        points_[i] = points[i];
    if (selected_ > LastPoint)
        leavePointEdit();
    // Notifies even when the new values equal the old ones.
    changed();
}

void ServoBalancerCurve::getPoints(int8_t points[Points]) const
{
    // Auto mode leaves fractions in the points, hence the rounding; the limit of 100 keeps the
    // result within int8_t.
    for (int i = 0; i < Points; ++i)
        points[i] = static_cast<int8_t>(roundedAway(points_[i]));
}

// The marker height and the interpolated value are computed only here, so after a change of points
// they need another call to follow the curve.
void ServoBalancerCurve::setInput(int16_t x)
{
    if (selected_ >= 0 && isEnabled() && isVisible())
        setEditing(true);
    input_ = x;
    lastInput_ = x;
    const float u = curveAt(x);
    interpolated_ = static_cast<int16_t>(truncated(u / ControlScale));
    // Dividing by 100 combines the 40 control units per point unit with 0.4 pixels: u = 4000 gives
    // height 0, the top edge.
    markerHeight_ = static_cast<int16_t>(truncated(ZeroLine - u / 100.0f));
    if (autoMode_ && selected_ >= 0) {
        const int s = segmentOf(x);
        // The segment's midpoint decides: in segment 7 it is 1500, so 1500 selects point 7 and
        // 1501 point 8. The result stays within 0 to 12.
        const int32_t half = (s - CentrePoint) * PointSpacing + PointSpacing / 2;
        selected_ = static_cast<int16_t>(x > half ? s + 1 : s);
    }
}

// Needs a selected point, since selected_ is used as an index unchecked; handleEvent() calls it
// only in point-edit mode.
void ServoBalancerCurve::adjustPoint(float delta)
{
    const float before = points_[selected_];
    const float after = constrainFloat(before + delta, -PointLimit, PointLimit);
    if (after == before)
        return;
    points_[selected_] = after;
    if (autoMode_) {
        // Neighbours follow the distance really moved: 98 plus 5 stops at 100, so they share in 2,
        // not 5.
        const float moved = after - before;
        for (int k = 1; k <= NeighbourReach; ++k) {
            // A move of 10 shifts the neighbours by 8, 1, about 0.3 and 0.125 with growing
            // distance.
            const float share = moved * NeighbourShare / static_cast<float>(k * k * k);
            for (int i : {selected_ - k, selected_ + k}) {
                if (i >= 0 && i <= LastPoint)
                    points_[i] = constrainFloat(points_[i] + share, -PointLimit, PointLimit);
            }
        }
    }
    changed();
}

void ServoBalancerCurve::changed()
{
    dirty_ = 1;
    notify();
}

void ServoBalancerCurve::selectPoint(int index)
{
    selected_ = static_cast<int16_t>(index);
    setEditing(true);
}

void ServoBalancerCurve::leavePointEdit()
{
    selected_ = -1;
    // Each new edit starts with fine steps, whereas the auto mode setting is kept.
    coarse_ = 0;
    setEditing(false);
}

bool ServoBalancerCurve::handleEvent(int event, int repeat)
{
    if (selected_ < 0) {
        if (event != KEY_ENTER)
            return false;
        focus();
        selectPoint(0);
        // Must follow selectPoint(), as setInput() moves the selection only when there is one. In
        // auto mode it replaces point 0 at once by the point nearest the last input.
        setInput(lastInput_);
        return true;
    }
    switch (event) {
    case KEY_ENTER:
        if (selected_ >= LastPoint || autoMode_)
            leavePointEdit();
        else
            selectPoint(selected_ + 1);
        return true;
    case KEY_ESC:
        if (selected_ == 0 || autoMode_)
            leavePointEdit();
        else
            selectPoint(selected_ - 1);
        return true;
    case KEY_2:
        autoMode_ = !autoMode_;
        return true;
    case KEY_3:
        if (repeat <= 1) {
            // Written directly and not through adjustPoint(), so clearing a point in auto mode
            // leaves its neighbours where they are.
            points_[selected_] = 0.0f;
        } else {
            for (float& p : points_)
                p = 0.0f;
            screenManager().setWaitRelease();
        }
        changed();
        return true;
    case KEY_MENU:
        coarse_ = !coarse_;
        return true;
    case KEY_UP:
    case KEY_DOWN: {
        // The step grows while the key is held: at repeat 12 it is 3 in fine mode and 12 in coarse
        // mode.
        const int amount = (coarse_ ? 10 : 1) + repeat / 5;
        adjustPoint(static_cast<float>(event == KEY_UP ? amount : -amount));
        return true;
    }
    default:
        return false;
    }
}

void ServoBalancerCurve::paint(Canvas& canvas, bool highlighted)
{
    if (!isVisible())
        return;
    // Keeps the width odd so that there is a true centre column: a canvas of 240 gives 229, with
    // 114 pixels on either side.
    const int32_t plotWidth = ((canvas.width() - 9) & ~1) - 1;
    Canvas plot(&canvas);
    plot.setRect(PlotX, PlotY, plotWidth, PlotHeight);
    const Canvas::Point p = plot.getAbsolutePosition();
    drawColor = themeColor(highlighted ? ColourHighlightText : ColourForeground);
    plot.drawRect(p.x, p.y, plotWidth, PlotHeight);
    plot.drawLine(0, ZeroLine, plotWidth, ZeroLine, 1);
    if (!isEnabled())
        return;

    if (selected_ < 0 && isFocusedLeaf()) {
        const Canvas::Point w = canvas.getAbsolutePosition();
        drawColor = themeColor(ColourFocus);
        canvas.drawRect(w.x, w.y, canvas.width(), canvas.height());
        canvas.drawRect(w.x + 1, w.y + 1, canvas.width() - 2, canvas.height() - 2);
    }
    // When the curve is skipped here dirty_ stays set, so the rebuild happens at the next paint
    // that shows it.
    if (!plot.isClipEmpty())
        paintCurve(plot, plotWidth);
    paintMarker(plot, plotWidth);

    Canvas layer(&canvas);
    // Five pixels wider than the plot on each side, so the 9-pixel square of an outermost point is
    // not cut off.
    layer.setRect(0, PointsY, plotWidth + 10, PointsHeight);
    paintPoints(layer, plotWidth);
}

void ServoBalancerCurve::paintCurve(const Canvas& plot, int32_t plotWidth)
{
    renderer_.attachCanvas(plot);
    if (dirty_) {
        renderer_.reset();
        const float stepX = static_cast<float>(plotWidth) / (CurveDrawPoints - 1);
        float x = 0.0f;
        for (int s = 0; s <= LastSegment; ++s) {
            renderer_.addPoint(x, ZeroLine - PixelsPerPoint * points_[s]);
            x += stepX;
            for (int step = 1; step < CurveSteps; ++step) {
                const float t = static_cast<float>(step) / CurveSteps;
                renderer_.addPoint(x, ZeroLine - PixelsPerPoint * segmentValue(s, t, 1.0f));
                x += stepX;
            }
        }
        // The loop adds only the start and inner steps of each segment, so the last point is added
        // here, at the exact width and not at the summed x with its rounding.
        renderer_.addPoint(static_cast<float>(plotWidth),
                           ZeroLine - PixelsPerPoint * points_[LastPoint]);
        dirty_ = 0;
    }
    renderer_.setAlpha(CurveAlpha);
    renderer_.renderPolyline(CurveWidth, themeColor(ColourEdit));
}

void ServoBalancerCurve::paintMarker(const Canvas& plot, int32_t plotWidth) const
{
    const Canvas::Point p = plot.getAbsolutePosition();
    // With a width of 229, input 3000 lies 57 pixels right of the centre. The product is formed
    // before the division to keep the precision.
    const int32_t x = p.x + plotWidth / 2 + plotWidth * input_ / MarkerRange;
    const int32_t y = p.y + markerHeight_;
    drawColor = themeColor(ColourBackground);
    // The background square clears the curve under the marker, so it has to be drawn before the
    // cross and circle.
    fillSquare(plot, x, y, 9);
    drawColor = themeColor(ColourFocus);
    fillSquare(plot, x, y, 3);
    plot.drawHLine(x - 9, x + 9, y);
    plot.drawVLine(y - 9, y + 9, x);
    plot.drawCircle(x, y, 5);
}

void ServoBalancerCurve::paintPoints(const Canvas& layer, int32_t plotWidth) const
{
    const Canvas::Point p = layer.getAbsolutePosition();
    auto pointX = [plotWidth, &p](int i) {
        return p.x + plotWidth / 2 + PlotX + (i - CentrePoint) * plotWidth / 12;
    };
    for (int i = 0; i <= LastPoint; ++i) {
        const int32_t x = pointX(i);
        const int32_t y = p.y + truncated(PointsZero - PixelsPerPoint * points_[i]);
        if (i == selected_) {
            drawColor = themeColor(ColourAlert);
            fillSquare(layer, x, y, 9);
            layer.drawCircle(x, y, 5);
        } else {
            drawColor = themeColor(ColourFocus);
            layer.drawRect(x - 2, y - 2, 5, 5);
        }
        drawColor = themeColor(ColourBackground);
        fillSquare(layer, x, y, 3);
    }

    drawColor = themeColor(ColourForeground);
    layer.drawVLine(p.y + CentreLineTop, p.y + CentreLineBottom, pointX(CentrePoint));
    const int32_t font = fontForRole(3);
    // Labels every second point from 2 to 10, that is -100, -50, 0, 50 and 100; the outer -150 and
    // 150 get none.
    for (int i = 2; i <= LastPoint - 2; i += 2) {
        String label;
        label.appendFixed(i * 25 - 150, 0, 0, '.', false);
        label.append(appLocale().text(TextId::Percent));
        const int32_t x = pointX(i) - textWidth(font, label.c_str()) / 2;
        layer.drawText(x, p.y + ScaleTextY, label.c_str(), font);
    }
}
