/*
 * Tests the device explorer form in two ways: by building it directly and calling update, and by
 * opening it through the form table in a scripted loop where keys go down at fixed times. Devices
 * go into the shared deviceRegistry() before the form exists, and recorder functions in the form
 * table note which follow-up screens it asks for. The recorders are plain functions, so their
 * results sit in namespace variables that must be cleared between runs. Keys, checks and the final
 * close have to be scheduled first, because pushing the form runs the loop to its end; results are
 * read after that.
 */
#include "DeviceScreenFixture.h"

#include "devices/explorer/DeviceExplorerForm.h"
#include "graphics/BuiltinIcons.h"
#include "gui/Keys.h"
#include "gui/SystemServices.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Row.h"
#include "support/GoldenImage.h"
#include "support/ModelAppsList.h"
#include "support/UiText.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// A row without a name prints the two 16-bit halves of the id, low half first: 0x00020001 gives 1
// and then 2.
constexpr uint32_t NamedId = 0x00030007;
constexpr uint32_t UnnamedId = 0x00020001;
constexpr uint32_t AttachedId = 0x00050005;
constexpr int32_t UserReceiverId = 0x0ABCDEF0;

// The copy stops at NameSize - 1 characters, so the last byte of the name field is never written
// here and keeps what DeviceInfo gave it.
DeviceInfo deviceRecord(uint32_t id, const char* name, uint8_t ext)
{
    DeviceInfo info;
    info.id = id;
    std::strncpy(info.name, name, DeviceInfo::NameSize - 1);
    info.parentExt = ext;
    return info;
}

// Lua services that record what the explorer asks of them.
class FakeAppServices : public AppServices
{
public:
    int loadAppByPath(const char* path, int32_t* appId, int /*flags*/) override
    {
        // The path is recorded and the id set even when loadResult stands for a failure, so a test
        // steers the outcome through loadResult alone.
        loaded.emplace_back(path);
        *appId = AppId;
        return loadResult;
    }
    // The app counts as present only under AppId and while loading succeeds, which keeps this
    // answer in step with loadAppByPath.
    bool hasApp(int32_t appId) override { return appId == AppId && loadResult == 0; }
    bool openAppMenuForm(int32_t appId, int32_t initArgument) override
    {
        opened.push_back({appId, initArgument});
        return true;
    }
    static constexpr int32_t AppId = 4242;
    int loadResult = 0;
    std::vector<std::string> loaded;
    std::vector<std::pair<int32_t, int32_t>> opened;
};

// Lives outside the fixture because recordSettings is a plain function without access to a test
// object.
std::vector<uint32_t> settingsOpened;

// Returns no form, so the request is recorded while no settings screen gets in the way of the
// scripted keys.
std::unique_ptr<Form> recordSettings(DeviceId id)
{
    settingsOpened.push_back(id);
    return nullptr;
}

class DeviceExplorerFormTest : public DeviceScreenFixture
{
protected:
    void SetUp() override
    {
        DeviceScreenFixture::SetUp();
        settingsOpened.clear();
        Model& model = appConfig().model;
        // A known receiver id and a zero modified flag give the tests a baseline from which an
        // unwanted change of the model can be seen.
        model.receiverId1 = UserReceiverId;
        model.modified = 0;
        clearModelApps();
        FormTable::add(form_key::DeviceSettings, recordSettings);
        setAppServices(&apps);
    }
    void TearDown() override
    {
        // The services point at the `apps` member, which dies with the fixture, so the global
        // pointer is taken back before that.
        setAppServices(nullptr);
        appConfig().model.receiverId1 = 0;
        clearModelApps();
        DeviceScreenFixture::TearDown();
    }
    // The explorer opened through the form table with Enter pressed on row
    // `row` (Up moves down the rows); the toast it left.
    std::string enterOnRow(int row)
    {
        // For row 2 the Up keys go down at 300 and 500 ms and Enter at 700 ms; the toast is read
        // at 1000 ms and everything closes at 1200 ms. The 100 ms gap between keys keeps them
        // separate presses.
        int64_t at = 300;
        for (int i = 0; i < row; ++i, at += 200)
            harness->holdKey(KEY_UP, at, at + 100);
        harness->holdKey(KEY_ENTER, at, at + 100);
        std::string toast;
        harness->at(at + 300, [&toast] { toast = toastText.c_str(); });
        harness->closeEverythingAt(at + 500);
        // Returns once the loop has closed all forms, so the lambda above has filled `toast` by
        // then and its reference to the local stays valid.
        harness->manager.pushForm(FormTable::create(form_key::DevExplorer), true);
        return toast;
    }
    FakeAppServices apps;
};

