/*
 * Edits text with Latin keys or, in hanzi mode, by spelling a syllable and picking one of its
 * characters. Each letter added or erased runs the same chain: rebuild the syllable box, look the
 * syllable up, then go back to the first page if another entry was found. Painting and picking
 * both read currentEntry and candidatePage, so the character shown on a key is the one that key
 * writes. In hanzi mode the knob only moves the highlight and Enter acts on it, while in the Latin
 * modes a knob step writes at once.
 */
#include "gui/keyboards/PinyinKeyboard.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/Keys.h"
#include "gui/keyboards/KeyboardForm.h"

#include <cstring>
#include <strings.h>

const PinyinEntry PINYIN_NO_ENTRY = {"", ""};

int32_t PinyinKeyboard::pinyinSavedSelection = 0;

namespace {

constexpr int ModeCount = 3;
constexpr int LatinRows = 4;
constexpr int HanziRows = 3;
constexpr int SyllableBoxRow = 3;
constexpr int CandidateRow = 4;
constexpr int CandidateRowKeys = 10;
constexpr int SyllableBoxColumn = 3;
constexpr int SyllableBoxKeys = 4;
constexpr int32_t SyllableTextInset = 10;
constexpr int32_t Radius = 5;

const char* const MODE_LABELS[ModeCount] = {"a/A/汉语", "A/汉语/a", "汉语/a/A"};
const char* const EmptySyllableBox = "[      ]";

const TextKeyboard::Look PinyinLook = {1, ColourTitleBackground, 8, ColourForeground};

// The character `index` of a UTF-8 text and its size in bytes; null past
// the end.
const char* characterOf(const char* text, int index, int* bytes)
{
    const char* p = text;
    uint32_t codePoint = 0;
    for (int i = 0; p && *p; ++i) {
        const char* next = String::decodeUtf8(p, &codePoint);
        if (!next)
            return nullptr;
        // The size is written only on success, so callers test the returned pointer before they
        // rely on it.
        if (i == index) {
            *bytes = static_cast<int>(next - p);
            return p;
        }
        p = next;
    }
    return nullptr;
}

// Number of characters of a UTF-8 text, up to its first bad sequence.
int32_t characterCountOf(const char* text)
{
    int32_t count = 0;
    uint32_t codePoint = 0;
    const char* p = text;
    while (p && *p && (p = String::decodeUtf8(p, &codePoint)) != nullptr)
        ++count;
    return count;
}

} // namespace

PinyinKeyboard::PinyinKeyboard(String* targetText, int maxLen, bool unusedFlagValue, bool byteCount)
    : TextKeyboard(targetText, maxLen, byteCount), candidateRow(EmptySyllableBox),
      keyboardLabel("键盘"), pickLabel("选字"), unusedFlag(unusedFlagValue ? 1 : 0),
      currentEntry(&PINYIN_NO_ENTRY)
{
    updateModeLabel();
}

void PinyinKeyboard::updateModeLabel()
{
    modeLabel = MODE_LABELS[mode];
    // The labels follow what handleEvent does with F1 and F2: jumps between letters and candidates
    // in hanzi mode, cursor moves in the Latin modes.
    if (hanziMode()) {
        softKeys[0].setText(SoftKey::TextKey, &keyboardLabel);
        softKeys[1].setText(SoftKey::TextKey, &pickLabel);
    } else {
        softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Left));
        softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Right));
    }
    refreshAcceptKey();
}

int32_t PinyinKeyboard::candidateCount() const
{
    return characterCountOf(currentEntry->candidates);
}

void PinyinKeyboard::returnToLetters()
{
    // Does nothing when a letter is already highlighted. The saved key is stored only by
    // jumpToCandidates and only from a letter key, so it stays within 0..25; reaching the
    // candidate row with the knob does not update it.
    if (selectedKey > LastLetterKey)
        selectedKey = pinyinSavedSelection;
}

void PinyinKeyboard::jumpToCandidates()
{
    if (selectedKey <= LastLetterKey) {
        pinyinSavedSelection = selectedKey;
        selectedKey = FirstCandidateKey;
    }
}

