/*
 * Runs small Lua applications and checks what their registered forms do on the C++ side. Each
 * script registers a form in its init function; a test then either builds a LuaAppForm directly to
 * look at its items, or opens it through the runtime on the harness loop. That opening call
 * returns only when the form has closed, so keys, checks at a given time and a final closing time
 * are scheduled before it. Scripts leave their results in Lua globals, which the test reads back
 * as text, with "nil" for one that was never set.
 */
#include "LuaFormTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/FormFactory.h"
#include "gui/Keys.h"
#include "gui/SystemServices.h"
#include "gui/dialogs/DialogRegistration.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "lua/AppFormLink.h"
#include "lua/LuaAppForm.h"
#include "lua/LuaAppForms.h"
#include "lua/LuaCanvas.h"
#include "lua/LuaConsoleForm.h"
#include "lua/LuaSystemRegistrations.h"
#include "support/GoldenImage.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Application forms: menu entries, the form library building a form, keys,
// soft keys, printing and the console on errors.
namespace {

using namespace lua_runtime;
using LuaAppFormTest = LuaFormFixture;

const String formTitle("Setup");
constexpr int MenuFine = 2;
// The number behind MENU_APPS in the scripts: the form registered there is looked up here with
// this value.
constexpr int MenuApps = 5;

TEST_F(LuaAppFormTest, MenuEntriesFollowTheRegisteredMenus)
{
    const int32_t appId = startApp("menus.lua", R"(
        local function f() end
        return {init = function()
          system.registerForm(1, MENU_APPS, 'Tool', f)
          system.registerForm(2, MENU_MAIN, 'Main', f)
        end})");
    // Two of these menus have one registration each. Menus 2 and 0 have none and must stay empty.
    for (const int menuId : {MenuApps, MENU_MAIN, MenuFine, 0}) {
        Frame menu(-1, 5, 1, 0);
        lua_runtime::addAppMenuEntries(&menu, menuId);
        const bool listed = menuId == MenuApps || menuId == MENU_MAIN;
        ASSERT_EQ(menu.childCount(), listed ? 1 : 0) << menuId;
        if (!listed)
            continue;
        auto* entry = dynamic_cast<AppFormLink*>(menu.childAt(0));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->appId, appId);
        // The main menu shows an entry with a subtitle and a layered icon, the applications menu
        // one with a plain icon and no subtitle. In both, formIndex is the number given to
        // registerForm, not the place in the list.
        if (menuId == MENU_MAIN) {
            EXPECT_STREQ(entry->label.c_str(), "Main");
            EXPECT_STREQ(entry->subtitle.c_str(), "Application");
            EXPECT_EQ(entry->layeredIconId, 5);
            EXPECT_EQ(entry->formIndex, 2);
        } else {
            EXPECT_STREQ(entry->label.c_str(), "Tool");
            EXPECT_TRUE(entry->subtitle.isEmpty());
            EXPECT_EQ(entry->icon, &appWindowIcon());
            EXPECT_EQ(entry->formIndex, 1);
        }
    }
    // A failed application still lists its entries.
    findApp(appId)->status = AppFailed;
    Frame menu(-1, 5, 1, 0);
    lua_runtime::addAppMenuEntries(&menu, MenuApps);
    EXPECT_EQ(menu.childCount(), 1);
}

