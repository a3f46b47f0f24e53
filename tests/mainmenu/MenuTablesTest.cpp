/*
 * Checks the tables behind the main menu: item rows by id, groups in menu order, and the icons.
 * Rows reach their forms through factories that consult the form table, so tests register plain
 * forms there and compare what a factory returns with `lastCreated`. The fixture empties the table
 * of such entries beforehand, which is why a factory can first be seen to return null. The last
 * test paints the icons pixel by pixel and compares the screen with a stored image.
 */
#include "MainMenuTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/ImageData.h"
#include "mainmenu/MenuIcons.h"
#include "mainmenu/MenuTables.h"
#include "platform/Locale.h"
#include "support/GoldenImage.h"

#include <cstring>
#include <set>
#include <string>

namespace {

using MenuTablesTest = MainMenuFixture;

// For comparing addresses only: the form belongs to the caller of the factory and is gone once the
// checking statement ends.
Form* lastCreated = nullptr;

std::unique_ptr<Form> createPlainForm()
{
    auto form = std::make_unique<Form>();
    lastCreated = form.get();
    return form;
}

TEST_F(MenuTablesTest, EveryIdButFiftyFourHasARow)
{
    // Starts one below the first id and ends one past the last, so both ends of the range check
    // are covered.
    for (int id = -1; id <= MenuItemIdCount; ++id) {
        const bool hasRow = id >= 0 && id < MenuItemIdCount && id != 54;
        EXPECT_EQ(menuItem(id) != nullptr, hasRow) << id;
    }
    // The empty entry has a row of its own, so a caller gets a title to show but must expect a
    // null factory and icon.
    const MenuItem& empty = *menuItem(EmptyMenuItemId);
    EXPECT_EQ(empty.factory, nullptr);
    EXPECT_EQ(empty.icon, nullptr);
    EXPECT_STREQ(appLocale().text(empty.title).c_str(), "...");
}

TEST_F(MenuTablesTest, RowsNameTheirTitleKeyAndIcon)
{
    struct Case
    {
        int id;
        const char* title;
        const char* key;
    };
    const Case cases[] = {
        {1, "Select Model", ":selectModel"},
        {24, "Timers", ":timers"},
        {30, "View Inputs (2/2)", ":inputsPage2"},
        {47, "Games", ":games"},
        {49, "RC Switch", ":rcSwitch"},
        {53, "Heli Tuning", ":heliWizard"},
        {56, "Telemetry Controls", ":telControl"},
    };
    for (const Case& c : cases) {
        const MenuItem& item = *menuItem(c.id);
        EXPECT_STREQ(appLocale().text(item.title).c_str(), c.title) << c.id;
        EXPECT_STREQ(item.formKey.name(), c.key) << c.id;
    }
    // The stopwatch is the built-in timer icon; entries with one picture
    // share one image.
    EXPECT_EQ(menuItem(24)->icon, &builtinIcon(BuiltinIcon::Timer));
    EXPECT_EQ(menuItem(5)->icon, menuItem(10)->icon);
    EXPECT_NE(menuItem(5)->icon, menuItem(6)->icon);
    std::set<std::string> keys;
    // Starts after id 0, the empty entry, which has no icon to measure.
    for (int id = 1; id < MenuItemIdCount; ++id) {
        if (const MenuItem* item = menuItem(id)) {
            // Must stop the test on failure, as the next lines follow the pointer.
            ASSERT_NE(item->icon, nullptr) << id;
            EXPECT_EQ(item->icon->width(), 24) << id;
            EXPECT_EQ(item->icon->height(), 20) << id;
            EXPECT_EQ(item->icon->bitsPerPixel(), 8) << id;
            // insert reports false in `second` when the name is already in the set, so two rows
            // with one key fail here.
            EXPECT_TRUE(keys.insert(item->formKey.name()).second)
                << "key used twice: " << item->formKey.name();
        }
    }
}

std::unique_ptr<Form> createPlainSelectModel(SelectModelCaller caller)
{
    // The key takes an argument, and the row's factory has to supply the caller value for the menu
    // by itself.
    EXPECT_EQ(caller, SelectModelCaller::Menu);
    return createPlainForm();
}

TEST_F(MenuTablesTest, FactoriesOpenWhatTheFormTableHolds)
{
    const MenuItem& selectModel = *menuItem(1);
    EXPECT_EQ(selectModel.factory().get(), nullptr); // not registered: nothing opens
    ASSERT_EQ(FormTable::add(form_key::SelectModel, createPlainSelectModel), 0);
    // The same row answered null before the registration, so the factory looks into the table at
    // each call. EXPECT_EQ takes its operands by reference, so `lastCreated` is read after the
    // factory has set it.
    EXPECT_EQ(selectModel.factory().get(), lastCreated);
    EXPECT_EQ(menuGroup(0).factory().get(), nullptr);
    ASSERT_EQ(FormTable::add(form_key::ModelMenu, createPlainForm), 0);
    EXPECT_EQ(menuGroup(0).factory().get(), lastCreated);
}

TEST_F(MenuTablesTest, GroupsInMenuOrder)
{
    struct Case
    {
        const char* label;
        const char* subtitle;
        MenuGroup::Shown shown;
        int32_t icon;
    };
    // Sized by the group count: a surplus row does not compile, and a missing one leaves null
    // texts that fail the comparison.
    const Case cases[MenuGroupCount] = {
        {"Model", "Wizard, functions, servo, devices", MenuGroup::Always, 1},
        {"Heli Tuning", "Mixes, curves, gyro", MenuGroup::HelicopterModel, 19},
        {"Fine Tuning", "Trims, curves, expo, butterfly, mixes", MenuGroup::ModelLoaded, 2},
        {"Advanced Properties", "Throttle cut, wireless mod., sequen.", MenuGroup::ModelLoaded, 3},
        {"Timers/Sensors", "Vario, alarms, displayed telemetry", MenuGroup::ModelLoaded, 4},
        {"Applications", "Audio, orvobox, LUA, analyzer", MenuGroup::Always, 5},
        {"System", "Config., inputs, system sound, info", MenuGroup::Always, 6},
    };
    for (int i = 0; i < MenuGroupCount; ++i) {
        const MenuGroup& group = menuGroup(i);
        EXPECT_STREQ(appLocale().text(group.label).c_str(), cases[i].label);
        EXPECT_STREQ(appLocale().text(group.subtitle).c_str(), cases[i].subtitle);
        EXPECT_EQ(group.shown, cases[i].shown);
        EXPECT_EQ(group.layeredIcon, cases[i].icon);
    }
    // This group opens the same form as item 53.
    EXPECT_STREQ(menuGroup(1).formKey.name(), ":heliWizard");
}

TEST_F(MenuTablesTest, ThrottleLockIconsDiffer)
{
    const ImageData& open = menuIcon(MenuIcon::ThrottleLockOpen);
    const ImageData& closed = menuIcon(MenuIcon::ThrottleLockClosed);
    for (const ImageData* icon : {&open, &closed}) {
        EXPECT_EQ(icon->width(), 50);
        EXPECT_EQ(icon->height(), 22);
        EXPECT_EQ(icon->bitsPerPixel(), 1);
    }
    // Both pictures have the same size and depth, so one byte count serves for both.
    EXPECT_NE(0, std::memcmp(open.pixels(), closed.pixels(), open.byteSize()));
}

// Every menu icon at twice its size on the display, for review.
TEST_F(MenuTablesTest, IconsMatchGoldenImage)
{
    lcdClear(0xFFFFFFFF);
    Canvas root;
    drawColor = 0xFF000000;
    for (int i = 0; i < MenuIconCount; ++i) {
        const ImageData& icon = menuIcon(MenuIcon(i));
        // The two 50-pixel soft-key icons get a row of their own.
        const bool wide = icon.width() > 24;
        // Counts the wide icons from 0 again, so their row starts at the left edge.
        const int cell = wide ? i - int(MenuIcon::ThrottleLockOpen) : i;
        // The product is taken before the remainder, and 462 is 7 times 66, so narrow icons wrap
        // after seven. Cell 8 gives 528 % 462 = 66, so x is 76, and y is 60.
        const int x = 10 + cell * (wide ? 110 : 66) % 462;
        // Row 6 is kept for the wide icons, at y = 310, which leaves six rows or 42 cells for the
        // narrow ones. Doubled to 44 pixels, the wide icons end at 354, inside the 360 compared
        // below.
        const int y = 10 + (wide ? 6 : cell / 7) * 50;
        for (int row = 0; row < icon.height(); ++row) {
            for (int column = 0; column < icon.width(); ++column) {
                int alpha;
                // One-bit rows are padded to whole bytes with the leftmost pixel in the highest
                // bit. At width 50 a row takes 7 bytes, so row 1, column 10 is byte 8 with mask
                // 0x20. Other icons hold one alpha byte per pixel.
                if (icon.bitsPerPixel() == 1)
                    alpha = icon.pixels()[row * ((icon.width() + 7) / 8) + column / 8] &
                                    (0x80 >> (column % 8))
                                ? 255
                                : 0;
                else
                    alpha = icon.pixels()[row * icon.width() + column];
                // The factor copies one grey level into all three colour channels: alpha 255 gives
                // black, 0 gives white, and 100 gives 155, or 0xFF9B9B9B.
                drawColor = 0xFF000000 | (255 - alpha) * 0x010101;
                root.fillRect(x + 2 * column, y + 2 * row, 2, 2);
            }
        }
    }
    lcdFlush();
    EXPECT_TRUE(matchesGoldenScreen("menu_icons", 0, 0, 480, 360));
}

} // namespace
