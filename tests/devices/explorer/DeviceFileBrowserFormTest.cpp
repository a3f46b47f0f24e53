/*
 * Tests the file browser of a device end to end: keys in a scripted loop lead through questions
 * and keyboard to file requests, which a FileDeviceLink answers from the loop's model tick. The
 * link also counts requests by type, so a test can tell that an action was really sent or never
 * was. Checks at given times must be registered before run(), because run() returns only when the
 * loop has ended. Downloads land in a temporary work folder, where their content or absence is
 * examined afterwards.
 */
#include "devices/explorer/DeviceFileBrowserForm.h"

#include "devices/explorer/DeviceExplorerRegistration.h"
#include "devices/registry/DeviceRegistry.h"
#include "devices/transfer/FileDeviceLink.h"
#include "gui/Keys.h"
#include "gui/Toast.h"
#include "gui/dialogs/MessageBoxForm.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "mainmenu/HomeScreenTestSupport.h"
#include "mainmenu/MainMenuTestSupport.h"
#include "model/tick/ModelTick.h"
#include "platform/ResultCode.h"
#include "support/GoldenImage.h"
#include "support/UiText.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
// A second device whose answers come from a script set by the test, used for unusual names and an
// empty file system.
constexpr uint32_t ScriptedId = 0x0ABC1234;
constexpr int64_t Second = 1000;

// The loop's model tick serves the file device link.
class DeviceFileBrowserFormTest : public MainMenuFixture
{
protected:
    void SetUp() override
    {
        // The work folder comes first and is taken down last, so everything in between runs inside
        // it.
        folder.SetUp();
        MainMenuFixture::SetUp();
        registerDeviceExplorerForms();
        deviceRegistry().reset(true);
        activate(SimulatedReceiverId, "P6 TQ");
        // Set before the tick is installed, since linkTick dereferences it without a check;
        // TearDown goes the opposite way.
        current = this;
        setDeviceLinkTick(&linkTick);
    }
    void TearDown() override
    {
        setDeviceLinkTick(nullptr);
        current = nullptr;
        deviceRegistry().reset(true);
        MainMenuFixture::TearDown();
        folder.TearDown();
    }

    void activate(uint32_t id, const char* name) { link.activate(id, name); }

    // Static because the tick hook takes a plain function; `current` leads back to the running
    // fixture and its link.
    static void linkTick(int32_t elapsedMs) { current->link.serve(elapsedMs); }
    int requestsOfType(uint8_t type) const { return link.countOfType(type); }

    // Opens the browser of the device in the loop; keys are (key, time)
    // pairs held for 100 ms; everything closes at `endMs`.
    void run(uint32_t deviceId, std::vector<std::pair<uint32_t, int64_t>> keys, int64_t endMs)
    {
        for (const auto& [key, at] : keys)
            harness->holdKey(key, at, at + 100);
        harness->closeEverythingAt(endMs);
        // Blocks until the forms are closed, at `endMs` at the latest or earlier if the browser
        // leaves by itself.
        harness->manager.pushForm(FormTable::create(form_key::DeviceFiles, deviceId), true);
    }
    // The browser on top of the loop at `timeMs` handed to the check.
    void atBrowser(int64_t timeMs, std::function<void(DeviceFileBrowserForm&)> check)
    {
        // The check is captured by value, because the parameter is gone by the time the loop calls
        // it. If the loop ends before `timeMs`, the check does not run at all.
        harness->at(timeMs, [this, check] {
            auto* browser = dynamic_cast<DeviceFileBrowserForm*>(harness->manager.topForm());
            ASSERT_NE(browser, nullptr);
            check(*browser);
        });
    }
    static std::vector<std::string> rowNames(DeviceFileBrowserForm& form)
    {
        std::vector<std::string> names;
        for (int i = 0; i < form.childCount(); ++i) {
            auto* row = static_cast<Row*>(form.childAt(i));
            // The name is the second cell of a row. The casts are unchecked, so this holds only
            // while the form's children are file rows.
            names.emplace_back(static_cast<Lbel*>(row->childAt(1))->text.c_str());
        }
        return names;
    }

    WorkFolder folder;
    FileDeviceLink link{deviceRegistry()};
    // One pointer for all tests of this fixture, valid only between SetUp and TearDown.
    static inline DeviceFileBrowserFormTest* current = nullptr;
};

