#include "mainmenu/MainMenuTestSupport.h"

#include "gui/Keys.h"
#include "gui/widgets/Link.h"
#include "mainmenu/advprops/AdvPropsRegistration.h"
#include "mainmenu/advprops/AdvancedMenuForm.h"
#include "support/GoldenImage.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string>* opened = nullptr;

// Stands in for a screen another group builds; Esc closes it.
class StandInForm : public Form
{
public:
    bool handleEvent(int event, int repeat) override
    {
        if (event != KEY_ESC)
            return Form::handleEvent(event, repeat);
        screenManager().closeForm();
        return true;
    }
};

// Each key makes its own instance of this function, so a factory without parameters still knows
// which key it was asked for.
template <const auto& Key> std::unique_ptr<Form> standIn()
{
    opened->push_back(Key.name);
    return std::make_unique<StandInForm>();
}

class AdvancedMenuFormTest : public MainMenuFixture
{
protected:
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        appConfig().model.runtime.runState = Model::RunReady;
        opened = &openedKeys;
        registerAdvPropsForms();
        FormTable::add(form_key::LogSw, standIn<form_key::LogSw>);
        FormTable::add(form_key::SoundEvent, standIn<form_key::SoundEvent>);
        FormTable::add(form_key::SoundControl, standIn<form_key::SoundControl>);
        FormTable::add(form_key::TelControl, standIn<form_key::TelControl>);
        FormTable::add(form_key::Sequencer, standIn<form_key::Sequencer>);
    }
    void TearDown() override
    {
        // The list goes away with the fixture; without this the global would point at a destroyed
        // vector.
        opened = nullptr;
        MainMenuFixture::TearDown();
    }

    static std::vector<std::string> labels(AdvancedMenuForm& form)
    {
        std::vector<std::string> out;
        for (int i = 0; i < form.list()->childCount(); ++i)
            out.emplace_back(static_cast<Link*>(form.list()->childAt(i))->label.c_str());
        return out;
    }

    std::vector<std::string> openedKeys;
};

TEST_F(AdvancedMenuFormTest, ListsTheGroupsScreensInOrder)
{
    AdvancedMenuForm form;
    EXPECT_STREQ(form.title->c_str(), "Advanced Properties");
    EXPECT_EQ(form.buttonBarShown, 0);
    EXPECT_EQ(labels(form),
              (std::vector<std::string>{
                  "Other Model Options", "Sticks/Switches Setup", "Wireless Modes/Trainer",
                  "Logical Switches", "Sounds on Event", "Sound of Prop. Controls",
                  "Telemetry Controls", "Voice Commands", "Sequencer", "Accelerometer"}));
    EXPECT_EQ(form.list()->focusIndex, 0);
    paintScreen(form, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("advanced_menu"));
}

// Enter on each entry opens its screen from the loop; Esc comes back to the
// page, which remembers the entry.
TEST_F(AdvancedMenuFormTest, EveryEntryOpensItsScreenAndIsRemembered)
{
    const struct
    {
        int entry;
        const char* title; // of a screen built here; null for a stand-in
        const char* key;
    } cases[] = {
        {0, "Other Model Options", nullptr},     {1, "Sticks/Switches Setup", nullptr},
        {2, "Wireless Modes/Trainer", nullptr},  {3, nullptr, form_key::LogSw.name},
        {4, nullptr, form_key::SoundEvent.name}, {5, nullptr, form_key::SoundControl.name},
        {6, nullptr, form_key::TelControl.name}, {7, "Voice Commands", nullptr},
        {8, nullptr, form_key::Sequencer.name},  {9, "Accelerometer", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // A new harness for each entry, so the fixed times below hold again and the closing
        // planned at 5000 in the previous round cannot interfere.
        harness = std::make_unique<LoopHarness>();
        openedKeys.clear();
        setMenuPosition(MenuPositionEntry, uint8_t(c.entry));
        std::string title;
        harness->holdKey(KEY_ENTER, 200, 300);
        harness->at(800, [&] {
            const Form* top = harness->manager.topForm();
            if (top->title)
                title = top->title->c_str();
        });
        harness->holdKey(KEY_ESC, 1000, 1100);
        int focusedAfter = -1;
        AdvancedMenuForm* page = nullptr;
        harness->at(1500, [&] {
            // The Esc at 1000 has closed the entry's screen, so the menu is on top again and the
            // cast holds. The Esc at 1700 then closes the menu.
            page = static_cast<AdvancedMenuForm*>(harness->manager.topForm());
            focusedAfter = page->list()->focusIndex;
        });
        harness->holdKey(KEY_ESC, 1700, 1800);
        harness->closeEverythingAt(5000);
        harness->manager.pushForm(std::make_unique<AdvancedMenuForm>(), true);
        if (c.title)
            EXPECT_EQ(title, c.title);
        else
            EXPECT_EQ(openedKeys, std::vector<std::string>{c.key});
        EXPECT_EQ(focusedAfter, c.entry);
        EXPECT_EQ(menuPosition(MenuPositionEntry), c.entry);
    }
}

TEST_F(AdvancedMenuFormTest, ReopensOnTheLastEntryUnlessThePositionsWereCleared)
{
    harness->holdKey(KEY_UP, 200, 300);
    harness->holdKey(KEY_UP, 500, 600);
    harness->holdKey(KEY_ESC, 900, 1000);
    harness->closeEverythingAt(3000);
    harness->manager.pushForm(std::make_unique<AdvancedMenuForm>(), true);
    // Two presses of Up lead to entry 2, so Up moves towards higher entries. The position outlives
    // the form that set it.
    EXPECT_EQ(menuPosition(MenuPositionEntry), 2);
    EXPECT_EQ(AdvancedMenuForm().list()->focusIndex, 2);

    setMenuPosition(MenuPositionEntry, 8);
    EXPECT_EQ(AdvancedMenuForm().list()->focusIndex, 8) << "Sequencer";
    // The last entry is 9, so a stored 40 falls back to the first entry.
    setMenuPosition(MenuPositionEntry, 40);
    EXPECT_EQ(AdvancedMenuForm().list()->focusIndex, 0) << "no such entry";
    resetMenuPositions();
    EXPECT_EQ(AdvancedMenuForm().list()->focusIndex, 0);
    EXPECT_EQ(menuPosition(MenuPositionEntry), 0);
}

} // namespace
