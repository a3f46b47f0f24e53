/*
 * Drives the option box of an application form through its C++ control, through Lua and through
 * key events. selectApp builds an application with one box whose change function collects the
 * values it receives, so a test can check both the selection and the calls made. The box is edited
 * in place or, in list mode, through a separate list form. Opening the LuaAppForm is what runs the
 * Lua function that adds the box, so each test creates the form before it looks at the box.
 */
#include "LuaFormTestSupport.h"

#include "gui/Keys.h"
#include "lua/LuaAppForm.h"
#include "lua/LuaSelectForm.h"
#include "lua/LuaSelectbox.h"
#include "lua/LuaTimeBudgets.h"
#include "support/GoldenImage.h"

#include <chrono>
#include <string>

// The option box of application forms and its option list.
namespace {

using LuaSelectboxTest = LuaFormFixture;

const String formTitle("Options");

// One option box (item 0) over `options`, with `selected`; the change
// function appends each value to `calls`.
std::string selectApp(const char* options, int selected, bool listMode)
{
    // With options {'a', 'b'}, selected 2 and listMode true the call reads form.addSelectbox({'a',
    // 'b'}, 2, true, function...). Each change adds the value and a blank to calls; without a
    // change the global stays nil.
    return std::string("local function init()\n"
                       "  form.addSelectbox(") +
           options + ", " + std::to_string(selected) + ", " + (listMode ? "true" : "false") +
           ", function(v) calls = (calls or '') .. v .. ' ' end)\n"
           "end\n"
           "return {init = function() system.registerForm(1, 5, 'Sel', init) end}";
}

TEST_F(LuaSelectboxTest, OptionsEndAtTheFirstValueThatIsNoText)
{
    const int32_t appId = startApp("opts.lua", selectApp("{'a', 'b', 3, 'd'}", 2, false));
    LuaAppForm form(appId, 1, formTitle, 0);
    // Item 0 is the only item of the form. The pointer belongs to the form and must not be used
    // after it.
    auto* box = static_cast<LuaSelectbox*>(form.item(0)->control);
    String text;
    EXPECT_TRUE(box->option(2, text));
    EXPECT_STREQ(text.c_str(), "b");
    // Option 3 is a number, which ends the list although Lua could turn it into text. Option 4 is
    // a text again but lies behind that end, so it is not reachable either.
    EXPECT_FALSE(box->option(3, text));
    EXPECT_FALSE(box->option(4, text));
    EXPECT_STREQ(box->shownText.c_str(), "b");
    LuaSelectForm list(box);
    EXPECT_EQ(list.childCount(), 2);
    // Options count from 1 and list rows from 0, so the selected option 2 is row 1.
    EXPECT_EQ(list.focusIndex, 1);
    // An index without option selects none.
    box->setIndex(4);
    EXPECT_EQ(box->selected, 0);
    EXPECT_TRUE(box->shownText.isEmpty());
}

TEST_F(LuaSelectboxTest, IndexZeroReadsAsZeroAndAMissingOneIsNone)
{
    const int32_t appId = startApp("zero.lua", R"(
        local function init()
          local box = form.addSelectbox({'x', 'y'}, 0, false)
          first = form.getValue(box)
          form.setValue(box, 2)
          second = form.getValue(box)
          form.setValue(box, 7)
          third = form.getValue(box)
          missing = select('#', form.getValue(99))
          bad = select(2, pcall(form.setValue, 99, 1))
        end
        return {init = function() system.registerForm(1, 5, 'Sel', init) end})");
    LuaAppForm form(appId, 1, formTitle, 0);
    EXPECT_EQ(global("first"), "0");
    EXPECT_EQ(global("second"), "2");
    // The box has two options, so setting 7 selects none, and that reads back as 0.
    EXPECT_EQ(global("third"), "0");
    // select('#', ...) counts the returned values: for an unknown item getValue returns nothing,
    // not even nil. setValue raises an error for the same item.
    EXPECT_EQ(global("missing"), "0");
    EXPECT_NE(global("bad").find("Item doesn't exist"), std::string::npos);
}

TEST_F(LuaSelectboxTest, InPlaceEditingStepsRestoresAndJumpsToTheFirstOption)
{
    const int32_t appId = startApp("edit.lua", selectApp("{'a', 'b', 'c'}", 1, false));
    LuaAppForm form(appId, 1, formTitle, 0);
    auto* box = static_cast<LuaSelectbox*>(form.item(0)->control);
    struct Step
    {
        int32_t key;
        int16_t selected;
        bool editing;
    };
    // Enter, two steps up (the last one past the end stays), Esc restores.
    for (const Step& step : {Step{KEY_ENTER, 1, true}, Step{KEY_UP, 2, true}, Step{KEY_UP, 3, true},
                             Step{KEY_UP, 3, true}, Step{KEY_ESC, 1, false}}) {
        // The key at the last option is still handled, although the selection stays at 3.
        EXPECT_TRUE(box->handleEvent(step.key, 1)) << step.key;
        EXPECT_EQ(box->selected, step.selected) << step.key;
        EXPECT_EQ(box->isEditing(), step.editing) << step.key;
    }
    // One call for each real change: 2, 3, and 1 when Esc restores the start. The step that stayed
    // at 3 made no call.
    EXPECT_EQ(global("calls"), "2 3 1 ");
    // Outside editing the box leaves Esc and Up unhandled, but it still takes the menu key.
    EXPECT_FALSE(box->handleEvent(KEY_ESC, 1));
    EXPECT_FALSE(box->handleEvent(KEY_UP, 1));
    EXPECT_TRUE(box->handleEvent(KEY_MENU, 1));

    // Editing: a short Enter commits at its release.
    box->handleEvent(KEY_ENTER, 1);
    box->handleEvent(KEY_UP, 1);
    // The press alone does not commit yet, because it may turn into a held key. Only the release
    // settles that it was short.
    box->handleEvent(KEY_ENTER, 1);
    EXPECT_TRUE(box->handleEvent(KEY_RELEASED, 1));
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(box->savedIndex, 2);
    // A held Enter jumps to option 1.
    box->handleEvent(KEY_ENTER, 1);
    box->handleEvent(KEY_UP, 1);
    box->handleEvent(KEY_ENTER, 1);
    // The second argument of 2 marks the key as repeated, which is how the box tells a held Enter
    // from a short one.
    box->handleEvent(KEY_ENTER, 2);
    EXPECT_EQ(box->selected, 1);
    EXPECT_TRUE(harness->manager.waitingForRelease());
    // The second edit adds 2 and the third adds 3 and then 1 for the jump. The commit itself adds
    // nothing, since the value had already been reported.
    EXPECT_EQ(global("calls"), "2 3 1 2 3 1 ");
}

TEST_F(LuaSelectboxTest, ListModeChangesOnlyForAnotherOption)
{
    const int32_t appId = startApp("list.lua", selectApp("{'a', 'b', 'c'}", 2, true));
    LuaAppForm form(appId, 1, formTitle, 0);
    auto* box = static_cast<LuaSelectbox*>(form.item(0)->control);
    struct Case
    {
        int32_t moveKey; // 0: none
        int16_t selected;
        const char* calls;
    };
    for (const Case& c : {Case{0, 2, "nil"}, Case{KEY_UP, 3, "3 "}}) {
        // The old harness is destroyed first; a plain assignment would build the new one while the
        // old one still exists.
        harness.reset();
        harness = std::make_unique<LoopHarness>();
        if (c.moveKey != 0)
            harness->holdKey(c.moveKey, 100, 150);
        // Keys are planned ahead because handleEvent below returns only after the list has closed.
        harness->holdKey(KEY_ENTER, 300, 350);
        harness->closeEverythingAt(2000);
        EXPECT_TRUE(box->handleEvent(KEY_ENTER, 1));
        // The forced close comes at 2000 ms. A last pass before 1000 ms proves that Enter closed
        // the list and not that fallback.
        EXPECT_LT(harness->passes.back().timeMs, 1000);
        EXPECT_EQ(box->selected, c.selected);
        // Picking option 2 again makes no call, so the global is still nil. Moving up first picks
        // 3 and makes one call.
        EXPECT_EQ(global("calls"), c.calls);
        EXPECT_FALSE(box->isEditing());
    }
}

// Opening the list of 65,000 options takes a few ticks (scaled like the
// call bound under the sanitizers), measured with the test's own clock: the
// list holds the first MaxOptions, each read once, and its last row can be
// scrolled to.
TEST_F(LuaSelectboxTest, ALongOptionListOpensWithinAFewTicks)
{
    // Three ticks of 20 ms, so 60 ms before the slowdown factor.
    constexpr auto FewTicks = std::chrono::milliseconds(3 * 20 * lua_runtime::SanitizedSlowdown);
    // The table is filled while CpuLimit is 0, and the limit is back at 1 before the form's init
    // and the reading of the options.
    const int32_t appId = startApp("long.lua", R"(
        system.setProperty('CpuLimit', 0)
        local options = {}
        for i = 1, 65000 do options[i] = i <= 1000 and 'Option ' .. i or 'More' end
        system.setProperty('CpuLimit', 1)
        local function init() form.addSelectbox(options, 2, true) end
        return {init = function() system.registerForm(1, 5, 'Sel', init) end})");
    LuaAppForm form(appId, 1, formTitle, 0);
    auto* box = static_cast<LuaSelectbox*>(form.item(0)->control);
    // The measured time covers building the list and painting it once, but not opening the
    // application form.
    const auto start = std::chrono::steady_clock::now();
    LuaSelectForm list(box);
    paintScreen(list);
    EXPECT_LT(std::chrono::steady_clock::now() - start, FewTicks);
    ASSERT_EQ(list.childCount(), LuaSelectbox::MaxOptions);
    EXPECT_EQ(list.focusIndex, 1);
    String text;
    EXPECT_TRUE(box->option(LuaSelectbox::MaxOptions, text));
    // The last option within the limit is number 500. Option 501 has a text in the Lua table too,
    // so it is refused because of MaxOptions and not because the texts end.
    EXPECT_STREQ(text.c_str(), "Option 500");
    EXPECT_FALSE(box->option(LuaSelectbox::MaxOptions + 1, text));

    ASSERT_TRUE(list.childAt(LuaSelectbox::MaxOptions - 1)->focus());
    // Scrolling takes several paints to arrive. The frames let it settle, which the comparison
    // with scrollTarget then confirms.
    for (int frame = 0; frame < 40; ++frame)
        paintScreen(list);
    const int32_t lastRow = list.childOffset(LuaSelectbox::MaxOptions - 1);
    EXPECT_EQ(list.scrollPos, list.scrollTarget);
    // Together with the next check this places the top of the last row on the screen: at scrollPos
    // or below it by less than the screen height.
    EXPECT_GT(list.scrollPos, lastRow - DisplayDriver::Height);
    EXPECT_LE(list.scrollPos, lastRow);
    EXPECT_TRUE(matchesGoldenScreen("lua_select_last_option"));
}

} // namespace
