#include "mainmenu/apps/AppsMenuTestSupport.h"

#include "graphics/ImageData.h"
#include "gui/Frame.h"
#include "gui/Keys.h"
#include "gui/MenuPositions.h"
#include "gui/SystemServices.h"
#include "gui/help/HelpPageForm.h"
#include "gui/widgets/Link.h"
#include "mainmenu/MainMenuForm.h"
#include "mainmenu/MenuTables.h"
#include "mainmenu/apps/AppsMenuForm.h"
#include "mainmenu/apps/FileBrowserForm.h"
#include "mainmenu/apps/OkMenuForm.h"
#include "mainmenu/apps/UserAppsForm.h"
#include "support/GoldenImage.h"

#include <set>
#include <string>
#include <vector>

namespace {

using Labels = std::vector<std::string>;

class AppsMenuFormTest : public AppsMenuFixture
{
protected:
    void SetUp() override
    {
        AppsMenuFixture::SetUp();
        FormTable::add(form_key::DataAnalyzer, standIn<form_key::DataAnalyzer>);
        FormTable::add(form_key::AudioPlayer, standIn<form_key::AudioPlayer>);
        FormTable::add(form_key::Orvobox, standIn<form_key::Orvobox>);
        FormTable::add(form_key::Microphone, standIn<form_key::Microphone>);
        // The picture screen takes a path, unlike the other four. A null path is recorded as the
        // text "null", as a std::string can't be built from a null pointer and an empty text would
        // look like an empty path.
        FormTable::add(form_key::Images, [](PicturePath path) -> std::unique_ptr<Form> {
            return std::make_unique<StandInForm>(form_key::Images.name, path ? path : "null");
        });
    }

    // The unchecked cast relies on every child of the menu's list being a Link, those added by
    // AppServices included.
    static Link* entry(AppsMenuForm& menu, int index)
    {
        return static_cast<Link*>(menu.list()->childAt(index));
    }

    static Labels labels(AppsMenuForm& menu)
    {
        Labels out;
        for (int i = 0; i < menu.list()->childCount(); ++i)
            out.emplace_back(entry(menu, i)->label.c_str());
        return out;
    }

    // Pushes the menu through the main menu's Applications group and closes
    // everything at `endMs`; the keys are scripted before.
    void runMenu(int64_t endMs)
    {
        // Scripted before the push, because pushForm returns only after the loop has ended.
        harness->closeEverythingAt(endMs);
        harness->manager.pushForm(menuGroup(ApplicationsGroup).factory(), true);
    }

