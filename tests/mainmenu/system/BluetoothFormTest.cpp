/*
 * Drives BluetoothForm against the Bluetooth module's global functions, partly by building the
 * form on the stack and reading it, partly by running it under the harness. In the harness tests
 * the keys and timed steps are queued first, then pushForm runs the form until it closes, and only
 * then are the collected values compared. The module's state outlives a form, so the fixture
 * resets it before and after each test.
 */
#include "SystemTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/Keys.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/TextLabel.h"
#include "mainmenu/system/BluetoothForm.h"
#include "model/system/BluetoothServices.h"
#include "support/GoldenImage.h"

#include <string>
#include <vector>

namespace {

class BluetoothFormTest : public SystemFixture
{
protected:
    void SetUp() override
    {
        SystemFixture::SetUp();
        resetModule();
    }
    void TearDown() override
    {
        resetModule();
        SystemFixture::TearDown();
    }
    // Off, with no connected device.
    static void resetModule()
    {
        // Switching off and on does not drop the connected name, so it is cleared separately; the
        // last call has to be the one that leaves the module off.
        bleConnect("");
        bleSetEnabled(true);
        bleSetEnabled(false);
    }

    // Collects the texts of the consecutive TextLabel rows starting at child index `from`. The
    // first child of another type ends the run, and a negative or too large index gives an empty
    // list.
    static std::vector<std::string> deviceLines(BluetoothForm& form, int from)
    {
        std::vector<std::string> out;
        for (int i = from; i >= 0 && i < form.childCount(); ++i) {
            if (auto* line = dynamic_cast<TextLabel*>(form.childAt(i)))
                out.emplace_back(line->text.c_str());
            else
                break;
        }
        return out;
    }
    void press(uint32_t key, int64_t atMs) { harness->holdKey(key, atMs, atMs + 60); }
};

TEST_F(BluetoothFormTest, ModuleOffShowsOnlyTheEnabledRowAndF3DoesNothing)
{
    BluetoothForm form;
    EXPECT_EQ(form.childCount(), 1);
    EXPECT_EQ(form.statusLabel(), nullptr);
    EXPECT_EQ(form.softKeys[2].kind, SoftKey::IconDisabled);
    EXPECT_EQ(form.enabledButton()->icon, &builtinIcon(BuiltinIcon::Cross));
    form.handleEvent(KEY_3, 1);
    EXPECT_EQ(bleState(), BleOff);
}

TEST_F(BluetoothFormTest, SearchAndConnectThroughTheScreen)
{
    BluetoothForm* form = nullptr;
    std::string idle, searching, dotted, found, connected;
    std::vector<std::string> knownAfterSearch, availableAfterSearch, knownAfterConnect;
    int availableRole = -1;
    // Usable only in steps after 10 ms, when form has been set. Texts are copied into strings
    // because they are compared after the form has closed.
    auto status = [&] { return std::string(form->statusLabel()->text.c_str()); };
    harness->at(10, [&] { form = static_cast<BluetoothForm*>(harness->manager.topForm()); });
    press(KEY_ENTER, 200); // "Enabled"
    harness->at(400, [&] {
        idle = status();
        EXPECT_EQ(form->softKeys[2].kind, SoftKey::IconKey);
        EXPECT_TRUE(deviceLines(*form, form->firstKnownRow()).empty());
        EXPECT_TRUE(deviceLines(*form, form->firstAvailableRow()).empty());
        paintScreen(*form);
        EXPECT_TRUE(matchesGoldenScreen("bluetooth_idle"));
    });
    press(KEY_3, 500); // search
    harness->at(620, [&] { searching = status(); });
    harness->at(1000, [&] { dotted = status(); });
    harness->at(3500, [&] {
        found = status();
        knownAfterSearch = deviceLines(*form, form->firstKnownRow());
        availableAfterSearch = deviceLines(*form, form->firstAvailableRow());
        // Moves the focus to the found device, so the Enter at 3600 ms lands on its row.
        form->childAt(form->firstAvailableRow())->focus();
    });
    press(KEY_ENTER, 3600); // "Halm4"
    harness->at(3900, [&] {
        connected = status();
        knownAfterConnect = deviceLines(*form, form->firstKnownRow());
        // Becomes 1 when the row uses the font of role 1 and 0 otherwise; the initial -1 would
        // show that this step never ran.
        availableRole = static_cast<TextLabel*>(form->childAt(form->firstAvailableRow()))->font ==
                        fontForRole(1);
        paintScreen(*form);
        EXPECT_TRUE(matchesGoldenScreen("bluetooth_connected"));
    });
    press(KEY_5, 4200);
    harness->closeEverythingAt(6000);
    harness->manager.pushForm(std::make_unique<BluetoothForm>(), true);

    EXPECT_EQ(idle, "Idle");
    EXPECT_EQ(searching, "Searching...");
    EXPECT_EQ(dotted, "Searching....") << "the moving dot";
    EXPECT_EQ(found, "Idle");
    EXPECT_EQ(knownAfterSearch, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(availableAfterSearch, std::vector<std::string>{"Halm4"});
    EXPECT_EQ(connected, "Connected");
    EXPECT_EQ(knownAfterConnect, (std::vector<std::string>{"Halm4", "Halm4"}));
    EXPECT_EQ(availableRole, 1);
    EXPECT_TRUE(bleEnabled());
}

TEST_F(BluetoothFormTest, SearchLastsFiftyStateQueries)
{
    bleSetEnabled(true);
    bleStartSearch();
    // Each bleState call advances the search, so the loop makes BleSearchQueries - 1 calls and the
    // one after it reports the end. An additional query in between would shift that point.
    for (int query = 1; query < BleSearchQueries; ++query)
        ASSERT_EQ(bleState(), BleSearching) << query;
    EXPECT_EQ(bleState(), BleSearchDone);
    EXPECT_TRUE(bleSearchDone());
    EXPECT_EQ(blePairedCount(), 2);
}

TEST_F(BluetoothFormTest, OffAndOnKeepsTheConnectionButHidesTheDevices)
{
    bleSetEnabled(true);
    bleConnect("Halm4");
    bleSetEnabled(false);
    bleSetEnabled(true);
    // Built only after the module has been switched, because no loop runs here to refresh its
    // rows.
    BluetoothForm form;
    EXPECT_STREQ(form.statusLabel()->text.c_str(), "Idle");
    EXPECT_STREQ(bleConnectedName(), "Halm4");
    EXPECT_TRUE(deviceLines(form, form.firstKnownRow()).empty());
    EXPECT_TRUE(deviceLines(form, form.firstAvailableRow()).empty());
}

TEST_F(BluetoothFormTest, SwitchingTheModuleWritesConfigOnClose)
{
    press(KEY_ENTER, 200);
    press(KEY_ESC, 600);
    harness->closeEverythingAt(2000);
    harness->manager.pushForm(std::make_unique<BluetoothForm>(), true);
    EXPECT_EQ(settingInFile("BT"), "1");
}

} // namespace
