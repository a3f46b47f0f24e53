/*
 * Holds the editing state that the keyboards share and carries out the common keys on a private
 * copy of the caller's text. Derived classes write characters through the replace and append
 * helpers and call updateModeLabel after a change, which ends in refreshAcceptKey so that F5
 * follows the new length. The target is written only in accept and escape, and both then close the
 * form. Painting derives its geometry from the font height and canvas width, so keys, text field
 * and badge scale together.
 */
#include "gui/keyboards/TextKeyboard.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "platform/Locale.h"

namespace {

constexpr uint32_t FullAlpha = 255;
constexpr uint32_t BlinkSlowFrom = 248; // fades by 1 down to here, then by 30
constexpr uint32_t BlinkSlowStep = 1;
constexpr uint32_t BlinkFastStep = 30;
constexpr uint32_t BlinkLowest = 29;

constexpr int32_t Radius = 5;
constexpr int32_t FieldInset = 10;
constexpr int32_t TextLeft = 20;
constexpr int32_t BadgeRole = 1;
constexpr int32_t BadgePadding = 5;
constexpr int32_t BarHeight = 3;
constexpr int32_t BarBelowAscent = 2;
constexpr int32_t EndBarWidth = 10;
constexpr int32_t KeysBelowField = 10;

int fontOf(int role)
{
    return fontForRole(role);
}

} // namespace

TextKeyboard::TextKeyboard(String* targetText, int maxLen, bool byteCount)
    : target(targetText), maxLength(maxLen), countBytes(byteCount ? 1 : 0)
{
    // The copy must come first, because the starting mode and the cursor position are both taken
    // from it.
    if (targetText)
        text.assign(*targetText);
    mode = text.isEmpty() ? 1 : 0;
    cursor = characterCount();
    softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Left));
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Right));
    softKeys[2].setText(SoftKey::TextKey, &modeLabel);
    softKeys[3].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Backspace));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    setTitle(&appLocale().text(TextId::Edit));
}

bool TextKeyboard::update(int)
{
    if (!blinkRising) {
        // From 255 the bar fades slowly to 247, then by 30 to 7, where it turns. A fading value is
        // always above 29 before a step, so taking 30 away cannot wrap the unsigned alpha below 0.
        cursorAlpha -= cursorAlpha >= BlinkSlowFrom ? BlinkSlowStep : BlinkFastStep;
        if (cursorAlpha <= BlinkLowest)
            blinkRising = 1;
    } else {
        cursorAlpha += BlinkFastStep;
        // Rising from 7 reaches 247 and then 277, which is cut to 255 because painting shifts the
        // alpha into a single byte.
        if (cursorAlpha >= FullAlpha) {
            cursorAlpha = FullAlpha;
            blinkRising = 0;
        }
    }
    return true;
}

int32_t TextKeyboard::updatePeriod()
{
    return BlinkPeriodMs;
}

int64_t TextKeyboard::result()
{
    return accepted;
}

int32_t TextKeyboard::textLength() const
{
    return countBytes ? text.length() : text.utf8Length();
}

int32_t TextKeyboard::characterCount() const
{
    return text.utf8Length();
}

bool TextKeyboard::cursorOnCharacter() const
{
    return cursor < characterCount();
}

void TextKeyboard::moveCursor(int direction)
{
    if (direction < 0 || direction > 5)
        return;
    // Even directions go right and odd ones left, matching the knob's 4 and 5 as well as the
    // grid's 2 and 3.
    if (direction % 2 == 0) {
        if (cursorOnCharacter())
            ++cursor;
    } else if (cursor > 0) {
        --cursor;
    }
    refreshCursorChar();
    restartBlink();
}

