/*
 * Exercises a text field in three ways: as a bare object, through the on-screen keyboard that
 * Enter opens, and by the pixels it paints. The keyboard tests schedule key presses on a loop
 * harness, then push an empty form to run the loop, and read the text and the notification count
 * once it has ended. They depend on the language index in the global configuration, which is put
 * back after each test. The paint tests draw at known offsets and search for ink of a given theme
 * colour.
 */
#include "WidgetTestSupport.h"
#include "keyboards/KeyboardTestSupport.h"

#include "graphics/LcdBridge.h"
#include "gui/Keys.h"
#include "gui/dialogs/DialogRegistration.h"
#include "gui/keyboards/KanaKeyboard.h"
#include "gui/keyboards/KeyboardForm.h"
#include "gui/keyboards/PinyinKeyboard.h"
#include "gui/widgets/Textbox.h"
#include "model/system/Config.h"
#include "platform/Locale.h"
#include "support/GoldenImage.h"
#include "support/TempWorkDir.h"

#include <filesystem>
#include <memory>
#include <string>

using namespace widget_test;
using namespace keyboard_test;

namespace {

// A null form also gives "other", since dynamic_cast on a null pointer yields null; a keyboard
// that never opened therefore shows up as a wrong kind, not as a crash.
std::string keyboardKind(Form* form)
{
    if (dynamic_cast<KeyboardForm*>(form))
        return "latin";
    if (dynamic_cast<KanaKeyboard*>(form))
        return "kana";
    if (dynamic_cast<PinyinKeyboard*>(form))
        return "pinyin";
    return "other";
}

TEST(TextboxBasics, CopiesTheTextAndTakesTheFocus)
{
    String name("Trainer");
    Textbox box(name, 12, fontForRole(0), true);
    // Changing the source after construction proves that the box keeps its own copy of the
    // characters.
    name.assign("changed");
    EXPECT_STREQ(box.text.c_str(), "Trainer");
    EXPECT_EQ(box.maxLength, 12);
    EXPECT_EQ(box.countBytes, 1);
    EXPECT_EQ(box.padding, 10);
    EXPECT_TRUE(box.isEnabled());
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.preferredWidth(), -1);
    EXPECT_EQ(box.preferredHeight(), fontHeight(fontForRole(0)));
    for (int event : {KEY_UP, KEY_DOWN, KEY_ESC, KEY_5, KEY_MENU})
        EXPECT_FALSE(box.handleEvent(event, 1)) << event;
}

// Enter on a Textbox through the screen manager, in a working folder that
// lists the languages en, jp and zh.
class TextboxKeyboardTest : public TempWorkDir
{
protected:
    // The order matters: the language folders go into the working folder set up by the base class,
    // and the scan must follow their creation or selectLanguage would not find the codes.
    void SetUp() override
    {
        TempWorkDir::SetUp();
        savedLanguage_ = appConfig().languageIndex;
        for (const char* code : {"en", "jp", "zh"})
            std::filesystem::create_directories(workDir() + "/Lang/" + code);
        appLocale().scanLanguages();
        initFirmwareHeap();
        // Only the construction counts here; the object is gone again when SetUp returns.
        Font engineStarter(FONT_NORMAL);
        display_ = std::make_unique<DisplayDriver>();
        popupOpen = false;
        harness_ = std::make_unique<LoopHarness>();
        registerDialogForms(); // the keyboards
        log.attach(box);
    }
    // Takes things down in reverse, the loop harness before the display it was built after. The
    // languages are scanned again last, once the base class has finished with the working folder,
    // so the list made for this test does not stay behind.
    void TearDown() override
    {
        harness_.reset();
        display_.reset();
        popupOpen = false;
        appConfig().languageIndex = savedLanguage_;
        TempWorkDir::TearDown();
        appLocale().scanLanguages();
    }

