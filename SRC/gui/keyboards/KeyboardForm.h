#pragma once

#include "gui/keyboards/TextKeyboard.h"

#include <cstdint>

// The Latin text keyboard: a grid of 4 x 10 keys (letters, space, full
// stop, hyphen, apostrophe, digits) with lower and upper case and two pages
// of accented letters. The knob moves the highlight and writes the
// highlighted character at the cursor at once (appending it once at the end
// of the text, replacing it afterwards); Enter keeps it and moves the cursor
// on; F3 steps through the modes.
//
// Modes: 0 lower case, 1 upper case, 2 lower-case accented letters, 3
// upper-case accented letters; with noAccents only 0 and 1.
class KeyboardForm : public TextKeyboard
{
public:
    static constexpr int KeyCount = 40;

    // The text starts as a copy of the target (may be null); see
    // TextKeyboard for the rest.
    KeyboardForm(String* targetText, int maxLen, bool noAccentModes, bool byteCount);

    // --- Virtual operations ---
    // F1..F5, Esc, Enter, Up and Down are handled; anything else (releases
    // and Menu included) is not.
    bool handleEvent(int event, int repeat) override;
    void paintForm(Canvas& canvas) override;

    // Writes the highlighted key's character at the cursor: replaces the
    // character there, or appends it at the end while the length is below
    // maxLength. 1 when the text took the character.
    int putSelected();
    // Moves the highlight (0 up a row, 1 down, 2 right, 3 left, 4 next key,
    // 5 previous key, each wrapping around), then putSelected().
    void moveSelection(int direction);
    // The character of a key in the current mode.
    const char* keyCharacter(int key) const;

    uint8_t noAccents;

protected:
    void updateModeLabel() override;

private:
    void enterSelected();
    mutable char letter_[2] = {0, 0}; // keyCharacter's result in the Latin modes
};

// The 40 keys of the Latin modes: "ABCDEFGHIJKLMNOPQRSTUVWXYZ .-'0123456789".
extern const char KEY_CHARSET[KeyboardForm::KeyCount + 1];
// The character of a Latin key, letters in lower case when `lowerCase`;
// written to `out` (2 bytes) and returned.
const char* latinKeyCharacter(int key, bool lowerCase, char* out);
// The highlight after one step in a grid of ten columns with keys
// 0..lastKey: 0 up a row, 1 down a row, 2 right, 3 left, 4 next key, 5
// previous key, each wrapping around; other directions keep it.
int32_t stepKeyInGrid(int32_t key, int direction, int32_t lastKey);
