/*
 * Tests the device menu, first by reading its texts directly and then by choosing entries with
 * keys in a scripted loop. The device is looked up in the shared registry by id, so it must be
 * added before the form is created, and the choice comes back as the last result of the form
 * manager.
 */
#include "devices/explorer/DeviceMenuForm.h"
#include "devices/explorer/DeviceExplorerRegistration.h"
#include "mainmenu/MainMenuTestSupport.h"

#include "gui/Keys.h"
#include "gui/widgets/Lbel.h"
#include "support/GoldenImage.h"
#include "support/UiText.h"

#include <initializer_list>
#include <string>

namespace {

// Low half 3 and high half 7, which the heading prints as "[    3:    7]".
constexpr uint32_t DeviceId = 7 * 65536 + 3;
constexpr uint8_t FileService = DeviceMenuForm::FeatureFileService;

class DeviceMenuFormTest : public MainMenuFixture
{
protected:
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        deviceRegistry().reset(true);
        registerDeviceExplorerForms();
    }
    void TearDown() override
    {
        deviceRegistry().reset(true);
        MainMenuFixture::TearDown();
    }

    static void addDevice(uint8_t features)
    {
        deviceRegistry().addDevice(DeviceId, 0, 0x0675, 0, 0, 1, 0, "ABC", 5, 1, features);
    }

    // The menu opened through the form table in a fresh loop with the keys
    // pressed one after the other (Up moves to the next row); its result.
    int64_t choose(std::initializer_list<uint32_t> keys)
    {
        // A new loop for every choice, so no keys or results of the previous case remain.
        harness = std::make_unique<LoopHarness>();
        int64_t at = 300;
        for (uint32_t key : keys) {
            harness->holdKey(key, at, at + 100);
            at += 300;
        }
        // Closes a menu that no key has closed: with one key the time is 600 + 1000 = 1600 ms.
        harness->closeEverythingAt(at + 1000);
        harness->manager.pushForm(FormTable::create(form_key::DeviceMenu, DeviceId), true);
        return harness->manager.lastResult;
    }
};

TEST_F(DeviceMenuFormTest, ShowsTheDeviceAndItsFirmware)
{
    addDevice(5);
    DeviceMenuForm form(appConfig().model, DeviceId);
    EXPECT_EQ(form.heading->text.c_str(), std::string("ABC [    3:    7]"));
    EXPECT_EQ(form.versionLine->text.c_str(),
              "1980/00/00 | " + uiText(TextId::Version) + " FW  1.05, CFG 0");
    EXPECT_EQ(form.title->c_str(), uiText(TextId::Menu));
    form.focusNext(); // as the loop opens it
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("device_menu"));
}

TEST_F(DeviceMenuFormTest, UnknownDeviceShowsAnEmptyRecord)
{
    // No device was added after the reset, so the lookup yields a record with id 0 and an empty
    // name instead of failing.
    DeviceMenuForm form(appConfig().model, DeviceId);
    const uint32_t id = form.device().id;
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(form.heading->text.c_str(), std::string(" [    0:    0]"));
}

TEST_F(DeviceMenuFormTest, KeysChooseTheFocusedAction)
{
    struct Case
    {
        uint8_t features;
        std::initializer_list<uint32_t> keys;
        int64_t result;
    };
    // Focus stops at the last entry instead of wrapping: three Up presses still give the file
    // browser. Without the file service feature that entry cannot be reached, and the same keys
    // end on Import. F1 chooses nothing.
    const Case cases[] = {
        {FileService, {KEY_ENTER}, DeviceMenuForm::ChoiceExport},
        {FileService, {KEY_5}, DeviceMenuForm::ChoiceExport},
        {FileService, {KEY_UP, KEY_ENTER}, DeviceMenuForm::ChoiceImport},
        {FileService, {KEY_UP, KEY_UP, KEY_5}, DeviceMenuForm::ChoiceFileBrowser},
        {FileService, {KEY_UP, KEY_UP, KEY_UP, KEY_ENTER}, DeviceMenuForm::ChoiceFileBrowser},
        {0, {KEY_UP, KEY_UP, KEY_UP, KEY_ENTER}, DeviceMenuForm::ChoiceImport},
        {FileService, {KEY_UP, KEY_ESC}, DeviceMenuForm::ChoiceNone},
        {FileService, {KEY_1}, DeviceMenuForm::ChoiceNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.features) << " / " << c.keys.size() << " keys");
        deviceRegistry().reset(true);
        addDevice(c.features);
        EXPECT_EQ(choose(c.keys), c.result);
        // The menu must be gone from the stack whichever way it ended.
        EXPECT_EQ(harness->manager.formCount(), 0);
    }
}

} // namespace
