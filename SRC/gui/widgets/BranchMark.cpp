/*
 * Builds a Paintbox whose paint function draws a small angled mark, centred vertically in the
 * canvas it is given.
 */
#include "gui/widgets/BranchMark.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "gui/ColourScheme.h"
#include "gui/widgets/Paintbox.h"

namespace {

void paintBranch(const Paintbox& mark, const Canvas& canvas)
{
    if (!mark.isVisible()) {
        return;
    }
    const Canvas::Point origin = canvas.getAbsolutePosition();
    // In a canvas 20 high the mark starts (20 - 16) / 2 = 2 pixels down.
    const int32_t top = origin.y + (canvas.height() - BranchMarkHeight) / 2;
    drawColor = themeColor(ColourTitleText);
    canvas.drawVLine(top, top + BranchMarkHeight - 2, origin.x + 3);
    canvas.drawHLine(origin.x + 3, origin.x + BranchMarkWidth - 1, top + BranchMarkHeight - 2);
}

} // namespace

Paintbox* newBranchMark()
{
    auto* mark = new Paintbox(BranchMarkWidth, nullptr);
    // The closure keeps a plain pointer to the box that stores it, so it must not run once that
    // box is deleted.
    mark->paintFunction = [mark](Canvas& canvas, bool) { paintBranch(*mark, canvas); };
    mark->height = BranchMarkHeight;
    return mark;
}
