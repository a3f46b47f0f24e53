/*
 * Turns knob and Enter events into edits of the text held by the base class, on a grid of Latin or
 * accented keys. A knob step changes the highlighted key and writes its character straight away;
 * Enter writes it once more and moves the cursor on, so that the next step starts a new character.
 * Painting and writing take their characters from the same mode-dependent lookup, so they agree.
 * The Latin lookup and the grid stepping are free functions that the pinyin keyboard uses too.
 */
#include "gui/keyboards/KeyboardForm.h"

#include "graphics/Canvas.h"
#include "gui/ColourScheme.h"
#include "gui/Keys.h"

#include <algorithm>

const char KEY_CHARSET[KeyboardForm::KeyCount + 1] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ .-'0123456789";

namespace {

const char* const ACCENT_KEYS_LOWER[KeyboardForm::KeyCount] = {
    "à", "á", "â", "ã", "ä", "å", "è", "é", "ê", "ë", "ě", "ì", "í", "î",
    "ï", "ñ", "ò", "ó", "ô", "õ", "ö", "ù", "ú", "û", "ü", "ů", "ý", "ć",
    "č", "ď", "đ", "ľ", "ň", "ŕ", "ř", "š", "ţ", "ť", "ż", "ž"};
const char* const ACCENT_KEYS_UPPER[KeyboardForm::KeyCount] = {
    "À", "Á", "Â", "Ã", "Ä", "Å", "È", "É", "Ê", "Ë", "Ě", "Ì", "Í", "Î",
    "Ï", "Ñ", "Ò", "Ó", "Ô", "Õ", "Ö", "Ù", "Ú", "Û", "Ü", "Ů", "Ý", "Ć",
    "Č", "Ď", "Đ", "Ľ", "Ň", "Ŕ", "Ř", "Š", "Ţ", "Ť", "Ż", "Ž"};

// F3 label per mode: the current mode first, then those F3 steps through.
const char* const MODE_LABELS[4] = {"a/A/á", "A/á/Á", "á/Á/a", "Á/a/A"};
const char* const MODE_LABELS_NO_ACCENTS[2] = {"a/A", "A/a"};

constexpr int ModeCount = 4;
constexpr int ModeCountNoAccents = 2;

const TextKeyboard::Look LatinLook = {2, ColourBox, 8, ColourTitleText};

} // namespace

const char* latinKeyCharacter(int key, bool lowerCase, char* out)
{
    char c = KEY_CHARSET[key];
    // Letters alone are shifted, 'A' (65) becoming 'a' (97); space, punctuation and digits are the
    // same in both cases.
    if (lowerCase && c >= 'A' && c <= 'Z')
        c = static_cast<char>(c + 32);
    out[0] = c;
    out[1] = 0;
    return out;
}

int32_t stepKeyInGrid(int32_t key, int direction, int32_t lastKey)
{
    constexpr int32_t Columns = TextKeyboard::KeyColumns;
    const int32_t rowStart = key - key % Columns;
    const int32_t rowEnd = std::min(rowStart + Columns - 1, lastKey);
    switch (direction) {
    case 0:
        // From the top row, up lands in the same column of the last row, cut to lastKey when that
        // row is short: with lastKey 35, key 7 gives min(37, 35) = 35.
        return key >= Columns ? key - Columns
                              : std::min(key + lastKey / Columns * Columns, lastKey);
    case 1:
        return key + Columns <= lastKey ? key + Columns : key % Columns;
    case 2:
        return key < rowEnd ? key + 1 : rowStart;
    case 3:
        return key > rowStart ? key - 1 : rowEnd;
    case 4:
        return key >= lastKey ? 0 : key + 1;
    case 5:
        return key <= 0 ? lastKey : key - 1;
    default:
        return key;
    }
}

KeyboardForm::KeyboardForm(String* targetText, int maxLen, bool noAccentModes, bool byteCount)
    : TextKeyboard(targetText, maxLen, byteCount), noAccents(noAccentModes ? 1 : 0)
{
    // The base constructor cannot make this call, because the method is pure virtual there; it
    // needs mode and noAccents to be set already.
    updateModeLabel();
}

void KeyboardForm::updateModeLabel()
{
    modeLabel = noAccents ? MODE_LABELS_NO_ACCENTS[mode] : MODE_LABELS[mode];
    refreshAcceptKey();
}

const char* KeyboardForm::keyCharacter(int key) const
{
    switch (mode) {
    case 2:
        return ACCENT_KEYS_LOWER[key];
    case 3:
        return ACCENT_KEYS_UPPER[key];
    default:
        // letter_ is overwritten by the next Latin lookup, so a caller must use the result before
        // asking for another key.
        return latinKeyCharacter(key, mode == 0, letter_);
    }
}

int KeyboardForm::putSelected()
{
    const char* character = keyCharacter(selectedKey);
    int written;
    // Only an append is checked against maxLength. A replacement can lengthen a text counted in
    // bytes, as when 'a' (one byte) becomes 'á' (two); F5 then refuses the text until it is short
    // enough.
    if (cursorOnCharacter())
        written = replaceAtCursor(character);
    else if (textLength() >= maxLength)
        return 0;
    else
        written = appendCharacter(character);
    if (written)
        cursorChar = character;
    return written;
}

void KeyboardForm::moveSelection(int direction)
{
    selectedKey = stepKeyInGrid(selectedKey, direction, KeyCount - 1);
    putSelected();
}

void KeyboardForm::enterSelected()
{
    if (putSelected())
        advanceCursor();
    changed = 1;
    // Once the first character is kept, upper case falls back to the lower case of the same page:
    // 1 to 0, 3 to 2.
    if (cursor == 1 && (mode == 1 || mode == 3))
        --mode;
    updateModeLabel();
}

bool KeyboardForm::handleEvent(int event, int)
{
    if (handleSharedKey(event))
        return true;
    switch (event) {
    case KEY_3:
        mode = static_cast<uint8_t>((mode + 1) % (noAccents ? ModeCountNoAccents : ModeCount));
        updateModeLabel();
        return true;
    case KEY_ENTER:
        enterSelected();
        return true;
    case KEY_UP:
    case KEY_DOWN:
        selectedKey = stepKeyInGrid(selectedKey, event == KEY_UP ? 4 : 5, KeyCount - 1);
        putSelected();
        updateModeLabel();
        return true;
    default:
        return false;
    }
}

void KeyboardForm::paintForm(Canvas& canvas)
{
    paintTextField(canvas, LatinLook);
    for (int key = 0; key < KeyCount; ++key) {
        paintKey(canvas, LatinLook, key % KeyColumns, key / KeyColumns, keyCharacter(key),
                 key == selectedKey);
    }
}
