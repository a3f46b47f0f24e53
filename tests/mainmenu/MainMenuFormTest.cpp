#include "MainMenuTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/Keys.h"
#include "gui/widgets/Link.h"
#include "mainmenu/MainMenuForm.h"
#include "mainmenu/MainMenuRegistration.h"
#include "mainmenu/MenuIcons.h"
#include "mainmenu/MenuTables.h"
#include "support/GoldenImage.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A screen another subsystem owns, as the form table hands it out: it counts
// its openings per key, runs an optional action when opened and closes on
// Esc or, when `closesItself`, at its first update.
class StandInForm : public Form
{
public:
    explicit StandInForm(bool closesItself) : closesItself_(closesItself) {}
    bool handleEvent(int event, int repeat) override
    {
        // Other keys keep the base form's handling; Esc is answered as used, so it is not passed
        // on after the close.
        if (event != KEY_ESC)
            return Form::handleEvent(event, repeat);
        closeForm();
        return true;
    }
    bool update(int) override
    {
        // Closing waits for the first update because the form must have been handed out and pushed
        // before it can be closed.
        if (closesItself_)
            closeForm();
        return false;
    }
    // Short next to the 200 ms between scheduled keys, so a self-closing form is gone before the
    // next key arrives.
    int32_t updatePeriod() override { return 20; }

private:
    bool closesItself_;
};

std::map<std::string, int> openings;
std::map<std::string, std::function<void()>> onOpen;
ModelLockMode modelLockMode = ModelLockMode::Other;

// The stand-in of a key, whatever its argument; a group page stays open
// until Esc, any other form closes at its first update.
template <const auto& Key, bool ClosesItself, typename... Argument>
std::unique_ptr<Form> createStandIn(Argument...)
{
    ++openings[Key.name];
    // The hook runs while the form is being created, so its changes are in place before the menu
    // gets control back. The lookup with count() keeps a key without a hook from calling an empty
    // function, which would throw.
    if (onOpen.count(Key.name))
        onOpen[Key.name]();
    return std::make_unique<StandInForm>(ClosesItself);
}

std::unique_ptr<Form> createModelLockStandIn(ModelLockMode mode)
{
    modelLockMode = mode;
    return createStandIn<form_key::ModelLock, true>();
}

// Shorthands for indexing the two maps. The pointer converts to std::string, so the maps compare
// the text and not the address.
constexpr const char* TimersSensorsMenu = form_key::TimersSensorsMenu.name;
constexpr const char* FuncAssign = form_key::FuncAssign.name;
constexpr const char* UserMenu = form_key::UserMenu.name;
constexpr const char* DevExplorer = form_key::DevExplorer.name;
constexpr const char* RxOutput = form_key::RxOutput.name;
constexpr const char* ModelLock = form_key::ModelLock.name;

// A self-closing stand-in for any key, whatever its argument type.
template <typename Argument> struct AnyKeyStandIn
{
    template <const auto& Key> static std::unique_ptr<Form> create(Argument)
    {
        return createStandIn<Key, true>();
    }
};
// A key without an argument needs its own specialization, since a function cannot take a parameter
// of type void given through a template argument.
template <> struct AnyKeyStandIn<void>
{
    template <const auto& Key> static std::unique_ptr<Form> create()
    {
        return createStandIn<Key, true>();
    }
};

void registerStandInsForEveryKey()
{
#define RCE_ADD_STAND_IN(constant, Argument, keyName)                                              \
    FormTable::add(form_key::constant,                                                             \
                   &AnyKeyStandIn<Argument>::template create<form_key::constant>);
    RCE_FORM_KEYS(RCE_ADD_STAND_IN)
#undef RCE_ADD_STAND_IN
}

// A registered factory that yields no form, which lets a test check what the menu does when an
// entry has a key but nothing opens.
std::unique_ptr<Form> createNothing()
{
    return nullptr;
}

// The cast relies on the children of the menu being links. The pointer leads into the link's own
// label, so it must not be kept beyond a rebuild of the list.
const char* label(Form& menu, int index)
{
    const Link* entry = static_cast<const Link*>(menu.childAt(index));
    return entry ? entry->label.c_str() : nullptr;
}