TEST_F(LuaAppFormTest, FormLibraryBuildsRowsControlsAndScaledWidths)
{
    const int32_t appId = startApp("build.lua", R"(
        local function init()
          r = form.addRow(3)
          for i = 1, 4 do form.addLabel({label = 'L' .. i}) end
          wide = form.addIntbox(5, 0, 10, 0, 0, 1, nil, {width = 100})
          auto = form.addLabel({label = 'auto', width = -1})
          spacer = form.addSpacer(100, 10)
          badType = pcall(form.addLabel, {width = 'x'})
          added = 0
          for i = 1, 300 do if form.addSpacer(1, 1) then added = added + 1 end end
          active = form.getActiveForm()
        end
        return {init = function() system.registerForm(1, MENU_APPS, 'Build', init) end})");
    // The constructor already runs the script's init function, so the globals and items can be
    // read straight away.
    LuaAppForm form(appId, 1, formTitle, 0);
    EXPECT_EQ(currentLuaForm(), &form);
    EXPECT_EQ(global("r"), "0");
    // The row was made for three controls and takes L1 to L3, so L4 becomes a child of the form
    // itself. Row and controls share one numbering: the row is item 0, the labels are 1 to 4, and
    // the integer box is item 5.
    auto* row = dynamic_cast<Row*>(form.childAt(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->childCount(), 3);
    auto* fourth = dynamic_cast<Lbel*>(form.childAt(1));
    ASSERT_NE(fourth, nullptr);
    EXPECT_STREQ(fourth->text.c_str(), "L4");
    EXPECT_EQ(global("wide"), "5");
    // A width in the options table is in Lua units and grows by one half, so 100 becomes 150. The
    // special width -1 is kept as it is, and the size of a spacer is not scaled.
    EXPECT_EQ(form.item(5)->control->width, 150);
    EXPECT_EQ(form.item(6)->control->width, -1);
    EXPECT_EQ(form.item(7)->control->width, 100);
    // The label with a text as its width raises an error and takes no item number; otherwise one
    // spacer fewer would fit below.
    EXPECT_EQ(global("badType"), "false");
    // Items 0..7 and spacers up to the 200th item; the 201st add answers nothing.
    EXPECT_EQ(global("added"), "192");
    EXPECT_EQ(form.itemCount(), LuaAppForm::MaxItems);
    EXPECT_EQ(global("active"), "1");
}

TEST_F(LuaAppFormTest, ControlsReportTheirValuesAndStayInsideTheirLimits)
{
    const int32_t appId = startApp("values.lua", R"(
        local function init()
          check = form.addCheckbox(true, function(v) checked = tostring(v) end)
          text = form.addTextbox('abc', 99)
          input = form.addInputbox(nil, true)
          zero = form.addLabel({label = 'z', width = 0})
          negative = form.addLabel({label = 'n', width = -5, height = -5})
          escape = select(2, pcall(form.addIcon, '../outside.png'))
          icon = form.addIcon(':ok', {width = 20, height = 10})
          values = table.concat({form.getValue(check), form.getValue(text),
                                 type(form.getValue(input)), select('#', form.getValue(zero))}, ',')
        end
        return {init = function() system.registerForm(1, MENU_APPS, 'Values', init) end})");
    LuaAppForm form(appId, 1, formTitle, 0);
    // The check box answers 1 for true and the input box a userdata. A label has no value:
    // getValue returns nothing at all, which select('#') counts as 0, where a returned nil would
    // count as 1.
    EXPECT_EQ(global("values"), "1,abc,userdata,0");
    // A width of 0 stays 0, and a negative one other than the special -1 becomes 0.
    EXPECT_EQ(form.item(3)->control->width, 0);
    EXPECT_EQ(form.item(4)->control->width, 0);
    // The path that leads out of the folder makes addIcon raise an error, and this global holds
    // its message. No item is made for it, so the next icon gets number 5, right after the five
    // controls before it.
    EXPECT_NE(global("escape"), "nil");
    EXPECT_EQ(global("icon"), "5");
    // The icon's size is scaled like other widths and heights: 20 by 10 becomes 30 by 15.
    EXPECT_EQ(form.item(5)->control->width, 30);
    EXPECT_EQ(form.item(5)->control->height, 15);
    // Enter flips the check box and reports the new state.
    FormComponent* box = form.item(0)->control;
    ASSERT_TRUE(box->focus());
    EXPECT_TRUE(box->handleEvent(KEY_ENTER, 1));
    EXPECT_EQ(global("checked"), "false");
    box->handleEvent(KEY_ENTER, 1);
    EXPECT_EQ(global("checked"), "true");
}

TEST_F(LuaAppFormTest, ReinitRebuildsTheContentAndKeepsTheFocusedRow)
{
    // The first pass builds three rows and any later one four, so the number of rows shows which
    // pass made the content. Each call also appends its two arguments to inits.
    const int32_t appId = startApp("reinit.lua", R"(
        local function init(sub, argument)
          inits = (inits or '') .. sub .. ':' .. argument .. ' '
          for i = 1, (sub == 1 and 3 or 4) do
            form.addRow(1)
            form.addIntbox(i, 0, 9, 0, 0, 1)
          end
          form.setButton(1, 'Tmp', ENABLED)
        end
        local function key(k) if k == KEY_2 then form.reinit(200) end end
        return {init = function() system.registerForm(2, MENU_APPS, 'Re', init, key) end})");
    LuaAppForm form(appId, 2, formTitle, 7);
    // childAt counts from 0 and focusedRow from 1, so the third row is child 2 and focused row 3.
    ASSERT_TRUE(form.childAt(2)->focus());
    EXPECT_EQ(form.focusedRow(), 3);
    form.handleEvent(KEY_2, 1);
    // The first pass gets sub form 1 and the 7 given to the constructor. The 200 passed to
    // form.reinit arrives as 128, and the 7 is handed over again.
    EXPECT_EQ(global("inits"), "1:7 128:7 ");
    EXPECT_EQ(form.childCount(), 4);
    EXPECT_EQ(form.focusedRow(), 3);
    EXPECT_EQ(form.softKeys[0].kind, SoftKey::TextKey);
    // Four rows with one box each make 8 items. Had the 6 items of the first pass been kept, there
    // would be 14.
    EXPECT_EQ(form.itemCount(), 8);
}

TEST_F(LuaAppFormTest, ReferencesOfAClosedStateAreNotReleasedIntoTheNextOne)
{
    const int32_t appId = startApp("stale.lua", R"(
        local function init()
          form.addIntbox(1, 0, 9, 0, 0, 1, function() end)
          form.addSelectbox({'a'}, 1, false, function() end)
        end
        return {init = function() system.registerForm(1, MENU_APPS, 'Stale', init) end})");
    // Held by pointer so that the form can outlive the Lua state it was built in and be destroyed
    // at a chosen moment. Its two callbacks are held as reference numbers in the registry of that
    // state.
    auto form = std::make_unique<LuaAppForm>(appId, 1, formTitle, 0);
    lua_runtime::restart();
    lua_State* L = luaState;
    ASSERT_NE(L, nullptr);
    std::vector<int> taken;
    // Fills the first reference numbers of the new state, so that the numbers the form still
    // remembers now belong to these values.
    for (int i = 0; i < 8; ++i) {
        lua_pushboolean(L, 1);
        taken.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
    }
    // Destroying the form must not release its old numbers in the new state. luaL_ref hands out
    // released numbers before it takes a fresh one, which is how a wrong release would show.
    form.reset();
    // Released stale numbers would come back as new references.
    lua_pushboolean(L, 1);
    const int next = luaL_ref(L, LUA_REGISTRYINDEX);
    EXPECT_EQ(std::count(taken.begin(), taken.end(), next), 0);
    // A number above all the taken ones proves that the registry's list of free numbers was still
    // empty.
    EXPECT_GT(next, taken.back());
}

TEST_F(LuaAppFormTest, FormFunctionsNeedTheAppsOwnForm)
{
    // This app registers and opens no form, so calls into the form library have nothing to act on
    // and must raise an error.
    startApp("other.lua", "return {}");
    EXPECT_NE(run("form.addLabel()").find("App not running!"), std::string::npos);
    EXPECT_NE(run("form.setButton(1, 'x')").find("App not running!"), std::string::npos);
}

TEST_F(LuaAppFormTest, SoftKeysTakeTextsIconsAndStates)
{
    // The helper s tells a call that returns nothing, shown as none, from one that returns a
    // value, even nil.
    const int32_t appId = startApp("keys.lua", R"(
        local function s(...) return select('#', ...) == 0 and 'none' or tostring((...)) end
        local function init()
          results = table.concat({
            s(form.setButton(6, 'X')),
            s(form.setButton(1, 'Start', ENABLED)),
            s(form.setButton(1, 'Much too long', HIGHLIGHTED)),
            s(form.setButton(2, ':ok', DISABLED)),
            s(form.setButton(3, ':none', ENABLED)),
            s(form.setButton(4, 'Off', 9))}, ',')
          local l1, s1 = form.getButton(1)
          local l5, s5 = form.getButton(5)
          buttons = table.concat({l1, s1, l5, s5, s(form.getButton(2))}, ',')
        end
        return {init = function() system.registerForm(1, MENU_APPS, 'Keys', init) end})");
    LuaAppForm form(appId, 1, formTitle, 0);
    // Key number 6 is out of range and the overlong text is refused, so both calls return nothing.
    // The unknown icon name and the unknown state 9 still answer 1.
    EXPECT_EQ(global("results"), "none,1,none,1,1,1");
    // Key 1 keeps the text Start, but the refused call has changed its state to highlighted, which
    // reads back as 2. Key 5 was never set and shows its default Ok. Key 2 carries an icon, so
    // getButton returns nothing for it.
    EXPECT_EQ(global("buttons"), "Start,2,Ok,1,none");
    EXPECT_EQ(form.softKeys[0].kind, SoftKey::TextOn);
    EXPECT_EQ(form.softKeys[1].kind, SoftKey::IconDisabled);
    EXPECT_EQ(form.softKeys[1].icon(), &builtinIcon(BuiltinIcon::Ok));
    ASSERT_NE(form.softKeys[2].text(), nullptr);
    // No icon has this name, so the key shows the text with its colon.
    EXPECT_STREQ(form.softKeys[2].text()->c_str(), ":none");
    // The state 9 leaves key 4 empty, although setButton answered 1.
    EXPECT_EQ(form.softKeys[3].kind, SoftKey::Empty);
}

// The app's key function prevents Esc while `prevent` is set.
const char* keyApp = R"(
    local function key(k)
      keys = (keys or '') .. k .. ' '
      if k == KEY_ESC and prevent then form.preventDefault() end
    end
    return {init = function()
      system.registerForm(1, MENU_APPS, 'Keys', function() form.addLabel({label = 'x'}) end, key)
    end})";

