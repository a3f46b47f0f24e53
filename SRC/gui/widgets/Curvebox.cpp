/*
 * Edits and draws one curve of control points, held as percent values in curveX and curveY, with
 * curvePointCount telling how many are in use. A change of type goes through applyType(), which
 * sets up the points, while key presses pass from handleEvent() to movePoint(). An edit is copied
 * to the saved arrays, so returning to its type brings it back. The pixel outline stays in the
 * renderer between paints and is recomputed only when RebuildOutline is set.
 */
#include "gui/widgets/Curvebox.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/Renderer.h"
#include "gui/ColourScheme.h"
#include "gui/Keys.h"
#include "platform/Locale.h"
#include "platform/Numeric.h"
#include "platform/String.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t GraphX = 90;
constexpr int32_t GraphY = 20;
constexpr int32_t PointsX = 85; // the points' canvas reaches 5 pixels beyond the graph
constexpr int32_t PointsY = 15;
// 150 plus 5 pixels on each side, which is why paintPoints() adds 5 to x and takes 80 = 5 + 75 as
// the row of y = 0.
constexpr int32_t PointsSize = 160;
constexpr int32_t Centre = Curvebox::GraphSize / 2;
constexpr uint32_t AxisColour = 0xFF777777;
constexpr float CurveOpacity = 0.8f;
constexpr float CurveWidth = 3.0f;
constexpr int SamplesPerSegment = 8;
constexpr int PointTextCapacity = 8;

constexpr int8_t PointCounts[13] = {1, 1, 3, 3, 3, 4, 4, 4, 3, 5, 7, 9, 3};
// y of types 2..4, and x and y of types 5..7.
constexpr int8_t ThreePointY[3][3] = {{0, 0, 100}, {-100, 0, 0}, {100, 0, 100}};
constexpr int8_t FourPointX[4] = {-100, 0, 0, 100};
constexpr int8_t FourPointY[3][4] = {{0, 0, 100, 100}, {-100, -100, 0, 0}, {-100, -100, 100, 100}};

int8_t toPoint(int32_t v)
{
    return static_cast<int8_t>(v);
}

} // namespace

Curvebox::Curvebox(int32_t fontId) : curveRenderer(std::make_unique<Renderer>()), font(fontId)
{
    padding = 10;
    flags = FlagEnabled;
    // curveType starts at 12, so type 0 counts as a change. It also equals the initial savedType,
    // so applyType() restores the zeroed saved point and sets the count to 1 instead of going
    // through the default branch.
    setCurveType(0, true);
}

Curvebox::~Curvebox() = default;

int8_t Curvebox::pointCountOf(int32_t type)
{
    return type >= 0 && type <= 12 ? PointCounts[type] : 0;
}

int32_t Curvebox::preferredHeight()
{
    return PreferredHeight;
}

// Works in whole percent and rounds each offset towards zero: 7 points over -100..100 give -100,
// -67, -34, 0, 33, 66 and 100. A single point ends up at the middle of the range.
void Curvebox::spaceEvenly()
{
    const int n = std::min<int>(curvePointCount, MaxPoints);
    if (n < 1)
        return;
    for (int i = 0; i <= n - 2; ++i)
        curveX[i] = toPoint(xRangeMin + (xRangeMax - xRangeMin) * i / (n - 1));
    curveX[n - 1] = toPoint(xRangeMax);
    curveX[n / 2] = toPoint((xRangeMin + xRangeMax) / 2);
}

void Curvebox::applyType(int32_t type, bool withDefaults)
{
    curveType = type;
    // The type last saved gets its edited points back, whatever withDefaults says. Without this
    // early return the defaults below would overwrite the edit.
    if (type == savedType) {
        std::memcpy(curveX, savedX, sizeof curveX);
        std::memcpy(curveY, savedY, sizeof curveY);
        curvePointCount = pointCountOf(type);
        notify();
        return;
    }
    if (type == 0 || type == 1) {
        curvePointCount = 1;
        curveY[0] = 0;
        if (!withDefaults)
            return;
        curveX[0] = toPoint((xRangeMin + xRangeMax) / 2);
    } else if (type >= 2 && type <= 4) {
        curvePointCount = 3;
        std::memcpy(curveY, ThreePointY[type - 2], 3);
        if (!withDefaults)
            return;
        spaceEvenly();
    } else if (type >= 5 && type <= 7) {
        curvePointCount = 4;
        std::memcpy(curveX, FourPointX, 4);
        std::memcpy(curveY, FourPointY[type - 5], 4);
    } else {
        if (type <= 11)
            curvePointCount = pointCountOf(type);
        if (!withDefaults)
            return;
        spaceEvenly();
        std::memcpy(curveY, curveX, sizeof curveY);
    }
    notify();
}