// A device with one file of five bytes under an offered name.
FileDeviceLink::Script oneFileDevice(const std::string& name)
{
    // Every answer starts with the first byte of the request and PKT_FILE_DATA or, for a status
    // request, is the request itself with byte 7 set to 0. Other requests get an empty answer.
    return [name](const Bytes& request) -> Bytes {
        switch (request[1]) {
        case PKT_FILE_LIST: {
            // The four bytes 5, 0, 0, 0 are the file size, low byte first, and match the five
            // letters sent on a read.
            Bytes entry = {request[0], PKT_FILE_DATA, 0, 1, 5, 0, 0, 0};
            entry.insert(entry.end(), name.begin(), name.end());
            entry.push_back(0);
            // The length counts what follows the length byte. "../Apps/x.lua" has 13 characters,
            // so the entry is 8 + 13 + 1 = 22 bytes long and the field holds 19. One byte limits
            // names to 249 characters.
            entry[2] = static_cast<uint8_t>(entry.size() - 3);
            return entry;
        }
        case PKT_FILE_READ:
            // One block number and five letters make the length 6. The acknowledgement is answered
            // with block 2 and no content, which ends the file.
            return {request[0], PKT_FILE_DATA, 6, 1, 'h', 'e', 'l', 'l', 'o'};
        case PKT_FILE_ACK:
            return {request[0], PKT_FILE_DATA, 1, 2}; // the end
        case PKT_FILE_STATUS: {
            Bytes done = request;
            done[7] = 0;
            return done;
        }
        default:
            return {};
        }
    };
}

TEST_F(DeviceFileBrowserFormTest, ListsTheDeviceFilesSortedWithTheirSizes)
{
    // Shows that the check really ran; without it a loop that ended early would pass unnoticed.
    bool checked = false;
    atBrowser(Second, [&](DeviceFileBrowserForm& form) {
        checked = true;
        EXPECT_EQ(form.title->c_str(), uiText(TextId::FileBrowser) + " (P6 TQ)");
        EXPECT_EQ(rowNames(form),
                  (std::vector<std::string>{"File2.bin", "Filename1.txt", "SampleFile.bin"}));
        EXPECT_EQ(form.focusIndex, 0);
        EXPECT_EQ(form.softKeys[1].kind, SoftKey::IconKey);
        EXPECT_EQ(form.softKeys[2].kind, SoftKey::IconKey);
        EXPECT_EQ(form.softKeys[3].kind, SoftKey::IconKey);
        EXPECT_EQ(form.softKeys[4].text()->c_str(), uiText(TextId::Ok));
        EXPECT_TRUE(form.softKeys[0].isEmpty());
        paintScreen(form, HeaderBarForm::Height);
        EXPECT_TRUE(matchesGoldenScreen("device_file_browser"));
    });
    run(SimulatedReceiverId, {{KEY_3, 1200}}, 2 * Second);
    EXPECT_TRUE(checked);
    // One request on opening and one for the refresh by F3 at 1200 ms.
    EXPECT_EQ(requestsOfType(PKT_FILE_LIST), 2);
    // Device discovery has to be on once the browser has closed, so the explorer goes on hearing
    // devices.
    EXPECT_TRUE(deviceRegistry().discoveryEnabled());
}

