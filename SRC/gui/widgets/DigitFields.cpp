/*
 * Draws digit parts from the right edge leftwards, with x as the running left end of what is
 * already placed. A separator is drawn before its part because it stands on the part's right, and
 * one theme colour serves the separators and the parts not being edited.
 */
#include "gui/widgets/DigitFields.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"

#include <algorithm>

namespace digit_fields {

void paintParts(const Canvas& canvas, const Part* parts, int count, const char* separator,
                int32_t padding, int32_t font, bool highlighted, bool editing)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    const uint32_t plain =
        themeColor(highlighted && !editing ? ColourHighlightText : ColourTitleText);
    auto drawAt = [&](int32_t x, const char* text, uint32_t colour) {
        drawColor = colour;
        // Only the drawn position is held at 0; x itself goes on falling, so parts that do not fit
        // pile up at the left edge.
        canvas.drawText(at.x + std::max(x, 0), at.y, text, font);
    };
    int32_t x = canvas.width() - std::max(padding - 2, 0);
    for (int i = 0; i < count; ++i) {
        const Part& part = parts[i];
        if (part.separated) {
            x -= textWidth(font, separator);
            drawAt(x, separator, plain);
        }
        const int32_t textW = textWidth(font, part.text);
        x -= textW + PartMargin;
        if (editing && part.edited) {
            drawColor = themeColor(ColourEdit);
            canvas.fillRoundRect(at.x + std::max(x, 0), at.y, textW + PartMargin, canvas.height(),
                                 EditRadius);
            drawAt(x + PartMargin / 2, part.text, themeColor(ColourEditText));
        } else {
            drawAt(x + PartMargin / 2, part.text, plain);
        }
    }
}

} // namespace digit_fields
