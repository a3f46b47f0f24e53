/*
 * Draws one line of text and scrolls it while the parent is the focused component. Each paint of a
 * visible label asks the marquee for its shift, so paint() both draws and advances marqueeCounter;
 * the scroll speed therefore follows the paint rate. The horizontal place comes from the
 * alignment, the vertical place from the label's height.
 */
#include "gui/widgets/Lbel.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/Keys.h"

#include <algorithm>

Lbel::Lbel(const char* labelText, int32_t align, uint8_t labelPadding, int32_t labelFont)
    : text(labelText), font(labelFont), alignment(align + 1)
{
    padding = labelPadding;
}

int32_t Lbel::preferredWidth()
{
    return textWidth(font, text.c_str()) + 2 * padding;
}

int32_t Lbel::preferredHeight()
{
    return fontHeight(font);
}

bool Lbel::handleEvent(int event, int)
{
    if (event != KEY_ENTER)
        return false;
    restoreFocus();
    return true;
}

// The overflow is the text width plus one padding minus the cell width, never below 0. With
// overflow 30 the shift stays 0 up to count 25, reaches 30 at count 55 and starts over after count
// 80.
int32_t Lbel::marqueeShift(int32_t cellWidth)
{
    if (!parent || !parent->isFocusedLeaf()) {
        marqueeCounter = 0;
        return 0;
    }
    const int32_t overflow = std::max(0, preferredWidth() - padding - cellWidth);
    if (marqueeCounter - overflow > MarqueeHold) {
        marqueeCounter = 0;
        return 0;
    }
    ++marqueeCounter;
    return std::min(std::max(marqueeCounter - MarqueeDelay, 0), overflow);
}

void Lbel::paint(Canvas& canvas, bool highlighted)
{
    if (!isVisible())
        return;
    const int32_t w = canvas.width();
    const int32_t textW = textWidth(font, text.c_str());
    int32_t x = padding;
    if (alignment == AlignCentre)
        x = (w - textW) / 2;
    else if (alignment == AlignRight)
        x = w - padding - textW;
    x -= marqueeShift(w);

    drawColor = themeColor(highlighted ? ColourHighlightText : ColourTitleText);
    const int32_t drawFont = highlighted ? (font | FONT_REVERSED) : font;
    const int32_t labelHeight = height >= 0 ? height : preferredHeight();
    const int32_t y = (canvas.height() - labelHeight) / 2;
    if (canvas.isClipEmpty())
        return;
    const Canvas::Point at = canvas.getAbsolutePosition();
    canvas.drawText(at.x + x, at.y + y, text.c_str(), drawFont);
}
