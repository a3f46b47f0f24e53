/*
 * Checks the pinyin table and the keyboard that looks syllables up in it. The table tests read the
 * data directly; the keyboard tests set selectedKey by hand, send key events and then read the
 * keyboard's own fields. In hanzi mode keys 0 to 25 are the letters a to z, and keys 26 to 35 are
 * the candidate row. Typed letters build a syllable, a matching table entry fills the row, and
 * picking from the row writes to the text. The fixture's keyboards share one target string and a
 * static saved selection, so their state does not end with a single keyboard.
 */
#include "KeyboardTestSupport.h"

#include "gui/keyboards/PinyinKeyboard.h"
#include "gui/keyboards/PinyinTable.h"
#include "support/GoldenImage.h"

#include <cstring>
#include <string>
#include <vector>

using namespace keyboard_test;

namespace {

// The first candidate of xi, as the table holds it.
std::string characterOfXi()
{
    // The 3 is a byte count: these Chinese characters take three bytes each in UTF-8, so this cuts
    // out exactly one. With no xi entry the result is empty.
    for (const PinyinEntry& entry : PINYIN_TABLE)
        if (std::strcmp(entry.syllable, "xi") == 0)
            return std::string(entry.candidates, 3);
    return "";
}

class PinyinKeyboardTest : public FormScreenFixture
{
protected:
    void SetUp() override
    {
        FormScreenFixture::SetUp();
        // The saved selection is static and would carry a letter from one test into the next,
        // making results depend on test order.
        PinyinKeyboard::pinyinSavedSelection = 0;
    }