TEST_F(LuaAppFormTest, EscClosesTheFormUnlessTheKeyFunctionPreventsIt)
{
    const int32_t appId = startApp("esc.lua", keyApp);
    // The app is started once for both rounds, so its key log goes on growing. Only the global
    // prevent changes between them.
    for (const bool prevent : {true, false}) {
        run(prevent ? "prevent = true" : "prevent = false");
        // The old harness is destroyed before the new one is built. Assigning directly would build
        // the second while the first still exists.
        harness.reset();
        harness = std::make_unique<LoopHarness>();
        harness->holdKey(KEY_ESC, 100, 200);
        // When Esc is prevented nothing else closes the form, and the opening call below would not
        // return without this.
        harness->closeEverythingAt(1000);
        ASSERT_TRUE(lua_runtime::openAppMenuForm(appId, 0));
        // The time of the last loop pass tells what ended the form: the closing at 1000 ms when
        // Esc was prevented, or the Esc held from 100 to 200 ms, which must take effect before
        // 400.
        const int64_t closedAt = harness->passes.back().timeMs;
        if (prevent)
            EXPECT_GE(closedAt, 1000);
        else
            EXPECT_LT(closedAt, 400);
        EXPECT_EQ(currentLuaForm(), nullptr);
    }
    EXPECT_NE(global("keys").find("32 "), std::string::npos);
}

