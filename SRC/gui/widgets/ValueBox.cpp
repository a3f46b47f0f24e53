#include "gui/widgets/ValueBox.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/ImageData.h"
#include "gui/ColourScheme.h"
#include "gui/Form.h"
#include "gui/ScreenManager.h"

namespace value_box {

uint32_t textColour(bool editing, bool highlighted)
{
    if (editing)
        return themeColor(ColourEditKeyText);
    return themeColor(highlighted ? ColourHighlightText : ColourTitleText);
}

void paintEditBackground(const Canvas& canvas, int32_t x, int32_t width)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    drawColor = themeColor(ColourEdit);
    canvas.fillRoundRect(at.x + x, at.y, width, canvas.height(), EditRadius);
}

void paintListMark(const Canvas& canvas, int32_t x, int32_t y, uint32_t colour)
{
    const ImageData& mark = builtinIcon(BuiltinIcon::List);
    drawColor = colour;
    canvas.drawImage(mark.pixels(), x, y, mark.width(), mark.height(), 0, mark.bitsPerPixel());
}

void paintText(const Canvas& canvas, int32_t x, int32_t y, const char* text, int32_t font,
               uint32_t colour)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    drawColor = colour;
    canvas.drawText(at.x + x, at.y + y, text, font);
}

void endLongPress()
{
    screenManager().setWaitRelease();
}

bool runChoicePopup(Form* popup)
{
    ScreenManager& manager = screenManager();
    if (manager.pushForm(popup, true) != ScreenManager::PushDone) {
        delete popup;
        return false;
    }
    return manager.lastResult != 0;
}

} // namespace value_box
