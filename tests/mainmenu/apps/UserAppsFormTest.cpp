/*
 * Runs the User Applications screen in the loop harness, with Lua applications written to a
 * temporary folder and listed in the running model. A test first adds and boots its applications,
 * then builds the form, schedules checks and answers with harness->at(), and at last calls
 * runScreen(), which presses the keys and returns once the screens have closed. Checks that need
 * the open form therefore run inside scheduled callbacks, while those on the model, the questions
 * asked and the forms shown can follow afterwards.
 */
#include "LuaAppsTestSupport.h"
#include "mainmenu/HomeScreenTestSupport.h"

#include "gui/FormFactory.h"
#include "gui/Frame.h"
#include "gui/Keys.h"
#include "gui/MenuPositions.h"
#include "gui/Toast.h"
#include "gui/dialogs/DialogRegistration.h"
#include "gui/dialogs/FileSelector.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "lua/LuaConsoleForm.h"
#include "lua/LuaFormRegistration.h"
#include "lua/LuaOutput.h"
#include "lua/LuaRuntimeServices.h"
#include "mainmenu/apps/UserAppsForm.h"
#include "support/GoldenImage.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

// The User Applications screen: the rows of the running model's
// applications, and adding, removing and reloading them.
namespace {

using Rows = std::vector<std::vector<std::string>>;

// A smallest application with a name and a version but no init function.
constexpr const char* PlainApp = "return {name = 'Plain', version = '1.0'}";

class UserAppsFormTest : public LoopFixture
{
protected:
    void SetUp() override
    {
        // The working folder comes first because the applications are written into it by relative
        // path; TearDown undoes the steps in reverse.
        folder.SetUp();
        LoopFixture::SetUp();
        FormTable::clear();
        registerDialogForms(); // the file chooser
        registerLuaForms();
        // The running model is shared by the tests of the program, so applications and controls
        // left by an earlier one are cleared before Lua starts.
        LuaAppsOnDisk::forgetProps();
        for (LuaControl& control : appConfig().model.luaControls)
            control = LuaControl();
        lua.start();
        // Needs the harness that the base SetUp made, since it hooks into its clock.
        watchTopForms();
    }
    void TearDown() override
    {
        lua.stop();
        FormTable::clear();
        LoopFixture::TearDown();
        folder.TearDown();
    }

    // Reads the text back from the widgets rather than from the model, so it shows what a user
    // sees. The casts rely on the list holding Row children whose own children are Lbel cells.
    static Rows rows(const UserAppsForm& form)
    {
        Rows out;
        Frame& list = form.list();
        for (int i = 0; i < list.childCount(); ++i) {
            auto* row = static_cast<Row*>(list.childAt(i));
            std::vector<std::string> cells;
            for (int c = 0; c < row->childCount(); ++c)
                cells.emplace_back(static_cast<Lbel*>(row->childAt(c))->text.c_str());
            out.push_back(cells);
        }
        return out;
    }
    static std::vector<int32_t> listedIds()
    {
        std::vector<int32_t> ids;
        for (const LuaPropsEntry& entry : LuaAppsOnDisk::props()) {
            // The copy is needed: push_back takes a reference, and a reference cannot be bound to
            // a packed field.
            const int32_t appId = entry.appId; // packed
            ids.push_back(appId);
        }
        return ids;
    }

