/*
 * Drives KanaKeyboard with key events and checks its text, cursor, highlight and soft keys. A
 * keyboard edits its own text, and the caller's String changes when KEY_5 accepts. KEY_3 steps
 * through modes 0 to 3 (hiragana, katakana, upper and lower case Latin), and the mode decides
 * which keys the highlight can reach. Several tests assign selectedKey directly, because turning
 * the knob to a key would also write characters on the way.
 */
#include "KeyboardTestSupport.h"

#include "gui/keyboards/KanaKeyboard.h"
#include "support/GoldenImage.h"

#include <string>

using namespace keyboard_test;

namespace {

class KanaKeyboardTest : public FormScreenFixture
{
};

// KeyboardForm starts in mode 1 on an empty text, so an empty and a filled start are both tried to
// show that this keyboard begins in mode 0 either way.
TEST_F(KanaKeyboardTest, AlwaysStartsWithHiragana)
{
    for (const char* start : {"", "abc"}) {
        String target(start);
        KanaKeyboard keyboard(&target, 10, false, false);
        EXPECT_EQ(keyboard.mode, 0);
        EXPECT_EQ(softKeyText(keyboard.softKeys[2]), "あ/ア/A");
        EXPECT_STREQ(keyboard.keyLabel(0), "あ");
        EXPECT_STREQ(keyboard.title->c_str(), "Edit");
        EXPECT_EQ(keyboard.updatePeriod(), 50);
    }
}

TEST_F(KanaKeyboardTest, ModeKeyCyclesScriptsAndLatinCases)
{
    String target;
    KanaKeyboard keyboard(&target, 10, false, false);
    struct Step
    {
        int mode;
        const char* label;
        const char* key5;
    };
    // The label names the current mode and the next two of the four, so it rotates by one entry
    // per press.
    const Step steps[] = {
        {1, "ア/A/a", "カ"}, {2, "A/a/あ", "F"}, {3, "a/あ/ア", "f"}, {0, "あ/ア/A", "か"}};
    for (const Step& step : steps) {
        keyboard.handleEvent(KEY_3, 1);
        EXPECT_EQ(keyboard.mode, step.mode);
        EXPECT_EQ(softKeyText(keyboard.softKeys[2]), step.label);
        EXPECT_STREQ(keyboard.keyLabel(5), step.key5);
    }
}

TEST_F(KanaKeyboardTest, KnobSkipsTheEmptySlotAndWrapsPerMode)
{
    struct Case
    {
        int mode;
        int from;
        int event;
        int to;
    };
    // Modes 0 and 1 use keys 0 to 58 without 49, modes 2 and 3 keys 0 to 39. KEY_UP from 48
    // therefore lands on 50, and KEY_DOWN from 0 on 58 or 39 depending on the mode.
    const Case cases[] = {{0, 48, KEY_UP, 50}, {0, 50, KEY_DOWN, 48}, {0, 0, KEY_DOWN, 58},
                          {0, 58, KEY_UP, 0},  {1, 0, KEY_DOWN, 58},  {2, 0, KEY_DOWN, 39},
                          {3, 39, KEY_UP, 0},  {2, 38, KEY_UP, 39}};
    for (const Case& c : cases) {
        String target;
        KanaKeyboard keyboard(&target, 10, false, false);
        pressTimes(keyboard, KEY_3, c.mode);
        keyboard.selectedKey = c.from;
        keyboard.handleEvent(c.event, 1);
        EXPECT_EQ(keyboard.selectedKey, c.to) << "mode " << c.mode << " from " << c.from;
    }
}

TEST_F(KanaKeyboardTest, ModeChangeKeepsTheHighlightWithinTheGrid)
{
    String target;
    KanaKeyboard keyboard(&target, 10, false, false);
    pressTimes(keyboard, KEY_3, 3);
    keyboard.selectedKey = 39;
    keyboard.handleEvent(KEY_3, 1); // mode 3 -> 0
    EXPECT_EQ(keyboard.mode, 0);
    EXPECT_EQ(keyboard.selectedKey, 39);
    keyboard.handleEvent(KEY_3, 1); // -> 1
    // The Latin grid has no key 58, so entering mode 2 pulls the highlight back to 39, its last
    // key.
    keyboard.selectedKey = 58;
    keyboard.handleEvent(KEY_3, 1); // -> 2
    EXPECT_EQ(keyboard.selectedKey, 39);
    // The empty slot is left backwards when a mode change lands on it.
    pressTimes(keyboard, KEY_3, 2); // -> 0
    keyboard.selectedKey = 49;
    keyboard.handleEvent(KEY_3, 1); // -> 1
    EXPECT_EQ(keyboard.selectedKey, 48);
}

TEST_F(KanaKeyboardTest, VoicingKeysMarkTheKanaUnderTheCursor)
{
    struct Case
    {
        bool katakana;
        const char* start;
        int key;
        const char* result;
        int cursorAfter;
    };
    // Key 38 gives the ば form and key 39 the ぱ form, and each can replace the other's. When the
    // kana changes, the cursor moves on to 1. A kana without such a form, or one of the script not
    // selected, stays as it is and keeps the cursor at 0.
    const Case cases[] = {
        {false, "は", 38, "ば", 1}, {false, "は", 39, "ぱ", 1}, {false, "ば", 39, "ぱ", 1},
        {false, "ぱ", 38, "ば", 1}, {false, "あ", 38, "あ", 0}, {false, "あ", 39, "あ", 0},
        {true, "ハ", 38, "バ", 1},  {true, "ホ", 39, "ポ", 1},  {true, "は", 38, "は", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " key " << c.key);
        String target(c.start);
        KanaKeyboard keyboard(&target, 10, false, false);
        if (c.katakana)
            keyboard.handleEvent(KEY_3, 1);
        // The cursor starts past the only character, where there is nothing to mark, so KEY_1
        // first moves it onto the kana.
        keyboard.handleEvent(KEY_1, 1);
        keyboard.selectedKey = c.key;
        keyboard.handleEvent(KEY_ENTER, 1);
        EXPECT_STREQ(keyboard.text.c_str(), c.result);
        EXPECT_EQ(keyboard.cursor, c.cursorAfter);
    }
}

TEST_F(KanaKeyboardTest, VoicingNeedsEnterAndAKana)
{
    // The knob passing over the mark keys changes nothing.
    String target("か");
    // Neither keyboard in this test accepts, so target still holds か when the second one is built
    // from it.
    KanaKeyboard onKana(&target, 10, false, false);
    onKana.handleEvent(KEY_1, 1);
    onKana.selectedKey = 37;
    onKana.handleEvent(KEY_UP, 1);
    EXPECT_EQ(onKana.selectedKey, 38);
    EXPECT_STREQ(onKana.text.c_str(), "か");
    // At the end of the text neither mark key adds anything.
    KanaKeyboard atEnd(&target, 10, false, false);
    atEnd.selectedKey = 37;
    atEnd.handleEvent(KEY_UP, 1);
    atEnd.handleEvent(KEY_UP, 1);
    atEnd.handleEvent(KEY_ENTER, 1);
    EXPECT_STREQ(atEnd.text.c_str(), "か");
    EXPECT_EQ(atEnd.cursor, 1);
}

TEST_F(KanaKeyboardTest, KnobAppendsAKanaWithoutACursorBar)
{
    String target("か");
    KanaKeyboard keyboard(&target, 10, false, false);
    keyboard.handleEvent(KEY_UP, 1);
    EXPECT_STREQ(keyboard.text.c_str(), "かい");
    EXPECT_EQ(keyboard.cursor, 1);
    EXPECT_TRUE(keyboard.cursorChar.isEmpty());
    keyboard.handleEvent(KEY_UP, 1); // replaces, and the bar gets its width
    EXPECT_STREQ(keyboard.text.c_str(), "かう");
    EXPECT_STREQ(keyboard.cursorChar.c_str(), "う");
    keyboard.handleEvent(KEY_ENTER, 1);
    EXPECT_EQ(keyboard.cursor, 2);
    EXPECT_EQ(keyboard.mode, 0);
}

TEST_F(KanaKeyboardTest, ByteCountingLeavesRoomForAWholeKana)
{
    struct Case
    {
        const char* start;
        int mode;
        const char* result;
    };
    // The last constructor argument makes the maximum count bytes, and a kana takes three in
    // UTF-8. The third row would come to exactly 8 and is refused too, while a Latin letter still
    // goes onto the same text.
    const Case cases[] = {
        {"かか", 0, "かか"},   // 6 + 3 is not below 8
        {"ab", 0, "abあ"},     // 2 + 3 is below 8
        {"abcde", 0, "abcde"}, // 5 + 3 is not below 8
        {"abcde", 2, "abcdeA"} // a Latin letter needs only the length below 8
    };
    for (const Case& c : cases) {
        String target(c.start);
        KanaKeyboard keyboard(&target, 8, false, true);
        pressTimes(keyboard, KEY_3, c.mode);
        keyboard.handleEvent(KEY_ENTER, 1);
        EXPECT_STREQ(keyboard.text.c_str(), c.result) << c.start;
    }
}

TEST_F(KanaKeyboardTest, SharedKeysActAsOnTheLatinKeyboard)
{
    String target("かな");
    KanaKeyboard keyboard(&target, 1, false, false);
    // The maximum counts characters here: two kana exceed 1, so accept stays disabled until one is
    // deleted.
    EXPECT_EQ(keyboard.softKeys[4].kind, SoftKey::TextDisabled);
    keyboard.handleEvent(KEY_5, 1);
    EXPECT_EQ(host.closeRequests, 0);
    keyboard.handleEvent(KEY_4, 1); // onto な
    keyboard.handleEvent(KEY_4, 1); // delete it
    EXPECT_STREQ(keyboard.text.c_str(), "か");
    EXPECT_EQ(keyboard.softKeys[4].kind, SoftKey::TextKey);
    EXPECT_TRUE(keyboard.handleEvent(KEY_5, 1));
    EXPECT_STREQ(target.c_str(), "か");
    EXPECT_EQ(keyboard.result(), 1);
    EXPECT_FALSE(keyboard.handleEvent(KEY_MENU, 1));
}

TEST_F(KanaKeyboardTest, MoveSelectionStepsThroughTheGrid)
{
    String target;
    KanaKeyboard keyboard(&target, 10, false, false);
    keyboard.selectedKey = 39;
    keyboard.moveSelection(1); // down a row onto the empty slot: one key back
    EXPECT_EQ(keyboard.selectedKey, 48);
    // The move also wrote key 48 into the empty text, as a knob step would.
    EXPECT_STREQ(keyboard.text.c_str(), "ー");
    // Direction 4 goes to the next key in grid order, here past the empty slot 49.
    keyboard.moveSelection(4);
    EXPECT_EQ(keyboard.selectedKey, 50);
}

TEST_F(KanaKeyboardTest, HiraganaPageMatchesGoldenImage)
{
    LanguageScope japanese("jp");
    String target("ひらがな");
    KanaKeyboard keyboard(&target, 12, false, false);
    keyboard.handleEvent(KEY_1, 1);
    keyboard.handleEvent(KEY_1, 1);
    // One knob step from 37 highlights key 38 and, as that is a mark key, leaves the text alone:
    // the picture shows ひらがな with the cursor on が.
    keyboard.selectedKey = 37;
    keyboard.handleEvent(KEY_UP, 1); // the voicing-mark key
    paintScreen(keyboard);
    EXPECT_TRUE(matchesGoldenScreen("keyboard_kana"));
}

TEST_F(KanaKeyboardTest, LatinPageMatchesGoldenImage)
{
    LanguageScope japanese("jp");
    String target("Kana");
    KanaKeyboard keyboard(&target, 12, false, false);
    pressTimes(keyboard, KEY_3, 3);
    paintScreen(keyboard);
    EXPECT_TRUE(matchesGoldenScreen("keyboard_kana_latin"));
}

} // namespace