TEST_F(LuaAppFormTest, MenuKeyOpensTheConsoleAboveTheForm)
{
    const int32_t appId = startApp("menu.lua", keyApp);
    harness->holdKey(KEY_MENU, 100, 200);
    bool consoleAbove = false;
    // Runs inside the opening call, after the key was released at 200 ms and before everything
    // closes at 1000. The form must still lie below the console, hence the count of 2.
    harness->at(500, [&] {
        consoleAbove = harness->manager.formCount() == 2 &&
                       dynamic_cast<LuaConsoleForm*>(harness->manager.topForm()) != nullptr;
    });
    harness->closeEverythingAt(1000);
    ASSERT_TRUE(lua_runtime::openAppMenuForm(appId, 0));
    EXPECT_TRUE(consoleAbove);
    // The Menu key must not open a help page as well.
    EXPECT_TRUE(harness->services.helpPages.empty());
}

TEST_F(LuaAppFormTest, AnErrorInThePrintFunctionReplacesTheFormByTheConsole)
{
    // The arguments after the form's own function are the key function, nil here, and the print
    // function, which fails on its first call.
    const int32_t appId = startApp("broken.lua", R"(
        return {init = function()
          system.registerForm(1, MENU_APPS, 'Broken', function() end, nil,
                              function() error('print failed') end)
        end})");
    // Keeps whatever the failing script sends to stderr out of the test's output.
    testing::internal::CaptureStderr();
    // Esc on the console closes it, and the form with it.
    harness->holdKey(KEY_ESC, 1000, 1100);
    bool console = false;
    // One update period plus 100 ms leaves time for the print function to be called and to fail,
    // so the console must be on top by then. The check comes before the Esc at 1000 ms only while
    // the period stays below 900 ms.
    harness->at(LuaAppForm::UpdatePeriodMs + 100, [&] {
        console = dynamic_cast<LuaConsoleForm*>(harness->manager.topForm()) != nullptr;
    });
    harness->closeEverythingAt(3000);
    ASSERT_TRUE(lua_runtime::openAppMenuForm(appId, 0));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(console);
    const int64_t closedAt = harness->passes.back().timeMs;
    // Closing between 1000 and 1300 ms shows that the one Esc ended console and form together,
    // long before the closing at 3000.
    EXPECT_GE(closedAt, 1000);
    EXPECT_LT(closedAt, 1300);
    EXPECT_EQ(findApp(appId)->status, AppFailed);
    // The message names the app after its script broken.lua, without the extension.
    EXPECT_NE(ringText().find("Error in broken: "), std::string::npos);
}