TEST_F(DeviceFileBrowserFormTest, DownloadStoresTheFileInExportAndAsksBeforeOverwriting)
{
    std::vector<int64_t> progressSeen;
    // At 2000 ms the transfer is still under way: the file rows are hidden, F2 is disabled and F5
    // reads Esc instead of Ok.
    atBrowser(2 * Second, [&](DeviceFileBrowserForm& form) {
        EXPECT_EQ(form.localPath().c_str(), std::string("./Export/File2.bin"));
        EXPECT_EQ(form.softKeys[4].text()->c_str(), uiText(TextId::Esc));
        EXPECT_EQ(form.softKeys[1].kind, SoftKey::IconDisabled);
        EXPECT_FALSE(form.childAt(0)->isVisible());
        setToastText(nullptr, 0); // "Set the filename..." would cover the title
        paintScreen(form, HeaderBarForm::Height);
        EXPECT_TRUE(matchesGoldenScreen("device_file_browser_download"));
    });
    // Enter: "Save the file?" Yes; the keyboard's F5 takes the path.
    run(SimulatedReceiverId, {{KEY_ENTER, 1000}, {KEY_5, 1300}, {KEY_5, 1600}}, 8 * Second);
    EXPECT_EQ(folder.readFile("Export/File2.bin"), std::string(4000, 'A'));
    EXPECT_EQ(toastText.c_str(), uiText(TextId::Stored) + "  \"" + uiText(TextId::Ok) + "\"");

    // Again: the file exists; No returns to the keyboard, whose Esc gives up.
    folder.writeFile("Export/File2.bin", "mine");
    // A fresh loop drops the first run's schedule, while the link and its request counts carry on.
    harness = std::make_unique<LoopHarness>();
    bool asked = false;
    bool keyboardBack = false;
    // Between the path being accepted at 1600 ms and No at 1900 ms, so the overwrite question must
    // be on top.
    harness->at(1800, [&] { asked = dynamic_cast<MessageBoxForm*>(harness->manager.topForm()); });
    harness->at(2100, [&] {
        // The keyboard is recognised by exclusion: some form is on top, and it is neither the
        // question nor the browser.
        Form* top = harness->manager.topForm();
        keyboardBack = top && !dynamic_cast<MessageBoxForm*>(top) &&
                       !dynamic_cast<DeviceFileBrowserForm*>(top);
    });
    run(SimulatedReceiverId,
        {{KEY_ENTER, 1000}, {KEY_5, 1300}, {KEY_5, 1600}, {KEY_1, 1900}, {KEY_ESC, 2200}},
        4 * Second);
    EXPECT_EQ(folder.readFile("Export/File2.bin"), "mine");
    EXPECT_TRUE(asked);
    EXPECT_TRUE(keyboardBack);
    // Counts both runs, so the single read belongs to the first one and the refused overwrite sent
    // none.
    EXPECT_EQ(requestsOfType(PKT_FILE_READ), 1);
}

TEST_F(DeviceFileBrowserFormTest, EscAsksAndYesAbortsTheDownloadRemovingThePartialFile)
{
    // The question is raised by Esc at 1800 ms and checked before F1 answers No at 2000 ms. The
    // second Esc at 2400 ms is answered Yes at 2600 ms, and the third check sees the file list
    // back.
    atBrowser(1950, [&](DeviceFileBrowserForm& form) {
        EXPECT_TRUE(form.exitQuestion());
        EXPECT_EQ(form.softKeys[0].text()->c_str(), uiText(TextId::No));
        EXPECT_EQ(form.softKeys[4].text()->c_str(), uiText(TextId::Yes));
    });
    atBrowser(2200, [&](DeviceFileBrowserForm& form) {
        EXPECT_FALSE(form.exitQuestion()); // No: the download goes on
        EXPECT_FALSE(form.localPath().isEmpty());
    });
    atBrowser(3100, [&](DeviceFileBrowserForm& form) {
        EXPECT_TRUE(form.localPath().isEmpty());
        EXPECT_TRUE(form.childAt(0)->isVisible());
        EXPECT_EQ(toastText.c_str(), uiText(TextId::UnableToReadParameters));
        for (int i = 0; i < DeviceRegistry::SlotCount; ++i) {
            const RequestSlot& slot = deviceRegistry().slot(i);
            const int32_t state = slot.state; // a packed field
            if (state == SLOT_PENDING) {
                // File request types start at PKT_FILE_LIST, so a pending slot at or above it
                // would mean the aborted transfer still waits for the device.
                EXPECT_LT(slot.packet[1], PKT_FILE_LIST); // only discovery and probes
            }
        }
    });
    run(SimulatedReceiverId,
        {{KEY_ENTER, 1000},
         {KEY_5, 1300},
         {KEY_5, 1600},
         {KEY_ESC, 1800},
         {KEY_1, 2000},
         {KEY_ESC, 2400},
         {KEY_5, 2600}},
        4 * Second);
    EXPECT_FALSE(std::filesystem::exists("Export/File2.bin"));
}

TEST_F(DeviceFileBrowserFormTest, TheDeviceLeavingDuringADownloadClosesAndRemovesThePart)
{
    bool partWritten = false;
    harness->at(2 * Second, [&] {
        // Read before the state changes, because the browser removes the partial file as soon as
        // it notices the silent device.
        partWritten = std::filesystem::exists("Export/File2.bin");
        deviceRegistry().findDevice(SimulatedReceiverId)->state = DEV_SILENT;
    });
    run(SimulatedReceiverId, {{KEY_ENTER, 1000}, {KEY_5, 1300}, {KEY_5, 1600}}, 8 * Second);
    EXPECT_TRUE(partWritten);
    // The loop would run to 8000 ms otherwise; a last pass before 2100 ms means the browser closed
    // by itself.
    EXPECT_LT(harness->passes.back().timeMs, 2 * Second + 100);
    EXPECT_FALSE(std::filesystem::exists("Export/File2.bin"));
}

