/*
 * Shows and edits an integer as text, as a bar or as both. value is the number on show and
 * committed the accepted one; setValue writes them and notifies the owner when the shown number
 * changes. steppedValue and longPressValue only work out a new number and store nothing, while
 * menuPressed enlarges the step until editingEnded resets it. The number stays an integer
 * throughout, and decimals() only places the point in the text. paint reserves room for the text
 * at the right and leaves the rest to the bar.
 */
#include "gui/widgets/Intbox.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/Toast.h"
#include "gui/widgets/ValueBox.h"
#include "platform/Locale.h"
#include "platform/String.h"

#include <algorithm>

namespace {

constexpr uint32_t FaintAlpha = 0x40000000;

// Width of the mark and its gap beside the text.
constexpr int32_t MarkSpace = value_box::MarkSize + value_box::MarkGap;

int32_t powerOfTen(int exponent)
{
    int32_t factor = 1;
    while (exponent-- > 0)
        factor *= 10;
    return factor;
}

uint32_t faint(uint32_t colour)
{
    // Replaces the top byte, the alpha, and keeps the three colour bytes.
    return (colour & 0x00FFFFFF) | FaintAlpha;
}

// a x b / c rounded to the nearest integer, halves away from zero; c != 0.
int32_t scaledRounded(int64_t a, int64_t b, int64_t c)
{
    const int64_t numerator = a * b;
    const bool negative = (numerator < 0) != (c < 0);
    const int64_t n = numerator < 0 ? -numerator : numerator;
    const int64_t d = c < 0 ? -c : c;
    // Rounds the magnitude and puts the sign back afterwards, because integer division truncates
    // towards zero. For 5 x 1 / 2 this is (10 + 2) / 4 = 3, and for -5 x 1 / 2 it is -3.
    const int64_t magnitude = (2 * n + d) / (2 * d);
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

} // namespace

Intbox::Intbox(int32_t minValue, int32_t maxValue, int32_t initial, int32_t stepSize,
               int32_t minCharCount, String* unitText, int32_t fontId)
    : value(initial), committed(initial), min(minValue), max(maxValue), step(stepSize),
      defaultValue(initial), minChars(static_cast<uint8_t>(minCharCount)), font(fontId),
      unit(unitText)
{
    padding = 5;
    flags = FlagEnabled;
}

Intbox::~Intbox()
{
    if (intFlags & OwnsUnit)
        delete unit;
}

int Intbox::decimals() const
{
    const int raw = (intFlags & DecimalsMask) >> DecimalsShift;
    // The places are stored as a four-bit two's complement number, so the range is -8 to 7:
    // setDecimals(-1) stores 15, which is read back as 15 - 16 = -1.
    return raw >= 8 ? raw - 16 : raw;
}

void Intbox::setDecimals(int places)
{
    intFlags =
        static_cast<uint16_t>((intFlags & ~DecimalsMask) | ((places & 0xF) << DecimalsShift));
}

void Intbox::setUnit(String* newUnit)
{
    if (intFlags & OwnsUnit)
        delete unit;
    unit = newUnit;
    // The new unit is only borrowed: with the flag cleared, neither the destructor nor a later
    // setter deletes it, and the caller must keep it alive while the box uses it.
    intFlags &= static_cast<uint16_t>(~OwnsUnit);
}

void Intbox::setUnitText(const char* text)
{
    // The copy is made before the old unit is deleted, so text may point into the old unit's own
    // characters. A null text leaves the box without a unit.
    String* owned = text ? new String(text) : nullptr;
    if (intFlags & OwnsUnit)
        delete unit;
    unit = owned;
    intFlags |= OwnsUnit;
}

void Intbox::formatText(String& text, int32_t& textW, int32_t& reservedW)
{
    text.appendFixed(value, decimals(), minChars, '.');
    // Room for minChars digits is reserved even when the number is shorter, which keeps the layout
    // steady as the value changes.
    reservedW = minChars * glyphAdvance(font, '0');
    if (unit) {
        reservedW += textWidth(font, unit->c_str());
        text.append(*unit);
    }
    if ((intFlags & ZeroIsOff) && value == 0) {
        const String& off = appLocale().text(TextId::Off);
        // The word replaces both the number and its unit, but the width reserved for them stays,
        // so the field does not shrink at 0.
        text.assign(off);
        reservedW = std::max(reservedW, static_cast<int32_t>(textWidth(font, off.c_str())));
    }
    textW = textWidth(font, text.c_str());
    reservedW = std::max(reservedW, textW);
}

int32_t Intbox::preferredWidth()
{
    String text;
    int32_t textW = 0;
    int32_t reservedW = 0;
    formatText(text, textW, reservedW);
    int32_t result = reservedW + 2 * padding;
    if ((intFlags & ShowText) && !(intFlags & NoMark))
        result += MarkSpace;
    return result;
}

int32_t Intbox::preferredHeight()
{
    return fontHeight(font);
}

int32_t Intbox::limited(int32_t v) const
{
    // The lower limit is applied last and wins if the range is reversed: with min 5 and max 3,
    // every input gives 5.
    return std::max(std::min(v, max), min);
}

void Intbox::setValue(int32_t newValue, bool commit)
{
    const int32_t before = value;
    // Only a committed value may leave the range, and only with FreeValue; a value set during
    // editing is limited in either case.
    if ((intFlags & FreeValue) && commit) {
        value = committed = newValue;
    } else {
        value = limited(newValue);
        if (commit)
            committed = value;
    }
    // Compared after limiting: at value 100 with max 100, setting 150 changes nothing and notifies
    // nobody. Committing the number already shown is silent too.
    if (value != before)
        notify();
}

int32_t Intbox::steppedValue(int direction) const
{
    // With step 5 and stepExponent 2 one key press moves the value by 100 * 5 = 500, cut off at
    // the limits.
    const int32_t amount = powerOfTen(stepExponent) * step;
    return limited(direction > 0 ? value + amount : value - amount);
}

bool Intbox::longPressValue(int32_t& v) const
{
    v = limited(defaultValue);
    return true;
}

void Intbox::menuPressed()
{
    // Runs from 0 up to MaxStepExponent and then starts again at 0.
    stepExponent = static_cast<uint8_t>((stepExponent + 1) % (MaxStepExponent + 1));
    showMultiplierToast();
}

void Intbox::showMultiplierToast()
{
    String text("x");
    // Shows the real step in the units of the text: step 5, exponent 1 and one decimal give 50,
    // printed as "x5.0".
    text.appendFixed(powerOfTen(stepExponent) * step, decimals());
    setToastText(text.c_str(), ToastSeconds);
}

void Intbox::editingEnded()
{
    stepExponent = 0;
}

void Intbox::paint(Canvas& canvas, bool highlighted)
{
    if (!isVisible())
        return;
    const int32_t w = canvas.width();
    const int32_t h = canvas.height();
    const int32_t m = padding;
    const bool mark = !(intFlags & NoMark);
    int32_t barWidth = w;
    if (intFlags & ShowText) {
        String text;
        int32_t textW = 0;
        int32_t reservedW = 0;
        formatText(text, textW, reservedW);
        // Left edge of the text area, and so the width left for the bar. With w = 200, reservedW =
        // 60, padding 5 and no mark it is 200 - 60 - 10 = 130.
        const int32_t x0 = w - reservedW - 2 * m - (mark ? MarkSpace : 0);
        barWidth = x0;
        if (isEditing()) {
            if (intFlags & ShowBar)
                value_box::paintEditBackground(canvas, x0, w - x0);
            else
                value_box::paintEditBackground(canvas, 0, w);
        }
        const uint32_t colour = value_box::textColour(isEditing(), highlighted);
        if (mark)
            value_box::paintListMark(canvas, w - m - value_box::MarkSize,
                                     (fontHeight(font) - value_box::MarkSize) / 2, colour);
        // Right-aligns the text within its reserved width; in a box that is too narrow it starts
        // at 0 instead of left of the canvas.
        value_box::paintText(canvas, std::max(0, x0 + m + reservedW - textW),
                             (h - fontHeight(font)) / 2, text.c_str(), font, colour);
    }
    if ((intFlags & ShowBar) && barWidth > 2)
        paintBar(canvas, barWidth, highlighted);
}

void Intbox::paintBar(const Canvas& canvas, int32_t barWidth, bool highlighted)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t h = canvas.height();
    // Forces an odd width, so that the centred bar has one exact middle column: 100 becomes 99,
    // and 99 stays 99.
    const int32_t odd = (barWidth - 1) | 1;
    const uint32_t track = themeColor(highlighted && !isEditing() ? ColourBox : ColourBackground);
    drawColor = track;
    canvas.fillRoundRect(at.x + 1, at.y + 1, odd - 2, h - 2, (h - 2) / 2);