    void resetLoop()
    {
        harness_.reset(); // the previous manager goes before the next one comes
        // A plain assignment without the reset above would construct the new harness while the old
        // one still existed.
        harness_ = std::make_unique<LoopHarness>();
    }

    void selectLanguage(const char* code)
    {
        appConfig().languageIndex = static_cast<int16_t>(appLocale().findLanguageCode(code));
    }

    // Runs Enter on the box inside a form loop, with `keys` pressed at 300,
    // 500, ... once the keyboard is open; records the keyboard that opened.
    void enterWithKeys(std::initializer_list<uint32_t> keys)
    {
        LoopHarness& harness = *harness_;
        // Time 200 lies between the Enter at 100 and the first key at 300, so the form on top is
        // the keyboard before any key has acted on it.
        harness.at(200, [&] { opened = keyboardKind(harness.manager.topForm()); });
        int64_t at = 300;
        for (uint32_t key : keys) {
            // Each key is down for 60 and up for 140 before the next. Two keys are held at 300-360
            // and 500-560, which leaves `at` at 700 and closes everything at 2700.
            harness.holdKey(key, at, at + 60);
            at += 200;
        }
        // Registered after the later events but due first: the time given decides, not the order
        // of these calls.
        harness.at(100, [&] { handled = box.handleEvent(KEY_ENTER, 1); });
        harness.closeEverythingAt(at + 2000);
        // The loop runs inside this call, so the local reference captured by the callbacks is
        // still alive when they fire, and the results are ready when the function returns.
        harness.manager.pushForm(std::make_unique<Form>(), true);
    }

    Textbox box{String("Name"), 8, fontForRole(0), false};
    NotifyLog log;
    std::string opened; // kind of the keyboard that opened
    bool handled = false;

private:
    std::unique_ptr<DisplayDriver> display_;
    std::unique_ptr<LoopHarness> harness_;
    int16_t savedLanguage_ = 0;
};

TEST_F(TextboxKeyboardTest, EnterOpensTheKeyboardOfTheLanguageOnTheText)
{
    struct Case
    {
        const char* language;
        const char* keyboard;
        const char* text;
    };
    for (const Case& c : {Case{"en", "latin", "Namea"}, Case{"jp", "kana", "Nameあ"},
                          Case{"zh", "pinyin", "Namea"}}) {
        SCOPED_TRACE(c.language);
        resetLoop();
        box.text.assign("Name");
        // The count starts again at zero for each language, otherwise the second pass would see
        // two calls. The fresh log has to be attached anew.
        log = NotifyLog();
        log.attach(box);
        selectLanguage(c.language);
        enterWithKeys({KEY_ENTER, KEY_5});
        EXPECT_EQ(opened, c.keyboard);
        EXPECT_TRUE(handled);
        EXPECT_STREQ(box.text.c_str(), c.text);
        EXPECT_EQ(log.calls, 1);
    }
}

// A notification tells that the keyboard was closed, not that the text changed: here the text
// stays the same and one call still arrives.
TEST_F(TextboxKeyboardTest, EscWithoutAcceptingStillNotifies)
{
    selectLanguage("en");
    enterWithKeys({KEY_UP, KEY_ESC});
    EXPECT_STREQ(box.text.c_str(), "Name");
    EXPECT_EQ(log.calls, 1);
}

// Disabling does not block handleEvent: Enter still opens the keyboard and the edit reaches the
// text.
TEST_F(TextboxKeyboardTest, DisabledBoxStillOpensTheKeyboard)
{
    selectLanguage("en");
    box.setDisabled(true);
    enterWithKeys({KEY_4, KEY_4, KEY_5}); // onto the last character, then delete it
    EXPECT_STREQ(box.text.c_str(), "Nam");
    EXPECT_EQ(log.calls, 1);
}

// --- Painting ---

