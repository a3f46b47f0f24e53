/*
 * Draws a thumbnail of a curve from borrowed arrays and reports Enter through notify() without
 * editing anything itself. setCurve() keeps the pointers and works out the point count, while
 * paint() reads the coordinates anew each time. The arrays must therefore stay valid as long as
 * the box is painted, and a changed type needs another setCurve() to update the count.
 */
#include "gui/widgets/CurveSmallbox.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "gui/ColourScheme.h"
#include "gui/Keys.h"
#include "gui/widgets/Curvebox.h"

#include <algorithm>

CurveSmallbox::CurveSmallbox(int32_t fontId) : font(fontId)
{
    padding = 5;
    flags = FlagEnabled;
}

int32_t CurveSmallbox::preferredHeight()
{
    return PreferredHeight;
}

void CurveSmallbox::setCurve(const int32_t* type, const int8_t* x, const int8_t* y)
{
    curveType = type;
    curveX = x;
    curveY = y;
    // The cast turns a negative type into a large number, so one comparison rejects both ends;
    // thumbPointCount then keeps its earlier value.
    if (!type || static_cast<uint32_t>(*type) > 11)
        return;
    thumbPointCount = *type == 0 ? 0 : Curvebox::pointCountOf(*type);
}

bool CurveSmallbox::handleEvent(int event, int)
{
    if (event != KEY_ENTER)
        return false;
    notify();
    restoreFocus();
    return true;
}

void CurveSmallbox::paint(Canvas& canvas, bool highlighted)
{
    if (!isVisible())
        return;
    const int32_t w = canvas.width();
    const int32_t h = canvas.height();
    const int32_t d = h - 2 * padding;
    // The plot is 7 to 3 unless the width limits it: height 40 with padding 5 gives d = 30 and e =
    // 70, but a canvas 60 wide cuts e to 50.
    const int32_t e = std::min(7 * d / 3, w - 2 * padding);
    Canvas box(&canvas);
    box.setRect((w - e - 2) / 2, padding - 1, e + 2, d + 2);
    const Canvas::Point at = box.getAbsolutePosition();
    if (e + 2 > 0 && d + 2 > 0) {
        drawColor = themeColor(highlighted ? ColourBox : ColourBackground);
        box.fillRect(at.x, at.y, e + 2, d + 2);
    }
    // Without inner room there is nothing to scale the points into.
    if (e <= 0 || d <= 0)
        return;
    drawColor = themeColor(ColourForeground);
    box.drawRect(at.x + 1, at.y + 1, e, d);
    const int n = std::clamp<int>(thumbPointCount, 0, Curvebox::MaxPoints);
    if (n == 0 || n == 2)
        box.drawLine(1, d, e, 1, 1);
    if (n == 0 || !curveX || !curveY)
        return;
    drawColor = themeColor(ColourEdit);
    int32_t previousX = 0;
    int32_t previousY = 0;
    for (int i = 0; i < n; ++i) {
        // An x of -100 to 100 spans the plot: with e = 70, -100 lands at 0 and 100 at 35 + 35 =
        // 70.
        const int32_t px = e / 2 + curveX[i] * e / 200;
        // The divisor is rounded up so that a y of up to 100 stays inside the plot, and the + 1
        // keeps it above zero when d exceeds 200. With d = 30 it is 7, so y = 100 lands at 15 - 14
        // = 1.
        const int32_t py = d / 2 - curveY[i] / (200 / d + 1);
        box.drawRect(at.x + px - 1, at.y + py - 1, 3, 3);
        if (i > 0)
            box.drawLine(previousX, previousY, px, py, 1);
        previousX = px;
        previousY = py;
    }
    // A single point has no neighbour to join, so it is drawn as a level line at its height.
    if (n == 1)
        box.drawLine(1, previousY, e, previousY, 1);
}