    // Index of the group in the main menu's table; the test of the main menu's entry checks that
    // its label is Applications.
    static constexpr int ApplicationsGroup = 5;
};

// The remembered position is a plain index, not tied to a label. Chinese lacks Help at index 5, so
// the same 5 focuses Help in English and File Browser in Chinese.
TEST_F(AppsMenuFormTest, EntriesInOrderWithoutHelpInChinese)
{
    const Labels english = {"Data Analyzer", "Audio Player", "Orvobox",      "Image Slideshow",
                            "Microphone",    "Help",         "File Browser", "User Applications"};
    Labels chinese = english;
    chinese.erase(chinese.begin() + 5);
    struct Case
    {
        const char* language;
        // A reference, so both label lists must outlive the cases.
        const Labels& labels;
        const char* atRememberedFive; // the entry a remembered index 5 focuses
    };
    for (const Case& c : {Case{"en", english, "Help"}, Case{"zh", chinese, "File Browser"}}) {
        setLanguageCode(c.language);
        // Language and position are set before the menu is built, as the labels and the focus are
        // read straight after construction.
        setMenuPosition(MenuPositionEntry, 5);
        AppsMenuForm menu;
        EXPECT_EQ(labels(menu), c.labels) << c.language;
        EXPECT_STREQ(entry(menu, menu.list()->focusIndex)->label.c_str(), c.atRememberedFive);
        // Collects the icons by address: a shared icon would be stored once and leave the set
        // smaller than the number of labels.
        std::set<const ImageData*> icons;
        for (int i = 0; i < menu.list()->childCount(); ++i) {
            const ImageData* icon = entry(menu, i)->icon;
            ASSERT_NE(icon, nullptr) << i;
            EXPECT_EQ(icon->width(), 24) << i;
            EXPECT_EQ(icon->height(), 20) << i;
            icons.insert(icon);
        }
        EXPECT_EQ(icons.size(), c.labels.size()) << "every entry has its own icon";
    }
}

TEST_F(AppsMenuFormTest, LooksRight)
{
    AppsMenuForm menu;
    paintScreen(menu);
    EXPECT_TRUE(matchesGoldenScreen("apps_menu"));
}

TEST_F(AppsMenuFormTest, LuaEntriesFollowTheBuiltInOnes)
{
    struct LuaEntries : AppServices
    {
        void addAppMenuEntries(Frame* menu, int menuId) override
        {
            menuIds.push_back(menuId);
            // The cast gives the null icon a type, which a bare nullptr would leave open between
            // constructors taking different pointers.
            menu->addChild(new Link("Lua form", nullptr, static_cast<const ImageData*>(nullptr)));
        }
        std::vector<int> menuIds;
    } services;
    setAppServices(&services);
    AppsMenuForm menu;
    // The services are needed only while the menu is built. They are taken out at once so that the
    // global setting doesn't keep a pointer to this local object.
    setAppServices(nullptr);
    EXPECT_EQ(services.menuIds, std::vector<int>{5});
    // Eight built-in entries and the added one, which lands at index 8.
    ASSERT_EQ(menu.list()->childCount(), 9);
    EXPECT_STREQ(entry(menu, 7)->label.c_str(), "User Applications");
    EXPECT_STREQ(entry(menu, 8)->label.c_str(), "Lua form");
}

TEST_F(AppsMenuFormTest, RemembersTheFocusedEntryAcrossOpenings)
{
    registerAppsForms();
    int firstPosition = -1;
    int firstFocus = -1;
    // Runs before the first key at 300, so it sees the menu as it opened.
    harness->at(200, [&] {
        firstPosition = menuPosition(MenuPositionEntry);
        firstFocus = static_cast<AppsMenuForm*>(harness->manager.topForm())->list()->focusIndex;
    });
    // KEY_UP moves the focus towards higher indexes: three steps up and one down lead from 0 to 2.
    pressKeys({KEY_UP, KEY_UP, KEY_UP, KEY_DOWN, KEY_ESC}, 300);
    runMenu(5000);
    EXPECT_EQ(firstPosition, 0);
    EXPECT_EQ(firstFocus, 0);
    EXPECT_EQ(menuPosition(MenuPositionEntry), 2);

    freshHarness();
    int reopenedFocus = -1;
    harness->at(200, [&] {
        reopenedFocus = static_cast<AppsMenuForm*>(harness->manager.topForm())->list()->focusIndex;
    });
    runMenu(400);
    EXPECT_EQ(reopenedFocus, 2);

    // Past the last entry (an application that no longer runs): the first
    // entry keeps the focus and the position stays.
    setMenuPosition(MenuPositionEntry, 8);
    // With eight entries the last valid index is 7, so 8 is just out of range.
    AppsMenuForm menu;
    EXPECT_EQ(menu.list()->focusIndex, 0);
    EXPECT_EQ(menuPosition(MenuPositionEntry), 8);
}

// Each case starts at entry 0, steps up to its own index and presses Enter. One step then checks
// the opened screen and closes it, and a later one checks that the menu is alone again with the
// position still on that entry.
TEST_F(AppsMenuFormTest, EachEntryOpensItsScreenAndComesBack)
{
    struct Case
    {
        int upPresses;
        const char* key; // the stand-in's key, or null for a screen of its own
        const char* argument;
        bool (*isScreen)(Form*);
    };
    const Case cases[] = {
        {0, form_key::DataAnalyzer.name, "", nullptr},
        {1, form_key::AudioPlayer.name, "", nullptr},
        {2, form_key::Orvobox.name, "", nullptr},
        {3, form_key::Images.name, "null", nullptr},
        {4, form_key::Microphone.name, "", nullptr},
        {5, nullptr, nullptr,
         [](Form* f) {
             auto* help = dynamic_cast<HelpPageForm*>(f);
             return help && help->path() == nullptr;
         }},
        {6, nullptr, nullptr, [](Form* f) { return dynamic_cast<FileBrowserForm*>(f) != nullptr; }},
        {7, nullptr, nullptr, [](Form* f) { return dynamic_cast<UserAppsForm*>(f) != nullptr; }},
    };
    for (const Case& c : cases) {
        freshHarness();
        resetMenuPositions();
        // Both start as false, so a step that never runs fails the case.
        bool opened = false;
        bool backOnTheMenu = false;
        int64_t t = 300;
        // pressKeys returns the time for the next key, so the later steps shift with the number of
        // presses.
        for (int i = 0; i < c.upPresses; ++i)
            t = pressKeys({KEY_UP}, t);
        t = pressKeys({KEY_ENTER}, t);
        harness->at(t + 300, [&] {
            Form* top = harness->manager.topForm();
            if (c.key) {
                StandInForm* standIn = topStandIn();
                // Compared as text; two char pointers would only compare addresses.
                opened = standIn && std::string(standIn->key) == c.key &&
                         standIn->argument == c.argument;
            } else {
                opened = c.isScreen(top);
            }
            harness->manager.closeForm();
        });
        harness->at(t + 600, [&] {
            backOnTheMenu = harness->manager.formCount() == 1 &&
                            dynamic_cast<AppsMenuForm*>(harness->manager.topForm()) &&
                            menuPosition(MenuPositionEntry) == c.upPresses;
        });
        runMenu(t + 800);
        EXPECT_TRUE(opened) << c.upPresses;
        EXPECT_TRUE(backOnTheMenu) << c.upPresses;
    }
}

TEST_F(AppsMenuFormTest, TheMainMenuApplicationsEntryOpensTheMenu)
{
    registerAppsForms();
    EXPECT_EQ(menuGroup(ApplicationsGroup).label, TextId::Applications);
    bool opened = false;
    // One step up from the main menu's first focus reaches the Applications entry.
    const int64_t t = pressKeys({KEY_UP, KEY_ENTER}, 300);
    harness->at(t + 200, [&] {
        // Two forms: the main menu stays on the stack under the opened menu.
        opened = harness->manager.formCount() == 2 &&
                 dynamic_cast<AppsMenuForm*>(harness->manager.topForm()) != nullptr;
    });
    pressKeys({KEY_ESC, KEY_ESC}, t + 400);
    harness->closeEverythingAt(t + 2000);
    harness->manager.pushForm(std::make_unique<MainMenuForm>(), true);
    EXPECT_TRUE(opened);
}

TEST_F(AppsMenuFormTest, OkMenuClosesOnF5AndEscOnly)
{
    struct Case
    {
        uint32_t key;
        bool closes;
    };
    for (const Case& c : {Case{KEY_5, true}, Case{KEY_ESC, true}, Case{KEY_ENTER, false},
                          Case{KEY_1, false}, Case{KEY_UP, false}}) {
        freshHarness();
        auto* form = new OkMenuForm();
        EXPECT_STREQ(form->title->c_str(), "Menu");
        // The soft keys count from 0, so index 4 is the label of F5.
        EXPECT_STREQ(form->softKeys[4].text()->c_str(), "Ok");
        pressKeys({c.key}, 300);
        // Tells the two ways of closing apart: a key pressed at 300 that closes the form ends the
        // loop before 900, otherwise the loop lasts until everything is closed at 900. The form
        // belongs to the manager after the push, so only the clock is read then.
        constexpr int64_t EndMs = 900;
        harness->closeEverythingAt(EndMs);
        harness->manager.pushForm(std::unique_ptr<Form>(form), true);
        const bool closedByTheKey = harness->clock.now < EndMs;
        EXPECT_EQ(closedByTheKey, c.closes) << c.key;
    }
}

} // namespace
