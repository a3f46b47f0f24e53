#pragma once

#include "gui/keyboards/TextKeyboard.h"

#include <cstdint>

// The keyboard for Japanese: hiragana and katakana on a grid of 59 keys
// (six rows of ten, the last row one short, one empty slot at key 49 that
// the knob skips), plus upper- and lower-case Latin keys. Two keys add the
// voicing mark (key 38) and the semi-voicing mark (key 39) to the kana under
// the cursor when Enter is pressed on them.
//
// Modes: 0 hiragana, 1 katakana, 2 upper-case Latin, 3 lower-case Latin; the
// keyboard always starts in mode 0 and never changes mode by itself. Soft
// keys, Esc and the blink are those of TextKeyboard.
class KanaKeyboard : public TextKeyboard
{
public:
    static constexpr int32_t LastKanaKey = 58;
    static constexpr int32_t LastLatinKey = 39;
    static constexpr int32_t VoicingKey = 38;
    static constexpr int32_t SemiVoicingKey = 39;

    // One script's key labels and voicing pairs.
    struct KanaTables
    {
        const char* const* keys; // 59 labels; "X" marks an empty slot
        const char* const* voicedFrom;
        const char* const* voicedTo;
        const char* const* semiVoicedFrom;
        const char* const* semiVoicedTo;
    };

    // The third argument is kept and has no effect.
    KanaKeyboard(String* targetText, int maxLen, bool unusedFlag, bool byteCount);

    // --- Virtual operations ---
    // F1..F5, Esc, Enter, Up and Down are handled; anything else is not.
    bool handleEvent(int event, int repeat) override;
    void paintForm(Canvas& canvas) override;

    // Writes the highlighted key at the cursor (see the source for the rules
    // per mode); the voicing keys act only with `confirm` (Enter) and only on
    // a kana under the cursor. 1 when the text was changed as asked.
    int putSelected(bool confirm);
    // Moves the highlight (0 up a row, 1 down, 2 right, 3 left, 4 next key,
    // 5 previous key, skipping the empty slot in the kana modes), then
    // putSelected(false).
    void moveSelection(int direction);
    // Mode 0 selects the hiragana tables, mode 1 the katakana tables; the
    // Latin modes keep the tables they find.
    void selectTables();
    // The label of a key in the current mode.
    const char* keyLabel(int key) const;
    const KanaTables& tables() const { return *tables_; }

    uint8_t unusedFlag;

protected:
    void updateModeLabel() override;

private:
    bool kanaMode() const { return mode < 2; }
    int32_t lastKey() const { return kanaMode() ? LastKanaKey : LastLatinKey; }
    // The next key, 0 after the last; in the kana modes past the empty slot.
    void selectNextKey();
    // In the kana modes a highlight on the empty slot moves one key back.
    void stepOffEmptySlotBackwards();
    int putKana(bool confirm);
    // Replaces the kana under the cursor by its pair from `from` -> `to`.
    int voiceAtCursor(const char* const* from, const char* const* to, int pairs);
    int putLatin();

    const KanaTables* tables_;
    mutable char letter_[2] = {0, 0}; // keyLabel's result in the Latin modes
};
