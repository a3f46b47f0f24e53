/*
 * Draws and operates a menu entry that opens a form of a Lua application. The constructors store
 * which application and form the entry stands for; Enter hands both to the form factory, while
 * other events go to Link. Painting adds to what Link draws only for entries without second line.
 */
#include "lua/AppFormLink.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/IconShape.h"
#include "gui/ColourScheme.h"
#include "gui/Form.h"
#include "gui/FormFactory.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"

namespace {

constexpr int32_t AppMarkRight = 30;
constexpr int32_t AppMarkTop = 5;
constexpr uint32_t AppMarkColour = 0xAAAAAAAA;
constexpr int AppMarkFontRole = 3;
constexpr const char* AppMark = "App";

using namespace icon_shape;

// A window: a frame with a solid title strip and a close box.
const IconSource appWindowSource[] = {
    {"",
     24,
     20,
     8,
     {roundRect(1, 1, 23, 19, 2), erase(rect(3, 7, 21, 17)), erase(rect(17, 3, 19, 5))}},
};

} // namespace

const ImageData& appWindowIcon()
{
    // Built at the first call and kept until the program ends, so the reference stays valid; 480
    // is 24 x 20 pixels.
    static const IconSheet<1, 480> sheet(appWindowSource);
    return sheet.images[0];
}

AppFormLink::AppFormLink(const String& linkLabel, int32_t app, int form, const ImageData* icon)
    : Link(linkLabel, nullptr, icon), appId(app), formIndex(static_cast<uint8_t>(form))
{
}

AppFormLink::AppFormLink(const String& linkLabel, int32_t app, int form, const String& secondLine,
                         const int32_t& layeredIcon)
    : Link(linkLabel, secondLine, nullptr, layeredIcon), appId(app),
      formIndex(static_cast<uint8_t>(form))
{
}

void AppFormLink::paint(Canvas& canvas, bool highlighted)
{
    if (!isVisible())
        return;
    Link::paint(canvas, highlighted);
    if (!subtitle.isEmpty())
        return;
    const int32_t w = canvas.width();
    const Canvas::Point at = canvas.getAbsolutePosition();
    drawColor = themeColor(ColourBox);
    // The end is inclusive: from x 10 with width 100 the rule runs to 109. A width of 0 would put
    // the end before the start.
    if (w > 0)
        canvas.drawHLine(at.x, at.x + w - 1, at.y + canvas.height() - 1);
    drawColor = AppMarkColour;
    canvas.drawText(at.x + w - AppMarkRight, at.y + AppMarkTop, AppMark,
                    fontForRole(AppMarkFontRole));
}

bool AppFormLink::handleEvent(int event, int repeat)
{
    if (event != KEY_ENTER)
        return Link::handleEvent(event, repeat);
    // The label goes by address, so the entry has to live at least until the call returns.
    screenManager().pushForm(
        FormTable::create(form_key::LuaAppScreen, {appId, formIndex, &label, 0}), true);
    notify();
    return true;
}
