/*
 * Checks the screen on which the user puts together a menu of their own, as a list of menu item
 * IDs kept in the model. The form builds one row with a selector for each entry, and the function
 * keys insert, move and delete entries in the model while the rows and the focus follow. The last
 * test walks the whole way on the simulated clock, from the home screen through editing to opening
 * the chosen item. The tests fill the list before they build the form, because its rows come from
 * the model.
 */
#include "mainmenu/advprops/RunningModelTestSupport.h"

#include "gui/Keys.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Link.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "mainmenu/MainMenuForm.h"
#include "mainmenu/MainMenuRegistration.h"
#include "mainmenu/advprops/AdvPropsRegistration.h"
#include "mainmenu/advprops/UserMenuForm.h"
#include "support/GoldenImage.h"

#include <string>
#include <vector>

namespace {

// An item whose form is easy to replace, used wherever a test needs a real choice. The ID is also
// what the model stores.
constexpr uint8_t GamesItem = 47;
int gamesOpened = 0;

// Replaces the Games screen: it counts how often it was opened and gives its answer instead of
// starting anything.
std::unique_ptr<Form> gamesStandIn()
{
    ++gamesOpened;
    return std::make_unique<AnsweringForm>(0);
}

class UserMenuFormTest : public RunningModelFixture
{
protected:
    void SetUp() override
    {
        RunningModelFixture::SetUp();
        gamesOpened = 0;
    }
    // Copies the model's list into a vector, so a failed comparison prints all the entries.
    static std::vector<int> entries()
    {
        std::vector<int> out;
        for (int i = 0; i < model().userMenu.count(); ++i)
            out.push_back(model().userMenu[uint16_t(i)]);
        return out;
    }
    // Writes to the model behind the form's back, so it has to be called before the form is built.
    static void setEntries(std::initializer_list<uint8_t> ids)
    {
        model().userMenu.clear();
        for (uint8_t id : ids)
            model().userMenu.append(id);
    }
    // Kinds of F1..F4: true where the key is drawn active.
    static std::vector<bool> activeKeys(const UserMenuForm& form)
    {
        std::vector<bool> out;
        for (int i = 0; i < 4; ++i)
            out.push_back(form.softKeys[i].kind == SoftKey::IconKey);
        return out;
    }
};

TEST_F(UserMenuFormTest, ChoicesAreTheEmptyEntryAndEveryMenuItem)
{
    UserMenuForm form;
    EXPECT_STREQ(form.title->c_str(), "User Menu Setup");
    // The IDs run from 0, the empty entry, to MenuItemIdCount - 1, and one of them is left out.
    // From 54 on, a choice's index therefore no longer equals its ID, and idOf() and choiceOf()
    // have to translate.
    EXPECT_EQ(form.choiceCount(), MenuItemIdCount - 1); // id 54 has no row
    EXPECT_EQ(form.idOf(0), 0);
    EXPECT_EQ(form.choiceOf(54), -1);
    EXPECT_EQ(form.idOf(form.choiceOf(GamesItem)), GamesItem);
    EXPECT_EQ(form.childCount(), 0);
    // In an empty list there is nothing to move or delete, so only F3, insert, is active.
    EXPECT_EQ(activeKeys(form), (std::vector<bool>{false, false, true, false}));
}

TEST_F(UserMenuFormTest, KeysEditTheListAndMarkTheModel)
{
    // F1 moves the focused entry down, F2 moves it up, F3 appends an empty entry and F4 deletes.
    // The focus goes with a moved entry. After a deletion it stays at the same index, or goes to
    // the new last row: deleting row 2 of three leaves it on row 1.
    const struct
    {
        std::initializer_list<uint8_t> before;
        int focus;
        int32_t key;
        std::vector<int> after;
        int focusAfter;
    } cases[] = {
        {{}, -1, KEY_3, {0}, 0},
        {{5, 7}, 0, KEY_3, {5, 7, 0}, 2},
        {{5, 7, 9}, 0, KEY_1, {7, 5, 9}, 1},
        {{5, 7, 9}, 2, KEY_1, {5, 7, 9}, 2}, // the last one stays
        {{5, 7, 9}, 2, KEY_2, {5, 9, 7}, 1},
        {{5, 7, 9}, 0, KEY_2, {5, 7, 9}, 0}, // the first one stays
        {{5, 7, 9}, 1, KEY_4, {5, 9}, 1},
        {{5, 7, 9}, 2, KEY_4, {5, 7}, 1},
        {{5}, 0, KEY_4, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        setEntries(c.before);
        model().modified = 0;
        UserMenuForm form;
        // A focus of -1 stands for an empty list, which has no row to focus.
        if (c.focus >= 0)
            form.childAt(c.focus)->focus();
        EXPECT_TRUE(form.handleEvent(c.key, 1));
        EXPECT_EQ(entries(), c.after);
        EXPECT_EQ(form.childCount(), int(c.after.size()));
        EXPECT_EQ(form.focusedRow(), c.focusAfter);
        // The model is marked only if the list really changed. A move at either end is handled but
        // leaves the mark at 0.
        EXPECT_EQ(model().modified,
                  c.after != std::vector<int>(c.before.begin(), c.before.end()) ? 1 : 0);
    }
}

TEST_F(UserMenuFormTest, AllReplacesTheListAndTheLimitHolds)
{
    setEntries({9, 3});
    UserMenuForm form;
    form.handleEvent(KEY_5, 1);
    std::vector<int> all;
    // F5 replaces the two old entries with every item in ascending order, without the empty entry
    // and without 54.
    for (int id = 1; id < MenuItemIdCount; ++id) {
        if (id != 54)
            all.push_back(id);
    }
    EXPECT_EQ(entries(), all);
    EXPECT_EQ(form.focusedRow(), 0);
    // These two insertions fill the list to its limit. The focus is then on the last row, so F1
    // and F3 are inactive, and a further F3 changes nothing.
    form.handleEvent(KEY_3, 1);
    form.handleEvent(KEY_3, 1);
    EXPECT_EQ(model().userMenu.count(), Model::UserMenuEntries);
    EXPECT_EQ(activeKeys(form), (std::vector<bool>{false, true, false, true}));
    form.handleEvent(KEY_3, 1);
    EXPECT_EQ(model().userMenu.count(), Model::UserMenuEntries);
}

TEST_F(UserMenuFormTest, ChoosingAnItemStoresItsIdAtTheRow)
{
    // The empty entry is a real row: it shows "..." until an item is chosen for it.
    setEntries({5, 0});
    UserMenuForm form;
    Selectbox* box = form.selector(1);
    EXPECT_STREQ(box->shownText(), "...");
    EXPECT_STREQ(form.selector(0)->shownText(), "Functions Assignment");
    form.childAt(1)->focus();
    model().modified = 0;
    box->select(form.choiceOf(GamesItem));
    box->notifyHandler();
    EXPECT_EQ(entries(), (std::vector<int>{5, GamesItem}));
    EXPECT_EQ(model().modified, 1);
}

TEST_F(UserMenuFormTest, LooksRight)
{
    setEntries({1, 7, 0, GamesItem});
    UserMenuForm form;
    form.childAt(1)->focus();
    form.update(0);
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("user_menu_setup"));
}

// From the home screen: Menu, Edit of the (empty) user menu, F3, choose
// Games, Esc back to the main menu, which now lists Games and opens it. The
// list is saved with the model.
TEST_F(UserMenuFormTest, AUserMenuSetUpHereOpensGamesFromTheHomeScreen)
{
    registerMainMenuForms();
    registerAdvPropsForms();
    FormTable::add(form_key::Games, gamesStandIn);
    appConfig().useUserMenu = 1;
    harness->holdKey(KEY_MENU, 200, 260);
    harness->holdKey(KEY_5, 600, 700);
    harness->holdKey(KEY_3, 1000, 1100);
    // Scheduled between F3 at 1000 ms, which creates the row, and Esc at 1600 ms. The item is
    // chosen directly, which saves paging through the selector with keys.
    harness->at(1400, [this] {
        auto* form = static_cast<UserMenuForm*>(harness->manager.topForm());
        Selectbox* box = form->selector(0);
        box->select(form->choiceOf(GamesItem));
        box->notifyHandler();
    });
    harness->holdKey(KEY_ESC, 1600, 1700);
    std::vector<std::string> listed;
    // Read after Esc, when the main menu is on top again and must have picked up the new entry.
    harness->at(2000, [&] {
        auto* menu = static_cast<MainMenuForm*>(harness->manager.topForm());
        for (int i = 0; i < menu->childCount(); ++i)
            listed.emplace_back(static_cast<Link*>(menu->childAt(i))->label.c_str());
    });
    harness->holdKey(KEY_ENTER, 2200, 2300);
    harness->closeEverythingAt(2600);
    // closeEverythingAt() leaves the home screen open, so it is closed separately. Otherwise
    // pushForm() below would not return.
    harness->at(2700, [this] { harness->manager.closeForm(); }); // the home screen stays
    harness->manager.pushForm(FormTable::create(form_key::HomeScreen), true);

    EXPECT_EQ(listed, std::vector<std::string>{"Games"});
    EXPECT_EQ(gamesOpened, 1);
    EXPECT_EQ(entries(), std::vector<int>{GamesItem});
    // The insertion and the choice both mark the model, but the value is still 1: it is a mark,
    // not a count.
    EXPECT_EQ(model().modified, 1);
    Model loaded;
    saveAndLoad(loaded);
    ASSERT_EQ(loaded.userMenu.count(), 1);
    EXPECT_EQ(loaded.userMenu[0], GamesItem);
}

} // namespace
