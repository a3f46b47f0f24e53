/*
 * Paints the field from channel and valueText, which its owner sets directly; the channel text is
 * worked out anew from the current width at each paint, so no cached text has to be kept in step.
 * Events go to FormComponent first, and an Enter it leaves is then reported as handled.
 */
#include "devices/explorer/ChannelField.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/Keys.h"

namespace {
constexpr uint8_t FieldPadding = 10;
constexpr int32_t ValueRightGap = 2;
} // namespace

ChannelField::ChannelField(int32_t fieldFont) : font(fieldFont)
{
    padding = FieldPadding;
    flags = FlagEnabled;
}

int32_t ChannelField::preferredHeight()
{
    return fontHeight(font) + 2 * padding;
}

void ChannelField::channelText(int32_t fieldWidth, String& out) const
{
    out.clear();
    if (channel < 0) {
        out.append("...");
    } else if (channel == 0) {
        out.append("N/A");
    } else if (fieldWidth >= WideWidth) {
        // From 80 pixels up channel 5 reads "Ch.5"; at 79 it reads "5)".
        out.append("Ch.");
        out.appendFixed(channel, 0);
    } else {
        out.appendFixed(channel, 0);
        out.append(')');
    }
}

void ChannelField::paint(Canvas& canvas, bool highlighted)
{
    if (!isVisible())
        return;
    const Canvas::Point origin = canvas.getAbsolutePosition();
    const int32_t w = canvas.width();
    const int32_t h = canvas.height();
    const int32_t y = origin.y + (h - fontHeight(font)) / 2;
    drawColor = themeColor(highlighted ? ColourHighlightText : ColourForeground);
    String text;
    channelText(w, text);
    canvas.drawText(origin.x + padding / 2, y, text.c_str(), font);
    int32_t valueX = w - ValueRightGap - textWidth(font, valueText.c_str());
    // A value wider than the field starts at the left edge, so its beginning stays in view.
    if (valueX < 0)
        valueX = 0;
    canvas.drawText(origin.x + valueX, y, valueText.c_str(), font);
    canvas.drawHLine(origin.x + 1, origin.x + w - 2, origin.y + h - 1);
}

bool ChannelField::handleEvent(int event, int repeat)
{
    if (FormComponent::handleEvent(event, repeat))
        return true;
    return event == KEY_ENTER;
}