bool PinyinKeyboard::handleEvent(int event, int)
{
    // These cases must come before handleSharedKey, which would otherwise take F1, F2 and F4 as
    // cursor moves and a deletion in the text.
    if (hanziMode()) {
        switch (event) {
        case KEY_1:
            returnToLetters();
            return true;
        case KEY_2:
            jumpToCandidates();
            return true;
        case KEY_4:
            // With no syllable to shorten, F4 falls through to the shared handling and deletes in
            // the text instead.
            if (syllable.isEmpty())
                break;
            syllable.eraseChars(syllable.utf8Length() - 1, 1);
            setSyllableBox();
            lookupSyllable();
            showNewEntryFromStart();
            return true;
        case KEY_MENU:
            if (selectedKey > LastLetterKey)
                returnToLetters();
            else
                jumpToCandidates();
            return false; // the screen manager's Menu handling follows
        default:
            break;
        }
    }
    if (handleSharedKey(event))
        return true;
    switch (event) {
    case KEY_3:
        mode = static_cast<uint8_t>((mode + 1) % ModeCount);
        // Hanzi mode has fewer keys, so a highlight on a late digit is pulled back: key 38 in
        // upper case becomes 35. Every hanzi key number is also valid in the Latin modes.
        if (selectedKey > lastKey())
            selectedKey = lastKey();
        updateModeLabel();
        return true;
    case KEY_ENTER:
        // Only the Latin modes advance here, since pickCandidate moves the cursor itself and a
        // typed letter or page step must leave it alone.
        if (putSelected() && !hanziMode())
            advanceCursor();
        changed = 1;
        updateModeLabel();
        return true;
    case KEY_UP:
    case KEY_DOWN:
        selectedKey = stepKeyInGrid(selectedKey, event == KEY_UP ? 4 : 5, lastKey());
        if (!hanziMode())
            putSelected();
        updateModeLabel();
        return true;
    default:
        return false;
    }
}

void PinyinKeyboard::moveSelection(int direction)
{
    selectedKey = stepKeyInGrid(selectedKey, direction, lastKey());
    if (!hanziMode())
        putSelected();
}

int PinyinKeyboard::putSelected()
{
    if (!hanziMode())
        return putLatin();
    if (selectedKey <= LastLetterKey)
        return putLetter();
    if (selectedKey == PreviousPageKey) {
        // Steps back one page and stops at the start: offset 16 goes to 8, and 8 goes to 0.
        candidatePage = candidatePage > CandidatesPerPage ? candidatePage - CandidatesPerPage : 0;
        return 0;
    }
    if (selectedKey == NextPageKey) {
        if (candidatePage + CandidatesPerPage - 1 < candidateCount())
            candidatePage += CandidatesPerPage;
        return 0;
    }
    // With candidatePage 8, key 29 gives index 8 + 29 - 27 = 10, the same index candidateLabel
    // uses for that key's label.
    return pickCandidate(candidatePage + selectedKey - FirstCandidateKey);
}

int PinyinKeyboard::putLatin()
{
    char letter[2];
    const char* character = latinKeyCharacter(selectedKey, mode == 0, letter);
    if (cursorOnCharacter()) {
        const int written = replaceAtCursor(character);
        if (written)
            cursorChar = character;
        return written;
    }
    if (textLength() >= maxLength)
        return 0;
    return appendCharacter(character);
}

int PinyinKeyboard::putLetter()
{
    // A full syllable ignores further letters; six are enough for "zhuang".
    if (syllable.length() >= MaxSyllableLetters)
        return 0;
    char letter[2];
    if (syllable.append(latinKeyCharacter(selectedKey, true, letter)) != 0)
        return 0;
    setSyllableBox();
    lookupSyllable();
    showNewEntryFromStart();
    return 1;
}

int PinyinKeyboard::pickCandidate(int index)
{
    int bytes = 0;
    const char* at = characterOf(currentEntry->candidates, index, &bytes);
    if (!at)
        return 0;
    // The table text runs on into the next candidates, so the bytes of this one character are
    // copied out to get a string that ends after it.
    candidateChar.clear();
    for (int i = 0; i < bytes; ++i)
        candidateChar.append(at[i]);

    if (cursorOnCharacter()) {
        clearSyllable();
        const int written = replaceAtCursor(candidateChar.c_str());
        if (written) {
            cursorChar = candidateChar;
            ++cursor;
        }
        selectedKey = KeyAfterPick;
        return written;
    }
    // In byte mode this leaves room for a three-byte character, the UTF-8 size of the common
    // hanzi: with maxLength 10, a length of 7 passes (9 < 10) and 8 does not. When there is no
    // room, the syllable and its candidates stay as they are.
    const bool room = countBytes ? text.length() + 2 < maxLength : characterCount() < maxLength;
    if (!room || !appendCharacter(candidateChar.c_str()))
        return 0;
    clearSyllable();
    selectedKey = KeyAfterPick;
    ++cursor;
    return 0;
}

void PinyinKeyboard::clearSyllable()
{
    syllable.clear();
    setSyllableBox();
    candidatePage = 0;
    currentEntry = &PINYIN_NO_ENTRY;
}

