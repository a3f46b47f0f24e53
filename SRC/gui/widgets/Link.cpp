/*
 * Shows a menu entry as a tile and opens its form on Enter. Each constructor ends in the one that
 * takes a bitmap, which sets padding and the enabled flag; the layered-icon one then adds its
 * number. In paint() a non-zero layeredIconId wins over the bitmap, and the chosen icon decides
 * where the texts start.
 */
#include "gui/widgets/Link.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/ImageData.h"
#include "gui/ColourScheme.h"
#include "gui/Form.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/IconPaint.h"
#include "gui/widgets/PictureDrawing.h"

namespace {

constexpr uint8_t LinkPadding = 10;
constexpr int LabelRole = 2;
constexpr int SubtitleRole = 0;
constexpr int32_t TileRadius = 10;
constexpr int32_t TileMargin = 2; // above and below the tile
constexpr int32_t TextTop = 4;
constexpr uint32_t SubtitleAlpha = 0xA0000000;

} // namespace

Link::Link(const char* linkLabel, FormFactory factory, const ImageData* bitmapIcon)
    : Link(String(linkLabel), String(), factory, bitmapIcon)
{
}

Link::Link(const char* linkLabel, FormFactory factory, const int32_t& layeredIcon)
    : Link(String(linkLabel), String(), factory, layeredIcon)
{
}

Link::Link(const String& linkLabel, FormFactory factory, const ImageData* bitmapIcon)
    : Link(linkLabel, String(), factory, bitmapIcon)
{
}

Link::Link(const String& linkLabel, FormFactory factory, const int32_t& layeredIcon)
    : Link(linkLabel, String(), factory, layeredIcon)
{
}

Link::Link(const String& linkLabel, const String& secondLine, FormFactory factory,
           const ImageData* bitmapIcon)
    : label(linkLabel), subtitle(secondLine), layeredIconId(0), formFactory(factory),
      icon(bitmapIcon)
{
    padding = LinkPadding;
    flags = FlagEnabled;
}

Link::Link(const String& linkLabel, const String& secondLine, FormFactory factory,
           const int32_t& layeredIcon)
    : Link(linkLabel, secondLine, factory, static_cast<const ImageData*>(nullptr))
{
    layeredIconId = layeredIcon;
}

int32_t Link::preferredHeight()
{
    const int32_t lines = fontHeight(fontForRole(LabelRole)) + 8;
    return subtitle.isEmpty() ? lines : lines + fontHeight(fontForRole(SubtitleRole));
}

bool Link::handleEvent(int event, int repeat)
{
    // The base class sees the event first, but its answer is dropped: the result depends on Enter
    // alone.
    FormComponent::handleEvent(event, repeat);
    if (event != KEY_ENTER)
        return false;
    if (!formFactory)
        return true;
    // The order matters: pushForm() shows the form modally and returns once it has closed, so
    // notify() runs after the user is done there.
    screenManager().pushForm(formFactory(), true);
    notify();
    return true;
}

void Link::paint(Canvas& canvas, bool highlighted)
{
    if (!isVisible())
        return;
    const int32_t w = canvas.width();
    const int32_t h = canvas.height();
    const Canvas::Point at = canvas.getAbsolutePosition();
    // Exclusive or: a highlighted tile that is itself the focused leaf gets the plain look.
    const bool focusedLook = isFocusedLeaf() != highlighted;

    if (w > 0 && h - 2 * TileMargin > 0) {
        drawColor = themeColor(focusedLook ? ColourFocus : ColourTitleBackground);
        canvas.fillRoundRect(at.x, at.y + TileMargin, w, h - 2 * TileMargin, TileRadius);
    }
    const uint32_t textColour = themeColor(focusedLook ? ColourHighlightText : ColourTitleText);

    int32_t textX;
    if (layeredIconId != 0) {
        // With h = 60 the margin is 6 and the side 60 - 4 - 12 = 44, so the icon sits 6 pixels
        // inside the tile at the left, top and bottom, and the texts start at x = 56.
        const int32_t margin = (h + 1) / 10;
        const int32_t side = h - 2 * TileMargin - 2 * margin;
        Canvas iconBox(&canvas);
        iconBox.setRect(margin, margin + TileMargin, side, side);
        drawLayeredIcon(layeredIconId, iconBox, 0, 0, side, focusedLook);
        textX = h - 2 * TileMargin;
    } else {
        // Padding 10 puts a bitmap 24 pixels wide at x = 5 and the texts at 34; without an icon
        // they start at 5.
        const int32_t half = padding / 2;
        textX = half;
        if (icon) {
            drawColor = textColour;
            drawIcon(canvas, *icon, half, (h - icon->height()) / 2);
            textX = 2 * half + icon->width();
        }
    }

    const int32_t labelFont = fontForRole(LabelRole);
    drawColor = textColour;
    canvas.drawText(at.x + textX, at.y + TextTop, label.c_str(), labelFont);
    if (!subtitle.isEmpty()) {
        // Keeps the label's colour but replaces its alpha, so the second line looks fainter.
        drawColor = (textColour & 0x00FFFFFF) | SubtitleAlpha;
        canvas.drawText(at.x + textX, at.y + TextTop + fontHeight(labelFont), subtitle.c_str(),
                        fontForRole(SubtitleRole) | FONT_REVERSED);
    }
}