void Curvebox::setCurveType(int32_t type, bool withDefaults)
{
    curveFlags |= RebuildOutline;
    if (type != curveType)
        applyType(type, withDefaults);
}

void Curvebox::saveEdit()
{
    // There is one saved edit, so saving under another type discards the earlier one.
    savedType = curveType;
    std::memcpy(savedX, curveX, sizeof savedX);
    std::memcpy(savedY, curveY, sizeof savedY);
}

void Curvebox::setPoints(int32_t type, const int8_t* x, const int8_t* y)
{
    curveFlags |= RebuildOutline;
    if (type != curveType)
        applyType(type, false);
    // The count depends on the type applied above, so x and y must hold at least that many values;
    // entries beyond it keep their old content.
    const int n = std::clamp<int>(curvePointCount, 0, MaxPoints);
    std::memcpy(curveX, x, n);
    std::memcpy(curveY, y, n);
    saveEdit();
    // After a change from 9 points to 3, a selection at index 5 would lie past the curve. The
    // focus is given back only if this box holds it.
    if (selectedPoint >= curvePointCount) {
        if (isFocusedLeaf())
            restoreFocus();
        selectedPoint = -1;
    }
    notify();
}

void Curvebox::getPoints(int32_t* type, int8_t* x, int8_t* y) const
{
    *type = curveType;
    const int n = std::clamp<int>(curvePointCount, 0, MaxPoints);
    std::memcpy(x, curveX, n);
    std::memcpy(y, curveY, n);
}

void Curvebox::setMarker(int32_t input, int32_t output)
{
    // One percent is 40 control units. For -100..100 the span is 8000, so input 4000 gives 75 + 75
    // = 150, the right edge, and -4000 gives 0.
    const int32_t span = (xRangeMax - xRangeMin) * 40;
    // An empty range has no input scale: the marker stays at the range's start.
    const int32_t scaled = span != 0 ? input * GraphSize / span : 0;
    markerX = static_cast<int16_t>(scaled + (-GraphSize * xRangeMin) / 200);
    markerY = static_cast<int16_t>(Centre - output / 53);
}

void Curvebox::setEditMode(bool smooth)
{
    curveFlags = static_cast<uint8_t>(smooth ? curveFlags | Smooth : curveFlags & ~Smooth);
    curveFlags |= RebuildOutline;
}

void Curvebox::setPercentDisplay(bool percent)
{
    curveFlags =
        static_cast<uint8_t>(percent ? curveFlags | PercentDisplay : curveFlags & ~PercentDisplay);
    curveFlags |= RebuildOutline;
}

void Curvebox::setRange(int16_t min, int16_t max)
{
    xRangeMin = min;
    xRangeMax = max;
}

// --- Keys ---

bool Curvebox::setFocus(bool on)
{
    // Cleared before the base class acts, so a box that gets the focus again starts without a
    // selected point.
    if (!on)
        selectedPoint = -1;
    return FormComponent::setFocus(on);
}

void Curvebox::dropSelection()
{
    curveFlags &= static_cast<uint8_t>(~CoarseSteps);
    selectedPoint = -1;
    restoreFocus();
}

// Needs selectedPoint >= 0, which handleEvent() checks. KEY_1 and KEY_2 leave an end point where
// it is, yet the key is still saved, notified and reported as handled.
bool Curvebox::movePoint(int event, int step)
{
    const int s = selectedPoint;
    const bool inner = s > 0 && s < curvePointCount - 1;
    switch (event) {
    case KEY_1:
        // Stopping at the neighbour's x keeps the points in order from left to right; two of them
        // may share an x.
        if (inner)
            curveX[s] = toPoint(std::max<int32_t>(curveX[s] - step, curveX[s - 1]));
        break;
    case KEY_2:
        if (inner)
            curveX[s] = toPoint(std::min<int32_t>(curveX[s] + step, curveX[s + 1]));
        break;
    case KEY_3:
    case KEY_DOWN:
        // The sum is formed and limited in 32 bits before it is narrowed: y = -120 with a step of
        // 10 stops at -125 instead of wrapping to a positive value.
        curveY[s] = toPoint(std::max<int32_t>(curveY[s] - step, -YLimit));
        break;
    default: // KEY_4, KEY_UP
        curveY[s] = toPoint(std::min<int32_t>(curveY[s] + step, YLimit));
        break;
    }
    saveEdit();
    curveFlags |= RebuildOutline;
    notify();
    return true;
}