void PinyinKeyboard::setSyllableBox()
{
    candidateRow = "[ ";
    candidateRow.append(syllable);
    candidateRow.append(" ]");
}

void PinyinKeyboard::showNewEntryFromStart()
{
    // The flag is used up here. Without the reset, an offset reached in a long list would carry
    // over to a shorter one and could show a row with no candidates.
    if (entryChanged) {
        entryChanged = 0;
        candidatePage = 0;
    }
}

void PinyinKeyboard::lookupSyllable()
{
    if (syllable.isEmpty()) {
        currentEntry = &PINYIN_NO_ENTRY;
        return;
    }
    // Setting bit 0x20 turns an ASCII capital into its small letter. The range check that follows
    // keeps the index into the 26 letter counts valid.
    const int initial = syllable.byteAt(0) | 0x20;
    if (initial < 'a' || initial > 'z') {
        currentEntry = &PINYIN_NO_ENTRY;
        return;
    }
    // The table is grouped by initial, so the counts of the earlier letters add up to the start of
    // this group: for 'c' it is the count of a plus the count of b. An initial with a count of 0
    // gives an empty range and so no match.
    int first = 0;
    for (int letter = 0; letter < initial - 'a'; ++letter)
        first += PINYIN_LETTER_COUNTS[letter];
    const int end = first + PINYIN_LETTER_COUNTS[initial - 'a'];
    for (int i = first; i < end; ++i) {
        const PinyinEntry& entry = PINYIN_TABLE[i];
        // The lengths must agree as well, so a syllable that is only partly typed does not match a
        // longer entry.
        if (std::strlen(entry.syllable) != syllable.length() ||
            strcasecmp(entry.syllable, syllable.c_str()) != 0)
            continue;
        if (std::strcmp(entry.syllable, currentEntry->syllable) != 0)
            entryChanged = 1;
        currentEntry = &entry;
        return;
    }
    currentEntry = &PINYIN_NO_ENTRY;
}

String PinyinKeyboard::candidateLabel(int j) const
{
    if (j == 0)
        return String("<");
    if (j == CandidateRowKeys - 1)
        return String(">");
    String label;
    int bytes = 0;
    // Key 0 is "<", hence the - 1: key 3 on the page starting at 8 shows candidate 10. Past the
    // end of the list the label stays empty.
    const char* at = characterOf(currentEntry->candidates, candidatePage + j - 1, &bytes);
    for (int i = 0; at && i < bytes; ++i)
        label.append(at[i]);
    return label;
}

void PinyinKeyboard::paintForm(Canvas& canvas)
{
    paintTextField(canvas, PinyinLook);
    // Hanzi mode draws letters in the first three rows, which leaves the fourth row for the
    // syllable box and the fifth for the candidates.
    const int rows = hanziMode() ? HanziRows : LatinRows;
    for (int key = 0; key < rows * KeyColumns; ++key) {
        if (hanziMode() && key > LastLetterKey)
            break; // the rest of the third row stays empty
        char letter[2];
        paintKey(canvas, PinyinLook, key % KeyColumns, key / KeyColumns,
                 latinKeyCharacter(key, mode != 1, letter), key == selectedKey);
    }
    if (!hanziMode())
        return;
    paintSyllableBox(canvas);
    for (int j = 0; j < CandidateRowKeys; ++j) {
        paintKey(canvas, PinyinLook, j, CandidateRow, candidateLabel(j).c_str(),
                 selectedKey == j + PreviousPageKey);
    }
}

void PinyinKeyboard::paintSyllableBox(Canvas& canvas)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t font = fontForRole(PinyinLook.fontRole);
    const int32_t kw = keyWidth(canvas.width(), PinyinLook);
    const int32_t x = SyllableBoxColumn * (kw + PinyinLook.keyGap);
    const int32_t y = rowTop(PinyinLook, SyllableBoxRow);
    // The box covers four keys and the three gaps between them, so it lines up with the grid: keys
    // 40 wide with gaps of 8 give x = 144 and width 184.
    const int32_t width = SyllableBoxKeys * kw + (SyllableBoxKeys - 1) * PinyinLook.keyGap;
    if (width > 0 && 4 * fontHeight(font) > 2) {
        drawColor = themeColor(ColourTitleBackground);
        canvas.fillRoundRect(at.x + x, at.y + y, width, keyHeight(PinyinLook), Radius);
    }
    drawColor = themeColor(ColourForeground);
    canvas.drawText(at.x + x + SyllableTextInset, at.y + y, candidateRow.c_str(), font);
}
