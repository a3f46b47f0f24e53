#pragma once

#include "gui/keyboards/PinyinTable.h"
#include "gui/keyboards/TextKeyboard.h"

#include <cstdint>

// The keyboard for Chinese: lower- and upper-case Latin keys, and a hanzi
// mode in which the letter keys spell a pinyin syllable (at most six
// letters), the syllable is looked up in PINYIN_TABLE, and one of its
// candidate characters is picked from a row of eight keys between a
// previous-page key "<" and a next-page key ">".
//
// Modes: 0 lower case, 1 upper case, 2 hanzi. Key numbers in mode 2: 0..25
// the letters a..z, 26 "<", 27..34 the candidates, 35 ">". In mode 2 F1
// ("键盘") returns from the candidate row to the letter last left, F2
// ("选字") jumps to the first candidate; Menu does whichever applies and
// still reaches the screen manager. Soft keys F4/F5, Esc and the blink are
// those of TextKeyboard.
class PinyinKeyboard : public TextKeyboard
{
public:
    static constexpr int32_t LastLatinKey = 39;
    static constexpr int32_t LastHanziKey = 35;
    static constexpr int32_t LastLetterKey = 25;
    static constexpr int32_t PreviousPageKey = 26;
    static constexpr int32_t FirstCandidateKey = 27;
    static constexpr int32_t NextPageKey = 35;
    static constexpr int32_t CandidatesPerPage = 8;
    static constexpr int32_t MaxSyllableLetters = 6;
    static constexpr int32_t KeyAfterPick = 12; // the letter m

    // The third argument is kept and has no effect.
    PinyinKeyboard(String* targetText, int maxLen, bool unusedFlag, bool byteCount);

    // --- Virtual operations ---
    // F1..F5, Esc, Enter, Up and Down are handled; Menu (after its jump in
    // mode 2) and anything else are not.
    bool handleEvent(int event, int repeat) override;
    void paintForm(Canvas& canvas) override;

    // Writes the highlighted key: a Latin character at the cursor (modes 0,
    // 1), or in mode 2 a letter to the syllable, a page step, or the picked
    // candidate at the cursor. 1 when a character or letter was written
    // (see the source for the cases that answer 0 although they changed
    // something).
    int putSelected();
    // Finds `syllable` in the table (ignoring case, within its initial's
    // group); sets entryChanged when another entry than the current one was
    // found. No match leaves no candidates and entryChanged as it was.
    void lookupSyllable();
    // Label of candidate-row key j (0..9): "<", up to eight candidates of
    // the current page (empty past the list's end), ">".
    String candidateLabel(int j) const;
    // Moves the highlight as KeyboardForm::moveSelection does; in mode 2
    // over keys 0..35 and without writing.
    void moveSelection(int direction);
    // Number of candidate characters of the current entry.
    int32_t candidateCount() const;

    // --- Record (after TextKeyboard's) ---
    String candidateRow; // the syllable box: "[ " + syllable + " ]"
    String syllable;     // lower-case letters typed in mode 2
    String candidateChar;
    String keyboardLabel; // F1 in mode 2
    String pickLabel;     // F2 in mode 2
    uint8_t unusedFlag;
    const PinyinEntry* currentEntry;
    uint8_t entryChanged = 0;
    int32_t candidatePage = 0; // index of the first candidate shown

    // The letter key selected when the user last jumped to the candidate
    // row; shared by all pinyin keyboards and kept between openings.
    static int32_t pinyinSavedSelection;

protected:
    void updateModeLabel() override;

private:
    bool hanziMode() const { return mode == 2; }
    int32_t lastKey() const { return hanziMode() ? LastHanziKey : LastLatinKey; }
    // F1 / F2 of mode 2.
    void returnToLetters();
    void jumpToCandidates();
    void setSyllableBox();
    // After a lookup: a new entry shows its first page.
    void showNewEntryFromStart();
    int putLatin();
    int putLetter();
    int pickCandidate(int index);
    // Empties the syllable and its candidates after a pick.
    void clearSyllable();
    void paintSyllableBox(Canvas& canvas);
};

// The entry with no syllable and no candidates.
extern const PinyinEntry PINYIN_NO_ENTRY;
