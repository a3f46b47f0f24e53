#include "mainmenu/apps/AppsMenuTestSupport.h"

#include "graphics/BuiltinIcons.h"
#include "gui/Keys.h"
#include "gui/dialogs/FileSelector.h"
#include "gui/help/HelpPageForm.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/TextLabel.h"
#include "mainmenu/apps/FileBrowserForm.h"
#include "support/GoldenImage.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Ids = std::vector<uint32_t>;

constexpr uint8_t OffersFiles = 0x04;

class FileBrowserFormTest : public AppsMenuFixture
{
protected:
    void SetUp() override
    {
        AppsMenuFixture::SetUp();
        FormTable::add(form_key::Images, [](PicturePath path) -> std::unique_ptr<Form> {
            return std::make_unique<StandInForm>(form_key::Images.name, path ? path : "null");
        });
        FormTable::add(form_key::DeviceFiles, [](DeviceId id) -> std::unique_ptr<Form> {
            return std::make_unique<StandInForm>(form_key::DeviceFiles.name, std::to_string(id));
        });
    }

    // The registry's addDevice() is given no state here, so the state is set on the entry
    // afterwards; findDevice() is dereferenced unchecked and needs the id to be registered by
    // then.
    static void addDevice(uint32_t id, const char* name, uint8_t features, uint32_t parent = 0,
                          uint8_t extension = 0, int32_t state = DEV_ACTIVE)
    {
        deviceRegistry().addDevice(id, 0, 1, parent, extension, 1, 0, name, 0, 0, features);
        deviceRegistry().findDevice(id)->state = state;
    }

    // The simulated receivers with a satellite and a sensor below the first
    // one, and devices the browser leaves out.
    static void addDeviceTree()
    {
        // The sensor is registered before its receiver, so the expected tree order can't come from
        // the order of registration. The satellite in turn hangs below the sensor.
        addDevice(0x0101, "Sensor", OffersFiles, SimulatedReceiverId, 2, DEV_SILENT);
        addDevice(0x0202, "Hidden", OffersFiles, 0x0303); // below a device without files
        addDevice(0x0303, "No files", 0);
        addDevice(0x0404, "", OffersFiles); // no name
        addDevice(SimulatedReceiverId, "Receiver", OffersFiles);
        addDevice(SimulatedSecondReceiverId, "Receiver 2", OffersFiles);
        addDevice(SimulatedSatelliteId, "Satellite", OffersFiles, 0x0101, 1);
    }

    // Device row i is child i + 1 of the form, because child 0 is the SD card.
    static Ids rowIds(const FileBrowserForm& form)
    {
        Ids ids;
        for (int i = 0; i < form.deviceRowCount(); ++i)
            ids.push_back(form.rowDevice(i));
        return ids;
    }

    // The text of the first label of screen row `row`.
    static std::string rowName(FileBrowserForm& form, int row)
    {
        // The cast is unchecked: `row` must be 1 or higher, as row 0 is the card's TextLabel and
        // not a Row.
        auto* line = static_cast<Row*>(form.childAt(row));
        for (int i = 0; i < line->childCount(); ++i)
            if (auto* label = dynamic_cast<Lbel*>(line->childAt(i)))
                return label->text.c_str();
        return "";
    }

    // Null whenever another form is on top, so tests also use it to ask whether the selector is
    // showing.
    FileSelector* topSelector() const
    {
        return dynamic_cast<FileSelector*>(harness->manager.topForm());
    }

    // Focuses the selector's row showing `name`; false when there is none.
    bool focusInSelector(const std::string& name) const
    {
        FileSelector* selector = topSelector();
        if (!selector)
            return false;
        // Row 0 is left out of the search, and rows without a name label are skipped. The match is
        // exact, including letter case.
        for (int row = 1; row < selector->childCount(); ++row) {
            Lbel* label = selector->nameLabel(row);
            if (label && name == label->text.c_str())
                return selector->focusChild(true, row);
        }
        return false;
    }

    static bool listed(const FileSelector& selector, const char* name)
    {
        for (const FileEntry& entry : selector.listing())
            if (std::string(entry.name) == name)
                return true;
        return false;
    }

    // From `t` on: focuses `name` in the open selector and presses Enter;
    // returns the time after the press.
    int64_t choose(const std::string& name, int64_t t, bool* found)
    {
        // `name` is captured by value because the callback runs in the loop, after this call has
        // returned; `found` must point to something that lives until then. Enter follows 100 ms
        // later even if no row matched, so callers have to check the flag.
        harness->at(t, [this, name, found] { *found = focusInSelector(name); });
        return pressKeys({KEY_ENTER}, t + 100);
    }

    void writeCardFiles()
    {
        for (const char* path :
             {"Img/Plane.jpg", "notes.txt", "song.mp3", "Config.jsn", "page.htm", "Pic.PNG"})
            folder.writeFile(path, "text");
    }
};

