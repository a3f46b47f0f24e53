/*
 * Paints a signed value as a bar growing from the centre line of a boxed gauge. The widget only
 * supplies place and size; paintValueGauge does the drawing from plain numbers and so works
 * without a widget.
 */
#include "gui/widgets/InputViewbox.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "gui/ColourScheme.h"

InputViewbox::InputViewbox(int16_t scale, int16_t value) : viewValue(value), fullScale(scale)
{
    padding = 0;
    width = 12;
    flags = 0;
}

int32_t InputViewbox::preferredHeight()
{
    return PreferredHeight;
}

void InputViewbox::paint(Canvas& canvas, bool highlighted)
{
    if (!isVisible())
        return;
    paintValueGauge(canvas, canvas.clipWidth() - 2, height < 0 ? PreferredHeight : height,
                    viewValue, fullScale, highlighted);
}

void paintValueGauge(const Canvas& canvas, int32_t right, int32_t h, int32_t value,
                     int32_t fullScale, bool highlighted)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t left = at.x + right - InputViewbox::GaugeWidth;
    if (h > 2) {
        drawColor = themeColor(highlighted ? ColourBox : ColourBackground);
        canvas.fillRect(left + 1, at.y + 1, 8, h - 2);
    }
    if (h > 0) {
        drawColor = themeColor(highlighted ? ColourHighlightText : ColourForeground);
        canvas.drawRect(left, at.y, InputViewbox::GaugeWidth, h);
    }
    drawColor = themeColor(ColourEdit);
    canvas.drawHLine(left, at.x + right - 1, at.y + h / 2);
    // A gauge without a scale shows no bar.
    if (fullScale == 0)
        return;
    // Half the inner height is rounded down first. With h = 16, a value of 50 on a scale of 100
    // gives 7 * 50 = 350 and a bar of 350 / 100 = 3 pixels.
    const int32_t scaled = (h - 2) / 2 * value;
    if (value < 1) {
        // Negating the scale makes the length positive: -350 / -100 = 3. A value of 0 also comes
        // here and draws no bar.
        const int32_t length = scaled / -fullScale;
        if (length >= 1)
            canvas.fillRect(left + 1, at.y + h / 2, 8, length);
    } else {
        const int32_t length = scaled / fullScale;
        if (length >= 1)
            canvas.fillRect(left + 1, at.y + h / 2 - length, 8, length);
    }
}