bool TextKeyboard::handleSharedKey(int event)
{
    switch (event) {
    case KEY_1:
        if (cursor > 0) {
            --cursor;
            refreshCursorChar();
        }
        restartBlink();
        return true;
    case KEY_2:
        if (cursorOnCharacter()) {
            ++cursor;
            refreshCursorChar();
        }
        restartBlink();
        return true;
    case KEY_4:
        deleteAtCursor();
        return true;
    // A text over the limit is not accepted, but the event still counts as handled.
    case KEY_5:
        if (textLength() <= maxLength)
            accept();
        return true;
    case KEY_ESC:
        escape();
        return true;
    default:
        return false;
    }
}

void TextKeyboard::deleteAtCursor()
{
    // In "abc" with the cursor on b this leaves "ac" with the cursor on a. At the end of the text
    // there is nothing to erase, so the first press only steps back onto the last character.
    if (cursorOnCharacter())
        text.eraseChars(cursor, 1);
    changed = 1;
    if (cursor > 0)
        --cursor;
    updateModeLabel();
    refreshCursorChar();
}

void TextKeyboard::accept()
{
    if (target)
        target->assign(text);
    // result() reports this value, so it is set before the form closes.
    accepted = 1;
    closeForm();
}

void TextKeyboard::escape()
{
    // The question is asked only when there is something to apply and it fits; a text that is too
    // long is dropped without asking.
    if (changed && textLength() <= maxLength) {
        if (askYesNo(TextId::ApplyChanges)) {
            if (target)
                target->assign(text);
            accepted = 1;
        }
    }
    closeForm();
}

void TextKeyboard::refreshAcceptKey()
{
    softKeys[4].kind = textLength() > maxLength ? SoftKey::TextDisabled : SoftKey::TextKey;
    restartBlink();
}

void TextKeyboard::restartBlink()
{
    cursorAlpha = FullAlpha;
    blinkRising = 0;
}

String TextKeyboard::characterAt(int index) const
{
    String character;
    if (index < characterCount())
        text.substring(character, index, 1);
    return character;
}

void TextKeyboard::refreshCursorChar()
{
    cursorChar = characterAt(cursor);
}

int TextKeyboard::replaceAtCursor(const char* character)
{
    // Erasing comes before inserting, so a copy is needed to bring the old character back if the
    // insertion fails.
    String before(text);
    text.eraseChars(cursor, 1);
    if (text.insertAt(character, cursor))
        return 1;
    text = before; // the insertion was refused: keep the text as it was
    return 0;
}

int TextKeyboard::appendCharacter(const char* character)
{
    // append answers 0 on success, the reverse of insertAt; this turns it into the 1 for success
    // that callers expect.
    return text.append(character) == 0 ? 1 : 0;
}

void TextKeyboard::advanceCursor()
{
    ++cursor;
    refreshCursorChar();
}

// --- Painting ---

int32_t TextKeyboard::keyWidth(int32_t canvasWidth, const Look& look)
{
    // Ten keys share what the nine gaps leave: a canvas 480 wide with gaps of 8 gives (480 - 72) /
    // 10 = 40. Pixels lost in the division stay free at the right edge.
    return (canvasWidth - (KeyColumns - 1) * look.keyGap) / KeyColumns;
}

int32_t TextKeyboard::keyHeight(const Look& look)
{
    return 4 * fontHeight(fontOf(look.fontRole)) / 3;
}

int32_t TextKeyboard::rowTop(const Look& look, int row)
{
    // Rows start below the field, which is two line heights tall. With a line height of 30 and a
    // gap of 8, keys are 40 high and row 4 starts at 70 + 4 * 48 = 262.
    return 2 * fontHeight(fontOf(look.fontRole)) + KeysBelowField +
           row * (keyHeight(look) + look.keyGap);
}

