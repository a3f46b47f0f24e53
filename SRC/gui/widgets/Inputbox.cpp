/*
 * Shows which control feeds a setting and how it stands at the moment of painting. Drawing goes
 * from the right edge inwards: the indicator first, then the name ending just before it. Enter
 * passes the address of source to the selection dialog, so source may already hold another control
 * when notify tells the owner.
 */
#include "gui/widgets/Inputbox.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/IconPaint.h"
#include "gui/widgets/ValueBox.h"
#include "platform/Locale.h"
#include "platform/String.h"

#include <cstdlib>

namespace {

constexpr int32_t FullScale = 4000;
constexpr int32_t SnapLow = 3800;
constexpr int32_t SnapHigh = 4200;

// |v| between 3800 and 4200 counts as full scale.
int32_t snapped(int32_t v)
{
    const int32_t magnitude = std::abs(v);
    // Both limits are exclusive: 3801 to 4199 become 4000 and -3900 becomes -4000, while 3800 and
    // 4200 stay as they are.
    if (magnitude > SnapLow && magnitude < SnapHigh)
        return v < 0 ? -FullScale : FullScale;
    return v;
}

} // namespace

Inputbox::Inputbox(const SwitchItem* initial, int32_t fontId)
    : source(initial ? *initial : SwitchItem(false, false)), font(fontId)
{
    padding = 10;
    flags = FlagEnabled;
}

int32_t Inputbox::preferredWidth()
{
    const String name = source.name();
    // Has to agree with the layout in paint. With padding 10 and a name 40 wide this gives 40 + 5
    // + 20 + 16 = 81; paint then ends the name at 81 - 10 - 5 - 16 = 50 and starts it at 10, the
    // left padding.
    return textWidth(font, name.c_str()) + padding / 2 + 2 * padding + IndicatorWidth;
}

int32_t Inputbox::preferredHeight()
{
    return fontHeight(font);
}

bool Inputbox::handleEvent(int event, int)
{
    if (event != KEY_ENTER)
        return false;
    // The dialog works on this widget's own source, so the widget must stay alive until the dialog
    // has closed.
    screenManager().pushForm(FormTable::create(form_key::InputSelect, &source), true);
    notify();
    restoreFocus();
    return true;
}

void Inputbox::paint(Canvas& canvas, bool highlighted)
{
    if (!isVisible())
        return;
    const int32_t w = canvas.width();
    const int32_t m = padding;
    const uint32_t colour = themeColor(highlighted ? ColourHighlightText : ColourTitleText);
    paintIndicator(canvas, w - m, colour, highlighted);

    const String name = isEmpty() ? appLocale().text(TextId::Ellipsis) : source.name();
    const int32_t end = w - m - m / 2 - IndicatorWidth;
    value_box::paintText(canvas, end - textWidth(font, name.c_str()), 0, name.c_str(), font,
                         colour);
}

void Inputbox::paintIndicator(const Canvas& canvas, int32_t right, uint32_t colour,
                              bool highlighted)
{
    const int32_t iconTop = fontHeight(font) / 2 - 7;
    // Tested first, so that the value is read only when a source is assigned.
    if (isEmpty()) {
        value_box::paintListMark(canvas, right - value_box::MarkSize, iconTop, colour);
        return;
    }
    const int32_t v = source.value();
    if (source.hasFlag(SwitchItem::FlagProportional)) {
        paintMeter(canvas, right, colour, highlighted, v);
        return;
    }
    // A value of exactly 0 counts as off and gets the cross in the alert colour.
    drawColor = v > 0 ? colour : themeColor(ColourAlert);
    drawIcon(canvas, builtinIcon(v > 0 ? BuiltinIcon::Ok : BuiltinIcon::Cross),
             right - IndicatorWidth, iconTop);
}

void Inputbox::paintMeter(const Canvas& canvas, int32_t right, uint32_t colour, bool highlighted,
                          int32_t v)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t h = height >= 0 ? height : preferredHeight();
    const int32_t x = at.x + right;
    const int32_t y = at.y;
    v = snapped(v);

    drawColor = themeColor(highlighted ? ColourBox : ColourBackground);
    canvas.fillRect(x - 9, y + 1, 8, h - 2);
    drawColor = colour;
    canvas.drawRect(x - MeterWidth, y, MeterWidth, h);
    drawColor = themeColor(ColourEdit);
    if (source.hasFlag(SwitchItem::FlagFullRange)) {
        canvas.drawHLine(x - MeterWidth, x - 1, y + h / 2);
        // Signed level around the centre line: with h = 18, a value of 2000 gives 8 * 2000 / 4000
        // = 4 pixels upwards, and -2000 gives -4, drawn downwards.
        const int32_t level = (h - 2) / 2 * v / FullScale;
        if (level >= 1)
            canvas.fillRect(x - 9, y + h / 2 - level, 8, level);
        else if (level <= -1)
            canvas.fillRect(x - 9, y + h / 2, 8, -level);
    } else if ((h - 2) * v > FullScale - 1) {
        // Grows from the bottom edge and is reached only when at least one pixel results, so zero
        // and negative values leave the meter empty. With h = 18, a value of 1000 gives 16 * 1000
        // / 4000 = 4 pixels.
        const int32_t level = (h - 2) * v / FullScale;
        canvas.fillRect(x - 9, y + h - 1 - level, 8, level);
    }
}