// Copies the texts, so the result stays valid after the menu is rebuilt or closed.
std::vector<std::string> labels(Form& menu)
{
    std::vector<std::string> out;
    for (int i = 0; i < menu.childCount(); ++i)
        out.emplace_back(label(menu, i));
    return out;
}

class MainMenuTest : public MainMenuFixture
{
protected:
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        // resetState does not touch this setting, and the tests count on KEY_UP moving the focus
        // to the next higher index.
        appConfig().reverseNavigation = 0;
        registerStandIns();
    }

    // Must be called again after each resetState in a test that opens forms, because resetState
    // clears the form table.
    static void registerStandIns()
    {
        openings.clear();
        onOpen.clear();
        FormTable::add(form_key::TimersSensorsMenu,
                       createStandIn<form_key::TimersSensorsMenu, false>);
        FormTable::add(form_key::SelectModel, createStandIn<form_key::SelectModel, true>);
        FormTable::add(form_key::FuncAssign, createStandIn<form_key::FuncAssign, true>);
        FormTable::add(form_key::UserMenu, createStandIn<form_key::UserMenu, true>);
        FormTable::add(form_key::DevExplorer, createStandIn<form_key::DevExplorer, true>);
        FormTable::add(form_key::RxOutput, createStandIn<form_key::RxOutput, true>);
        FormTable::add(form_key::ModelLock, createModelLockStandIn);
        FormTable::add(form_key::Games, createNothing);
    }

    // Sets just the run state and the type that the menu looks at; no model file is read.
    static void loadModel(int32_t type)
    {
        appConfig().model.runtime.runState = Model::RunRunning;
        appConfig().model.modelType = type;
    }
    // Writes straight into the model's list. A menu that is already built keeps its old entries
    // until it is rebuilt.
    static void setUserMenu(std::initializer_list<uint8_t> ids)
    {
        Model& model = appConfig().model;
        model.userMenu.clear();
        for (uint8_t id : ids)
            model.userMenu.append(id);
    }
    // Keys pressed one after the other from `fromMs` on, 200 ms apart.
    // After a run, keys start 300 ms on, once the key that ended it is up.
    void pressKeys(std::initializer_list<uint32_t> keys, int64_t fromMs)
    {
        for (uint32_t key : keys) {
            // Held for 100 ms and then released for 100 ms: from 100, three keys are down at 100
            // to 200, 300 to 400 and 500 to 600.
            harness->holdKey(key, fromMs, fromMs + 100);
            fromMs += 200;
        }
    }
    // Runs the main menu in the loop until it closes.
    void runMainMenu()
    {
        EXPECT_EQ(harness->manager.pushForm(std::make_unique<MainMenuForm>(), true), 0);
    }
};

TEST_F(MainMenuTest, GroupsFollowModelTypeAndRunState)
{
    using Labels = std::vector<std::string>;
    struct Case
    {
        int32_t runState;
        int32_t type;
        bool userMenuSetting;
        Labels expected;
    };
    const Labels basic = {"Model", "Applications", "System"};
    const Labels aircraft = {"Model",          "Fine Tuning",  "Advanced Properties",
                             "Timers/Sensors", "Applications", "System"};
    const Labels heli = {"Model",          "Heli Tuning",  "Fine Tuning", "Advanced Properties",
                         "Timers/Sensors", "Applications", "System"};
    // The first case shows that the helicopter type alone adds no group while no model is loaded;
    // the third that RunLoaded is enough for the model groups.
    const Case cases[] = {
        {Model::RunNone, Model::TypeHelicopter, false, basic},
        {Model::RunNone, Model::TypeAircraft, true, basic}, // user mode needs a model
        {Model::RunLoaded, Model::TypeAircraft, false, aircraft},
        {Model::RunRunning, Model::TypeGeneral, false, aircraft},
        {Model::RunRunning, Model::TypeHelicopter, false, heli},
    };
    for (const Case& c : cases) {
        appConfig().model.runtime.runState = c.runState;
        appConfig().model.modelType = c.type;
        appConfig().useUserMenu = c.userMenuSetting;
        // The list is built from the settings in the constructor, so the state is set first and
        // each case gets a new menu.
        MainMenuForm menu;
        EXPECT_EQ(labels(menu), c.expected) << c.runState << " " << c.type;
        EXPECT_FALSE(menu.userMode());
        EXPECT_EQ(menu.boxStyle & Frame::BoxStyleMask, Frame::BoxNone);
        EXPECT_EQ(menu.padding, 0);
    }
    // Runs on the state of the last case, but "Model" is entry 0 in all three lists.
    MainMenuForm menu;
    const Link& model = *static_cast<const Link*>(menu.childAt(0));
    EXPECT_STREQ(model.subtitle.c_str(), "Wizard, functions, servo, devices");
    EXPECT_EQ(model.layeredIconId, 1);
}