    // A keyboard in hanzi mode on `start`.
    static std::unique_ptr<PinyinKeyboard> hanzi(const char* start, int maxLength = 20,
                                                 bool countBytes = false)
    {
        // The keyboard gets a pointer to this one shared string, so a second call overwrites the
        // text the first keyboard was given.
        target().assign(start);
        auto keyboard = std::make_unique<PinyinKeyboard>(&target(), maxLength, false, countBytes);
        // KEY_3 steps the mode 1, 2, 0 and round again, so the loop ends at hanzi mode whichever
        // mode the keyboard starts in.
        while (keyboard->mode != 2)
            keyboard->handleEvent(KEY_3, 1);
        return keyboard;
    }
    static String& target()
    {
        // Static, so that the string outlives the keyboard returned by hanzi().
        static String text;
        return text;
    }
    // Types the letters of `letters` with the letter keys.
    static void type(PinyinKeyboard& keyboard, const char* letters)
    {
        for (const char* p = letters; *p; ++p) {
            // Works for lower-case letters only: 'a' gives key 0 and 'z' gives key 25. The
            // selection stays on the last letter typed.
            keyboard.selectedKey = *p - 'a';
            keyboard.handleEvent(KEY_ENTER, 1);
        }
    }
    // The ten labels as painted on keys 26 to 35: label 0 is "<", labels 1 to 8 are candidates and
    // label 9 is ">". Label j therefore belongs to key 26 + j.
    static std::vector<std::string> candidateRow(const PinyinKeyboard& keyboard)
    {
        std::vector<std::string> labels;
        for (int j = 0; j < 10; ++j)
            labels.emplace_back(keyboard.candidateLabel(j).c_str());
        return labels;
    }
};

TEST(PinyinTable, HoldsTheSyllablesGroupedByInitial)
{
    // One count for each letter from a to z; i, u and v begin no syllable and have 0.
    const int expected[26] = {5,  16, 34, 22, 4,  9,  19, 19, 0, 14, 18, 26, 19,
                              25, 2,  17, 15, 14, 35, 19, 0,  0, 9,  14, 15, 36};
    int total = 0;
    for (int letter = 0; letter < 26; ++letter) {
        EXPECT_EQ(PINYIN_LETTER_COUNTS[letter], expected[letter]) << char('a' + letter);
        // Here total is the index of the letter's first entry. For c it is 5 + 16 = 21, so entries
        // 21 to 54 must begin with c. This holds only while the table stays grouped in
        // alphabetical order.
        for (int i = total; i < total + PINYIN_LETTER_COUNTS[letter]; ++i)
            EXPECT_EQ(PINYIN_TABLE[i].syllable[0], 'a' + letter) << PINYIN_TABLE[i].syllable;
        total += PINYIN_LETTER_COUNTS[letter];
    }
    // The counts must cover the whole table, with no entry left over after z.
    EXPECT_EQ(total, PinyinEntryCount);
    EXPECT_STREQ(PINYIN_TABLE[0].syllable, "a");
    EXPECT_STREQ(PINYIN_TABLE[PinyinEntryCount - 1].syllable, "zuo");
}

TEST(PinyinTable, KnownRowsAndLongestList)
{
    struct Row
    {
        const char* syllable;
        const char* candidates;
    };
    const Row rows[] = {{"a", "啊阿呵吖嗄腌锕"},
                        {"ang", "昂肮盎仰"},
                        {"zhun", "准谆屯肫窀淳"},
                        {"zun", "尊遵鳟撙樽奠"},
                        {"shei", "谁"}};
    for (const Row& row : rows) {
        const PinyinEntry* found = nullptr;
        for (const PinyinEntry& entry : PINYIN_TABLE)
            if (std::strcmp(entry.syllable, row.syllable) == 0)
                found = &entry;
        // Stops the test before a missing syllable leads to a null dereference below.
        ASSERT_NE(found, nullptr) << row.syllable;
        EXPECT_STREQ(found->candidates, row.candidates);
    }
    size_t longest = 0;
    const char* longestSyllable = "";
    for (const PinyinEntry& entry : PINYIN_TABLE) {
        if (std::strlen(entry.candidates) > longest) {
            longest = std::strlen(entry.candidates);
            longestSyllable = entry.syllable;
        }
    }
    // strlen counts bytes, so 333 bytes are 111 candidates of three bytes each. The syllable is
    // kept only to name the entry when the check fails.
    EXPECT_EQ(longest, 111u * 3) << longestSyllable;
}

TEST_F(PinyinKeyboardTest, StartsLikeTheLatinKeyboardAndOffersHanzi)
{
    String empty;
    PinyinKeyboard keyboard(&empty, 10, true, false);
    EXPECT_EQ(keyboard.mode, 1);
    EXPECT_EQ(softKeyText(keyboard.softKeys[2]), "A/汉语/a");
    EXPECT_STREQ(keyboard.candidateRow.c_str(), "[      ]");
    EXPECT_EQ(keyboard.currentEntry, &PINYIN_NO_ENTRY);
    EXPECT_STREQ(keyboard.title->c_str(), "Edit");
    // Key 39 lies beyond the 36 hanzi keys, so entering that mode has to pull the selection back
    // to the last one, 35.
    keyboard.selectedKey = 39;
    keyboard.handleEvent(KEY_3, 1);
    EXPECT_EQ(keyboard.mode, 2);
    EXPECT_EQ(keyboard.selectedKey, 35);
    EXPECT_EQ(softKeyText(keyboard.softKeys[2]), "汉语/a/A");
    EXPECT_EQ(softKeyText(keyboard.softKeys[0]), "键盘");
    EXPECT_EQ(softKeyText(keyboard.softKeys[1]), "选字");
    keyboard.handleEvent(KEY_3, 1);
    EXPECT_EQ(keyboard.mode, 0);
    EXPECT_EQ(softKeyText(keyboard.softKeys[2]), "a/A/汉语");
    EXPECT_EQ(keyboard.softKeys[0].kind, SoftKey::IconKey);
    EXPECT_NE(keyboard.softKeys[0].icon(), nullptr);
}

TEST_F(PinyinKeyboardTest, LatinModesWriteWithoutChangingCase)
{
    String empty;
    PinyinKeyboard keyboard(&empty, 10, false, false);
    keyboard.handleEvent(KEY_ENTER, 1);
    keyboard.handleEvent(KEY_ENTER, 1);
    EXPECT_STREQ(keyboard.text.c_str(), "AA");
    EXPECT_EQ(keyboard.mode, 1);
    keyboard.handleEvent(KEY_UP, 1); // appends b ... in upper case
    EXPECT_STREQ(keyboard.text.c_str(), "AAB");
    // The knob's letter is already in the text while the cursor still stands at 2, in front of it.
    EXPECT_EQ(keyboard.cursor, 2);
    EXPECT_TRUE(keyboard.cursorChar.isEmpty());
}

TEST_F(PinyinKeyboardTest, SpellingASyllableShowsItsCandidates)
{
    auto keyboard = hanzi("");
    type(*keyboard, "zhun");
    EXPECT_STREQ(keyboard->syllable.c_str(), "zhun");
    EXPECT_STREQ(keyboard->candidateRow.c_str(), "[ zhun ]");
    EXPECT_TRUE(keyboard->text.isEmpty()); // letters go to the syllable only
    const std::vector<std::string> expected = {"<",  "准", "谆", "屯", "肫",
                                               "窀", "淳", "",   "",   ">"};
    EXPECT_EQ(candidateRow(*keyboard), expected);
    // Blank keys pick nothing, and ">" does not page (0 + 7 is not below 6).
    keyboard->selectedKey = 33;
    // Key 33 is label 7, one past the sixth and last candidate of zhun.
    keyboard->handleEvent(KEY_ENTER, 1);
    keyboard->selectedKey = 35;
    keyboard->handleEvent(KEY_ENTER, 1);
    EXPECT_EQ(keyboard->candidatePage, 0);
    EXPECT_TRUE(keyboard->text.isEmpty());
}

TEST_F(PinyinKeyboardTest, PagesThroughTheLongestList)
{
    auto keyboard = hanzi("");
    type(*keyboard, "yi");
    EXPECT_EQ(keyboard->candidateCount(), 111);
    keyboard->selectedKey = 26; // "<" on the first page
    keyboard->handleEvent(KEY_ENTER, 1);
    EXPECT_EQ(keyboard->candidatePage, 0);
    keyboard->selectedKey = 35;
    std::vector<int> pages;
    // candidatePage is the index of the first candidate shown and grows by 8 while page + 7 is
    // below the count. From 96, 103 is below 111 and leads to 104; from 104, 111 is not, so the
    // 13th press is the last to move and the other three change nothing.
    for (int i = 0; i < 16; ++i) {
        keyboard->handleEvent(KEY_ENTER, 1);
        pages.push_back(keyboard->candidatePage);
    }
    EXPECT_EQ(pages.front(), 8);
    EXPECT_EQ(pages.back(), 104);
    EXPECT_EQ(pages[12], 104);
    const std::vector<std::string> row = candidateRow(*keyboard);
    // Candidates 104 to 110 remain on the last page, filling seven of the eight places.
    for (int j = 1; j <= 7; ++j)
        EXPECT_FALSE(row[j].empty()) << j;
    EXPECT_TRUE(row[8].empty());
}

TEST_F(PinyinKeyboardTest, SyllableTakesSixLettersAndDeleteShortensIt)
{
    auto keyboard = hanzi("");
    type(*keyboard, "zhuang");
    // A seventh letter, a, which the full syllable must drop.
    keyboard->selectedKey = 0;
    keyboard->handleEvent(KEY_ENTER, 1);
    EXPECT_STREQ(keyboard->syllable.c_str(), "zhuang");
    keyboard->handleEvent(KEY_4, 1);
    EXPECT_STREQ(keyboard->syllable.c_str(), "zhuan");
    EXPECT_STREQ(keyboard->candidateRow.c_str(), "[ zhuan ]");
    // Deleting looks the shortened syllable up again, so the entry follows the text.
    EXPECT_STREQ(keyboard->currentEntry->syllable, "zhuan");
}

TEST_F(PinyinKeyboardTest, UnknownSyllableKeepsThePageUntilOneMatchesAgain)
{
    auto keyboard = hanzi("");
    type(*keyboard, "yi");
    // Set directly to stand on the third page; the two deletions then empty the syllable without
    // touching it.
    keyboard->candidatePage = 16;
    keyboard->handleEvent(KEY_4, 1);
    keyboard->handleEvent(KEY_4, 1);
    type(*keyboard, "xz");
    EXPECT_EQ(keyboard->currentEntry, &PINYIN_NO_ENTRY);
    EXPECT_EQ(keyboard->candidateCount(), 0);
    EXPECT_EQ(keyboard->candidateLabel(1).length(), 0);
    EXPECT_EQ(keyboard->candidatePage, 16);
    // Key 30 would be candidate 16 + 3 = 19, so the pick must be checked against the count of 0.
    keyboard->selectedKey = 30; // picks nothing
    keyboard->handleEvent(KEY_ENTER, 1);
    EXPECT_TRUE(keyboard->text.isEmpty());
    keyboard->handleEvent(KEY_4, 1);
    EXPECT_EQ(keyboard->candidatePage, 16);
    type(*keyboard, "i");
    EXPECT_STREQ(keyboard->currentEntry->syllable, "xi");
    // Only a match resets the page. Left at 16, the row would not begin with the first candidate
    // of xi, which the next check expects.
    EXPECT_EQ(keyboard->candidatePage, 0);
    EXPECT_EQ(candidateRow(*keyboard)[1], std::string(characterOfXi()));
}

TEST_F(PinyinKeyboardTest, PickingACandidateAtTheEndAppendsIt)
{
    auto keyboard = hanzi("ab");
    type(*keyboard, "zhun");
    keyboard->selectedKey = 28;
    keyboard->handleEvent(KEY_ENTER, 1);
    EXPECT_STREQ(keyboard->text.c_str(), "ab谆");
    // The cursor counts characters, not bytes: the text is five bytes long but the cursor is at 3.
    EXPECT_EQ(keyboard->cursor, 3);
    EXPECT_TRUE(keyboard->syllable.isEmpty());
    EXPECT_STREQ(keyboard->candidateRow.c_str(), "[  ]");
    // A pick sends the selection back to the letters, to key 12, which is m.
    EXPECT_EQ(keyboard->selectedKey, 12);
    EXPECT_EQ(keyboard->currentEntry, &PINYIN_NO_ENTRY);
    EXPECT_EQ(keyboard->changed, 1);
}

TEST_F(PinyinKeyboardTest, PickingACandidateOnACharacterReplacesIt)
{
    auto keyboard = hanzi("abc");
    // In hanzi mode KEY_1 jumps to the letters instead of moving the cursor. One KEY_3 leads to
    // mode 0, and two more lead through mode 1 back to 2.
    keyboard->handleEvent(KEY_3, 1); // through the Latin modes to move the cursor
    keyboard->handleEvent(KEY_1, 1);
    keyboard->handleEvent(KEY_1, 1);
    keyboard->handleEvent(KEY_3, 1);
    keyboard->handleEvent(KEY_3, 1);
    ASSERT_EQ(keyboard->mode, 2);
    type(*keyboard, "shei");
    keyboard->selectedKey = 27;
    keyboard->handleEvent(KEY_ENTER, 1);
    EXPECT_STREQ(keyboard->text.c_str(), "a谁c");
    EXPECT_EQ(keyboard->cursor, 2);
    EXPECT_STREQ(keyboard->cursorChar.c_str(), "谁");
    EXPECT_EQ(keyboard->selectedKey, 12);
}

TEST_F(PinyinKeyboardTest, JumpsBetweenLettersAndCandidates)
{
    auto keyboard = hanzi("");
    keyboard->selectedKey = 4;
    keyboard->handleEvent(KEY_2, 1);
    EXPECT_EQ(keyboard->selectedKey, 27);
    // The second press must not save 27 over the remembered letter 4, or KEY_1 could not return
    // there.
    keyboard->handleEvent(KEY_2, 1); // already on the candidates
    EXPECT_EQ(keyboard->selectedKey, 27);
    keyboard->handleEvent(KEY_1, 1);
    EXPECT_EQ(keyboard->selectedKey, 4);
    // Menu does the same and is left to the screen manager.
    EXPECT_FALSE(keyboard->handleEvent(KEY_MENU, 1));
    EXPECT_EQ(keyboard->selectedKey, 27);
    EXPECT_FALSE(keyboard->handleEvent(KEY_MENU, 1));
    EXPECT_EQ(keyboard->selectedKey, 4);
    // The saved letter outlives the keyboard.
    keyboard->handleEvent(KEY_2, 1);
    // Both keyboards are alive here and share the static selection, so the new one returns to a
    // letter it never selected itself.
    auto next = hanzi("");
    next->selectedKey = 30;
    next->handleEvent(KEY_1, 1);
    EXPECT_EQ(next->selectedKey, 4);
}

TEST_F(PinyinKeyboardTest, KnobWrapsOverTheHanziKeysWithoutWriting)
{
    auto keyboard = hanzi("x");
    keyboard->selectedKey = 35;
    keyboard->handleEvent(KEY_UP, 1);
    EXPECT_EQ(keyboard->selectedKey, 0);
    keyboard->handleEvent(KEY_DOWN, 1);
    EXPECT_EQ(keyboard->selectedKey, 35);
    EXPECT_STREQ(keyboard->text.c_str(), "x");
    EXPECT_TRUE(keyboard->syllable.isEmpty());
    // Going past the end lands on key 0 whatever the step: 35 + 4 does not carry over to key 3.
    keyboard->moveSelection(4);
    EXPECT_EQ(keyboard->selectedKey, 0);
}

TEST_F(PinyinKeyboardTest, ByteCountingLeavesRoomForAThreeByteCharacter)
{
    // With a limit of 9 bytes, six letters leave room for the three-byte character (6 + 3 = 9),
    // but seven do not (7 + 3 = 10). A refused pick keeps the syllable.
    for (const auto& [start, appended] : {std::pair{"abcdef", true}, std::pair{"abcdefg", false}}) {
        auto keyboard = hanzi(start, 9, true);
        type(*keyboard, "shei");
        keyboard->selectedKey = 27;
        keyboard->handleEvent(KEY_ENTER, 1);
        EXPECT_EQ(std::string(keyboard->text.c_str()), std::string(start) + (appended ? "谁" : ""));
        EXPECT_EQ(keyboard->syllable.isEmpty(), appended) << start;
    }
}

TEST_F(PinyinKeyboardTest, DeleteWithoutASyllableDeletesText)
{
    auto keyboard = hanzi("ab");
    // With no syllable to shorten, KEY_4 acts on the text; the two presses together remove one
    // letter.
    keyboard->handleEvent(KEY_4, 1);
    keyboard->handleEvent(KEY_4, 1);
    EXPECT_STREQ(keyboard->text.c_str(), "a");
    EXPECT_EQ(keyboard->changed, 1);
}

TEST_F(PinyinKeyboardTest, HanziPageMatchesGoldenImage)
{
    // Must exist before the keyboard is built and until it is painted, since the fonts follow the
    // selected language.
    LanguageScope chinese("zh");
    auto keyboard = hanzi("中文");
    type(*keyboard, "zhun");
    // Moves to the first candidate, and the knob then goes one further, so the image shows a
    // selection within the candidate row.
    keyboard->handleEvent(KEY_2, 1);
    keyboard->handleEvent(KEY_UP, 1);
    paintScreen(*keyboard);
    EXPECT_TRUE(matchesGoldenScreen("keyboard_pinyin"));
}

TEST_F(PinyinKeyboardTest, LatinPageMatchesGoldenImage)
{
    LanguageScope chinese("zh");
    // Hides the fixture's target() and is declared before the keyboard, which is given its
    // address.
    String target("Pinyin");
    PinyinKeyboard keyboard(&target, 12, false, false);
    keyboard.handleEvent(KEY_UP, 1);
    paintScreen(keyboard);
    EXPECT_TRUE(matchesGoldenScreen("keyboard_pinyin_latin"));
}

} // namespace