    // Pushes the screen and presses the keys 400 ms apart from 100 ms on;
    // everything closes 400 ms after the last key, at endMs at the earliest.
    void runScreen(UserAppsForm* form, const std::vector<int32_t>& keys, int64_t endMs = 0)
    {
        // The first key is held from 100 to 200 ms, the second from 500 to 600, the third from 900
        // to 1000. Checks at 300, 700 and 1100 ms thus see the effect of one key before the next
        // is pressed.
        int64_t at = 100;
        for (int32_t key : keys) {
            harness->holdKey(static_cast<uint32_t>(key), at, at + 100);
            at += 400;
        }
        harness->closeEverythingAt(std::max(at, endMs));
        // The manager takes over the form and it is gone when this call returns, so a test must
        // not use its form pointer after runScreen().
        harness->manager.pushForm(std::unique_ptr<Form>(form), true);
    }
    // Records the class of the top form at every pass of the harness.
    void watchTopForms()
    {
        shownForms.clear();
        // The harness does its own work in this callback, so the old one is kept and called first.
        // A new harness has a new clock and needs watchTopForms() again.
        const auto pass = harness->clock.afterSleep;
        harness->clock.afterSleep = [this, pass] {
            pass();
            // There may be no form on top, as after the last one closed. The type is that of the
            // object itself and not of the Form pointer.
            if (Form* top = harness->manager.topForm())
                shownForms.insert(typeid(*top).name());
        };
    }
    // Whether a form of the class was on top at some pass.
    template <class FormClass> bool wasShown() const
    {
        return shownForms.count(typeid(FormClass).name()) != 0;
    }
    // Leaving forgets the menu positions only after a change.
    static void rememberMenuPosition() { setMenuPosition(MenuPositionEntry, 3); }
    static bool menuPositionsForgotten()
    {
        return menuPosition(MenuPositionEntry) == MenuPositionNone;
    }
    // Answers every message box with the answer (1 Yes, 0 No).
    void answerQuestions(int64_t answer)
    {
        // The answer is captured by value because the question comes up long after this function
        // has returned; each question gets a form of its own.
        harness->services.messageBox = [answer] { return std::make_unique<AnsweringForm>(answer); };
    }
    // Chooses the file in the file selector at the time.
    void chooseFileAt(int64_t timeMs, const std::string& name)
    {
        // Runs later, inside the loop, so the name is captured as a copy. The key that opens the
        // selector must be pressed before timeMs.
        harness->at(timeMs, [this, name] {
            auto* selector = dynamic_cast<FileSelector*>(harness->manager.topForm());
            ASSERT_NE(selector, nullptr);
            // Rows are counted from 1, and a row may have no label. Names are listed without their
            // extension, so added.lua is found as "added".
            for (int row = 1; row <= FileSelector::PageSize; ++row) {
                const Lbel* label = selector->nameLabel(row);
                if (label && name == label->text.c_str()) {
                    selector->focusChild(true, row);
                    selector->handleEvent(KEY_ENTER, 1);
                    return;
                }
            }
            ADD_FAILURE() << name << " not listed";
        });
    }