TEST_F(MainMenuTest, SoftKeysShowModeAndStates)
{
    struct Case
    {
        bool loaded;
        bool userMenuSetting;
        bool locked;
        bool throttleLock;
        const char* modeText;
        int32_t modeKind;
        int32_t lockKind;
        int32_t throttleKind;
    };
    // The mode key names the list it switches to, not the one in use: "User" while the setting is
    // basic, "Basic" while it is user. Without a model it is disabled.
    const Case cases[] = {
        {false, false, false, false, "User", SoftKey::TextDisabled, SoftKey::IconKey,
         SoftKey::IconKey},
        {true, false, true, true, "User", SoftKey::TextKey, SoftKey::IconOn, SoftKey::IconOn},
        {false, true, false, false, "Basic", SoftKey::TextDisabled, SoftKey::IconKey,
         SoftKey::IconKey},
        {true, true, false, false, "Basic", SoftKey::TextKey, SoftKey::IconKey, SoftKey::IconKey},
    };
    for (const Case& c : cases) {
        // The engine hold flag is only ever OR-ed in below, so without the reset it would carry
        // over into the next case.
        resetState();
        if (c.loaded)
            loadModel(Model::TypeAircraft);
        appConfig().useUserMenu = c.userMenuSetting;
        // The code itself is arbitrary; what turns the key on is that it differs from NoModelLock.
        appConfig().modelLockCode = c.locked ? 12 : Config::NoModelLock;
        if (c.throttleLock)
            appConfig().model.modelFlags |= Model::FlagEngineHold;
        MainMenuForm menu;
        const SoftKey* keys = menu.softKeys;
        EXPECT_EQ(keys[0].kind, c.throttleKind);
        EXPECT_EQ(keys[0].icon(), &menuIcon(c.throttleLock ? MenuIcon::ThrottleLockClosed
                                                           : MenuIcon::ThrottleLockOpen));
        EXPECT_EQ(keys[1].kind, SoftKey::IconKey);
        EXPECT_EQ(keys[1].icon(), &builtinIcon(BuiltinIcon::Servo));
        EXPECT_STREQ(keys[2].text()->c_str(), c.modeText);
        EXPECT_EQ(keys[2].kind, c.modeKind);
        EXPECT_EQ(keys[3].kind, c.lockKind);
        EXPECT_EQ(keys[3].icon(), &builtinIcon(BuiltinIcon::Key));
        // The fifth key follows the setting and not the mode in use: in the third case no model is
        // loaded, yet it reads "Edit".
        if (c.userMenuSetting) {
            EXPECT_STREQ(keys[4].text()->c_str(), "Edit");
            EXPECT_EQ(keys[4].kind, SoftKey::TextKey);
        } else {
            EXPECT_EQ(keys[4].icon(), menuItem(51)->icon);
            EXPECT_EQ(keys[4].kind, SoftKey::IconKey);
        }
        EXPECT_EQ(menu.updatePeriod(), 100);
        EXPECT_EQ(menu.backgroundColor, themeColor(ColourBox));
    }
}