TEST_F(DeviceFileBrowserFormTest, AnOfferedPathNeverLeavesExport)
{
    activate(ScriptedId, "Evil");
    link.script = oneFileDevice("../Apps/x.lua");
    run(ScriptedId, {{KEY_ENTER, 1000}, {KEY_5, 1300}, {KEY_5, 1600}}, 3 * Second);
    // The directories in the offered name are dropped and the base name is stored in Export, so
    // neither Apps nor the work folder itself receives a file.
    EXPECT_EQ(folder.readFile("Export/x.lua"), "hello");
    EXPECT_FALSE(std::filesystem::exists("Apps/x.lua"));
    EXPECT_FALSE(std::filesystem::exists("x.lua"));
}

TEST_F(DeviceFileBrowserFormTest, AnEditedPathOutsideExportIsRefused)
{
    bool refused = false;
    // F5 at 4800 ms submits the emptied path. At 5000 ms the keyboard must still be open with the
    // error toast, before Esc leaves it at 5200 ms.
    harness->at(5000, [&] {
        Form* top = harness->manager.topForm();
        refused = top && !dynamic_cast<DeviceFileBrowserForm*>(top) &&
                  toastText.c_str() == uiText(resultTextId(ResultOpenFailed));
    });
    harness->holdKey(KEY_4, 1600, 4600); // deletes the whole path
    run(SimulatedReceiverId, {{KEY_ENTER, 1000}, {KEY_5, 1300}, {KEY_5, 4800}, {KEY_ESC, 5200}},
        6 * Second);
    EXPECT_TRUE(refused);
    EXPECT_EQ(requestsOfType(PKT_FILE_READ), 0);
    // The path is turned down before anything is created, so not even the folder appears.
    EXPECT_FALSE(std::filesystem::exists("Export"));
}

TEST_F(DeviceFileBrowserFormTest, DeleteAsksThenListsAgain)
{
    // F4 raises the question and F5 answers Yes; the second list request comes from the browser
    // refreshing after the delete.
    run(SimulatedReceiverId, {{KEY_DOWN, 900}, {KEY_4, 1000}, {KEY_5, 1300}}, 3 * Second);
    ASSERT_EQ(requestsOfType(PKT_FILE_DELETE), 1);
    EXPECT_EQ(requestsOfType(PKT_FILE_LIST), 2);
}

TEST_F(DeviceFileBrowserFormTest, EmptyRootLeavesOnlyRefreshAndTheDeviceLeavingCloses)
{
    activate(ScriptedId, "Empty");
    link.script = [](const Bytes& request) -> Bytes {
        // Length 1 covers just the block number, so the listing ends without a single entry.
        if (request[1] == PKT_FILE_LIST)
            return {request[0], PKT_FILE_DATA, 1, 1}; // no entries
        if (request[1] == PKT_FILE_STATUS) {
            Bytes done = request;
            done[7] = 0;
            return done;
        }
        return {};
    };
    atBrowser(Second, [&](DeviceFileBrowserForm& form) {
        EXPECT_EQ(form.childCount(), 0);
        EXPECT_EQ(form.softKeys[1].kind, SoftKey::IconDisabled);
        EXPECT_EQ(form.softKeys[2].kind, SoftKey::IconKey);
        EXPECT_EQ(form.softKeys[3].kind, SoftKey::IconDisabled);
    });
    harness->at(2 * Second, [] { deviceRegistry().findDevice(ScriptedId)->state = DEV_SILENT; });
    // F2 and F4 are pressed while disabled and must send nothing; F3 still works and accounts for
    // the second list request.
    run(ScriptedId, {{KEY_2, 1200}, {KEY_4, 1300}, {KEY_3, 1500}}, 10 * Second);
    EXPECT_EQ(requestsOfType(PKT_FILE_LIST), 2);
    EXPECT_EQ(requestsOfType(PKT_FILE_READ), 0);
    EXPECT_EQ(requestsOfType(PKT_FILE_DELETE), 0);
    // The device falls silent at 2000 ms, so the browser has to close well ahead of the scheduled
    // 10 seconds.
    EXPECT_LT(harness->passes.back().timeMs, 3 * Second);
}

} // namespace
