#include "gui/keyboards/KanaKeyboard.h"

#include "graphics/Canvas.h"
#include "gui/ColourScheme.h"
#include "gui/Keys.h"
#include "gui/keyboards/KeyboardForm.h"

#include <cstring>
#include <iterator>
#include <strings.h>

namespace {

constexpr int KanaKeyCount = KanaKeyboard::LastKanaKey + 1;
constexpr int VoicedPairs = 25;
constexpr int SemiVoicedPairs = 10;
constexpr int ModeCount = 4;
const char* const EmptySlotLabel = "X";

const char* const HIRAGANA_KEYS[KanaKeyCount] = {
    "あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ", //
    "さ", "し", "す", "せ", "そ", "た", "ち", "つ", "て", "と", //
    "な", "に", "ぬ", "ね", "の", "は", "ひ", "ふ", "へ", "ほ", //
    "ま", "み", "む", "め", "も", "や", "ゆ", "よ", "゛", "゜", //
    "ら", "り", "る", "れ", "ろ", "わ", "を", "ん", "ー", "X",  //
    "ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "ゃ", "ゅ", "ょ", "っ"};
const char* const KATAKANA_KEYS[KanaKeyCount] = {
    "ア", "イ", "ウ", "エ", "オ", "カ", "キ", "ク", "ケ", "コ", //
    "サ", "シ", "ス", "セ", "ソ", "タ", "チ", "ツ", "テ", "ト", //
    "ナ", "ニ", "ヌ", "ネ", "ノ", "ハ", "ヒ", "フ", "ヘ", "ホ", //
    "マ", "ミ", "ム", "メ", "モ", "ヤ", "ユ", "ヨ", "゛", "゜", //
    "ラ", "リ", "ル", "レ", "ロ", "ワ", "ヲ", "ン", "ー", "X",  //
    "ァ", "ィ", "ゥ", "ェ", "ォ", "ャ", "ュ", "ョ", "ッ"};

const char* const HIRAGANA_VOICED_FROM[VoicedPairs] = {
    "か", "き", "く", "け", "こ", "さ", "し", "す", "せ", "そ", "た", "ち", "つ",
    "て", "と", "は", "ひ", "ふ", "へ", "ほ", "ぱ", "ぴ", "ぷ", "ぺ", "ぽ"};
const char* const HIRAGANA_VOICED_TO[VoicedPairs] = {
    "が", "ぎ", "ぐ", "げ", "ご", "ざ", "じ", "ず", "ぜ", "ぞ", "だ", "ぢ", "づ",
    "で", "ど", "ば", "び", "ぶ", "べ", "ぼ", "ば", "び", "ぶ", "べ", "ぼ"};
const char* const HIRAGANA_SEMIVOICED_FROM[SemiVoicedPairs] = {"は", "ひ", "ふ", "へ", "ほ",
                                                               "ば", "び", "ぶ", "べ", "ぼ"};
const char* const HIRAGANA_SEMIVOICED_TO[SemiVoicedPairs] = {"ぱ", "ぴ", "ぷ", "ぺ", "ぽ",
                                                             "ぱ", "ぴ", "ぷ", "ぺ", "ぽ"};
const char* const KATAKANA_VOICED_FROM[VoicedPairs] = {
    "カ", "キ", "ク", "ケ", "コ", "サ", "シ", "ス", "セ", "ソ", "タ", "チ", "ツ",
    "テ", "ト", "ハ", "ヒ", "フ", "ヘ", "ホ", "パ", "ピ", "プ", "ペ", "ポ"};
const char* const KATAKANA_VOICED_TO[VoicedPairs] = {
    "ガ", "ギ", "グ", "ゲ", "ゴ", "ザ", "ジ", "ズ", "ゼ", "ゾ", "ダ", "ヂ", "ヅ",
    "デ", "ド", "バ", "ビ", "ブ", "ベ", "ボ", "バ", "ビ", "ブ", "ベ", "ボ"};
const char* const KATAKANA_SEMIVOICED_FROM[SemiVoicedPairs] = {"ハ", "ヒ", "フ", "ヘ", "ホ",
                                                               "バ", "ビ", "ブ", "ベ", "ボ"};
const char* const KATAKANA_SEMIVOICED_TO[SemiVoicedPairs] = {"パ", "ピ", "プ", "ペ", "ポ",
                                                             "パ", "ピ", "プ", "ペ", "ポ"};

const KanaKeyboard::KanaTables HiraganaTables = {HIRAGANA_KEYS, HIRAGANA_VOICED_FROM,
                                                 HIRAGANA_VOICED_TO, HIRAGANA_SEMIVOICED_FROM,
                                                 HIRAGANA_SEMIVOICED_TO};
const KanaKeyboard::KanaTables KatakanaTables = {KATAKANA_KEYS, KATAKANA_VOICED_FROM,
                                                 KATAKANA_VOICED_TO, KATAKANA_SEMIVOICED_FROM,
                                                 KATAKANA_SEMIVOICED_TO};

// Keys of the kana grid that are not keys; the knob skips them.
const int32_t KANA_EMPTY_SLOTS[] = {49};

const char* const MODE_LABELS[ModeCount] = {"あ/ア/A", "ア/A/a", "A/a/あ", "a/あ/ア"};

const TextKeyboard::Look KanaLook = {1, ColourTitleBackground, 6, ColourForeground};

} // namespace

KanaKeyboard::KanaKeyboard(String* targetText, int maxLen, bool unusedFlagValue, bool byteCount)
    : TextKeyboard(targetText, maxLen, byteCount), unusedFlag(unusedFlagValue ? 1 : 0),
      tables_(&HiraganaTables)
{
    mode = 0;
    updateModeLabel();
}

void KanaKeyboard::updateModeLabel()
{
    modeLabel = MODE_LABELS[mode];
    refreshAcceptKey();
}

void KanaKeyboard::selectTables()
{
    if (mode == 0)
        tables_ = &HiraganaTables;
    else if (mode == 1)
        tables_ = &KatakanaTables;
}

const char* KanaKeyboard::keyLabel(int key) const
{
    if (kanaMode())
        return tables_->keys[key];
    return latinKeyCharacter(key, mode == 3, letter_);
}

void KanaKeyboard::stepOffEmptySlotBackwards()
{
    if (!kanaMode())
        return;
    for (int i = static_cast<int>(std::size(KANA_EMPTY_SLOTS)) - 1; i >= 0; --i) {
        if (selectedKey == KANA_EMPTY_SLOTS[i])
            --selectedKey;
    }
}

bool KanaKeyboard::handleEvent(int event, int)
{
    if (handleSharedKey(event))
        return true;
    switch (event) {
    case KEY_3:
        mode = static_cast<uint8_t>((mode + 1) % ModeCount);
        updateModeLabel();
        selectTables();
        if (selectedKey > lastKey())
            selectedKey = lastKey();
        stepOffEmptySlotBackwards();
        return true;
    case KEY_ENTER:
        if (putSelected(true))
            advanceCursor();
        changed = 1;
        updateModeLabel();
        return true;
    case KEY_UP:
        moveSelection(4);
        updateModeLabel();
        return true;
    case KEY_DOWN:
        moveSelection(5);
        updateModeLabel();
        return true;
    default:
        return false;
    }
}

void KanaKeyboard::moveSelection(int direction)
{
    if (direction == 4) {
        selectNextKey();
    } else {
        selectedKey = stepKeyInGrid(selectedKey, direction, lastKey());
        stepOffEmptySlotBackwards();
    }
    putSelected(false);
}

void KanaKeyboard::selectNextKey()
{
    if (selectedKey >= lastKey()) {
        selectedKey = 0;
        return;
    }
    ++selectedKey;
    if (!kanaMode())
        return;
    for (int32_t slot : KANA_EMPTY_SLOTS) {
        if (selectedKey == slot)
            ++selectedKey;
    }
}

int KanaKeyboard::putSelected(bool confirm)
{
    return kanaMode() ? putKana(confirm) : putLatin();
}

int KanaKeyboard::putKana(bool confirm)
{
    const bool voicing = selectedKey == VoicingKey;
    const bool semiVoicing = selectedKey == SemiVoicingKey;
    const char* kana = tables_->keys[selectedKey];
    if (!cursorOnCharacter()) {
        if (voicing || semiVoicing)
            return 0;
        const bool room = countBytes
                              ? text.length() + static_cast<int32_t>(std::strlen(kana)) < maxLength
                              : characterCount() < maxLength;
        return room ? appendCharacter(kana) : 0;
    }
    if (voicing || semiVoicing) {
        if (!confirm)
            return 0;
        return voicing
                   ? voiceAtCursor(tables_->voicedFrom, tables_->voicedTo, VoicedPairs)
                   : voiceAtCursor(tables_->semiVoicedFrom, tables_->semiVoicedTo, SemiVoicedPairs);
    }
    const int written = replaceAtCursor(kana);
    if (written)
        cursorChar = kana;
    return written;
}

int KanaKeyboard::voiceAtCursor(const char* const* from, const char* const* to, int pairs)
{
    const String current = characterAt(cursor);
    for (int i = 0; i < pairs; ++i) {
        if (strcasecmp(current.c_str(), from[i]) != 0)
            continue;
        const int written = replaceAtCursor(to[i]);
        if (written)
            cursorChar.clear();
        return written;
    }
    return 0;
}

int KanaKeyboard::putLatin()
{
    const char* character = keyLabel(selectedKey);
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

void KanaKeyboard::paintForm(Canvas& canvas)
{
    paintTextField(canvas, KanaLook);
    const int keys = lastKey() + 1;
    for (int key = 0; key < keys; ++key) {
        const char* label = keyLabel(key);
        if (kanaMode() && strcasecmp(label, EmptySlotLabel) == 0)
            continue;
        paintKey(canvas, KanaLook, key % KeyColumns, key / KeyColumns, label, key == selectedKey);
    }
}
