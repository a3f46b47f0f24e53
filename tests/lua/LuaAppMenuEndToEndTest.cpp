#include "LuaFormTestSupport.h"

#include "gui/FormFactory.h"
#include "gui/Keys.h"
#include "gui/MenuPositions.h"
#include "lua/AppFormLink.h"
#include "lua/LuaAppForm.h"
#include "lua/LuaAppForms.h"
#include "mainmenu/MainMenuForm.h"
#include "model/record/Model.h"

#include <string>

// An application of ./Apps that the model lists registers a form for the
// main menu; the main menu lists it and Enter on the entry opens the form.
namespace {

using LuaAppMenuEndToEndTest = LuaFormFixture;

TEST_F(LuaAppMenuEndToEndTest, TheMainMenuEntryOfAnAppOpensItsForm)
{
    Model& model = appConfig().model;
    model.runtime.runState = Model::RunNone;
    appConfig().useUserMenu = 0;
    resetMenuPositions();
    FormTable::clear();
    registerLuaForms();
    startApp("glider.lua", R"(
        local function init(sub, argument)
          opened = sub .. ' ' .. argument
          form.addLabel({label = 'Hello'})
        end
        return {init = function() system.registerForm(1, MENU_MAIN, 'Glider', init) end})");

    auto* menu = new MainMenuForm;
    AppFormLink* entry = nullptr;
    for (int i = 0; i < menu->childCount() && !entry; ++i)
        entry = dynamic_cast<AppFormLink*>(menu->childAt(i));
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->label.c_str(), "Glider");
    EXPECT_STREQ(entry->subtitle.c_str(), "Application");
    harness->at(50, [entry] { entry->focus(); });
    harness->holdKey(KEY_ENTER, 100, 200);
    std::string title;
    harness->at(600, [&title] {
        if (LuaAppForm* form = lua_runtime::currentLuaForm())
            title = form->title ? form->title->c_str() : "";
    });
    // Esc closes the application's form, then the main menu.
    harness->holdKey(KEY_ESC, 800, 900);
    harness->holdKey(KEY_ESC, 1100, 1200);
    harness->closeEverythingAt(3000);
    EXPECT_EQ(harness->manager.pushForm(std::unique_ptr<Form>(menu), true), 0);
    EXPECT_EQ(title, "Glider");
    EXPECT_EQ(global("opened"), "1 0");
    EXPECT_LT(harness->passes.back().timeMs, 1500);
    FormTable::clear();
    resetMenuPositions();
}

} // namespace
