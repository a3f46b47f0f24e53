/*
 * Checks the System menu: its entries and icons, scrolling, the screen behind each entry, the
 * remembered position and the debug line switched by holding F2. Tests either build SystemMenuForm
 * directly or script keys on the harness and then call runMenu, which opens the form through
 * FormTable and runs the loop to its end. Keys and timed checks must therefore be set before
 * runMenu. Menu position, debug flag and the record of opened screens are shared state that
 * outlives a single form.
 */
#include "SystemTestSupport.h"

#include "gui/Keys.h"
#include "gui/widgets/Link.h"
#include "mainmenu/HeaderBarForm.h"
#include "mainmenu/system/BluetoothForm.h"
#include "mainmenu/system/ChannelMonitorForm.h"
#include "mainmenu/system/ConfigForm.h"
#include "mainmenu/system/InfoForm.h"
#include "mainmenu/system/InputsForm.h"
#include "mainmenu/system/PowerLedForm.h"
#include "mainmenu/system/ServoTestForm.h"
#include "mainmenu/system/SoundVolumeForm.h"
#include "mainmenu/system/SysSoundForm.h"
#include "mainmenu/system/SystemMenuForm.h"
#include "mainmenu/system/SystemMenuRegistration.h"
#include "mainmenu/system/UsbForm.h"
#include "model/system/BluetoothServices.h"
#include "support/GoldenImage.h"

#include <functional>
#include <string>
#include <vector>

namespace {

class SystemMenuFormTest : public SystemFixture
{
protected:
    void SetUp() override
    {
        SystemFixture::SetUp();
        // runMenu creates the menu through FormTable, which needs the forms registered first.
        registerSystemMenuForms();
    }
    void TearDown() override
    {
        debugOverlay = false;
        SystemFixture::TearDown();
    }