class TextboxPaintTest : public DisplayFixture
{
protected:
    // Paints the box in a 200 x 30 canvas at (x, y).
    void paintAt(Textbox& box, int x, int y, bool highlighted)
    {
        screen.setRect(0, 0, 480, 480);
        Canvas area(&screen);
        area.setRect(x, y, Width, Height);
        box.paint(area, highlighted);
    }
    // Rightmost column with pixels of the colour in the box's rows.
    int rightmostInk(uint32_t colour, int x, int y) const
    {
        // Columns are searched from the right, so the first hit is the answer. It is relative to
        // x, and -1 means that no pixel had the colour.
        for (int column = x + Width - 1; column >= x; --column)
            for (int row = y; row < y + Height; ++row)
                if (pixel(column, row) == (colour & 0xFFFFFF))
                    return column - x;
        return -1;
    }
    static constexpr int Width = 200;
    static constexpr int Height = 30;
};

TEST_F(TextboxPaintTest, EnabledBoxShowsTheEditMarkAndRightAlignsTheText)
{
    Textbox box(String("Glider"), 8, fontForRole(1), false);
    paintAt(box, 0, 0, false);
    // The mark ends at W - 5; the text ends left of it.
    const int markRight = rightmostInk(themeColor(ColourTitleText), 0, 0);
    // With a width of 200 the two bounds allow columns 192 to 194.
    EXPECT_LT(markRight, Width - 5);
    EXPECT_GT(markRight, Width - 5 - 4);
    box.setDisabled(true);
    // Without clearing, the edit mark from the first paint would remain and be found instead of
    // the text. The disabled box draws no mark, so its rightmost ink is the text, expected in
    // columns 186 to 189.
    display->clear(0xFF000000 | themeColor(ColourBackground));
    paintAt(box, 0, 0, false);
    const int textRight = rightmostInk(themeColor(ColourTitleText), 0, 0);
    EXPECT_LE(textRight, Width - 10 - 1);
    EXPECT_GE(textRight, Width - 10 - 4);
}

TEST_F(TextboxPaintTest, LongTextShowsItsBeginning)
{
    Textbox box(String("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"), 40, fontForRole(0), false);
    paintAt(box, 0, 0, true);
    // Ink starts at the left edge and stops before the edit mark's gap.
    int leftmost = -1;
    // The column loop ends after the first column with ink, so `leftmost` keeps the smallest one,
    // or -1 if nothing was drawn.
    for (int column = 0; column < Width && leftmost < 0; ++column)
        for (int row = 0; row < Height; ++row)
            if (pixel(column, row) == (themeColor(ColourHighlightText) & 0xFFFFFF))
                leftmost = column;
    EXPECT_GE(leftmost, 0);
    EXPECT_LE(leftmost, 2);
    // Columns 174 to 178 must be free of text in every row.
    for (int row = 0; row < Height; ++row)
        for (int column = Width - 5 - 16 - 5; column < Width - 5 - 16; ++column)
            EXPECT_NE(pixel(column, row), themeColor(ColourHighlightText) & 0xFFFFFF)
                << column << "," << row;
}

TEST_F(TextboxPaintTest, BoxesMatchGoldenImage)
{
    Textbox plain(String("Extra 300"), 16, fontForRole(0), false);
    Textbox focused(String("Rudder mix"), 16, fontForRole(1), false);
    Textbox disabled(String("Read only"), 16, fontForRole(0), false);
    disabled.setDisabled(true);
    Textbox longText(String("A name far too long for this field"), 40, fontForRole(0), false);
    // The boxes are 30 high and placed 40 apart, so ten empty rows separate them and the last one
    // ends inside the 160 rows compared.
    paintAt(plain, 0, 0, false);
    paintAt(focused, 0, 40, true);
    paintAt(disabled, 0, 80, false);
    paintAt(longText, 0, 120, false);
    lcdFlush();
    EXPECT_TRUE(matchesGoldenScreen("textbox_states", 0, 0, Width, 160));
}

} // namespace