void TextKeyboard::paintTextField(Canvas& canvas, const Look& look)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t w = canvas.width();
    const int32_t font = fontOf(look.fontRole);
    const int32_t h = fontHeight(font);
    const int32_t a = fontAscent(font);

    drawColor = themeColor(look.fieldColour);
    canvas.fillRoundRect(at.x, at.y, w, 2 * h, Radius);
    // The inner box is skipped when the insets would leave it no width or height.
    if (w > 2 * FieldInset && 2 * h > 2 * FieldInset) {
        drawColor = themeColor(ColourBackground);
        canvas.fillRoundRect(at.x + FieldInset, at.y + FieldInset, w - 2 * FieldInset,
                             2 * h - 2 * FieldInset, Radius);
    }

    int32_t reserved = TextLeft;
    if (maxLength >= 0) {
        const int32_t badgeFont = fontOf(BadgeRole);
        const int32_t h1 = fontHeight(badgeFont);
        String number;
        number.appendFixed(remaining(), 0, 2);
        const int32_t tw = textWidth(badgeFont, number.c_str());
        const int32_t top = (2 * h - h1) / 2;
        drawColor = themeColor(ColourFocus);
        // The badge ends 15 pixels from the right edge. With w 480 and a number 30 wide it spans
        // 425 to 465 and the number starts at 430.
        canvas.fillRoundRect(at.x + w - tw - 25, at.y + top - BadgePadding, tw + 2 * BadgePadding,
                             h1 + 2 * BadgePadding, Radius);
        drawColor = themeColor(ColourHighlightText);
        canvas.drawText(at.x + w - tw - 20, at.y + top, number.c_str(), badgeFont);
        // Ends the text area 5 pixels before the badge: in the same example it runs from 20 to
        // 420.
        reserved = tw + 30;
    }

    Canvas textArea(&canvas); // the text is cut at its right edge and does not scroll
    textArea.setRect(TextLeft, (2 * h - a) / 2, w - reserved - TextLeft, h);
    const Canvas::Point textAt = textArea.getAbsolutePosition();
    drawColor = themeColor(ColourForeground);
    textArea.drawText(textAt.x, textAt.y, text.c_str(), font);

    int32_t barX;
    int32_t barWidth;
    if (cursorOnCharacter()) {
        // The bar starts after the text that precedes the cursor and is as wide as cursorChar,
        // which is why writers must keep that copy current.
        barX = textWidth(font, text.c_str(), cursor);
        barWidth = textWidth(font, cursorChar.c_str());
    } else {
        barX = textWidth(font, text.c_str()) + 1;
        barWidth = EndBarWidth;
    }
    if (barWidth > 0) {
        // Replaces the top byte of the theme colour with the blink alpha and keeps its other three
        // bytes.
        drawColor = (themeColor(ColourFocus) & 0x00FFFFFF) | (cursorAlpha << 24);
        textArea.fillRect(textAt.x + barX, textAt.y + a + BarBelowAscent, barWidth, BarHeight);
    }
}

void TextKeyboard::paintKey(Canvas& canvas, const Look& look, int column, int row,
                            const char* label, bool highlighted)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t w = canvas.width();
    const int32_t font = fontOf(look.fontRole);
    const int32_t h = fontHeight(font);
    const int32_t kw = keyWidth(w, look);
    const int32_t rh = keyHeight(look);
    const int32_t x = at.x + column * (kw + look.keyGap);
    const int32_t y = at.y + rowTop(look, row);

    // True exactly when the key is at least one pixel wide and high: with a gap of 8, a width of
    // 82 gives one pixel and 81 gives none.
    if (w > (KeyColumns - 1) * (look.keyGap + 1) && 4 * h > 2) {
        drawColor = themeColor(highlighted ? ColourFocus : ColourTitleBackground);
        canvas.fillRoundRect(x, y, kw, rh, Radius);
    }
    if (!label || !*label)
        return;
    drawColor = themeColor(highlighted ? ColourHighlightText : look.keyLabelColour);
    // Centres the label in the key: a label 12 wide in a key 40 wide starts 14 pixels in.
    canvas.drawText(x + (kw - textWidth(font, label)) / 2, y + (rh - h) / 2, label, font);
}
