/*
 * Checks that the games menu lists its entries in order and that each entry opens the right form,
 * from the menu table's item as well as from a user menu. The looped tests first schedule key
 * presses and a check at fixed times, then push a form. That push runs the loop until the forms
 * are closed, so flags set in the scheduled lambdas are read after it returns. A second fixture
 * adds the Lua runtime, to show a script's form listed behind the built-in games.
 */
#include "mainmenu/apps/GameScreensTestSupport.h"

#include "LuaAppsTestSupport.h"
#include "mainmenu/HomeScreenTestSupport.h"

#include "gui/widgets/Link.h"
#include "lua/AppFormLink.h"
#include "lua/LuaAppForm.h"
#include "mainmenu/MainMenuForm.h"
#include "mainmenu/MenuTables.h"
#include "mainmenu/apps/ChessForm.h"
#include "mainmenu/apps/FallingBlocksForm.h"
#include "mainmenu/apps/GamesForm.h"
#include "mainmenu/apps/GomokuForm.h"
#include "mainmenu/apps/SnakeForm.h"
#include "support/GoldenImage.h"

#include <string>
#include <vector>

namespace {

using GamesFormTest = GameScreenFixture;

TEST_F(GamesFormTest, ListsTheFourGamesAndLooksRight)
{
    GamesForm form;
    std::vector<std::string> labels;
    // The cast is unchecked, so this relies on the menu holding nothing but Link children.
    for (int i = 0; i < form.childCount(); ++i)
        labels.emplace_back(static_cast<Link*>(form.childAt(i))->label.c_str());
    EXPECT_EQ(labels, (std::vector<std::string>{"Snake", "Tetris", "Gomoku", "Chess"}));
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("games_menu"));
}

TEST_F(GamesFormTest, TheGamesMenuItemOpensEachGameAndEscReturns)
{
    const MenuItem* games = menuItem(47);
    ASSERT_NE(games, nullptr);
    ASSERT_EQ(games->title, TextId::Games);
    struct Case
    {
        int downPresses; // the knob from "Snake"
        bool (*isGame)(Form*);
    };
    const Case cases[] = {
        {0, [](Form* f) { return dynamic_cast<SnakeForm*>(f) != nullptr; }},
        {1, [](Form* f) { return dynamic_cast<FallingBlocksForm*>(f) != nullptr; }},
        {2, [](Form* f) { return dynamic_cast<GomokuForm*>(f) != nullptr; }},
        {3, [](Form* f) { return dynamic_cast<ChessForm*>(f) != nullptr; }},
    };
    for (const Case& c : cases) {
        // The schedule starts at 300 ms again for each case, so each needs a new harness without
        // forms or keys from the case before.
        harness = std::make_unique<LoopHarness>();
        bool opened = false;
        int64_t t = 300;
        // For Chess the knob turns at 300, 500 and 700, Enter follows at 900, the check at 1300
        // and the two closings at 1700 and 1800.
        for (int i = 0; i < c.downPresses; ++i)
            t = pressKeys({KEY_UP}, t);
        t = pressKeys({KEY_ENTER}, t);
        harness->at(t + 200, [&] {
            opened = harness->manager.formCount() == 2 && c.isGame(harness->manager.topForm());
        });
        // The game first, then the menu.
        harness->closeEverythingAt(t + 600);
        harness->closeEverythingAt(t + 700);
        harness->manager.pushForm(games->factory(), true);
        EXPECT_TRUE(opened) << c.downPresses;
    }
}

// A user menu of Servo Setup, Games and Telemetry Controls: the knob steps
// onto Games and Enter opens the games menu.
TEST_F(GamesFormTest, TheUserMenuOpensTheGamesMenuFromTheKnob)
{
    Model& model = appConfig().model;
    model.runtime.runState = Model::RunRunning;
    appConfig().useUserMenu = 1;
    // Id 47 is the Games item and stands second here, so a single knob step from the first entry
    // reaches it.
    for (uint8_t id : {7, 47, 56})
        model.userMenu.append(id);
    bool gamesOpened = false;
    const int64_t t = pressKeys({KEY_UP, KEY_ENTER}, 300);
    harness->at(t + 200, [&] {
        gamesOpened = harness->manager.formCount() == 2 &&
                      dynamic_cast<GamesForm*>(harness->manager.topForm()) != nullptr;
    });
    // Up at 300 and Enter at 500 make t 700, so these fall at 1100 and 1300, one Esc for each open
    // form. The closing at 2700 ends the loop if the keys did not.
    pressKeys({KEY_ESC, KEY_ESC}, t + 400);
    harness->closeEverythingAt(t + 2000);
    harness->manager.pushForm(std::make_unique<MainMenuForm>(), true);
    EXPECT_TRUE(gamesOpened);
}

// The games menu with the Lua runtime over a temporary working folder.
class GamesMenuAppsTest : public GameScreenFixture
{
protected:
    void SetUp() override
    {
        // The folder is set up first and torn down last, so the runtime starts and stops while its
        // working folder exists.
        folder.SetUp();
        GameScreenFixture::SetUp();
        lua.start();
    }
    void TearDown() override
    {
        lua.stop();
        GameScreenFixture::TearDown();
        folder.TearDown();
    }

    WorkFolder folder;
    LuaAppsOnDisk lua;
};

// An application's form registered for the games menu follows the four
// games; the knob steps onto it and Enter opens it.
TEST_F(GamesMenuAppsTest, ListsTheFormsAppsRegisteredForItAndOpensThem)
{
    // Only the form registered under MENU_GAMES may appear in the list; the MENU_APPS one shows
    // that the menu filters.
    const int32_t appId = lua.add("puzzle.lua", R"(
        return {init = function()
          system.registerForm(2, MENU_GAMES, 'Puzzle', function() end)
          system.registerForm(1, MENU_APPS, 'Tool', function() end)
        end})");
    // Booting has to come before the form is built, because the links are read straight after
    // construction.
    lua.boot();
    // A raw pointer allows a look at the children first; pushForm then takes ownership, so the
    // form is not touched after that call.
    auto* form = new GamesForm();
    std::vector<std::string> labels;
    for (int i = 0; i < form->childCount(); ++i)
        labels.emplace_back(static_cast<Link*>(form->childAt(i))->label.c_str());
    EXPECT_EQ(labels, (std::vector<std::string>{"Snake", "Tetris", "Gomoku", "Chess", "Puzzle"}));
    auto* entry = dynamic_cast<AppFormLink*>(form->childAt(4));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->appId, appId);
    bool opened = false;
    // Four steps lead from index 0 to index 4. The form index checked below is 2, the number the
    // script gave to registerForm.
    const int64_t t = pressKeys({KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_ENTER}, 300);
    harness->at(t + 200, [&] {
        auto* top = dynamic_cast<LuaAppForm*>(harness->manager.topForm());
        opened = harness->manager.formCount() == 2 && top && top->appId() == appId &&
                 top->formIndex() == 2;
    });
    harness->closeEverythingAt(t + 600);
    harness->manager.pushForm(std::unique_ptr<Form>(form), true);
    EXPECT_TRUE(opened);
}

} // namespace