TEST_F(MainMenuTest, FirstOpeningFocusesTheFirstEntry)
{
    loadModel(Model::TypeAircraft);
    MainMenuForm menu;
    EXPECT_EQ(menu.focusIndex, 0);
    // Building the menu already records the focused group, while the page position stays unset
    // because no page was opened.
    EXPECT_EQ(menuPosition(MenuPositionGroup), 0);
    EXPECT_EQ(menuPosition(MenuPositionEntry), MenuPositionNone);
}

TEST_F(MainMenuTest, MovingTheFocusRemembersTheGroupAndForgetsThePage)
{
    loadModel(Model::TypeAircraft);
    MainMenuForm menu;
    // Set after construction, since a constructor that finds a remembered page may reopen it.
    setMenuPosition(MenuPositionEntry, 3);
    EXPECT_TRUE(menu.handleEvent(KEY_UP, 1));
    EXPECT_EQ(menu.focusIndex, 1);
    EXPECT_EQ(menuPosition(MenuPositionGroup), 1);
    EXPECT_EQ(menuPosition(MenuPositionEntry), MenuPositionNone);
}

// Timers/Sensors opened, an entry of its page focused, Esc twice: the next
// main menu focuses Timers/Sensors and does not reopen the page. With the
// page left open (Menu held closes everything), the next main menu reopens
// it at once.
TEST_F(MainMenuTest, RemembersTheGroupAndReopensAnOpenPage)
{
    loadModel(Model::TypeAircraft);
    // Plays the part of the real page, which would store its focused entry while it is open.
    onOpen[TimersSensorsMenu] = [] { setMenuPosition(MenuPositionEntry, 2); };
    // Three steps lead from index 0 to 3, "Timers/Sensors". The first Esc closes the page and the
    // second the menu.
    pressKeys({KEY_UP, KEY_UP, KEY_UP, KEY_ENTER, KEY_ESC, KEY_ESC}, 100);
    runMainMenu();
    EXPECT_EQ(openings[TimersSensorsMenu], 1);
    EXPECT_EQ(menuPosition(MenuPositionGroup), 3);
    EXPECT_EQ(menuPosition(MenuPositionEntry), MenuPositionNone);

    {
        MainMenuForm again;
        EXPECT_STREQ(label(again, again.focusIndex), "Timers/Sensors");
        // A reopened page would have raised the count to 2 in the constructor.
        EXPECT_EQ(openings[TimersSensorsMenu], 1);
    }

    // Left with the page open by a close-all back to the home screen:
    // position 1 survives.
    const int64_t start = harness->clock.now;
    // The plain form pushed below plays the home screen, and the menu runs nested inside its loop
    // from here on.
    harness->at(start + 100, [this] { runMainMenu(); });
    // Enter alone is enough, as the new menu starts on the remembered group.
    pressKeys({KEY_ENTER}, start + 300);
    // Ends the page and the menu without an Esc; the bottom form stays and is closed 200 ms later
    // by the next action.
    harness->closeEverythingAt(start + 800);
    harness->at(start + 1000, [this] { harness->manager.closeForm(); });
    EXPECT_EQ(harness->manager.pushForm(std::make_unique<StandInForm>(false), true), 0);
    EXPECT_LT(harness->clock.now, start + 1100);
    EXPECT_EQ(openings[TimersSensorsMenu], 2);
    // The hook's 2 is still there: a close-all does not clear the entry position as Esc does.
    EXPECT_EQ(menuPosition(MenuPositionEntry), 2);

    const int64_t reopen = harness->clock.now;
    // One Esc for the reopened page and one for the menu. No Enter is sent, so the third opening
    // can only come from the menu itself.
    pressKeys({KEY_ESC, KEY_ESC}, reopen + 300);
    runMainMenu();
    EXPECT_EQ(openings[TimersSensorsMenu], 3); // reopened by the constructor
    EXPECT_EQ(menuPosition(MenuPositionGroup), 3);
}