// The name or the id pair fills 14 columns, and the extension index follows in brackets unless it
// is 0. "Vario" is padded with nine spaces before "[3]", while the bracketed id pair takes 13
// characters and one space.
TEST_F(DeviceExplorerFormTest, RowTexts)
{
    const struct
    {
        DeviceInfo device;
        const char* text;
    } cases[] = {
        {deviceRecord(NamedId, "Gyro", 0), "Gyro          "},
        {deviceRecord(UnnamedId, "", 0), "[    1:    2] "},
        {deviceRecord(NamedId, "Vario", 3), "Vario         [3]"},
        {deviceRecord(NamedId, "TwelveChars1", 1), "TwelveChars1  [1]"},
    };
    for (const auto& c : cases) {
        String text;
        DeviceExplorerForm::rowText(c.device, text);
        EXPECT_EQ(text.c_str(), std::string(c.text));
    }
}

TEST_F(DeviceExplorerFormTest, ListsTheSimulatedDevicesWithoutRebindingTheModel)
{
    // Only the constructor runs before the model is compared, so filling the list by itself must
    // neither change the receiver id nor mark the model as modified.
    DeviceExplorerForm form;
    Model& model = appConfig().model;
    EXPECT_EQ(model.receiverId1, UserReceiverId);
    EXPECT_EQ(model.modified, 0);
    std::vector<uint32_t> ids;
    // The model's own receiver is expected first, followed by the simulated devices in the order
    // given below.
    for (int row = 0; row < form.deviceRowCount(); ++row)
        ids.push_back(form.rowDevice(row));
    EXPECT_EQ(ids, (std::vector<uint32_t>{uint32_t(UserReceiverId), SimulatedReceiverId,
                                          SimulatedSatelliteId, SimulatedSecondReceiverId}));
    EXPECT_EQ(form.childCount(), form.deviceRowCount() + 1); // and the RC switch row
}

TEST_F(DeviceExplorerFormTest, AttachedDevicesFollowTheirParentIndented)
{
    // Builds a chain of three: Servo hangs on Hub, and the unnamed device hangs on Servo, which
    // puts it at depth 2.
    DeviceRegistry& registry = deviceRegistry();
    registry.addDevice(NamedId, 0, 1, 0, 0, 1, 2, "Hub");
    registry.addDevice(AttachedId, 0, 1, NamedId, 1, 1, 1, "Servo");
    registry.addDevice(UnnamedId, 0, 1, AttachedId, 1, 0, 0, nullptr);
    DeviceExplorerForm form;
    int hub = 0;
    // The search has no limit of its own and relies on the hub being in the list. The rows are
    // then addressed relative to it, since the model's receivers come before it.
    while (form.rowDevice(hub) != NamedId)
        ++hub;
    EXPECT_EQ(form.rowDevice(hub + 1), AttachedId);
    EXPECT_EQ(form.rowDevice(hub + 2), UnnamedId);
    // Child indexes of the form match device row indexes, because the device rows come first and
    // the RC switch row last.
    auto* grandchild = static_cast<Row*>(form.childAt(hub + 2));
    EXPECT_EQ(grandchild->columnWidth[0], 2 * DeviceExplorerForm::IndentPerLevel);
    EXPECT_EQ(grandchild->childCount(), 5); // indent, tree mark, text, state, ">>"
    // A device without a parent has neither indent nor tree mark, which leaves three of the five
    // cells.
    EXPECT_EQ(static_cast<Row*>(form.childAt(hub))->childCount(), 3);
}

TEST_F(DeviceExplorerFormTest, StateIconsFollowTheRegistryAndNewDevicesRebuild)
{
    DeviceExplorerForm form;
    const Buttonbox* first = form.rowStatus(0);
    EXPECT_EQ(first->icon, &builtinIcon(BuiltinIcon::Cross));
    // The state is changed directly in the registry, so the form can learn of it only by polling
    // in update. A full UpdatePeriodMs is passed to make that poll due.
    deviceRegistry().findDevice(form.rowDevice(0))->state = DEV_ACTIVE;
    form.update(DeviceExplorerForm::UpdatePeriodMs);
    EXPECT_EQ(form.rowStatus(0), first) << "no rebuild for a state change";
    EXPECT_EQ(first->icon, &builtinIcon(BuiltinIcon::Ok));
    // Focus is moved off the first row so that a rebuild that resets it would be noticed. The new
    // device lands in the last row, so index 2 still means the same row afterwards.
    form.focusChild(true, 2);
    deviceRegistry().addDevice(NamedId, 0, 1, 0, 0, 1, 0, "New");
    form.update(DeviceExplorerForm::UpdatePeriodMs);
    EXPECT_EQ(form.rowDevice(form.deviceRowCount() - 1), NamedId);
    EXPECT_EQ(form.focusIndex, 2);
}

