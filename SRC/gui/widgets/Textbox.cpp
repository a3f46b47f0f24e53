/*
 * Shows a text field and hands its editing to a keyboard that works directly on the member `text`.
 * handleEvent() notifies once the keyboard call returns, so the handler already sees the final
 * text.
 */
#include "gui/widgets/Textbox.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/Keys.h"
#include "gui/keyboards/TextKeyboardChoice.h"
#include "gui/widgets/IconPaint.h"

namespace {

constexpr int32_t EditMarkSize = 16;

} // namespace

Textbox::Textbox(const String& initialText, int maxLen, int32_t fontId, bool byteCount)
    : font(fontId), text(initialText), maxLength(static_cast<int16_t>(maxLen)),
      countBytes(byteCount ? 1 : 0)
{
    padding = TextboxPadding;
    flags = FlagEnabled;
}

int32_t Textbox::preferredHeight()
{
    return fontHeight(font);
}

bool Textbox::handleEvent(int event, int repeat)
{
    if (FormComponent::handleEvent(event, repeat))
        return true;
    if (event != KEY_ENTER)
        return false;
    editTextWithKeyboard(&text, maxLength, false, countBytes != 0);
    notify();
    return true;
}

void Textbox::paint(Canvas& canvas, bool highlighted)
{
    if (!isVisible())
        return;
    const int32_t w = canvas.width();
    const int32_t half = padding / 2;
    const uint32_t colour = themeColor(highlighted ? ColourHighlightText : ColourTitleText);
    int32_t area = w - padding;
    drawColor = colour;
    if (isEnabled()) {
        // For w 200 and padding 10 the mark starts at 179 and the text area ends at 174; a
        // disabled field has no mark and its text reaches 190.
        const int32_t markX = w - half - EditMarkSize;
        drawIcon(canvas, builtinIcon(BuiltinIcon::Edit), markX,
                 (fontHeight(font) - EditMarkSize) / 2);
        area = markX - half;
    }
    Canvas textArea(&canvas); // clips the text at the area's right edge
    textArea.setRect(0, 0, area, canvas.height());
    const Canvas::Point at = textArea.getAbsolutePosition();
    // Negative when the text is wider than the area; drawing then starts at 0 so that the
    // beginning stays visible.
    const int32_t x = area - textWidth(font, text.c_str());
    // Set again because the icon was drawn in between and drawColor is shared.
    drawColor = colour;
    textArea.drawText(at.x + (x > 0 ? x : 0), at.y, text.c_str(), font);
}