TEST_F(MainMenuTest, ModeKeySwitchesListsAndKeepsTheFocusWherePossible)
{
    loadModel(Model::TypeAircraft);
    setUserMenu({1, 5, 24});
    MainMenuForm menu;
    menu.handleEvent(KEY_UP, 1);
    menu.handleEvent(KEY_UP, 1); // "Advanced Properties", index 2

    // The user list has three entries, so index 2 exists there too and the focus stays on it.
    EXPECT_TRUE(menu.handleEvent(KEY_3, 1));
    EXPECT_TRUE(menu.userMode());
    EXPECT_EQ(appConfig().useUserMenu, 1);
    EXPECT_EQ(labels(menu),
              (std::vector<std::string>{"Select Model", "Functions Assignment", "Timers"}));
    EXPECT_EQ(menu.focusIndex, 2);
    EXPECT_EQ(menu.boxStyle & Frame::BoxStyleMask, Frame::BoxRoundRect);
    EXPECT_EQ(menu.padding, 5);
    EXPECT_STREQ(menu.softKeys[2].text()->c_str(), "Basic");
    EXPECT_STREQ(menu.softKeys[4].text()->c_str(), "Edit");

    menu.handleEvent(KEY_3, 1);
    EXPECT_EQ(appConfig().useUserMenu, 0);
    EXPECT_EQ(menu.focusIndex, 2);
    menu.handleEvent(KEY_UP, 1);
    menu.handleEvent(KEY_UP, 1); // index 4, past the user list's end
    menu.handleEvent(KEY_3, 1);
    // Index 4 has no counterpart in a list that ends at 2, so the focus falls back to the first
    // entry.
    EXPECT_EQ(menu.focusIndex, 0);

    resetState();
    MainMenuForm unloaded;
    // The key counts as used even though it changes nothing.
    EXPECT_TRUE(unloaded.handleEvent(KEY_3, 1));
    EXPECT_EQ(appConfig().useUserMenu, 0); // no model: nothing
}

TEST_F(MainMenuTest, UserMenuEntriesOpenTheirForms)
{
    loadModel(Model::TypeAircraft);
    appConfig().useUserMenu = 1;
    // Id 0 is an empty entry and id 54 has no row in the item table; both must show as "..." and
    // open nothing.
    setUserMenu({5, 47, 0, 54});
    MainMenuForm menu;
    EXPECT_EQ(labels(menu),
              (std::vector<std::string>{"Functions Assignment", "Games", "...", "..."}));
    for (int i : {2, 3}) {
        const Link& empty = *static_cast<const Link*>(menu.childAt(i));
        EXPECT_EQ(empty.icon, nullptr);
        EXPECT_EQ(empty.formFactory, nullptr);
    }
    EXPECT_EQ(static_cast<const Link*>(menu.childAt(0))->icon, menuItem(5)->icon);

    // An empty entry opens nothing and marks nothing.
    menu.childAt(3)->focus();
    EXPECT_TRUE(menu.handleEvent(KEY_ENTER, 1));
    EXPECT_FALSE(menu.rebuildPending());
    // Games: the factory returns null, nothing opens, the list is marked.
    menu.childAt(1)->focus();
    EXPECT_TRUE(menu.handleEvent(KEY_ENTER, 1));
    EXPECT_TRUE(menu.rebuildPending());
    // The menu itself was never pushed, so 0 means that no form is open at all.
    EXPECT_EQ(harness->manager.formCount(), 0);
}