TEST_F(LuaAppFormTest, PrintGetsTheCanvasSizeInLuaUnitsAndDrawsOnIt)
{
    const int32_t appId = startApp("print.lua", R"(
        return {init = function()
          system.registerForm(1, MENU_APPS, 'Print', function() end, nil,
                              function(w, h) size = w .. 'x' .. h end)
        end})");
    struct Case
    {
        int width;
        int height;
        const char* size;
    };
    // The sizes follow the ratio 320 to 460 and come out as whole units: 480 gives 333.9 and so
    // 334, 323 gives 224.7 and so 225, and a width of 1 still gives 1. This is not the factor used
    // for the widths of controls.
    for (const Case& c :
         {Case{480, 480, "334x334"}, Case{460, 323, "320x225"}, Case{1, 0, "1x0"}}) {
        Canvas canvas;
        canvas.setRect(0, 0, c.width, c.height);
        EXPECT_EQ(callFormPrint(appId, 1, canvas), 0);
        EXPECT_EQ(global("size"), c.size);
        // The canvas is the current one only while the print function runs and must be given up
        // afterwards.
        EXPECT_EQ(luaCanvas(), nullptr);
    }
    Canvas canvas;
    // An unregistered form number and an unknown app both answer 1 instead of 0, as there is no
    // function to call.
    EXPECT_EQ(callFormPrint(appId, 2, canvas), 1);
    EXPECT_EQ(callFormPrint(appId + 1, 1, canvas), 1);
}

TEST_F(LuaAppFormTest, ItemCallbacksAreGuardedAndAFailureReleasesTheGuard)
{
    // Both boxes are local to the whole script because the callback of the first one sets the
    // second. Each callback logs its letter and the value before it does anything else.
    const int32_t appId = startApp("items.lua", R"(
        local a, b
        local function init()
          a = form.addIntbox(1, 0, 10, 0, 0, 1, function(v) calls = (calls or '') .. 'a' .. v
                                                   form.setValue(b, 7) end)
          b = form.addIntbox(1, 0, 10, 0, 0, 1, function(v) calls = (calls or '') .. 'b' .. v
                                                   if v == 9 then error('bad value') end end)
        end
        return {init = function() system.registerForm(1, MENU_APPS, 'Items', init) end})");
    LuaAppForm form(appId, 1, formTitle, 0);
    auto* first = static_cast<Intbox*>(form.item(0)->control);
    auto* second = static_cast<Intbox*>(form.item(1)->control);
    // The value is set with reporting on, so the callback logs a3 and then sets the second box to
    // 7 while it is still running.
    first->setValue(3, true);
    // The second box changed inside the first callback: its callback is skipped.
    EXPECT_EQ(global("calls"), "a3");
    EXPECT_EQ(second->value, 7);
    // Outside any callback the second box reports again, so the guard was lifted when the first
    // callback returned.
    second->setValue(5, true);
    EXPECT_EQ(global("calls"), "a3b5");
    testing::internal::CaptureStderr();
    second->setValue(9, true);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(findApp(appId)->status, AppFailed);
    // b9 is in the log because the callback writes it before it raises the error.
    EXPECT_EQ(global("calls"), "a3b5b9");
}