TEST_F(FileBrowserFormTest, WithoutDevicesOnlyTheCard)
{
    FileBrowserForm form;
    ASSERT_EQ(form.childCount(), 1);
    auto* card = dynamic_cast<TextLabel*>(form.childAt(0));
    ASSERT_NE(card, nullptr);
    EXPECT_STREQ(card->text.c_str(), "SD Card");
    EXPECT_TRUE(card->textFlags & TextLabel::ShowMarker);
    EXPECT_EQ(form.focusIndex, 0);
    EXPECT_STREQ(form.title->c_str(), "File Browser");
    EXPECT_STREQ(form.softKeys[4].text()->c_str(), "Ok");
    EXPECT_EQ(form.updatePeriod(), 20);
}

// The second receiver comes after the whole branch of the first. Names are padded to 14 characters
// and an attached device adds its extension in brackets, so Sensor gets 8 spaces and then [2].
// 0x0404 has no row for want of a name, 0x0303 because it offers no files, and 0x0202 because its
// parent is 0x0303.
TEST_F(FileBrowserFormTest, DevicesOfferingFilesAsATreeAndLooksRight)
{
    addDeviceTree();
    FileBrowserForm form;
    EXPECT_EQ(rowIds(form),
              (Ids{SimulatedReceiverId, 0x0101, SimulatedSatelliteId, SimulatedSecondReceiverId}));
    ASSERT_EQ(form.childCount(), 5);
    EXPECT_EQ(rowName(form, 1), "Receiver      ");
    EXPECT_EQ(rowName(form, 2), "Sensor        [2]");
    EXPECT_EQ(rowName(form, 3), "Satellite     [1]");
    // Spacer, branch mark, name, state and ">>" on an attached row; name,
    // state and ">>" on a row of the bus itself.
    EXPECT_EQ(static_cast<Row*>(form.childAt(1))->childCount(), 3);
    EXPECT_EQ(static_cast<Row*>(form.childAt(3))->childCount(), 5);
    EXPECT_EQ(form.rowStatus(0)->icon, &builtinIcon(BuiltinIcon::Ok));
    EXPECT_EQ(form.rowStatus(1)->icon, &builtinIcon(BuiltinIcon::Cross));
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("file_browser"));
}

TEST_F(FileBrowserFormTest, RowsFollowTheRegistry)
{
    addDeviceTree();
    FileBrowserForm form;
    form.focusChild(true, 4);
    // The address of the status box shows whether the rows were rebuilt: it stays the same when
    // only an icon is swapped and differs after a rebuild.
    const Buttonbox* sensorStatus = form.rowStatus(1);

    // A state change only swaps the icon.
    deviceRegistry().findDevice(0x0101)->state = DEV_ACTIVE;
    EXPECT_FALSE(form.update(20));
    EXPECT_EQ(form.rowStatus(1), sensorStatus);
    EXPECT_EQ(sensorStatus->icon, &builtinIcon(BuiltinIcon::Ok));

    // A new hardware version at the same place rebuilds the rows, keeping
    // the focused row.
    deviceRegistry().findDevice(0x0101)->hwVersion = 7;
    form.update(20);
    EXPECT_NE(form.rowStatus(1), sensorStatus);
    EXPECT_EQ(form.focusIndex, 4);

    // A device joins; then the bus is emptied and the focus falls back.
    addDevice(0xA0A0, "Vario", OffersFiles);
    // Vario has a name, the files bit and no parent, so it makes a fifth row. After the reset only
    // the card is left; row 4 no longer exists, so the focus must go to 0.
    form.update(20);
    EXPECT_EQ(form.deviceRowCount(), 5);
    deviceRegistry().reset(true);
    form.update(20);
    EXPECT_EQ(form.childCount(), 1);
    EXPECT_EQ(form.focusIndex, 0);
}

TEST_F(FileBrowserFormTest, EnterOnADeviceRowOpensItsFiles)
{
    addDeviceTree();
    std::string opened;
    const int64_t t = pressKeys({KEY_UP, KEY_UP, KEY_ENTER}, 300);
    harness->at(t + 200, [&] {
        if (StandInForm* standIn = topStandIn())
            opened = std::string(standIn->key) + " " + standIn->argument;
    });
    pressKeys({KEY_ESC, KEY_ESC}, t + 300);
    harness->closeEverythingAt(t + 1500);
    harness->manager.pushForm(std::make_unique<FileBrowserForm>(), true);
    EXPECT_EQ(opened, ":deviceFiles " + std::to_string(0x0101));
}

