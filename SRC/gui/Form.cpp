/*
 * Gives screens their common layout, key handling and painting, and starts and stops the Lua
 * applications. paintScreen splits the display area into title, content and soft-key bar and calls
 * the virtual paintForm for the content, which by default leads to paint and the Frame's children.
 * The title and bar setters keep contentHeight in step with what is shown.
 */
#include "gui/Form.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/Keys.h"
#include "gui/ModelApps.h"
#include "gui/SystemServices.h"
#include "gui/Toast.h"
#include "model/system/Config.h"
#include "model/system/LuaServices.h"
#include "platform/Locale.h"

namespace {
}

bool debugOverlay = false;
int32_t debugValues[5] = {0, 0, 0, 0, 0};
bool helpHintDone = false;

Form::Form() : Frame(-1, 5, 1, 0) {}

void Form::paint(Canvas& canvas, bool highlighted)
{
    if (!isVisible())
        return;
    Canvas child(&canvas);
    Frame::paint(child, highlighted);
}

bool Form::handleEvent(int event, int repeat)
{
    if (Frame::handleEvent(event, repeat))
        return true;
    if (event != KEY_UP && event != KEY_DOWN)
        return false;
    // The two tests act as an exclusive or: with reverseNavigation set, KEY_UP gives true != true,
    // so the focus moves backwards.
    const bool forwards = (event == KEY_UP) != (appConfig().reverseNavigation != 0);
    return forwards ? focusNext() : focusPrev();
}

bool Form::update(int)
{
    return false;
}

int32_t Form::updatePeriod()
{
    return 0;
}

int64_t Form::result()
{
    return 0;
}

void Form::paintForm(Canvas& canvas)
{
    paint(canvas, false);
}

void Form::setTitle(const String* newTitle)
{
    // Only a change between no title and a title moves the height (405 to 373); replacing one
    // title with another leaves it alone. The pointer is kept, so the string must outlive its use
    // here.
    if (newTitle && !title)
        contentHeight -= TitleHeight;
    else if (!newTitle && title)
        contentHeight += TitleHeight;
    title = newTitle;
}

void Form::setButtonBarHidden(bool hidden)
{
    // Comparing with the present state makes repeated calls harmless: hiding twice adds 45 once.
    if (hidden && buttonBarShown)
        contentHeight += ButtonBarHeight;
    else if (!hidden && !buttonBarShown)
        contentHeight -= ButtonBarHeight;
    buttonBarShown = !hidden;
}

void Form::setDrawColor(int, int i)
{
    drawColor = themeColor(i);
}

void Form::paintScreen(Canvas& canvas)
{
    Canvas inner(&canvas);
    // The margin is taken from both sides: a width of 480 with margin 10 leaves 460.
    inner.setRect(margin, margin, canvas.width() - 2 * margin, canvas.height() - 2 * margin);

    Canvas titleCanvas(&inner);
    paintTitleBar(titleCanvas);

    const int32_t top = title ? fontHeight(fontForRole(2)) + 25 : 0;
    const int32_t bar = buttonBarShown ? ButtonBarHeight : 0;
    Canvas content(&inner);
    content.setRect(0, top, inner.clipWidth(), inner.clipHeight() - bar - top);
    drawColor = themeColor(ColourForeground);
    Canvas formCanvas(&content);
    paintForm(formCanvas);

    // Painted after the content, so the toast lies on top of it.
    paintToast(titleCanvas);

    Canvas barCanvas(&canvas);
    // Based on the outer canvas and inset only sideways, so the soft keys can reach the bottom
    // edge, past the margin.
    barCanvas.setRect(margin, 0, canvas.width() - 2 * margin, canvas.height());
    paintButtonBar(barCanvas);
}

void reloadLuaApps(int argument)
{
    if (isLuaRunning())
        return;
    if (scanModelApps(appConfig().model, false) != 0)
        setToastText(appLocale().text(TextId::ErrorLoadingLuaApps).c_str(), 3);
    // Runs after a failed scan as well; the failure only adds the toast.
    callApps(LuaAppInit, argument);
}

void stopLuaApps()
{
    if (!isLuaRunning())
        return;
    // The data must be stored before closeLua ends the state it comes from.
    storeModelAppProps(appConfig().model);
    closeLua();
}
