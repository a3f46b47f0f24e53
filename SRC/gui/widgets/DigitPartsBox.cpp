/*
 * Runs the editing of a value split into digit parts, with field naming the part the keys act on.
 * Enter and Esc move field forwards and back, while stepValue() has the derived box change that
 * part and then notifies. Painting and shownText() both ask listParts() for the current digits, so
 * no shown text is cached.
 */
#include "gui/widgets/DigitPartsBox.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/ScreenManager.h"

#include <algorithm>

namespace {

constexpr uint8_t Padding = 10;
constexpr int32_t PartMargin = 4; // added to each part's text width
constexpr int32_t EditRadius = 5; // corner radius of the edited part

} // namespace

DigitPartsBox::DigitPartsBox(int32_t fontId, const char* separatorText)
    : font(fontId), separator(separatorText)
{
    padding = Padding;
    flags = FlagEnabled;
}

DigitPartsBox::ShownPart DigitPartsBox::digitsPart(int32_t number, int digits, uint8_t field,
                                                   bool separated)
{
    ShownPart part;
    part.text.appendFixed(number, 0, digits, '.', true);
    part.field = field;
    part.separated = separated;
    return part;
}

void DigitPartsBox::shownText(String& text) const
{
    ShownPart parts[MaxParts];
    // Parts are listed from the right, so reading them backwards gives the text order, as in
    // 2024/02/05 for a date.
    for (int i = listParts(parts) - 1; i >= 0; --i) {
        text.append(parts[i].text);
        if (parts[i].separated)
            text.append(separator);
    }
}

int32_t DigitPartsBox::preferredHeight()
{
    return fontHeight(font);
}

uint8_t DigitPartsBox::firstPart() const
{
    return 0;
}

void DigitPartsBox::nextPart()
{
    ++field;
}

bool DigitPartsBox::previousPart()
{
    // field is unsigned, so going below 0 would wrap to 255 and match no part.
    if (field == 0)
        return false;
    --field;
    return true;
}

void DigitPartsBox::enterPressed()
{
    // Tested before isEditing(), so Enter on the last part ends the edit instead of moving field
    // past it.
    if (field == lastPart()) {
        setEditing(false);
        field = ResetField;
        screenManager().setWaitRelease();
    } else if (isEditing()) {
        nextPart();
    } else {
        takeEditing();
        // Set even if the box could not take the focus; paint() looks at field only while editing.
        field = firstPart();
    }
}

bool DigitPartsBox::enterReleased()
{
    return false;
}

void DigitPartsBox::escPressed()
{
    if (!previousPart())
        setEditing(false);
}

void DigitPartsBox::stepValue(int direction)
{
    // The step is stored first, so whoever is notified already finds the new value.
    stepField(direction);
    notify();
}

void DigitPartsBox::paint(Canvas& canvas, bool highlighted)
{
    if (!isVisible())
        return;
    ShownPart parts[MaxParts];
    const int count = listParts(parts);
    const bool editing = isEditing();
    const Canvas::Point at = canvas.getAbsolutePosition();
    const uint32_t plain =
        themeColor(highlighted && !editing ? ColourHighlightText : ColourTitleText);
    auto drawAt = [&](int32_t x, const char* text, uint32_t colour) {
        drawColor = colour;
        canvas.drawText(at.x + std::max(x, 0), at.y, text, font);
    };
    int32_t x = canvas.width() - std::max(padding - 2, 0);
    for (int i = 0; i < count; ++i) {
        const ShownPart& part = parts[i];
        if (part.separated) {
            x -= textWidth(font, separator);
            drawAt(x, separator, plain);
        }
        const char* text = part.text.c_str();
        const int32_t textW = textWidth(font, text);
        // Half of the 4-pixel margin goes on each side of the text: a text 20 wide gets a slot of
        // 24.
        x -= textW + PartMargin;
        if (editing && part.field == field) {
            drawColor = themeColor(ColourEdit);
            canvas.fillRoundRect(at.x + std::max(x, 0), at.y, textW + PartMargin, canvas.height(),
                                 EditRadius);
            drawAt(x + PartMargin / 2, text, themeColor(ColourEditText));
        } else {
            drawAt(x + PartMargin / 2, text, plain);
        }
    }
}