bool Curvebox::handleEvent(int event, int repeat)
{
    const bool selected = selectedPoint >= 0;
    switch (event) {
    case KEY_1:
    case KEY_2:
    case KEY_3:
    case KEY_4:
    case KEY_UP:
    case KEY_DOWN: {
        if (!selected)
            return false;
        // The step grows with repeat: at 12 a fine step is 1 + 2 = 3 and a coarse one 10 + 2 = 12.
        const int step = ((curveFlags & CoarseSteps) ? 10 : 1) + repeat / 5;
        return movePoint(event, step);
    }
    case KEY_MENU:
        if (!selected)
            return false;
        curveFlags ^= CoarseSteps;
        return true;
    case KEY_ENTER:
        if (!selected)
            selectedPoint = 0;
        else if (selectedPoint < curvePointCount - 1)
            ++selectedPoint;
        else
            dropSelection();
        return true;
    case KEY_ESC:
        if (!selected)
            return false;
        if (selectedPoint > 0)
            --selectedPoint;
        else
            dropSelection();
        return true;
    default:
        return false;
    }
}

// --- Painting ---

float Curvebox::pixelX(float x) const
{
    // For -100..100, x = 50 gives 37.5 + 75 = 112.5; for 0..100 the offset is 0 and x = 50 gives
    // 75. An empty range puts every x at the offset.
    const float span = static_cast<float>(xRangeMax - xRangeMin);
    const float scaled = span != 0 ? GraphSize * x / span : 0.0f;
    return scaled - GraphSize * static_cast<float>(xRangeMin) / 200.0f;
}

float Curvebox::pixelY(float y) const
{
    // Rows grow downwards, so y = 100 is row 0 and y = -100 is row 150.
    return Centre - GraphSize * y / 200.0f;
}

void Curvebox::rebuildOutline()
{
    Renderer& renderer = *curveRenderer;
    curveFlags &= static_cast<uint8_t>(~RebuildOutline);
    renderer.reset();
    renderer.setAlpha(CurveOpacity);
    const int n = std::clamp<int>(curvePointCount, 0, MaxPoints);
    if (n >= 3) {
        const bool smooth = (curveFlags & Smooth) != 0;
        // When smooth, each segment adds 8 samples from t = 0 to 7/8 and the last point closes the
        // line, so 5 points make 4 * 8 + 1 = 33.
        for (int i = 0; i < n; ++i) {
            if (!smooth || i == n - 1) {
                renderer.addPoint(pixelX(curveX[i]), pixelY(curveY[i]));
                continue;
            }
            // The cubic needs a value on either side of the segment. At the ends the curve is
            // extended in a straight line: first values of -100 and -50 give -150 before them.
            const float before = i > 0 ? curveY[i - 1] : 2.0f * curveY[0] - curveY[1];
            const float after = i + 2 < n ? curveY[i + 2] : 2.0f * curveY[n - 1] - curveY[n - 2];
            for (int k = 0; k < SamplesPerSegment; ++k) {
                const float t = static_cast<float>(k) / SamplesPerSegment;
                const float x = curveX[i] + t * (curveX[i + 1] - curveX[i]);
                const float y = interpolateCubic(t, before, curveY[i], curveY[i + 1], after);
                renderer.addPoint(pixelX(x), pixelY(y));
            }
        }
    } else if (n == 1) {
        const float y0 = pixelY(curveY[0]);
        if (curveType == 1) {
            renderer.addPoint(0, y0);
            renderer.addPoint(GraphSize, y0);
        } else if (curveType == 0) {
            // For -100..100 the line starts at x = 0. With a minimum of 0 it starts at -150,
            // outside the graph, so that it crosses the left edge exactly at y0.
            renderer.addPoint(-GraphSize * static_cast<float>(xRangeMin) / 100.0f - GraphSize,
                              y0 + Centre);
            renderer.addPoint(GraphSize, y0 - Centre);
        }
    } else {
        renderer.addPoint(0, GraphSize);
        renderer.addPoint(GraphSize, 0);
    }
}

void Curvebox::paintCurve(const Canvas& graph)
{
    // The outline outlives a paint, but the canvas is a local of paint(), so it is attached again
    // each time.
    curveRenderer->attachCanvas(graph);
    if (curveFlags & RebuildOutline)
        rebuildOutline();
    curveRenderer->renderPolyline(CurveWidth, themeColor(ColourEdit));
}

