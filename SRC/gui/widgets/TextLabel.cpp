/*
 * Draws one line of text that can take the focus and turns Enter into a notification. The markup
 * in the text is read once, during construction, so assigning `text` later updates neither the
 * flags nor the marker. paint() relies on the ">>" being gone from `text` and draws it separately
 * at the right edge.
 */
#include "gui/widgets/TextLabel.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/Keys.h"

#include <cstring>

namespace {

constexpr const char* Marker = ">>";
constexpr int32_t FocusRadius = 5;

} // namespace

TextLabel::TextLabel(const String& labelText, bool rightAlign, uint8_t labelPadding,
                     int32_t labelFont)
    : text(labelText), font(labelFont), textFlags(rightAlign ? RightAligned : 0)
{
    padding = labelPadding;
    flags = FlagEnabled;
    applyMarkup();
}

TextLabel::TextLabel(const char* labelText, bool rightAlign, uint8_t labelPadding,
                     int32_t labelFont)
    : TextLabel(String(labelText), rightAlign, labelPadding, labelFont)
{
}

void TextLabel::applyMarkup()
{
    textFlags &= static_cast<uint8_t>(~(ShowMarker | StartsWithBack));
    const char* start = text.c_str();
    while (*start == ' ')
        ++start;
    if (start[0] == '<' && start[1] == '<')
        textFlags |= StartsWithBack;
    const int length = text.length();
    // The comparison offset counts bytes, the erase position characters: "Größe>>" has 9 bytes but
    // 7 characters, so it compares at byte 7 and erases from character 5.
    if (length >= 2 && std::strcmp(text.c_str() + length - 2, Marker) == 0) {
        textFlags |= ShowMarker;
        text.eraseChars(text.utf8Length() - 2, 0);
    }
}

int32_t TextLabel::preferredHeight()
{
    return fontHeight(font);
}

bool TextLabel::handleEvent(int event, int repeat)
{
    // The base class goes first, so an event it handles never reaches the notification below.
    if (FormComponent::handleEvent(event, repeat))
        return true;
    if (event != KEY_ENTER || !notifies())
        return false;
    notify();
    return true;
}

void TextLabel::paint(Canvas& canvas, bool highlighted)
{
    if (!isVisible())
        return;
    const int32_t w = canvas.width();
    const int32_t h = canvas.height();
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t markW = (textFlags & ShowMarker) ? textWidth(font, Marker) : 0;
    // With w 200, padding 4, text 80 and marker 16, x is 100: the text ends at 180, just where the
    // marker starts.
    const int32_t x =
        (textFlags & RightAligned) ? w - padding - textWidth(font, text.c_str()) - markW : padding;
    const int32_t y = (h - fontHeight(font)) / 2;

    int32_t drawFont = font;
    if (isFocusedLeaf()) {
        if (w > 0 && h > 0) {
            drawColor = themeColor(ColourFocus);
            canvas.fillRoundRect(at.x, at.y, w, h, FocusRadius);
        }
        // drawColor is shared by fill and text, so it changes only after the background is drawn.
        drawColor = themeColor(ColourHighlightText);
        drawFont |= FONT_REVERSED;
    } else if (highlighted) {
        drawColor = themeColor(ColourHighlightText);
        drawFont |= FONT_REVERSED;
    } else {
        drawColor = themeColor(ColourTitleText);
    }
    canvas.drawText(at.x + x, at.y + y, text.c_str(), drawFont);
    if (markW > 0)
        canvas.drawText(at.x + w - markW - padding, at.y + y, Marker, drawFont);
}
