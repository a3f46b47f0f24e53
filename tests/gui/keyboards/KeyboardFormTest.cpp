/*
 * Checks the Latin KeyboardForm by sending key events and reading back its text, cursor, mode and
 * soft keys. The form edits a copy of the caller's String: the knob and Enter write the
 * highlighted key, KEY_4 deletes, and KEY_5 copies the text back and asks the host to close. The
 * changed flag, set by Enter and KEY_4 but not by the knob, makes Esc ask whether to apply. The
 * Esc tests run the form in a LoopHarness with taps scheduled beforehand, and the paint tests
 * examine the painted screen.
 */
#include "KeyboardTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/dialogs/DialogRegistration.h"
#include "gui/dialogs/MessageBoxForm.h"
#include "gui/keyboards/KeyboardForm.h"
#include "support/GoldenImage.h"

#include <string>
#include <vector>

using namespace keyboard_test;

namespace {

class KeyboardFormTest : public FormScreenFixture
{
protected:
    // Moves the highlight to `key` with the knob (writing as the knob does).
    static void selectKey(KeyboardForm& keyboard, int key)
    {
        // Ends only if key lies in the current grid, since KEY_UP wraps from the last key to 0. At
        // the end of the text the first step appends a character and later steps replace it.
        while (keyboard.selectedKey != key)
            keyboard.handleEvent(KEY_UP, 1);
    }
};

TEST_F(KeyboardFormTest, OpensOnTheCallersTextWithTheCursorAtItsEnd)
{
    String target("Glider");
    KeyboardForm keyboard(&target, 20, false, false);
    EXPECT_STREQ(keyboard.text.c_str(), "Glider");
    EXPECT_EQ(keyboard.cursor, 6);
    EXPECT_EQ(keyboard.mode, 0);
    EXPECT_EQ(keyboard.selectedKey, 0);
    EXPECT_TRUE(keyboard.cursorChar.isEmpty());
    EXPECT_STREQ(keyboard.title->c_str(), "Edit");
    EXPECT_EQ(keyboard.updatePeriod(), 50);
    EXPECT_EQ(keyboard.result(), 0);
    EXPECT_EQ(keyboard.softKeys[0].icon(), &builtinIcon(BuiltinIcon::Left));
    EXPECT_EQ(keyboard.softKeys[1].icon(), &builtinIcon(BuiltinIcon::Right));
    EXPECT_EQ(keyboard.softKeys[3].icon(), &builtinIcon(BuiltinIcon::Backspace));
    EXPECT_EQ(softKeyText(keyboard.softKeys[2]), "a/A/á");
    EXPECT_EQ(softKeyText(keyboard.softKeys[4]), "Ok");
    EXPECT_EQ(keyboard.softKeys[4].kind, SoftKey::TextKey);
}

TEST_F(KeyboardFormTest, EmptyTextStartsUpperCaseAndTheFirstCharacterTurnsItLower)
{
    struct Case
    {
        bool noAccents;
        const char* labelAtStart;
        const char* labelAfterFirst;
    };
    // Enter turns upper case to lower when it brings the cursor to 1, so the same key pressed
    // twice gives Aa.
    for (const Case& c : {Case{false, "A/á/Á", "a/A/á"}, Case{true, "A/a", "a/A"}}) {
        String target;
        KeyboardForm keyboard(&target, 10, c.noAccents, false);
        EXPECT_EQ(keyboard.mode, 1);
        EXPECT_EQ(softKeyText(keyboard.softKeys[2]), c.labelAtStart);
        press(keyboard, {KEY_ENTER});
        EXPECT_STREQ(keyboard.text.c_str(), "A");
        EXPECT_EQ(keyboard.mode, 0);
        EXPECT_EQ(softKeyText(keyboard.softKeys[2]), c.labelAfterFirst);
        press(keyboard, {KEY_ENTER});
        EXPECT_STREQ(keyboard.text.c_str(), "Aa");
    }
}

TEST_F(KeyboardFormTest, DeleteRemovesTheCharacterUnderTheCursorAndStepsBack)
{
    String target("AB");
    KeyboardForm keyboard(&target, 10, false, false);
    struct Step
    {
        const char* text;
        int cursor;
        const char* cursorChar;
    };
    // The first press starts past the last character, so it only steps onto B, yet it already
    // counts as a change. The second removes B and steps back to A, the third removes A, and the
    // fourth finds nothing left.
    const Step steps[] = {{"AB", 1, "B"}, {"A", 0, "A"}, {"", 0, ""}, {"", 0, ""}};
    for (const Step& step : steps) {
        press(keyboard, {KEY_4});
        EXPECT_STREQ(keyboard.text.c_str(), step.text);
        EXPECT_EQ(keyboard.cursor, step.cursor);
        EXPECT_STREQ(keyboard.cursorChar.c_str(), step.cursorChar);
        EXPECT_EQ(keyboard.changed, 1);
    }
}

TEST_F(KeyboardFormTest, CursorKeysMoveWithinTheText)
{
    String target("xyz");
    KeyboardForm keyboard(&target, 10, false, false);
    press(keyboard, {KEY_2}); // already at the end
    EXPECT_EQ(keyboard.cursor, 3);
    press(keyboard, {KEY_1, KEY_1});
    EXPECT_EQ(keyboard.cursor, 1);
    EXPECT_STREQ(keyboard.cursorChar.c_str(), "y");
    pressTimes(keyboard, KEY_1, 3);
    EXPECT_EQ(keyboard.cursor, 0);
    EXPECT_STREQ(keyboard.cursorChar.c_str(), "x");
    pressTimes(keyboard, KEY_2, 3);
    EXPECT_EQ(keyboard.cursor, 3);
    EXPECT_TRUE(keyboard.cursorChar.isEmpty());
    EXPECT_EQ(keyboard.changed, 0);
}

TEST_F(KeyboardFormTest, KnobAppendsOnceAtTheEndAndThenReplaces)
{
    String target("abc");
    KeyboardForm full(&target, 3, false, false);
    // With the maximum reached, the knob still moves the highlight but writes nothing.
    press(full, {KEY_UP});
    EXPECT_STREQ(full.text.c_str(), "abc");
    EXPECT_EQ(full.selectedKey, 1);

    KeyboardForm keyboard(&target, 4, false, false);
    press(keyboard, {KEY_UP});
    EXPECT_STREQ(keyboard.text.c_str(), "abcb");
    EXPECT_EQ(keyboard.cursor, 3); // now on the new character
    EXPECT_STREQ(keyboard.cursorChar.c_str(), "b");
    press(keyboard, {KEY_UP});
    EXPECT_STREQ(keyboard.text.c_str(), "abcc");
    // From key 2 this passes 1 and 0 and wraps to 39, the last key.
    press(keyboard, {KEY_DOWN, KEY_DOWN, KEY_DOWN});
    EXPECT_EQ(keyboard.selectedKey, 39);
    EXPECT_STREQ(keyboard.text.c_str(), "abc9");
    EXPECT_EQ(keyboard.changed, 0);
    // Enter writes 9 over the 9 already there, so the text looks the same, but the cursor moves on
    // and changed is set.
    press(keyboard, {KEY_ENTER});
    EXPECT_STREQ(keyboard.text.c_str(), "abc9");
    EXPECT_EQ(keyboard.cursor, 4);
    EXPECT_EQ(keyboard.changed, 1);
    EXPECT_STREQ(target.c_str(), "abc");
}

TEST_F(KeyboardFormTest, ModeKeyCyclesThroughCaseAndAccentPages)
{
    String target("x");
    KeyboardForm keyboard(&target, 10, false, false);
    selectKey(keyboard, 7); // the knob appended h and stands on it
    EXPECT_STREQ(keyboard.text.c_str(), "xh");
    struct Step
    {
        int mode;
        const char* label;
        const char* written;
    };
    // The highlight stays on key 7 while the pages change under it. Enter brings the cursor to 2
    // here, not 1, so modes 1 and 3 are not turned lower and the cycle goes on undisturbed.
    const Step steps[] = {
        {1, "A/á/Á", "H"}, {2, "á/Á/a", "é"}, {3, "Á/a/A", "É"}, {0, "a/A/á", "h"}};
    for (const Step& step : steps) {
        press(keyboard, {KEY_3});
        EXPECT_EQ(keyboard.mode, step.mode);
        EXPECT_EQ(keyboard.selectedKey, 7);
        EXPECT_EQ(softKeyText(keyboard.softKeys[2]), step.label);
        press(keyboard, {KEY_ENTER});
        EXPECT_EQ(std::string(keyboard.text.c_str()), std::string("x") + step.written);
        press(keyboard, {KEY_1}); // back onto the written character
    }
}

TEST_F(KeyboardFormTest, NoAccentsOffersTwoModes)
{
    String target("x");
    KeyboardForm keyboard(&target, 10, true, false);
    press(keyboard, {KEY_3});
    EXPECT_EQ(keyboard.mode, 1);
    EXPECT_EQ(softKeyText(keyboard.softKeys[2]), "A/a");
    press(keyboard, {KEY_3});
    EXPECT_EQ(keyboard.mode, 0);
}

TEST_F(KeyboardFormTest, EnterTurnsOnlyUpperCaseModesLowerAtTheFirstCharacter)
{
    String empty;
    KeyboardForm accents(&empty, 10, false, false);
    // An empty text starts in mode 1, so two presses give mode 3. Enter at the first character
    // then drops to 2, the lower case page with accents, and not to 0.
    press(accents, {KEY_3, KEY_3}); // mode 3
    press(accents, {KEY_ENTER});
    EXPECT_STREQ(accents.text.c_str(), "À");
    EXPECT_EQ(accents.mode, 2);
    press(accents, {KEY_3, KEY_3}); // mode 0
    press(accents, {KEY_3});        // mode 1, cursor at 1 but not by Enter
    press(accents, {KEY_ENTER});
    EXPECT_EQ(accents.mode, 1); // the cursor is at 2 now
    EXPECT_STREQ(accents.text.c_str(), "ÀA");
}

TEST_F(KeyboardFormTest, AcceptCopiesTheTextAndCloses)
{
    String target("ab");
    KeyboardForm keyboard(&target, 5, false, false);
    press(keyboard, {KEY_ENTER});
    EXPECT_STREQ(target.c_str(), "ab");
    EXPECT_TRUE(keyboard.handleEvent(KEY_5, 1));
    EXPECT_STREQ(target.c_str(), "aba");
    EXPECT_EQ(keyboard.result(), 1);
    EXPECT_EQ(host.closeRequests, 1);
}

TEST_F(KeyboardFormTest, TooLongTextDisablesAccept)
{
    // Byte mode: an accented letter appended one byte below the maximum
    // takes the text one byte past it.
    String target("abc");
    // The append check compares the length before writing, 3 against 4, and not the two bytes that
    // á needs, which is how remaining() can become negative.
    KeyboardForm keyboard(&target, 4, false, true);
    press(keyboard, {KEY_3, KEY_3}); // accented lower case
    press(keyboard, {KEY_UP});
    EXPECT_STREQ(keyboard.text.c_str(), "abcá");
    EXPECT_EQ(keyboard.textLength(), 5);
    EXPECT_EQ(keyboard.remaining(), -1);
    EXPECT_EQ(keyboard.softKeys[4].kind, SoftKey::TextDisabled);
    // The disabled key still reports the event as handled, but neither copies nor closes.
    EXPECT_TRUE(keyboard.handleEvent(KEY_5, 1));
    EXPECT_EQ(host.closeRequests, 0);
    EXPECT_STREQ(target.c_str(), "abc");
    // One press is enough, since the knob left the cursor on á. At 3 bytes accept is enabled
    // again.
    press(keyboard, {KEY_4});
    EXPECT_EQ(keyboard.softKeys[4].kind, SoftKey::TextKey);
    press(keyboard, {KEY_5});
    EXPECT_STREQ(target.c_str(), "abc");
    EXPECT_EQ(host.closeRequests, 1);
}

TEST_F(KeyboardFormTest, NegativeMaximumRefusesAppendsAndAccept)
{
    String target;
    // Even an empty text is longer than -1, so accept is disabled although nothing was written.
    KeyboardForm keyboard(&target, -1, false, false);
    press(keyboard, {KEY_UP, KEY_ENTER, KEY_5});
    EXPECT_TRUE(keyboard.text.isEmpty());
    EXPECT_EQ(keyboard.cursor, 0);
    EXPECT_EQ(keyboard.softKeys[4].kind, SoftKey::TextDisabled);
    EXPECT_EQ(host.closeRequests, 0);
}

TEST_F(KeyboardFormTest, RefusedAppendLeavesTextAndCursor)
{
    // A String holds at most 254 bytes, whatever the caller's maximum.
    String target(std::string(254, 'x').c_str());
    KeyboardForm keyboard(&target, 300, false, true);
    // One more letter would make 255 bytes, so the write is refused and the cursor stays at the
    // end.
    press(keyboard, {KEY_ENTER});
    EXPECT_EQ(keyboard.text.length(), 254);
    EXPECT_EQ(keyboard.cursor, 254);
    // Putting a two-byte letter in place of the one-byte x would also make 255 bytes, so the text
    // keeps its length and the cursor does not move on.
    press(keyboard, {KEY_1, KEY_3, KEY_3, KEY_ENTER}); // an accented letter over an 'x'
    EXPECT_EQ(keyboard.text.length(), 254);
    EXPECT_EQ(keyboard.cursor, 253);
}

TEST_F(KeyboardFormTest, OtherEventsAreNotHandled)
{
    String target;
    KeyboardForm keyboard(&target, 5, false, false);
    // The release of Enter must not be taken for Enter, or one press would type twice.
    for (int event : {KEY_MENU, KEY_RELEASED, KEY_ENTER | KEY_RELEASED, KEY_POWER})
        EXPECT_FALSE(keyboard.handleEvent(event, 1)) << event;
}

TEST_F(KeyboardFormTest, CursorBarBlinks)
{
    String target;
    KeyboardForm keyboard(&target, 5, false, false);
    std::vector<uint32_t> alphas;
    for (int i = 0; i < 25; ++i) {
        EXPECT_TRUE(keyboard.update(50));
        alphas.push_back(keyboard.cursorAlpha);
    }
    // From 255 the bar loses 1 per update for eight updates, down to 247, then 30 at a time down
    // to 7. There it turns and gains 30 per update; 247 + 30 would be 277, so the last step stops
    // at 255.
    const std::vector<uint32_t> expected = {254, 253, 252, 251, 250, 249, 248, 247, 217,
                                            187, 157, 127, 97,  67,  37,  7,   37,  67,
                                            97,  127, 157, 187, 217, 247, 255};
    EXPECT_EQ(alphas, expected);
    press(keyboard, {KEY_UP});
    keyboard.update(50);
    keyboard.update(50);
    // The cursor is at 0 and cannot move back, but the key still returns the bar to full strength
    // and to its falling phase.
    press(keyboard, {KEY_1});
    EXPECT_EQ(keyboard.cursorAlpha, 255u);
    EXPECT_EQ(keyboard.blinkRising, 0);
}

TEST_F(KeyboardFormTest, GridStepsWrapWithinRowsAndColumns)
{
    struct Case
    {
        int key;
        int direction;
        int expected;
    };
    // Directions 0 and 1 go up and down a column, 2 and 3 forward and back within a row of ten, 4
    // and 5 through the whole grid. Up from 3 wraps to 33, and forward from 39 to 0. Direction 6
    // leaves the key where it is.
    const Case cases[] = {{3, 0, 33},  {13, 0, 3},  {33, 1, 3}, {3, 1, 13}, {9, 2, 0}, {25, 2, 26},
                          {20, 3, 29}, {21, 3, 20}, {39, 4, 0}, {0, 5, 39}, {5, 6, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(stepKeyInGrid(c.key, c.direction, 39), c.expected)
            << c.key << " direction " << c.direction;
    // A short last row: up from a column it lacks stops at its last key.
    EXPECT_EQ(stepKeyInGrid(9, 0, 58), 58);
}

TEST_F(KeyboardFormTest, MoveSelectionWritesAndMoveCursorSteps)
{
    String target("ab");
    KeyboardForm keyboard(&target, 5, false, false);
    keyboard.moveSelection(1); // down a row: key 10, k
    EXPECT_EQ(keyboard.selectedKey, 10);
    EXPECT_STREQ(keyboard.text.c_str(), "abk");
    keyboard.moveCursor(1);
    EXPECT_EQ(keyboard.cursor, 1);
    EXPECT_STREQ(keyboard.cursorChar.c_str(), "b");
    keyboard.moveCursor(4);
    EXPECT_EQ(keyboard.cursor, 2);
    // The text is abk, so position 3 is free, but unlike 4 the value 9 does not move the cursor.
    keyboard.moveCursor(9);
    EXPECT_EQ(keyboard.cursor, 2);
}

// --- Esc, through the screen manager ---

class KeyboardEscTest : public KeyboardLoopFixture
{
protected:
    // The registration also serves a test that replaces its harness halfway, as it is not repeated
    // there.
    void SetUp() override
    {
        KeyboardLoopFixture::SetUp();
        registerDialogForms(); // the apply question is the loop's message box
    }
};

TEST_F(KeyboardEscTest, EscWithoutEnterOrDeleteClosesAtOnce)
{
    String target("ab");
    auto* keyboard = new KeyboardForm(&target, 5, false, false);
    tap(KEY_UP, 100); // the knob writes, but does not count as a change
    tap(KEY_ESC, 300);
    EXPECT_EQ(run(keyboard, 2000), 0);
    EXPECT_LT(harness->clock.now, 500); // closed by the Esc, without a question
    EXPECT_EQ(harness->manager.lastResult, 0);
    EXPECT_STREQ(target.c_str(), "ab");
}

TEST_F(KeyboardEscTest, EscAfterAChangeAsksWhetherToApply)
{
    struct Case
    {
        uint32_t answer;
        const char* target;
        int64_t result;
    };
    for (const Case& c : {Case{KEY_5, "aba", 1}, Case{KEY_1, "ab", 0}}) {
        // reset() destroys the old harness before the next is built; the assignment alone would
        // construct the new one while the old still exists.
        harness.reset();
        harness = std::make_unique<LoopHarness>();
        String target("ab");
        auto* keyboard = new KeyboardForm(&target, 5, false, false);
        tap(KEY_ENTER, 100);
        tap(KEY_ESC, 300);
        std::string question;
        // Runs between the Esc at 300 and the answer at 700, while the question lies above the
        // keyboard. It captures locals by reference, so run() has to finish within this iteration.
        harness->at(500, [&] {
            auto* box = dynamic_cast<MessageBoxForm*>(harness->manager.topForm());
            question = box ? "box" : "";
            EXPECT_EQ(harness->manager.formCount(), 2);
        });
        tap(c.answer, 700);
        EXPECT_EQ(run(keyboard, 3000), 0);
        EXPECT_EQ(question, "box");
        EXPECT_STREQ(target.c_str(), c.target);
        EXPECT_EQ(harness->manager.lastResult, c.result);
    }
}

TEST_F(KeyboardEscTest, EscWithTooLongTextClosesWithoutAsking)
{
    String target("abcd");
    auto* keyboard = new KeyboardForm(&target, 2, false, false);
    // This steps onto d and sets changed, but four characters against a maximum of 2 cannot be
    // accepted, so Esc has nothing to ask.
    tap(KEY_4, 100);
    tap(KEY_ESC, 300);
    run(keyboard, 2000);
    EXPECT_LT(harness->clock.now, 500);
    EXPECT_STREQ(target.c_str(), "abcd");
}

// --- Painting ---

class KeyboardPaintTest : public FormScreenFixture
{
};

TEST_F(KeyboardPaintTest, LatinPageMatchesGoldenImage)
{
    String target("Extra 300");
    KeyboardForm keyboard(&target, 16, false, false);
    // Three steps back from 9 put the cursor at 6, on the 3. The fourteen knob steps replace that
    // character and end on key 14.
    press(keyboard, {KEY_1, KEY_1, KEY_1});
    for (int i = 0; i < 14; ++i)
        keyboard.handleEvent(KEY_UP, 1);
    paintScreen(keyboard);
    EXPECT_TRUE(matchesGoldenScreen("keyboard_latin"));
}

TEST_F(KeyboardPaintTest, AccentPageMatchesGoldenImage)
{
    String target;
    KeyboardForm keyboard(&target, 12, false, true);
    press(keyboard, {KEY_3, KEY_3});
    // The first Enter writes À and drops to mode 2. The knob appends one letter and then replaces
    // it, and the last Enter moves the cursor past it, leaving two letters.
    press(keyboard, {KEY_ENTER, KEY_UP, KEY_UP, KEY_ENTER});
    paintScreen(keyboard);
    EXPECT_TRUE(matchesGoldenScreen("keyboard_accents"));
}

TEST_F(KeyboardPaintTest, BadgeIsLeftOutWithoutAMaximum)
{
    String target("abc");
    KeyboardForm withBadge(&target, 10, false, false);
    KeyboardForm withoutBadge(&target, -1, false, false);
    // The badge sits right in the text field, in the focus colour.
    const int h = fontHeight(fontForRole(2));
    // Computed from the font height, so the counted area moves and grows with the font.
    const int fieldTop = 40 + 10 + h + 25;
    paintScreen(withBadge);
    EXPECT_GT(countColour(themeColor(ColourFocus), 400, fieldTop, 60, 2 * h), 50);
    paintScreen(withoutBadge);
    EXPECT_EQ(countColour(themeColor(ColourFocus), 400, fieldTop, 60, 2 * h), 0);
}

} // namespace