TEST_F(DeviceExplorerFormTest, EnterOpensTheDescriptionOrTheApplication)
{
    // The device is known first, so it has the first row.
    constexpr int Row = 0;
    struct Case
    {
        const char* name;
        uint8_t protocol;
        std::vector<std::string> files;
        bool settings;
        std::string app;
        bool toast;
    };
    // In order: protocol 0 with a description opens nothing and shows no toast; with protocol 1
    // the description wins over an application of the same name; a compiled .lc2 alone is loaded
    // and opened; no file at all gives the toast. The last two names hold path or wildcard
    // characters and end in the toast although a matching file exists.
    const Case cases[] = {
        {"Gyro", 0, {"Devices/Gyro.jsn"}, false, "", false},
        {"Gyro", 1, {"Devices/Gyro.jsn", "Apps/Gyro.lua"}, true, "", false},
        {"Gyro", 1, {"Apps/Gyro.lc2"}, false, "./Apps/Gyro.lc2", false},
        {"Gyro", 1, {}, false, "", true},
        {"../Apps/x", 1, {"Apps/x.lua"}, false, "", true},
        {"Gyro*", 1, {"Devices/Gyro*.jsn"}, false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.files.size()));
        // Files of the previous case would otherwise be found again, since most cases use the same
        // device name.
        std::filesystem::remove_all(workDir() + "/Devices");
        std::filesystem::remove_all(workDir() + "/Apps");
        for (const std::string& file : c.files)
            writeFile(file, "-- content\n");
        // The registry is emptied before the device is added, which gives it the first row that
        // enterOnRow(0) presses Enter on.
        deviceRegistry().reset(true);
        deviceRegistry().addDevice(NamedId, 0, 1, 0, 0, c.protocol, 0, c.name);
        settingsOpened.clear();
        apps.loaded.clear();
        apps.opened.clear();
        clearModelApps();
        setToastText(nullptr, 0);
        // The old loop is destroyed before the new one is built; assigning make_unique directly
        // would have both alive for a moment. The toast handler is installed again for the new
        // loop.
        harness.reset();
        harness = std::make_unique<LoopHarness>();
        installToastHandler();
        const std::string toast = enterOnRow(Row);
        EXPECT_EQ(settingsOpened,
                  c.settings ? std::vector<uint32_t>{NamedId} : std::vector<uint32_t>{});
        EXPECT_EQ(apps.loaded,
                  c.app.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.app});
        if (!c.app.empty()) {
            // The application menu receives the device id as its start argument, which tells the
            // script which device to configure.
            EXPECT_EQ(apps.opened, (std::vector<std::pair<int32_t, int32_t>>{
                                       {FakeAppServices::AppId, int32_t(NamedId)}}));
            // An assertion rather than an expectation, because the next line indexes the first
            // entry and needs it to exist.
            ASSERT_EQ(appConfig().model.luaProps.count(), 1);
            EXPECT_EQ(appConfig().model.luaProps[0].appId, FakeAppServices::AppId);
        }
        EXPECT_EQ(toast, c.toast ? uiText(TextId::UnableToOpenConfiguration) : std::string());
    }
}

TEST_F(DeviceExplorerFormTest, Picture)
{
    DeviceRegistry& registry = deviceRegistry();
    registry.addDevice(NamedId, 0, 1, 0, 0, 1, 2, "Hub");
    registry.addDevice(AttachedId, 0, 1, NamedId, 2, 1, 0, "Vario");
    DeviceExplorerForm form;
    // The state is set after the form was built, so update has to run before painting for the icon
    // to match the stored picture.
    registry.findDevice(NamedId)->state = DEV_ACTIVE;
    form.update(DeviceExplorerForm::UpdatePeriodMs);
    paint(form);
    EXPECT_TRUE(matchesGoldenScreen("device_explorer"));
}

// Shared with the recorder functions below and cleared in SetUp; a test that opens the explorer
// several times clears them itself where it counts per round.
std::vector<uint32_t> filesOpened;
int overviewsOpened = 0;

std::unique_ptr<Form> recordFiles(DeviceId id)
{
    filesOpened.push_back(id);
    return nullptr;
}

std::unique_ptr<Form> recordOverview(CommandDescription)
{
    ++overviewsOpened;
    return nullptr;
}