    uint32_t fill = themeColor(isEditing() ? ColourEdit : ColourFocus);
    if (!isEnabled())
        fill = faint((intFlags & DisabledBarPlain) ? themeColor(ColourFocus) : fill);
    drawColor = fill;

    if (!(intFlags & CentredBar)) {
        // An empty range draws no fill.
        if (max <= min || h <= 4)
            return;
        // Worked in 64 bits, since max - min can exceed 32 bits. With min 0, max 100, value 50 and
        // odd = 99 the length is 50 * 95 / 100 = 47.
        const int64_t length = (int64_t(value) - min) * (odd - 4) / (int64_t(max) - min);
        if (length >= 1)
            canvas.fillRoundRect(at.x + 2, at.y + 2, static_cast<int32_t>(length), h - 4,
                                 (h - 4) / 2);
        return;
    }

    const int32_t middle = odd / 2;
    canvas.drawVLine(at.y, at.y + h - 1, at.x + middle);
    const int32_t r = (h - 4) / 2;
    const int32_t half = (odd - 2) / 2;
    // A side whose limit is 0 (or beyond) has no room to fill.
    if ((value > 0 && max <= 0) || (value < 0 && min >= 0) || value == 0)
        return;
    // Value and limit have the same sign here, so the length is not negative and the divisor is
    // not 0. With half = 48, a value of -50 against min -100 gives 24.
    const int32_t length =
        value > 0 ? scaledRounded(half, value, max) : scaledRounded(half, value, min);
    // The rounded bar starts r pixels beyond the middle, which hides its inner round end on the
    // other side. With middle 49, r = 6 and length 24, a positive bar covers columns 43 to 72 and
    // a negative one 26 to 55.
    const int32_t fillX = value > 0 ? middle - r : middle - length + 1;
    canvas.fillRoundRect(at.x + fillX, at.y + 2, r + length, h - 4, r);
    if (h - 4 > 1) {
        drawColor = track;
        // Paints the overhang over in the track colour, giving a straight edge at the centre. In
        // the same example columns 43 to 48 or 50 to 55 are wiped, and 24 filled columns remain.
        canvas.fillRect(at.x + (value > 0 ? middle - r : middle + 1), at.y + 2, r, h - 4);
    }
}