    WorkFolder folder;
    LuaAppsOnDisk lua;
    // Class names as typeid gives them, gathered by watchTopForms() and asked for by wasShown().
    std::set<std::string> shownForms;
};

TEST_F(UserAppsFormTest, RowsShowTheAppsAndTheStateColumnFollowsThem)
{
    // The four applications cover the states of a row: a sound one, one whose init fails, one that
    // gives neither name nor version, and one that is listed but has no file.
    const int32_t plain = lua.add("plain.lua", PlainApp);
    lua.add("broken.lua",
            "return {name = 'Broken', version = 2, init = function() error('bad') end}");
    lua.add("anon.lua", "return {}");
    lua.list("missing.lua");
    // The boot runs the init that raises an error, so what goes to stderr meanwhile is caught and
    // dropped.
    testing::internal::CaptureStderr();
    lua.boot();
    testing::internal::GetCapturedStderr();
    // A set load gives the state column a known number.
    lua_runtime::findApp(plain)->maxCpu = 37;

    auto* form = new UserAppsForm();
    Rows expected;
    // The expected rows follow the runtime's own order of the applications, so the test does not
    // depend on the order in which they were added.
    for (int position = 0; const LuaApp* app = lua_runtime::appAt(position); ++position) {
        const std::string number = std::to_string(position + 1);
        const std::string file = app->file;
        if (file == "plain")
            expected.push_back({number, "Plain", "1.0", "37%, Ok"});
        else if (file == "broken")
            expected.push_back({number, "Broken", "2", "0%, Error"});
        else if (file == "anon")
            expected.push_back({number, "?? N/A ??", "N/A", "0%, Ok"});
        else
            expected.push_back({number, "?? N/A ??", "N/A", "0%, ..."});
    }
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(rows(*form), expected);
    EXPECT_EQ(form->list().focusIndex, 0);
    EXPECT_EQ(form->softKeys[2].kind, SoftKey::IconKey);
    EXPECT_EQ(form->softKeys[3].kind, SoftKey::IconKey);
    EXPECT_EQ(form->updatePeriod(), 500);

    harness->at(300, [&] { EXPECT_TRUE(matchesGoldenScreen("user_apps")); });
    // The state changes behind the form's back. With an update period of 500 ms, the check at 1000
    // ms comes after at least one refresh of the column.
    harness->at(400, [&] {
        LuaApp* app = lua_runtime::findApp(plain);
        app->status = AppKilled;
        app->maxCpu = 100;
    });
    harness->at(1000, [&] {
        const int row = lua_runtime::appPosition(lua_runtime::findApp(plain));
        EXPECT_EQ(rows(*form)[static_cast<size_t>(row)][3], "100%, Killed");
    });
    // Without keys everything would close at 100 ms; 1100 keeps the screen open until the last
    // check has run.
    runScreen(form, {}, 1100);
}

TEST_F(UserAppsFormTest, WithoutAppsRemoveAndEnterDoNothing)
{
    auto* form = new UserAppsForm();
    EXPECT_TRUE(rows(*form).empty());
    EXPECT_EQ(form->softKeys[3].kind, SoftKey::IconDisabled);
    EXPECT_EQ(form->softKeys[2].kind, SoftKey::IconKey);
    // Yes is the answer that would remove something, so a question that came up by mistake would
    // not pass unnoticed.
    answerQuestions(1);
    rememberMenuPosition();
    runScreen(form, {KEY_4, KEY_ENTER, KEY_ESC});
    EXPECT_TRUE(harness->services.messageTitles.empty());
    EXPECT_FALSE(menuPositionsForgotten());
}

TEST_F(UserAppsFormTest, WithTenAppsAddDoesNothing)
{
    // The same source is used under different file names, since an application is identified by
    // its name on disk.
    for (int i = 0; i < MaxLuaApps; ++i)
        lua.add("app" + std::to_string(i) + ".lua", PlainApp);
    lua.boot();
    ASSERT_EQ(lua_runtime::appCount(), MaxLuaApps);
    auto* form = new UserAppsForm();
    EXPECT_EQ(rows(*form).size(), 10u);
    EXPECT_EQ(form->softKeys[2].kind, SoftKey::IconDisabled);
    EXPECT_EQ(form->softKeys[3].kind, SoftKey::IconKey);
    runScreen(form, {KEY_3});
    EXPECT_FALSE(wasShown<FileSelector>());
}

TEST_F(UserAppsFormTest, AddListsTheChosenFileOnceAndReloads)
{
    lua.add("plain.lua", PlainApp);
    // Written to disk but not listed in the model, so the selector offers it while the screen does
    // not show it yet.
    const int32_t added = lua.write("added.lua", "return {name = 'Added', version = '0.9'}");
    lua.boot();
    auto* form = new UserAppsForm();
    rememberMenuPosition();
    chooseFileAt(300, "added");
    chooseFileAt(700, "added"); // a second time: already listed
    // Two choices of the same file leave one entry after the one already there. The new
    // application is also loaded, which shows that adding reloads the runtime.
    harness->at(900, [&] {
        EXPECT_EQ(listedIds(), (std::vector<int32_t>{appIdOfName("plain.lua"), added}));
        EXPECT_NE(lua_runtime::findApp(added), nullptr);
        EXPECT_EQ(rows(*form).size(), 2u);
        EXPECT_TRUE(form->changed());
    });
    runScreen(form, {KEY_3, KEY_3, KEY_5});
    EXPECT_TRUE(wasShown<FileSelector>());
    EXPECT_TRUE(menuPositionsForgotten());
}

TEST_F(UserAppsFormTest, CancelledSelectorChangesNothing)
{
    lua.add("plain.lua", PlainApp);
    lua.write("other.lua", PlainApp);
    lua.boot();
    auto* form = new UserAppsForm();
    rememberMenuPosition();
    harness->at(300, [&] { harness->manager.closeForm(); }); // Esc on the selector
    harness->at(700, [&] {
        EXPECT_EQ(listedIds(), (std::vector<int32_t>{appIdOfName("plain.lua")}));
        EXPECT_FALSE(form->changed());
    });
    runScreen(form, {KEY_3, KEY_5});
    EXPECT_FALSE(menuPositionsForgotten());
}

TEST_F(UserAppsFormTest, RemoveAsksThenDropsTheAppAndFreesOnlyItsControls)
{
    // A template for applications that claim one control. Lua counts controls from 1 and the
    // model's array from 0, so control 1 is luaControls[0].
    const char* claimer = "return {init = function() system.registerControl(%d, 'C', 'C') end}";
    char source[128];
    std::snprintf(source, sizeof source, claimer, 1);
    const int32_t first = lua.add("first.lua", source);
    std::snprintf(source, sizeof source, claimer, 2);
    const int32_t second = lua.add("second.lua", source);
    lua.boot();
    Model& model = appConfig().model;
    ASSERT_EQ(model.luaControls[0].ownerAppId, first);
    ASSERT_EQ(model.luaControls[1].ownerAppId, second);
    // The row is looked up, because the list follows the runtime's order.
    const int firstRow = lua_runtime::appPosition(lua_runtime::findApp(first));

    // No: nothing changes, leaving closes only this screen.
    auto* form = new UserAppsForm();
    form->list().focusChild(true, firstRow);
    answerQuestions(0);
    rememberMenuPosition();
    runScreen(form, {KEY_4, KEY_ESC});
    EXPECT_EQ(listedIds().size(), 2u);
    EXPECT_FALSE(menuPositionsForgotten());

    // Yes.
    harness.reset(); // the old harness uninstalls its services
    harness = std::make_unique<LoopHarness>();
    // The watch was tied to the old harness's clock. The first form is gone too, so the next lines
    // build another and focus the same application.
    watchTopForms();
    form = new UserAppsForm();
    form->list().focusChild(true, firstRow);
    answerQuestions(1);
    harness->at(300, [&] {
        EXPECT_EQ(rows(*form).size(), 1u);
        EXPECT_EQ(form->list().focusIndex, 0);
        EXPECT_TRUE(form->changed());
    });
    runScreen(form, {KEY_4, KEY_ESC});
    // The new harness starts with an empty record of questions, so this is the one asked for the
    // Yes run.
    EXPECT_EQ(harness->services.messageTitles, std::vector<std::string>{"Really delete?"});
    EXPECT_EQ(listedIds(), std::vector<int32_t>{second});
    EXPECT_EQ(lua_runtime::findApp(first), nullptr);
    // The control must be freed in both places, the stored entry with owner, index and label, and
    // the runtime's registered flag; the second application's control keeps both.
    EXPECT_EQ(model.luaControls[0].ownerAppId, 0);
    EXPECT_EQ(model.luaControls[0].index, 0);
    EXPECT_STREQ(model.luaControls[0].label.c_str(), "");
    EXPECT_FALSE(model.runtime.luaControls[0].registered);
    EXPECT_EQ(model.luaControls[1].ownerAppId, second);
    EXPECT_TRUE(model.runtime.luaControls[1].registered);
    EXPECT_TRUE(menuPositionsForgotten());
}

TEST_F(UserAppsFormTest, RebuildKeepsTheRowNumberOrTakesTheLastRow)
{
    std::vector<int32_t> ids;
    for (const char* name : {"a.lua", "b.lua", "c.lua"})
        ids.push_back(lua.add(name, PlainApp));
    lua.boot();
    auto* form = new UserAppsForm();
    // Focuses the middle of three rows. The reload at 100 ms keeps index 1; removing that row at
    // 500 ms leaves two rows, and index 1 is now the last of them.
    form->list().focusChild(true, 1);
    answerQuestions(1);
    harness->at(300, [&] { EXPECT_EQ(form->list().focusIndex, 1); }); // after the reload
    harness->at(700, [&] { EXPECT_EQ(form->list().focusIndex, 1); }); // row 2 removed
    // Row 1 is focused once more so that the KEY_4 at 900 ms removes the last row. Index 1 no
    // longer exists then, and the focus drops to 0.
    harness->at(800, [&] { form->list().focusChild(true, 1); });
    harness->at(1100, [&] { EXPECT_EQ(form->list().focusIndex, 0); }); // the last row went
    runScreen(form, {KEY_2, KEY_4, KEY_4, KEY_5});
    EXPECT_EQ(listedIds().size(), 1u);
}

TEST_F(UserAppsFormTest, ReloadAfterYesEmptiesTheLogAndConsoleKeyOpensTheConsole)
{
    // Printing its argument tells the two runs of init apart: the boot passes 1 and the reload 0.
    lua.add("plain.lua", "return {init = function(a) print('init ' .. a) end}");
    lua.boot();
    auto* form = new UserAppsForm();
    answerQuestions(1);
    harness->at(300, [&] {
        EXPECT_TRUE(form->changed());
        std::vector<std::string> lines;
        // Goes through the whole log and leaves out its empty lines, so an old line left anywhere
        // would be found.
        for (int i = 0; i < LuaLogLineCount; ++i)
            if (luaLogLine(i)->text[0])
                lines.emplace_back(luaLogLine(i)->text);
        EXPECT_EQ(lines, std::vector<std::string>{"init 0"}); // the boot's line went
    });
    harness->at(700, [&] {
        EXPECT_NE(dynamic_cast<LuaConsoleForm*>(harness->manager.topForm()), nullptr);
    });
    runScreen(form, {KEY_2, KEY_1, KEY_5});
    // One question in all: the reload asks before it acts, while KEY_1 opens the console directly.
    EXPECT_EQ(harness->services.messageTitles, std::vector<std::string>{"Apply changes?"});
    EXPECT_TRUE(wasShown<LuaConsoleForm>());
}

} // namespace