void Curvebox::paintMarker(const Canvas& graph) const
{
    const Canvas::Point at = graph.getAbsolutePosition();
    const int32_t x = at.x + markerX;
    const int32_t y = at.y + markerY;
    drawColor = themeColor(ColourBackground);
    graph.fillRect(x - 4, y - 4, 9, 9);
    drawColor = themeColor(ColourEdit);
    graph.drawHLine(x - 9, x + 9, y);
    graph.drawVLine(y - 9, y + 9, x);
    graph.fillCircle(x, y, 5);
}

void Curvebox::paintPoints(const Canvas& canvas) const
{
    Canvas points(&canvas);
    points.setRect(PointsX, PointsY, PointsSize, PointsSize);
    const Canvas::Point at = points.getAbsolutePosition();
    const int32_t span = xRangeMax - xRangeMin;
    const int n = std::clamp<int>(curvePointCount, 0, MaxPoints);
    for (int i = 0; i < n; ++i) {
        // Type 0 stays at the column of x = 0 whatever its stored x, since only its y shifts the
        // line; for -100..100 that is 5 + 75 = 80.
        int32_t px = 5 - GraphSize * xRangeMin / 200;
        if (curveType != 0 && span != 0)
            px += GraphSize * curveX[i] / span;
        const int32_t x = at.x + px;
        const int32_t y = at.y + 80 - GraphSize * curveY[i] / 200;
        if (i == selectedPoint) {
            drawColor = themeColor(ColourAlert);
            points.fillRect(x - 4, y - 4, 9, 9);
            points.fillCircle(x, y, 5);
        } else {
            drawColor = themeColor(ColourFocus);
            points.drawRect(x - 2, y - 2, 5, 5);
        }
        drawColor = themeColor(ColourBackground);
        points.fillRect(x - 1, y - 1, 3, 3);
    }
}

void Curvebox::paintTexts(const Canvas& canvas) const
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t normal = fontForRole(0);
    drawColor = themeColor(ColourForeground);

    String point(PointTextCapacity);
    point.append(appLocale().text(TextId::Point));
    point.append(' ');
    if (selectedPoint >= 0)
        point.appendFixed(selectedPoint + 1, 0);
    else
        point.append('-');
    canvas.drawText(at.x + padding, at.y + 20, point.c_str(), fontForRole(1));
    canvas.drawText(at.x + padding + 30, at.y + 45, appLocale().text(TextId::In).c_str(), normal);
    canvas.drawText(at.x + padding + 22, at.y + 105, appLocale().text(TextId::Out).c_str(), normal);

    auto valueText = [&](int32_t value, String& out) {
        if (selectedPoint < 0) {
            out.append("  ");
            out.append(appLocale().text(TextId::Ellipsis));
            return;
        }
        // Percent display maps -100..100 to 0..100: a value of 50 becomes 25 + 50 = 75.
        out.appendFixed((curveFlags & PercentDisplay) ? value / 2 + 50 : value, 0, 4);
        out.append(appLocale().text(TextId::Percent));
    };
    String input, output;
    // Index 0 only keeps the array access valid without a selection; valueText() then shows the
    // ellipsis instead of the value.
    const int s = std::max<int>(selectedPoint, 0);
    valueText(curveX[s], input);
    valueText(curveY[s], output);
    canvas.drawText(at.x + padding + 6, at.y + 66, input.c_str(), normal);
    canvas.drawText(at.x + padding + 6, at.y + 126, output.c_str(), normal);
}

void Curvebox::paint(Canvas& canvas, bool)
{
    Canvas graph(&canvas);
    graph.setRect(GraphX, GraphY, GraphSize + 1, GraphSize + 1);
    drawColor = AxisColour;
    graph.drawLine(0, Centre, GraphSize, Centre, 1);
    graph.drawLine(Centre, 0, Centre, GraphSize, 1);
    const Canvas::Point graphAt = graph.getAbsolutePosition();
    drawColor = themeColor(ColourForeground);
    graph.drawRect(graphAt.x, graphAt.y, GraphSize + 1, GraphSize + 1);
    if (!isEnabled())
        return;

    // Once a point is selected, its own mark shows what the keys act on, so the two-pixel focus
    // frame is left out.
    if (isFocusedLeaf() && selectedPoint < 0) {
        const Canvas::Point at = canvas.getAbsolutePosition();
        const int32_t w = canvas.clipWidth();
        const int32_t h = height >= 0 ? height : PreferredHeight;
        drawColor = themeColor(ColourFocus);
        canvas.drawRect(at.x, at.y, w, h);
        canvas.drawRect(at.x + 1, at.y + 1, w - 2, h - 2);
    }
    paintCurve(graph);
    paintMarker(graph);
    paintPoints(canvas);
    paintTexts(canvas);
}
