/*
 * Drawing helpers and popup handling shared by the value widgets, kept free of any widget state.
 * The paint functions take positions relative to the canvas and add its absolute position before
 * drawing text or background. Each sets the global drawColor and leaves it changed, so callers set
 * their own colour afterwards.
 */
#include "gui/widgets/ValueBox.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "gui/ColourScheme.h"
#include "gui/Form.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/IconPaint.h"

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
    drawColor = colour;
    drawIcon(canvas, builtinIcon(BuiltinIcon::List), x, y);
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

bool runChoicePopup(std::unique_ptr<Form> popup)
{
    ScreenManager& manager = screenManager();
    // The popup is handed over to the manager. lastResult counts only after PushDone; any other
    // outcome is reported as no change.
    return manager.pushForm(std::move(popup), true) == ScreenManager::PushDone &&
           manager.lastResult != 0;
}

} // namespace value_box