TEST_F(LuaAppFormTest, AQuestionWhileOneIsOpenAnswersMinusOne)
{
    const int32_t appId = startApp("ask.lua", R"(
        local function key(k)
          if k == KEY_2 then outer = form.question('Sure?', 'text')
          elseif k == KEY_1 then inner = form.question('Again?') end
        end
        return {init = function() system.registerForm(1, MENU_APPS, 'Ask', function() end, key) end})");
    // The stand-in box runs the key function once, then answers Yes.
    class NestingBox : public AnsweringForm
    {
    public:
        explicit NestingBox(int32_t app) : AnsweringForm(1), app_(app) {}
        bool update(int elapsedMs) override
        {
            // Called while the outer question is on screen, so the Lua key function is entered
            // again before its first call has returned. That second call asks the inner question.
            callFormKey(app_, 1, KEY_1);
            return AnsweringForm::update(elapsedMs);
        }

    private:
        int32_t app_;
    };
    harness->services.messageBox = [appId] { return std::make_unique<NestingBox>(appId); };
    EXPECT_EQ(callFormKey(appId, 1, KEY_2), 0);
    EXPECT_EQ(global("outer"), "1");
    EXPECT_EQ(global("inner"), "-1");
    // One recorded title means that the inner question was turned away before a second box was
    // asked for.
    ASSERT_EQ(harness->services.messageTitles.size(), 1u);
    EXPECT_EQ(harness->services.messageTexts[0], "text");
    EXPECT_TRUE(harness->services.messageYesNo[0]);
    // Without a box to show the question answers -1.
    harness->services.messageBox = [] { return std::unique_ptr<Form>(); };
    callFormKey(appId, 1, KEY_2);
    EXPECT_EQ(global("outer"), "-1");
}

// A reload under an open form: the form closes by itself and calls nothing
// of the new state, neither a control's function nor the form's close.
TEST_F(LuaAppFormTest, AReloadClosesTheOpenFormWithoutCallingTheNewState)
{
    // The last argument is the close function; the key and print functions are left out with nil.
    const int32_t appId = startApp("reload.lua", R"(
        local function init() form.addCheckbox(false, function(v) changed = v end) end
        return {init = function()
          system.registerForm(1, MENU_APPS, 'Box', init, nil, nil, function() closed = true end)
        end})");
    harness->at(300, [&] { harness->services.luaReloadRequested = true; });
    // Enter comes 50 ms after the reload request. If the old form still took keys then, it would
    // flip the check box and call its function.
    harness->holdKey(KEY_ENTER, 350, 400);
    harness->closeEverythingAt(3000);
    ASSERT_TRUE(lua_runtime::openAppMenuForm(appId, 0));
    // The form has to be gone well before the closing at 3000 ms, so the reload must have ended
    // it.
    EXPECT_LT(harness->passes.back().timeMs, 1000);
    EXPECT_EQ(currentLuaForm(), nullptr);
    ASSERT_NE(findApp(appId), nullptr);
    EXPECT_EQ(+findApp(appId)->status, AppRunning);
    // Both globals are read from the new state, where a call by the old form would have set them.
    EXPECT_EQ(global("changed"), "nil");
    EXPECT_EQ(global("closed"), "nil");
    EXPECT_EQ(desktopLog().find("Error in"), std::string::npos);
}

// The sixth argument of a question holds its keys back for that long.
TEST_F(LuaAppFormTest, AQuestionIgnoresKeysDuringItsKeyDelay)
{
    const int32_t appId = startApp("delay.lua", R"(
        local function key(k)
          if k == KEY_2 then answer = form.question('Sure?', '', '', 0, false, 1000) end
        end
        return {init = function() system.registerForm(1, MENU_APPS, 'Ask', function() end, key) end})");
    // Emptied first, so that the table holds just the dialogs and Lua forms registered here. It is
    // emptied again after the run, so that no entry is left for later tests.
    FormTable::clear();
    registerDialogForms();
    registerLuaForms();
    harness->holdKey(KEY_2, 100, 200);
    // Enter within the delay is ignored, Enter after it answers Yes.
    harness->holdKey(KEY_ENTER, 600, 700);
    std::string duringDelay;
    // The question opens with the key at about 100 ms and holds keys back until about 1100. At 900
    // the Enter from 600 has come and gone, and the answer must still be unset.
    harness->at(900, [&] { duringDelay = global("answer"); });
    harness->holdKey(KEY_ENTER, 1600, 1700);
    harness->closeEverythingAt(2500);
    ASSERT_TRUE(lua_runtime::openAppMenuForm(appId, 0));
    FormTable::clear();
    EXPECT_EQ(duringDelay, "nil");
    EXPECT_EQ(global("answer"), "1");
    EXPECT_EQ(harness->services.messageKeyDelays, (std::vector<int32_t>{1000}));
}

