/*
 * Shows a device command as a short text with a gauge, or as an ellipsis with a list mark while
 * the label is empty, and opens a form on Enter. The owner fills in the label and value, and
 * paint() picks the look from the label alone. Painting also writes commandValue, so a value read
 * afterwards may be the snapped one.
 */
#include "gui/widgets/CommandListControl.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/Keys.h"
#include "gui/widgets/InputViewbox.h"
#include "gui/widgets/ValueBox.h"
#include "platform/Locale.h"

#include <cstdlib>
#include <cstring>

CommandListControl::CommandListControl(CommandDescription command, int32_t fontId)
    : commandRef(command), font(fontId)
{
    padding = 10;
    flags = FlagEnabled;
}

int32_t CommandListControl::preferredHeight()
{
    return fontHeight(font);
}

void CommandListControl::setLabel(const char* text)
{
    // strncpy adds no terminator when the text has 9 characters or more, so the last byte is set
    // separately.
    std::strncpy(commandLabel, text ? text : "", LabelCapacity - 1);
    commandLabel[LabelCapacity - 1] = 0;
}

bool CommandListControl::handleEvent(int event, int)
{
    if (event != KEY_ENTER)
        return false;
    // The overview belongs to the model screens; without them nothing opens.
    value_box::runChoicePopup(FormTable::create(form_key::CommandOverview, commandRef));
    // This fires whatever the popup returned, so a handler cannot take it as proof that something
    // was chosen.
    notify();
    restoreFocus();
    return true;
}

void CommandListControl::paint(Canvas& canvas, bool highlighted)
{
    if (!isVisible())
        return;
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t right = canvas.clipWidth() - padding;
    const int32_t h = height >= 0 ? height : preferredHeight();
    const uint32_t colour = themeColor(highlighted ? ColourHighlightText : ColourForeground);
    // With padding 10 the text ends 5 + 16 = 21 pixels left of the content's right edge, which
    // leaves the gauge or mark its room.
    const int32_t labelEdge = right - (padding / 2 + 16);
    int32_t edge = labelEdge;
    const char* text = commandLabel;
    if (commandLabel[0]) {
        // 3900 is 100 away from full scale and becomes 4000, while 3800 is exactly 200 away and
        // stays. Values beyond the end, such as -4100, are pulled back to -4000.
        if (std::abs(std::abs(commandValue) - FullScale) < SnapRange)
            commandValue = static_cast<int16_t>(commandValue < 0 ? -FullScale : FullScale);
        paintValueGauge(canvas, right, h, commandValue, FullScale, highlighted);
    } else {
        if (isEnabled())
            value_box::paintListMark(canvas, right - value_box::MarkSize, fontHeight(font) / 2 - 7,
                                     colour);
        else
            edge = right;
        text = appLocale().text(TextId::Ellipsis).c_str();
    }
    drawColor = colour;
    canvas.drawText(at.x + edge - textWidth(font, text), at.y, text, font);
    if (isFocusedLeaf() && edge + 2 > 0 && h > 0) {
        drawColor = colour;
        canvas.drawRect(at.x, at.y, edge + 2, h);
    }
}