// Each id of the item table, between two other entries: the knob reaches it
// and leaves it in both directions, and Enter opens its form (nothing for
// an id without one).
TEST_F(MainMenuTest, KnobReachesAndOpensEveryUserMenuEntry)
{
    constexpr uint8_t ServoSetup = 7;
    constexpr uint8_t TelemetryControls = 56;
    loadModel(Model::TypeAircraft);
    appConfig().useUserMenu = 1;
    for (int id = 0; id < MenuItemIdCount; ++id) {
        SCOPED_TRACE(id);
        // A new harness starts its clock afresh, so the fixed times below fit each id.
        harness = std::make_unique<LoopHarness>();
        FormTable::clear();
        registerStandInsForEveryKey();
        openings.clear();
        // The id under test sits at index 1. For id 7 the list is 7, 7, 56, so a repeated entry
        // has to be reachable as well.
        setUserMenu({ServoSetup, uint8_t(id), TelemetryControls});
        // The manager will own the form; the raw pointer is for reading the focus during the run.
        // The last reading, at 1450, comes before Esc at 1500 closes the menu.
        auto* menu = new MainMenuForm();
        std::vector<int> focused;
        const auto noteFocus = [&focused, menu] { focused.push_back(menu->focusIndex); };
        // Knob forward, Enter, forward, back, back, Esc.
        pressKeys({KEY_UP, KEY_ENTER}, 300);
        harness->at(450, noteFocus);
        pressKeys({KEY_UP, KEY_DOWN, KEY_DOWN, KEY_ESC}, 900);
        // Each reading falls between two keys: after the step at 900 it sees 2, after 1100 it sees
        // 1, after 1300 it sees 0.
        for (int64_t at : {1050, 1250, 1450})
            harness->at(at, noteFocus);
        // Ends the run if Esc did not, so that a failure cannot keep the loop going.
        harness->closeEverythingAt(3000);
        EXPECT_EQ(harness->manager.pushForm(std::unique_ptr<Form>(menu), true), 0);

        EXPECT_EQ(focused, (std::vector<int>{1, 2, 1, 0}));
        const MenuItem* item = menuItem(id);
        std::map<std::string, int> expected;
        // A missing row or a row without a key leaves the expected map empty, so the comparison
        // also catches an opening under a wrong key.
        if (item && item->formKey)
            expected[item->formKey.name()] = 1;
        EXPECT_EQ(openings, expected);
    }
}

TEST_F(MainMenuTest, ClosedEntryFormMarksTheListForRebuilding)
{
    loadModel(Model::TypeAircraft);
    appConfig().useUserMenu = 1;
    setUserMenu({5});
    onOpen[FuncAssign] = [] { setUserMenu({5, 1}); };
    MainMenuForm menu;
    EXPECT_TRUE(menu.handleEvent(KEY_ENTER, 1));
    EXPECT_EQ(openings[FuncAssign], 1);
    EXPECT_TRUE(menu.rebuildPending());
    // The hook has already put two ids in the model, but closing the form merely marks the list,
    // so the old single entry still stands.
    EXPECT_EQ(menu.childCount(), 1);

    // Enter that no entry uses rebuilds the list.
    menu.focusedLeaf()->blur();
    EXPECT_TRUE(menu.handleEvent(KEY_ENTER, 1));
    EXPECT_FALSE(menu.rebuildPending());
    EXPECT_EQ(labels(menu), (std::vector<std::string>{"Functions Assignment", "Select Model"}));
}

TEST_F(MainMenuTest, ThrottleLockKeyDoesNotModifyTheModel)
{
    loadModel(Model::TypeAircraft);
    MainMenuForm menu;
    EXPECT_TRUE(menu.handleEvent(KEY_1, 1));
    EXPECT_NE(appConfig().model.modelFlags & Model::FlagEngineHold, 0);
    EXPECT_EQ(menu.softKeys[0].kind, SoftKey::IconOn);
    EXPECT_EQ(menu.softKeys[0].icon(), &menuIcon(MenuIcon::ThrottleLockClosed));
    EXPECT_TRUE(menu.handleEvent(KEY_1, 1));
    EXPECT_EQ(appConfig().model.modelFlags & Model::FlagEngineHold, 0);
    EXPECT_EQ(menu.softKeys[0].kind, SoftKey::IconKey);
    // The lock is switched in the running model and must not make it count as edited, which would
    // call for saving.
    EXPECT_EQ(appConfig().model.modified, 0);
    EXPECT_FALSE(Model::isLocked());
}

TEST_F(MainMenuTest, SoftKeysOpenTheirForms)
{
    struct Case
    {
        bool userMenuSetting;
        uint32_t key;
        const char* opened;
    };
    const Case cases[] = {
        {false, KEY_2, RxOutput},
        {false, KEY_5, DevExplorer},
        {true, KEY_5, UserMenu},
        {false, KEY_4, ModelLock},
    };
    for (const Case& c : cases) {
        // No case loads a model, so these keys have to work without one.
        resetState();
        registerStandIns();
        appConfig().useUserMenu = c.userMenuSetting;
        pressKeys({c.key, KEY_ESC}, harness->clock.now + 300);
        runMainMenu();
        EXPECT_EQ(openings[c.opened], 1) << c.opened;
    }
}

