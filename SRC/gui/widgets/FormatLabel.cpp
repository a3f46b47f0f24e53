/*
 * Prints a template line, computing its brace fields anew at every visible paint. paint gets the
 * string from formattedText, which walks the template once as a three-state machine: plain text is
 * copied, field text is collected up to the closing brace and evaluated, and the characters after
 * the brace choose how the value is printed. Names inside a field reach the owner's
 * resolveIdentifier through a plain callback that carries the function object as its context.
 */
#include "gui/widgets/FormatLabel.h"

#include "devices/expr/ExprParser.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/Keys.h"

namespace {

constexpr uint8_t DefaultPadding = 10;
constexpr uint8_t FormatBitsMask = 0x07;
// Counts of 8 and more print all 32 bits (a mask would need a shift by 32).
constexpr int FullHexDigits = 8;

enum class State
{
    Plain,
    Field,
    Format,
};

// The parser's callback: the label's resolver comes as the context.
int32_t resolveThroughLabel(const char* name, int argumentCount, const int32_t* arguments,
                            uint8_t* found, void* resolver)
{
    return (*static_cast<const FormatLabel::IdentifierResolver*>(resolver))(name, argumentCount,
                                                                            arguments, found);
}

void appendHexField(String& out, int32_t value, int digits)
{
    uint32_t bits = static_cast<uint32_t>(value);
    // A count of 2 makes the mask (1 << 8) - 1 = 0xFF, so 300 (0x12C) is cut to 0x2C. A count of 0
    // skips the mask and keeps all the bits.
    if (digits > 0 && digits < FullHexDigits)
        bits &= (1u << (4 * digits)) - 1;
    out.appendHex(bits, digits, true);
}

} // namespace

FormatLabel::FormatLabel(const char* format, int32_t labelFont)
    : FormatLabel(String(format), 0, DefaultPadding, labelFont)
{
}

FormatLabel::FormatLabel(const String& format, int32_t labelFont)
    : FormatLabel(format, 0, DefaultPadding, labelFont)
{
}

FormatLabel::FormatLabel(const char* format, uint8_t formatBits, uint8_t labelPadding,
                         int32_t labelFont)
    : FormatLabel(String(format), formatBits, labelPadding, labelFont)
{
}

FormatLabel::FormatLabel(const String& format, uint8_t formatBits, uint8_t labelPadding,
                         int32_t labelFont)
    : formatText(format), font(labelFont), formatFlags(formatBits & FormatBitsMask)
{
    padding = labelPadding;
    flags = 0;
}

int32_t FormatLabel::preferredHeight()
{
    return fontHeight(font);
}

bool FormatLabel::handleEvent(int event, int)
{
    if (event != KEY_ENTER)
        return false;
    restoreFocus();
    return true;
}

String FormatLabel::formattedText()
{
    ExprParser parser;
    // Calling an empty std::function throws, so the callback is installed only when the owner has
    // set a resolver. The parser holds a pointer to the member, which outlives this local parser.
    if (resolveIdentifier)
        parser.init(&resolveThroughLabel, &resolveIdentifier);
    String out;
    String expression;
    State state = State::Plain;
    int32_t value = 0;
    int digits = 0;
    for (const char* p = formatText.c_str(); *p; ++p) {
        const char c = *p;
        if (state == State::Field) {
            if (c == '}') {
                value = parser.evaluate(expression);
                digits = 0;
                state = State::Format;
            } else {
                expression.append(c);
            }
            continue;
        }
        if (state == State::Format) {
            if (c >= '0' && c <= '9') {
                // Each digit replaces the one before, so "{volt}12" prints two decimals, not
                // twelve.
                digits = c - '0';
                continue;
            }
            // The first character that is not a digit ends the field. An x is swallowed as the hex
            // mark; for others the value is printed as fixed point and the character then goes on
            // to the plain-text code below. That is how "{a}{b}" works: the second brace prints a
            // and opens the next field.
            state = State::Plain;
            if (c == 'x' || c == 'X') {
                appendHexField(out, value, digits);
                continue;
            }
            out.appendFixed(value, digits);
        }
        if (c == '{') {
            expression.clear();
            state = State::Field;
        } else {
            out.append(c);
        }
    }
    // A template that ends right after a field has no further character to trigger the printing,
    // so it is done here.
    if (state == State::Format)
        out.appendFixed(value, digits);
    return out;
}

void FormatLabel::paint(Canvas& canvas, bool highlighted)
{
    if (!isVisible())
        return;
    const String text = formattedText();
    const int32_t textW = textWidth(font, text.c_str());
    int32_t x = padding;
    if (formatFlags & RightAligned)
        x = canvas.clipWidth() - padding - textW;
    else if (formatFlags & Centred)
        x = (canvas.clipWidth() - textW) / 2;
    // A negative height means that none was set, and the preferred one is used.
    const int32_t ownHeight = height >= 0 ? height : preferredHeight();
    const int32_t y = (ownHeight - fontHeight(font)) / 2;
    drawColor = themeColor(highlighted ? ColourHighlightText : ColourForeground);
    const Canvas::Point at = canvas.getAbsolutePosition();
    canvas.drawText(at.x + x, at.y + y, text.c_str(), highlighted ? font | FONT_REVERSED : font);
}