// The explorer with the keys pressed one after another from 300 ms on, the
// first device row focused; `check` runs after the last key.
class DeviceExplorerKeysTest : public DeviceExplorerFormTest
{
protected:
    void SetUp() override
    {
        DeviceExplorerFormTest::SetUp();
        filesOpened.clear();
        overviewsOpened = 0;
        FormTable::add(form_key::DeviceFiles, recordFiles);
        FormTable::add(form_key::CommandOverview, recordOverview);
        // Emptied after the base SetUp so that the first device a test adds takes the first row,
        // which is the one the soft keys act on.
        deviceRegistry().reset(true);
    }
    void pressKeys(const std::vector<uint32_t>& keys,
                   const std::function<void(DeviceExplorerForm&)>& check)
    {
        // With two keys they go down at 300 and 600 ms, the check runs at 900 ms and everything
        // closes at 1000 ms.
        int64_t at = 300;
        for (uint32_t key : keys) {
            harness->holdKey(key, at, at + 100);
            at += 300;
        }
        harness->at(at, [this, &check] {
            auto* form = dynamic_cast<DeviceExplorerForm*>(harness->manager.topForm());
            // A failed assertion leaves only this lambda; the loop still runs on to the scheduled
            // close, and `check` is skipped.
            ASSERT_NE(form, nullptr);
            check(*form);
        });
        harness->closeEverythingAt(at + 100);
        harness->manager.pushForm(FormTable::create(form_key::DevExplorer), true);
    }
    // The devices attached to `parent`: their extension indexes in row order.
    static std::vector<int> attachedIndexes(uint32_t parent)
    {
        std::vector<int> indexes;
        // Records with id 0 are skipped, so unused entries do not count as attached devices.
        for (const DeviceInfo& device : deviceRegistry().devices())
            if (device.parentId == parent && device.id != 0)
                indexes.push_back(device.parentExt);
        return indexes;
    }
};