TEST_F(MainMenuTest, ModelLockOpensInMainMenuModeAndTheKeyFollowsTheCode)
{
    loadModel(Model::TypeAircraft);
    modelLockMode = ModelLockMode::Other;
    onOpen[ModelLock] = [] { appConfig().modelLockCode = 42; };
    std::vector<int32_t> kinds;
    // Reads the key from the top form, so the sample times must fall where the main menu is on
    // top.
    const auto lockKind = [&] { kinds.push_back(harness->manager.topForm()->softKeys[3].kind); };
    harness->at(80, lockKind);
    harness->at(400, lockKind); // the lock form closed about 150 ms before
    // Changes the code behind the menu's back. The sample at 720 leaves more than one update
    // period of 100 ms for the key to follow.
    harness->at(600, [] { appConfig().modelLockCode = Config::NoModelLock; });
    harness->at(720, lockKind);
    pressKeys({KEY_4}, 100);
    harness->holdKey(KEY_ESC, 900, 1000);
    runMainMenu();
    EXPECT_EQ(modelLockMode, ModelLockMode::MainMenu);
    EXPECT_EQ(kinds, (std::vector<int32_t>{SoftKey::IconKey, SoftKey::IconOn, SoftKey::IconKey}));
}

TEST_F(MainMenuTest, EditKeyRebuildsTheUserMenu)
{
    loadModel(Model::TypeAircraft);
    appConfig().useUserMenu = 1;
    onOpen[UserMenu] = [] { setUserMenu({24, 25}); };
    std::vector<std::string> shown;
    harness->at(400, [&] { shown = labels(*harness->manager.topForm()); });
    pressKeys({KEY_5}, 100);
    harness->holdKey(KEY_ESC, 500, 600);
    runMainMenu();
    EXPECT_EQ(shown, (std::vector<std::string>{"Timers", "Alarms"}));
}

TEST_F(MainMenuTest, EscForgetsThePageAndCloses)
{
    setMenuPosition(MenuPositionEntry, 4);
    MainMenuForm* menu = new MainMenuForm(); // no group remembered: nothing reopens
    pressKeys({KEY_ESC}, 100);
    EXPECT_EQ(harness->manager.pushForm(std::unique_ptr<Form>(menu), true), 0);
    // Esc clears the position even though this menu never opened a page.
    EXPECT_EQ(menuPosition(MenuPositionEntry), MenuPositionNone);
}

TEST_F(MainMenuTest, RegistersItsForms)
{
    registerMainMenuForms();
    // The cast checks the class of the created form; a test for null alone would also accept
    // another form under this key.
    EXPECT_NE(dynamic_cast<MainMenuForm*>(FormTable::create(form_key::MainMenu).get()), nullptr);
    EXPECT_NE(FormTable::create(form_key::ControlsPicture).get(), nullptr);
}

TEST_F(MainMenuTest, BasicMenuMatchesGoldenImage)
{
    loadModel(Model::TypeHelicopter);
    MainMenuForm menu;
    // Moves the focus to "Heli Tuning", so the picture shows a focused entry other than the first.
    menu.handleEvent(KEY_UP, 1);
    paintScreen(menu);
    EXPECT_TRUE(matchesGoldenScreen("main_menu_basic"));
}

TEST_F(MainMenuTest, UserMenuMatchesGoldenImage)
{
    loadModel(Model::TypeAircraft);
    appConfig().useUserMenu = 1;
    appConfig().model.modelFlags |= Model::FlagEngineHold;
    // Id 54 puts an empty "..." entry in the picture, and the engine hold flag above shows the
    // closed lock on the first key.
    setUserMenu({1, 7, 24, 47, 54});
    MainMenuForm menu;
    paintScreen(menu);
    EXPECT_TRUE(matchesGoldenScreen("main_menu_user"));
}

} // namespace