// Each file gets its own harness and the same round: open the selector, enter the folder if there
// is one, choose the file, look, close the viewer, look again, leave. The paths reach the viewers
// in upper case, as in IMG/PLANE.JPG.
TEST_F(FileBrowserFormTest, CardFilesOpenByExtensionAndTheSelectorComesBack)
{
    writeCardFiles();
    enum Shows
    {
        Picture,
        Page,
        Nothing, // the selector comes back at once
    };
    struct Case
    {
        const char* folder; // entered first, or null
        const char* file;
        Shows shows;
        const char* path; // what the viewer gets
    };
    const Case cases[] = {
        {"Img", "Plane.jpg", Picture, "IMG/PLANE.JPG"}, {nullptr, "Pic.PNG", Picture, "PIC.PNG"},
        {nullptr, "notes.txt", Page, "NOTES.TXT"},      {nullptr, "page.htm", Page, "PAGE.HTM"},
        {nullptr, "song.mp3", Nothing, nullptr},        {nullptr, "Config.jsn", Nothing, nullptr},
    };
    for (const Case& c : cases) {
        freshHarness();
        auto* browser = new FileBrowserForm();
        // True from the start, because cases without a folder never set it.
        bool folderFound = true;
        bool fileFound = false;
        std::string shown;
        bool selectorAgainInFolder = false;
        bool browserAgain = false;
        int64_t t = pressKeys({KEY_ENTER}, 300);
        if (c.folder)
            t = choose(c.folder, t + 200, &folderFound);
        t = choose(c.file, t + 200, &fileFound);
        // A page that opened without its document adds "(not loaded)" and so misses the expected
        // text.
        harness->at(t + 300, [&] {
            Form* top = harness->manager.topForm();
            if (StandInForm* standIn = topStandIn())
                shown = std::string("picture ") + standIn->argument;
            else if (auto* page = dynamic_cast<HelpPageForm*>(top))
                shown = std::string("page ") + page->path() +
                        (page->viewer().hasDocument() ? "" : " (not loaded)");
            else if (topSelector())
                shown = "selector";
        });
        // Only a viewer needs this Esc. When nothing opened, the selector is already on top and
        // the key would act on it, spoiling the look that follows.
        if (c.shows != Nothing)
            t = pressKeys({KEY_ESC}, t + 400);
        // The two forms are the browser and one selector, so a second selector on the stack would
        // fail here.
        harness->at(t + 300, [&] {
            selectorAgainInFolder = topSelector() && listed(*topSelector(), c.file) &&
                                    harness->manager.formCount() == 2;
        });
        // Esc leaves the chosen file's folder first, then the selector.
        t = pressKeys({KEY_ESC}, t + 400);
        if (c.folder)
            t = pressKeys({KEY_ESC}, t);
        harness->at(t + 300, [&] {
            browserAgain = harness->manager.formCount() == 1 &&
                           harness->manager.topForm() == static_cast<Form*>(browser);
        });
        harness->closeEverythingAt(t + 600);
        harness->manager.pushForm(std::unique_ptr<Form>(browser), true);
        const std::string expected = c.shows == Picture ? std::string("picture ") + c.path
                                     : c.shows == Page  ? std::string("page ") + c.path
                                                        : "selector";
        EXPECT_TRUE(folderFound && fileFound) << c.file;
        EXPECT_EQ(shown, expected) << c.file;
        EXPECT_TRUE(selectorAgainInFolder) << c.file;
        EXPECT_TRUE(browserAgain) << c.file;
    }
}

TEST_F(FileBrowserFormTest, FoldersAndGoingUpStayInsideTheWorkingFolder)
{
    writeCardFiles();
    bool found = false;
    // Starts as true because false is the expected answer: a callback that never ran would then
    // fail the test. The other flags start as false for the same reason.
    bool upAtRoot = true;
    bool upInFolder = false;
    bool backAtRoot = false;
    int64_t t = pressKeys({KEY_ENTER}, 300);
    harness->at(t + 100, [&] { upAtRoot = topSelector() && listed(*topSelector(), ".."); });
    t = choose("Img", t + 200, &found);
    harness->at(t + 200, [&] {
        upInFolder =
            topSelector() && listed(*topSelector(), "..") && listed(*topSelector(), "Plane.jpg");
    });
    t = pressKeys({KEY_ESC}, t + 300); // Esc in a folder goes one up
    harness->at(t + 200, [&] {
        backAtRoot =
            topSelector() && listed(*topSelector(), "notes.txt") && !listed(*topSelector(), "..");
    });
    pressKeys({KEY_ESC, KEY_ESC, KEY_ESC}, t + 300);
    harness->closeEverythingAt(t + 2000);
    harness->manager.pushForm(std::make_unique<FileBrowserForm>(), true);
    EXPECT_TRUE(found);
    EXPECT_FALSE(upAtRoot);
    EXPECT_TRUE(upInFolder);
    EXPECT_TRUE(backAtRoot);
}

} // namespace