// F1 adds an emulated device of the index under the focused device at the
// next free port; a device whose ports are taken gets nothing.
TEST_F(DeviceExplorerKeysTest, F1AddsAnEmulatedDeviceAtTheNextPort)
{
    // Each case gives the port count, the ports in use and the ports in use after F1. With three
    // ports and port 2 taken the new device goes to port 3, although port 1 is free too; with both
    // of two ports taken the list stays as it was.
    const struct
    {
        uint8_t ports;
        std::vector<uint8_t> taken;
        std::vector<int> after;
    } cases[] = {{2, {}, {1}}, {2, {1}, {1, 2}}, {3, {2}, {2, 3}}, {2, {1, 2}, {1, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taken.size());
        // The index has a single entry, so Enter after F1 takes it without moving the focus. Its
        // values are what the added record is compared with below.
        writeFile("Devices/Devices.jsn",
                  R"([{"HW": 513, "Name": "Vario", "File": "Vario.jsn", "Protocol": 3}])");
        deviceRegistry().reset(true);
        deviceRegistry().addDevice(NamedId, 0, 1, 0, 0, 1, c.ports, "Hub");
        // Counting up from AttachedId gives each attached device its own id, so a second one does
        // not meet the first under the same id.
        uint32_t id = AttachedId;
        for (uint8_t index : c.taken)
            deviceRegistry().addDevice(id++, 0, 1, NamedId, index, 1, 0, "Servo");
        harness.reset();
        harness = std::make_unique<LoopHarness>();
        std::vector<uint32_t> rows;
        pressKeys({KEY_1, KEY_ENTER}, [&rows](DeviceExplorerForm& form) {
            for (int row = 0; row < form.deviceRowCount(); ++row)
                rows.push_back(form.rowDevice(row));
        });
        EXPECT_EQ(attachedIndexes(NamedId), c.after);
        bool found = false;
        DeviceInfo added; // a copy: the record is packed
        for (const DeviceInfo& device : deviceRegistry().devices()) {
            if (std::string(device.name) == "Vario") {
                added = device;
                found = true;
            }
        }
        // A device is expected exactly when the case grows: {1} to {1, 2} does, {1, 2} to {1, 2}
        // does not.
        ASSERT_EQ(found, c.after.size() > c.taken.size());
        if (found) {
            // The unary plus makes a temporary value, because the test macros take references and
            // those cannot bind to packed fields.
            EXPECT_EQ(+added.hwVersion, 513);
            EXPECT_EQ(+added.protocol, 3);
            // An id below 65535 has an empty upper half, which sets the emulated device apart from
            // the ids used for the others here.
            EXPECT_LT(+added.id, 65535u);
            EXPECT_EQ(+added.extCount, 0);
            // The id must also be among the rows read from the open form, so the explorer has to
            // list the new device without being reopened.
            EXPECT_NE(std::find(rows.begin(), rows.end(), +added.id), rows.end());
        }
    }
}

TEST_F(DeviceExplorerKeysTest, F1WithoutADeviceIndexShowsWhy)
{
    // The hub has two free ports, so the absent index file is what keeps F1 from adding a device.
    deviceRegistry().addDevice(NamedId, 0, 1, 0, 0, 1, 2, "Hub");
    std::string toast;
    pressKeys({KEY_1}, [&toast](DeviceExplorerForm&) { toast = toastText.c_str(); });
    EXPECT_FALSE(toast.empty());
    EXPECT_TRUE(attachedIndexes(NamedId).empty());
}

// F2 opens the file browser of a device with a file system only; F4 the
// Command Overview.
TEST_F(DeviceExplorerKeysTest, F2OpensTheFilesOfADeviceWithAFileSystemAndF4TheCommands)
{
    for (const uint8_t features : {uint8_t(0), DeviceExplorerForm::FeatureFileSystem}) {
        SCOPED_TRACE(int(features));
        deviceRegistry().reset(true);
        deviceRegistry().addDevice(NamedId, 0, 1, 0, 0, 1, 0, "Gyro", 0, 0, features);
        filesOpened.clear();
        harness.reset();
        harness = std::make_unique<LoopHarness>();
        // Starts at a value that matches neither expected kind, so a check that never ran makes
        // the comparison fail.
        int browserKind = -1;
        pressKeys({KEY_2, KEY_4}, [&browserKind](DeviceExplorerForm& form) {
            browserKind = form.softKeys[1].kind;
        });
        EXPECT_EQ(filesOpened, features ? std::vector<uint32_t>{NamedId} : std::vector<uint32_t>{});
        EXPECT_EQ(browserKind, features ? SoftKey::IconKey : SoftKey::IconDisabled);
    }
    // Not cleared between the rounds: F4 opens the overview once with and once without the file
    // system feature.
    EXPECT_EQ(overviewsOpened, 2);
}

// F3 forgets the devices heard so far and starts over with the model's
// receivers.
TEST_F(DeviceExplorerKeysTest, F3RescansTheBus)
{
    // Added before the explorer opens, so it is known at first and its absence afterwards comes
    // from the key press.
    deviceRegistry().addDevice(NamedId, 0, 1, 0, 0, 1, 0, "Gone");
    std::vector<uint32_t> rows;
    pressKeys({KEY_3}, [&rows](DeviceExplorerForm& form) {
        for (int row = 0; row < form.deviceRowCount(); ++row)
            rows.push_back(form.rowDevice(row));
    });
    // Gone from both the rows and the registry, while the receiver bound in the model is listed
    // again.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), NamedId), 0);
    EXPECT_EQ(deviceRegistry().findDevice(NamedId), nullptr);
    EXPECT_NE(std::count(rows.begin(), rows.end(), uint32_t(UserReceiverId)), 0);
}

int64_t unlockAnswer = 0;

// The passphrase form: unlocks (answer 1) or leaves the lock on.
std::unique_ptr<Form> answerModelLock(ModelLockMode)
{
    // The lock is lifted in the configuration as well as answered, so the explorer finds the same
    // result whichever of the two it looks at.
    if (unlockAnswer)
        appConfig().modelLockCode = Config::NoModelLock;
    return std::make_unique<AnsweringForm>(unlockAnswer);
}

// With the model lock engaged the explorer asks for the passphrase first
// and closes at once when the lock stays on.
TEST_F(DeviceExplorerKeysTest, ModelLockClosesTheExplorerUnlessUnlocked)
{
    FormTable::add(form_key::ModelLock, answerModelLock);
    for (const int64_t unlock : {0, 1}) {
        SCOPED_TRACE(unlock);
        unlockAnswer = unlock;
        // Engaged again for each round, because the unlocking form clears it.
        appConfig().modelLockCode = 5;
        harness.reset();
        harness = std::make_unique<LoopHarness>();
        bool explorerStayed = false;
        // Looks at 600 ms, well before the close at 1000 ms, so an explorer missing by then has
        // closed itself.
        harness->at(600, [this, &explorerStayed] {
            explorerStayed =
                dynamic_cast<DeviceExplorerForm*>(harness->manager.topForm()) != nullptr;
        });
        harness->closeEverythingAt(1000);
        harness->manager.pushForm(FormTable::create(form_key::DevExplorer), true);
        EXPECT_EQ(explorerStayed, unlock == 1);
    }
    // The configuration outlives this test, and a lock left on would put the passphrase form in
    // front of the explorer in later ones.
    appConfig().modelLockCode = Config::NoModelLock;
}

} // namespace
