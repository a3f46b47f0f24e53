/*
 * Checks that float divisions work where the device libraries want integers, and that os.setlocale
 * answers without touching the process. One Lua source is built twice, with / and with //, and the
 * two painted screens must be equal byte for byte. The conversion behind this is then tested
 * directly in C++ and again through a Lua function that reads its argument with it. A last
 * application calls os.setlocale during init.
 */
#include "LuaFormTestSupport.h"

#include "lua/LuaAppForm.h"
#include "lua/LuaTruncatedInteger.h"

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

// Applications as modellers publish them: coordinates, sizes and colours
// computed with divisions, and an init that asks for the locale.
namespace {

using namespace lua_runtime;
const String formTitle("Gauge");

// A form whose print centres its drawing as published applications do;
// `slash` is the division the source uses.
std::string centredApp(const std::string& slash)
{
    // /S marks where the operator goes. With / the first colour argument is 255 / 2 = 127.5, with
    // // it is 127. Truncating and flooring agree only from zero up (-2.5 gives -2 and -3), so the
    // divided values must not become negative.
    std::string source = R"(
        local function paint(w, h)
          local tw = lcd.getTextWidth(FONT_NORMAL, 'Pitch')
          lcd.setColor(255 /S 2, 255, 510 /S 2)
          lcd.drawText((310 - tw) /S 2 + 1, h /S 3, 'Pitch', FONT_NORMAL)
          lcd.drawFilledRectangle(w /S 4, h /S 2, w /S 2, 21 /S 2)
          lcd.drawCircle(w /S 2, h * 3 /S 4, w /S 9)
          lcd.drawLine(0, h /S 7, w /S 3, h /S 5)
          painted = true
        end
        return {init = function()
          system.registerForm(1, MENU_APPS, 'Gauge', function()
            form.addRow(5 /S 2)
            form.addLabel({label = 'a', width = 100 /S 3})
          end, nil, paint)
        end})";
    // The search resumes at the replaced spot and still ends, because neither operator followed by
    // a blank forms a new /S.
    for (size_t at = source.find("/S"); at != std::string::npos; at = source.find("/S", at))
        source.replace(at, 2, slash);
    return source;
}

class LuaPublishedAppsTest : public LuaFormFixture
{
protected:
    // The pixels of the screen after the application's form painted once.
    std::vector<uint8_t> paintedScreen(int32_t appId)
    {
        {
            // The form lives only in this block, so it is gone before the pixels are read.
            LuaAppForm form(appId, 1, formTitle, 0);
            paintScreen(form);
        }
        const uint8_t* pixels = display->backBuffer();
        // A copy is needed because the next application paints into the same back buffer.
        return std::vector<uint8_t>(pixels, pixels + DisplayDriver::BufferSize);
    }
};

TEST_F(LuaPublishedAppsTest, DivisionsInAPrintCallbackDrawAsTruncatedIntegers)
{
    std::vector<std::vector<uint8_t>> screens;
    // The same application with float divisions and with integer ones: the
    // float coordinates are truncated toward zero, so both draw alike.
    for (const char* slash : {"/", "//"}) {
        const std::string name = std::string(slash) == "/" ? "divide.lua" : "floor.lua";
        const int32_t appId = startApp(name, centredApp(slash));
        screens.push_back(paintedScreen(appId));
        ASSERT_NE(findApp(appId), nullptr);
        EXPECT_EQ(+findApp(appId)->status, AppRunning) << name;
        // paint sets this global in its last statement, so the value proves that no drawing call
        // before it raised an error.
        EXPECT_EQ(global("painted"), "true") << name;
        // Both applications set the same global. Without this the second round could pass on the
        // value left by the first.
        run("painted = nil");
    }
    EXPECT_EQ(desktopLog().find("Error in"), std::string::npos) << desktopLog();
    // Lua's own integer conversion refuses 127.5 with "number has no integer representation", so
    // that text would show a call that does not truncate.
    EXPECT_EQ(desktopLog().find("integer representation"), std::string::npos);
    EXPECT_TRUE(screens[0] == screens[1]);
}

// The conversion every integer argument of the device libraries takes.
TEST_F(LuaPublishedAppsTest, NumbersTruncateTowardZeroAndHoldToTheIntegerRange)
{
    using Limits = std::numeric_limits<lua_Integer>;
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        lua_Number value;
        lua_Integer integer;
    };
    // The row for 1e10 holds only because the value exceeds the range of lua_Integer, so it ends
    // at the upper limit just as infinity does. NaN lies nearest to neither limit and gives 0.
    for (const Case& c :
         {Case{2.5f, 2}, Case{-2.5f, -2}, Case{0.9f, 0}, Case{-0.9f, 0}, Case{155.0f, 155},
          Case{1e10f, Limits::max()}, Case{-1e10f, Limits::min()}, Case{infinity, Limits::max()},
          Case{-infinity, Limits::min()}, Case{std::nanf(""), 0}})
        EXPECT_EQ(truncateToInteger(c.value), c.integer) << c.value;
}

int truncated(lua_State* L)
{
    // The default of -7 stands in for an absent argument. Pushing an integer makes the answer
    // print without a fraction.
    lua_pushinteger(L, luaOptTruncatedInteger(L, 1, -7));
    return 1;
}

TEST_F(LuaPublishedAppsTest, ArgumentsTakeNumbersAndNumericTextsOnly)
{
    // Called through pcall, the function has no name at the call site. Lua takes the 'truncated'
    // in its error messages from this global.
    lua_register(L(), "truncated", truncated);
    // nil counts as absent and takes the default, but a table or a text that is no number raises
    // an error. '12.5' is read as 12.5 and then cut to 12. In Lua / always divides as floats, so
    // 0/0 is NaN and 1/0 is infinity.
    expectResults({
        {"return truncated(7)", "7"},
        {"return truncated(-7.9)", "-7"},
        {"return truncated('12.5')", "12"},
        {"return truncated(0/0)", "0"},
        {"return truncated(1/0)", std::to_string(std::numeric_limits<lua_Integer>::max()).c_str()},
        {"return truncated()", "-7"},
        {"return truncated(nil)", "-7"},
        {"return select(2, pcall(truncated, {}))",
         "bad argument #1 to 'truncated' (number expected, got table)"},
        {"return select(2, pcall(truncated, 'x'))",
         "bad argument #1 to 'truncated' (number expected, got string)"},
    });
}

TEST_F(LuaPublishedAppsTest, AnInitThatAsksForTheLocaleRuns)
{
    // Kept as a string because a later setlocale call may overwrite the text behind the returned
    // pointer.
    const std::string processLocale = std::setlocale(LC_ALL, nullptr);
    const int32_t appId = startApp("locale.lua", R"(
        return {init = function()
          native = os.setlocale('')
          answers = table.concat({os.setlocale(), os.setlocale('C'), os.setlocale(nil, 'numeric'),
                                  tostring(os.setlocale('de_DE.UTF-8')),
                                  tostring(os.setlocale('fr_FR', 'time'))}, ',')
          badCategory = select(2, pcall(os.setlocale, 'C', 'colour'))
        end})");
    ASSERT_NE(findApp(appId), nullptr);
    EXPECT_EQ(+findApp(appId)->status, AppRunning) << desktopLog();
    EXPECT_EQ(global("native"), "C");
    // Both queries and the request for C answer C, while the two other locales answer nil without
    // raising. An unknown category is an argument error instead, hence the pcall around it.
    EXPECT_EQ(global("answers"), "C,C,C,nil,nil");
    EXPECT_NE(global("badCategory").find("invalid option 'colour'"), std::string::npos);
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), processLocale);
}

} // namespace
