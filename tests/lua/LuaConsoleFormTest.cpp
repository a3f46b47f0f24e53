/*
 * Lua chunks fill the output ring, and the console form is then judged by what it shows or does
 * with it. The painting tests write first and build the form afterwards, since the ring is kept
 * outside the form; the screen is then compared with a golden picture. The key test sends events
 * straight to the form and reads the report flag, the soft key and the ring back.
 */
#include "LuaTestHost.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/LcdBridge.h"
#include "gui/ColourScheme.h"
#include "gui/Keys.h"
#include "lua/LuaConsoleForm.h"
#include "lua/LuaOutput.h"
#include "lua/LuaRuntime.h"
#include "support/GoldenImage.h"

#include "lua.hpp"

namespace {

void paintScreen(Form& form)
{
    constexpr int HeaderBarHeight = 40;
    lcdClear(themeColor(ColourBackground));
    Canvas root;
    root.setRect(0, 0, 480, 480);
    Canvas area(&root);
    // The form gets what the header leaves of the 480 rows: 440 of them, from row 40 to row 479.
    area.setRect(0, HeaderBarHeight, 480, 480 - HeaderBarHeight);
    form.paintScreen(area);
    lcdFlush();
}

class LuaConsoleFormTest : public LuaTestHost
{
protected:
    // The console as it shows the ring now (the fonts' first use takes heap
    // that Lua did not).
    ::testing::AssertionResult consoleLooksLike(const char* golden)
    {
        checkHeapReturned = false;
        // Locals are destroyed in reverse order, so the font and the display outlive the form, and
        // the comparison runs while the display still exists.
        Font engineStarter(FONT_NORMAL);
        DisplayDriver display;
        LuaConsoleForm form;
        paintScreen(form);
        return matchesGoldenScreen(golden);
    }
};

TEST_F(LuaConsoleFormTest, ShowsTheRingNewestAtTheBottomWithErrorsInTheirColourWrappedBetweenWords)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    run("for i = 1, 12 do print('line ' .. i) end");
    run("error('broken app')");
    // These two writes form one message: the first has no newline, so the second continues it and
    // ends it.
    lua_writestringerror("Error in %s: ", "app.lua");
    lua_writestringerror("%s\n", "attempt to call a nil value (global 'drawWidgets')");
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(consoleLooksLike("lua_console"));
}

// A long line fills the console's width before it wraps, between words,
// and a word longer than a row is broken inside.
TEST_F(LuaConsoleFormTest, LongOutputWrapsAtTheConsolesWidth)
{
    testing::internal::CaptureStdout();
    run("print(string.rep('The quick brown fox jumps over the lazy dog. ', 5))");
    run("print(string.rep('W', 70))");
    run("print('short')");
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(consoleLooksLike("lua_console_long_lines"));
}

TEST_F(LuaConsoleFormTest, KeysToggleTheMemoryReportAndClearTheRing)
{
    LuaConsoleForm form;
    EXPECT_EQ(form.softKeys[0].kind, SoftKey::IconKey);
    form.handleEvent(KEY_1, 0);
    EXPECT_TRUE(isMemoryReportEnabled());
    EXPECT_EQ(form.softKeys[0].kind, SoftKey::IconOn);
    // Pressing the key again also leaves the report off for the tests that follow.
    form.handleEvent(KEY_1, 0);
    EXPECT_FALSE(isMemoryReportEnabled());

    testing::internal::CaptureStdout();
    run("print('kept until cleared')");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(luaLogLine(9)->text), "kept until cleared");
    form.handleEvent(KEY_4, 0);
    // Ten separators with nothing between them: the line expected at index 9 above is gone too.
    EXPECT_EQ(ringText(), "||||||||||");
    EXPECT_EQ(form.updatePeriod(), 20);
    EXPECT_TRUE(form.update(20));
}

} // namespace