// A reload asked for while a key function's question is open waits until
// the function returned: the state is never closed under a running call.
TEST_F(LuaAppFormTest, AReloadWaitsForTheOpenQuestion)
{
    // The answer goes into a local first and into the global only after the question has returned,
    // so a nil in answered means that the key function is still waiting.
    const int32_t appId = startApp("askreload.lua", R"(
        local function key(k)
          if k == KEY_2 then local a = form.question('Sure?') answered = a end
        end
        return {init = function() system.registerForm(1, MENU_APPS, 'Ask', function() end, key) end})");
    FormTable::clear();
    registerDialogForms();
    registerLuaForms();
    harness->holdKey(KEY_2, 100, 200);
    harness->at(400, [&] { harness->services.luaReloadRequested = true; });
    bool reloadWaited = false;
    // The request is 200 ms old here. The question must still lie above the form, the form must
    // still be current, and the request must still be pending.
    harness->at(600, [&] {
        reloadWaited = harness->manager.formCount() == 2 && global("answered") == "nil" &&
                       currentLuaForm() != nullptr && harness->services.luaReloadRequested;
    });
    // Esc answers the question, which lets the key function return and the waiting reload go
    // ahead.
    harness->holdKey(KEY_ESC, 800, 900);
    harness->closeEverythingAt(3000);
    ASSERT_TRUE(lua_runtime::openAppMenuForm(appId, 0));
    FormTable::clear();
    EXPECT_TRUE(reloadWaited);
    // The reload came after the answer and closed the form.
    EXPECT_FALSE(harness->services.luaReloadRequested);
    EXPECT_LT(harness->passes.back().timeMs, 2000);
    ASSERT_NE(findApp(appId), nullptr);
    EXPECT_EQ(+findApp(appId)->status, AppRunning);
    // The answer was stored in the old state. The global is nil again because the app now runs in
    // a new one.
    EXPECT_EQ(global("answered"), "nil");
}

TEST_F(LuaAppFormTest, PendingFormOpensOnceWithIndexZero)
{
    // Menu 0 stands for no menu: the form is not listed anywhere but is kept as pending, to be
    // opened by the call below.
    const int32_t appId = startApp("temp.lua", R"(
        return {init = function()
          system.registerForm(1, 0, 'Temp', function() opened = form.getActiveForm() end)
        end})");
    harness->closeEverythingAt(200);
    lua_runtime::openPendingAppForm();
    // The function sees form number 0, not the 1 it was registered with.
    EXPECT_EQ(global("opened"), "0");
    // An owner of 0 means that nothing is pending any more, so another call would not open the
    // form again.
    EXPECT_EQ(pendingAppForm().owner, 0);
    // Starts at 0 so that the -1 checked below must come from the lookup, which finds no slot for
    // the number 0.
    int position = 0;
    EXPECT_EQ(findAppFormSlot(appId, 0, &position), nullptr);
    EXPECT_EQ(position, -1);
}

TEST_F(LuaAppFormTest, AppFormLooksRight)
{
    // One control of each common kind, in rows of two with the label first. The link follows a
    // full row and so stands on its own.
    const int32_t appId = startApp("look.lua", R"(
        local function init()
          form.setTitle('Glider setup')
          form.addRow(2)
          form.addLabel({label = 'Throws'})
          form.addIntbox(25, -100, 100, 0, 1, 1, nil, {label = '%'})
          form.addRow(2)
          form.addLabel({label = 'Mode'})
          form.addSelectbox({'Normal', 'Thermal', 'Speed'}, 2, false)
          form.addRow(2)
          form.addLabel({label = 'Beep'})
          form.addCheckbox(true)
          form.addRow(2)
          form.addLabel({label = 'Name'})
          form.addTextbox('Falcon', 20)
          form.addLink(function() end, {label = 'More >>'})
          form.setButton(1, 'Back', ENABLED)
          form.setButton(3, ':refresh', ENABLED)
        end
        return {init = function() system.registerForm(1, MENU_APPS, 'Look', init) end})");
    LuaAppForm form(appId, 1, formTitle, 0);
    // Puts the focus on the second row, Mode, so that the stored image also covers how a focused
    // row is drawn. The focus has to be set before painting.
    form.childAt(1)->focus();
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("lua_app_form"));
}

} // namespace