    static std::vector<std::string> labels(SystemMenuForm& page)
    {
        std::vector<std::string> out;
        for (int i = 0; i < page.list()->childCount(); ++i)
            out.emplace_back(static_cast<Link*>(page.list()->childAt(i))->label.c_str());
        return out;
    }
    void press(uint32_t key, int64_t atMs) { harness->holdKey(key, atMs, atMs + 100); }
    // The System menu opened from the main menu's group key, with the key
    // script set before; Esc 300 ms before the end leaves the top screen.
    void runMenu(int64_t endMs)
    {
        harness->holdKey(KEY_ESC, endMs - 300, endMs - 200);
        harness->closeEverythingAt(endMs);
        harness->manager.pushForm(FormTable::create(form_key::SystemMenu), true);
    }
};

// The order matters: an index here is also the menu position and the index into the table of
// expected screens.
const std::vector<std::string> entries = {"Configuration", "Servo & Range Test",
                                          "View Inputs",   "Receiver Output",
                                          "System Sound",  "Sound Volume",
                                          "USB",           "Bluetooth",
                                          "Power LED",     "Info"};

TEST_F(SystemMenuFormTest, ListsTheSystemScreensWithTheirIcons)
{
    SystemMenuForm page;
    EXPECT_EQ(labels(page), entries);
    EXPECT_STREQ(page.title->c_str(), "System");
    EXPECT_EQ(page.buttonBarShown, 0);
    for (int i = 0; i < page.list()->childCount(); ++i)
        EXPECT_NE(static_cast<Link*>(page.list()->childAt(i))->icon, nullptr) << entries[i];
    page.list()->childAt(7)->focus();
    paintScreen(page, HeaderBarForm::Height);
    EXPECT_TRUE(matchesGoldenScreen("system_menu"));
}

TEST_F(SystemMenuFormTest, TheLastEntryScrollsIntoView)
{
    SystemMenuForm page;
    Frame& list = *page.list();
    const int last = list.childCount() - 1;
    list.childAt(last)->focus();
    for (int paint = 0; paint < 20; ++paint) // the scroll moves a step per paint
        paintScreen(page, HeaderBarForm::Height);
    EXPECT_TRUE(list.scrollBarShown);
    // The offset within the list minus the scroll position gives the entry's place in the visible
    // area; its top and bottom must both lie inside.
    const int32_t top = list.childOffset(last) - list.scrollPos;
    EXPECT_GE(top, 0);
    EXPECT_LE(top + list.childAt(last)->layoutHeight(), list.height);
    EXPECT_TRUE(matchesGoldenScreen("system_menu_last_entry"));
}

TEST_F(SystemMenuFormTest, EveryEntryOpensItsScreenWithTheKeys)
{
    using Check = std::function<bool(Form*)>;
    // The null pointer only carries the form type. The returned check is true when the form on top
    // is of that type, and false for a null form.
    auto is = [](auto* sample) -> Check {
        using T = std::remove_pointer_t<decltype(sample)>;
        return [](Form* form) { return dynamic_cast<T*>(form) != nullptr; };
    };
    const Check opens[] = {
        is((ConfigForm*)nullptr),   is((ServoTestForm*)nullptr),
        is((InputsForm*)nullptr),   is((ChannelMonitorForm*)nullptr),
        is((SysSoundForm*)nullptr), is((SoundVolumeForm*)nullptr),
        is((UsbForm*)nullptr),      is((BluetoothForm*)nullptr),
        is((PowerLedForm*)nullptr), is((InfoForm*)nullptr),
    };
    for (int entry = 0; entry < int(entries.size()); ++entry) {
        SCOPED_TRACE(entries[entry]);
        freshHarness();
        // The menu opens on the remembered entry, so without this the steps would be counted from
        // the entry of the previous round.
        resetMenuPositions();
        int64_t at = 200;
        // For entry 2 the Up keys come at 200 and 400 ms and Enter at 600. The top form is checked
        // at 1200, Esc follows at 1300 and everything closes at 1600.
        for (int step = 0; step < entry; ++step, at += 200)
            press(KEY_UP, at);
        press(KEY_ENTER, at);
        bool opened = false;
        harness->at(at + 600, [&] { opened = opens[entry](harness->manager.topForm()); });
        runMenu(at + 1000);
        EXPECT_TRUE(opened);
        EXPECT_LT(harness->clock.now, at + 2000);
        EXPECT_EQ(menuPosition(MenuPositionEntry), entry) << "the entry is remembered";
    }
}

TEST_F(SystemMenuFormTest, ReturnsToTheRememberedEntry)
{
    setMenuPosition(MenuPositionEntry, 6);
    EXPECT_EQ(SystemMenuForm().list()->focusIndex, 6);
    resetMenuPositions();
    EXPECT_EQ(SystemMenuForm().list()->focusIndex, 0);
    EXPECT_EQ(menuPosition(MenuPositionEntry), 0);
}

TEST_F(SystemMenuFormTest, HoldingF2TogglesTheDebugLineOncePerHold)
{
    harness->holdKey(KEY_2, 200, 300); // a short press does nothing
    // Both flags start at the opposite of what is expected, so a timed check that did not run
    // would fail the test.
    bool afterShort = true;
    harness->at(700, [&] { afterShort = debugOverlay; });
    // Held for 2500 ms, far longer than needed to switch, to show that one hold toggles a single
    // time.
    harness->holdKey(KEY_2, 1000, 3500);
    bool afterLongHold = false;
    harness->at(3600, [&] { afterLongHold = debugOverlay; });
    harness->holdKey(KEY_2, 4000, 5200);
    runMenu(6000);
    EXPECT_FALSE(afterShort);
    EXPECT_TRUE(afterLongHold);
    EXPECT_FALSE(debugOverlay) << "the second hold switches it off again";
}

TEST_F(SystemMenuFormTest, SticksAndSwitchesSetupIsReachedThroughTheInputsView)
{
    FormTable::add(form_key::Switches, [](ControlIndex index) -> std::unique_ptr<Form> {
        OpenedScreens::keys().push_back(form_key::Switches.name);
        (void)index;
        return std::make_unique<AnsweringForm>(0);
    });
    // The record is a static list, so openings left by earlier tests are dropped first.
    OpenedScreens::keys().clear();
    press(KEY_UP, 200);
    press(KEY_UP, 400);
    press(KEY_ENTER, 600); // View Inputs
    press(KEY_3, 1000);    // its second page
    press(KEY_ENTER, 1400);
    press(KEY_ENTER, 1800);
    press(KEY_ESC, 2200); // back to the inputs view
    press(KEY_ESC, 2500); // back to the menu
    runMenu(3200);
    EXPECT_LT(harness->clock.now, 4000);
    // Exactly one name is expected, so a second opening would fail as well.
    EXPECT_EQ(OpenedScreens::keys(), std::vector<std::string>{form_key::Switches.name});
}

} // namespace
