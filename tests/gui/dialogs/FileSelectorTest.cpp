/*
 * Tests the file selection dialog against real files in a temporary working folder. A selector
 * reads its start folder from a shared target string and writes the folder or the chosen file back
 * to it, so the tests check that string, the listing and the row labels. Some tests call the
 * selector's event methods directly; others push it through the firmware loop with keys scheduled
 * on a virtual clock. Rows are counted from the hidden or visible previous-page row at 0, so on
 * the first page entry n stands in row n + 1.
 */
#include "../../support/TempWorkDir.h"
#include "../LoopHarness.h"

#include "graphics/LcdBridge.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/DialogRegistration.h"
#include "gui/dialogs/FileSelector.h"
#include "gui/widgets/Lbel.h"
#include "model/system/Config.h"
#include "platform/String.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fresh working folder, a display and the firmware loop on a virtual
// clock.
class FileSelectorTest : public TempWorkDir
{
protected:
    void SetUp() override
    {
        TempWorkDir::SetUp();
        initFirmwareHeap();
        registerDialogForms(); // the delete question is the loop's message box
        Font engineStarter(FONT_NORMAL);
        display = std::make_unique<DisplayDriver>();
        // The toast is global state; it is emptied so that a text left by an earlier test cannot
        // be taken for this one's.
        setToastText(nullptr, 0);
        toastEndMs = 0;
        appConfig().reverseNavigation = 0; // Up moves down the list, whatever ran before
        harness = std::make_unique<LoopHarness>();
    }
    void TearDown() override
    {
        // The harness goes before the display, the reverse of the order in which SetUp made them,
        // and the working folder goes last.
        harness.reset();
        display.reset();
        TempWorkDir::TearDown();
    }

    void makeFolder(const std::string& path) { fs::create_directories(workDir() + "/" + path); }

    std::unique_ptr<FileSelector> open(const char* path, const char* filter, bool browse = false,
                                       bool allowDelete = false, bool hide = false,
                                       bool dates = false)
    {
        // The selector gets the address of this member and writes through it, so the string has to
        // outlive the selector. A second open() overwrites it for an earlier selector too, which
        // is why tests check target before they open the next one.
        target = path;
        return std::make_unique<FileSelector>(&target, filter, allowDelete, hide, dates, browse);
    }

    static std::vector<std::string> names(const FileSelector& selector)
    {
        std::vector<std::string> out;
        for (const FileEntry& e : selector.listing())
            out.push_back(e.name);
        return out;
    }

    // Runs the selector modally with the keys scripted by `script`, 200 ms
    // apart from 100 ms on; answers the screen manager's lastResult. Actions
    // scheduled with harness->at before the call run in the same loop.
    int64_t runWithKeys(FileSelector* selector, const std::vector<int32_t>& script)
    {
        // Four keys go down at 100, 300, 500 and 700, each for 100 ms; the forced close then falls
        // at 900 + 200 = 1100. Actions that look at the open selector have to be scheduled before
        // that.
        int64_t at = 100;
        for (int32_t key : script) {
            harness->holdKey(static_cast<uint32_t>(key), at, at + 100);
            at += 200;
        }
        harness->closeEverythingAt(at + 200);
        // The manager takes ownership here, so the caller's raw pointer must not be used once this
        // returns. Scheduled actions may use it while the selector is still open.
        harness->manager.pushForm(std::unique_ptr<Form>(selector), true);
        return harness->manager.lastResult;
    }

    String target;
    std::unique_ptr<DisplayDriver> display;
    std::unique_ptr<LoopHarness> harness;
};

using Names = std::vector<std::string>;

TEST_F(FileSelectorTest, ExtensionFilterIsParsedIntoUpperCaseNames)
{
    struct Case
    {
        const char* filter;
        int count;
        Names names;
    } cases[] = {
        {"jpg,jpeg,png", 3, {"JPG", "JPEG", "PNG"}},
        {"lua,lc,lc2", 3, {"LUA", "LC", "LC2"}},
        {"wav mp3", 2, {"WAV", "MP3"}},
        {"wav,,mp3", 3, {"WAV", "", "MP3"}},
        {"", 1, {""}},
        {nullptr, 0, {}},
        // 32 characters without an end: the last name is cut and terminated.
        {"abcdefghij,klmnopqrst,uvwxyz0123", 3, {"ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ012"}},
        // A separator in the 32nd place counts twice; nothing past the end is read.
        {"abcdefghijklmnopqrstuvwxyz01234,x", 2, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", ""}},
    };
    // A null filter gives no names at all, while an empty one gives a single empty name. The count
    // is checked first because the name loop runs over the expected names.
    for (const Case& c : cases) {
        auto selector = open("", c.filter);
        EXPECT_EQ(selector->extensionCount(), c.count) << (c.filter ? c.filter : "null");
        for (int n = 0; n < static_cast<int>(c.names.size()); ++n)
            EXPECT_STREQ(selector->extensionName(n), c.names[n].c_str()) << c.filter;
    }
}

// The case of the letters does not matter, and the whole text after the last dot has to match:
// x.png.bak counts as bak, and jpgx is not jpg. An empty name in the middle of the list, as in
// "wav,,mp3", admits files without an extension.
TEST_F(FileSelectorTest, FilterChoosesTheListedFiles)
{
    struct Case
    {
        const char* filter;
        const char* name;
        bool accepted;
    } cases[] = {
        {"jpg,jpeg,png", "a.PNG", true},  {"jpg,jpeg,png", "b.jpg", true},
        {"jpg,jpeg,png", "c.gif", false}, {"jpg,jpeg,png", "x.png.bak", false},
        {"wav,,mp3", "noext", true},      {"wav,mp3", "noext", false},
        {nullptr, "any.thing", true},     {",wav", "x.bin", true}, // off: starts with a separator
        {"jpg", "photo.jpgx", false},
    };
    for (const Case& c : cases) {
        auto selector = open("", c.filter);
        EXPECT_EQ(selector->acceptsName(c.name), c.accepted) << c.filter << " " << c.name;
    }
}

TEST_F(FileSelectorTest, ListsFoldersFirstAndSkipsHiddenAndLongNames)
{
    writeFile("Img/b.jpg", "12345");
    writeFile("Img/a.PNG", "1");
    writeFile("Img/c.gif", "1");
    writeFile("Img/.hidden.png", "1");
    writeFile("Img/averyveryverylongname.png", "1");
    writeFile("Img/Zeta/x.png", "1");
    makeFolder("Img/alpha");

    auto plain = open("./Img", "jpg,jpeg,png");
    // The gif fails the filter, the dot file is hidden and the long name does not fit. The two
    // folders are missing because this selector does not browse.
    EXPECT_EQ(names(*plain), (Names{"...", "..", "a.PNG", "b.jpg"}));
    EXPECT_STREQ(target.c_str(), "./Img");
    // A file's value is its size in bytes; b.jpg was written with five characters.
    EXPECT_EQ(plain->listing()[3].value, 5);

    auto browsing = open("./Img", "jpg,jpeg,png", true);
    // Folders come before files, and each group is sorted without regard to case: alpha stands
    // before Zeta although 'Z' has the lower character code.
    EXPECT_EQ(names(*browsing), (Names{"...", "..", "alpha", "Zeta", "a.PNG", "b.jpg"}));
    EXPECT_TRUE(browsing->listing()[2].isFolder());
    EXPECT_FALSE(browsing->listing()[0].isFolder());
}

TEST_F(FileSelectorTest, LongNamesThatTheFilterTakesAreNamedInTheLog)
{
    writeFile("Apps/short.lua", "1");
    writeFile("Apps/fifteen_chars.lua", "1");
    writeFile("Apps/averyverylongname.lc2", "1");
    writeFile("Apps/averyverylongname.txt", "1");
    // This name is exactly 14 bytes long, the longest that is still listed; fifteen_chars.lua has
    // 17.
    writeFile("Apps/fourteen_c.lua", "1");
    LogCapture log;
    auto selector = open("./Apps", "lua,lc,lc2");
    EXPECT_EQ(names(*selector), (Names{"...", "..", "fourteen_c.lua", "short.lua"}));
    std::vector<std::string> lines;
    // Other code may log too, so just the lines that begin with the selector's own prefix are
    // kept.
    for (const std::string& line : log.lines())
        if (line.rfind("File selector", 0) == 0)
            lines.push_back(line);
    // Both names share one line; the selector does not write a line per file.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("./Apps: 2 left out, names longer than 14 bytes: "), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find("fifteen_chars.lua"), std::string::npos);
    EXPECT_NE(lines[0].find("averyverylongname.lc2"), std::string::npos);
    EXPECT_EQ(lines[0].find(".txt"), std::string::npos) << "the filter left it out";

    LogCapture quiet;
    fs::remove(workDir() + "/Apps/fifteen_chars.lua");
    fs::remove(workDir() + "/Apps/averyverylongname.lc2");
    // The long .txt file is still there, but the filter rejects it, so nothing is reported. The
    // returned selector is dropped at once, as the listing is made during construction.
    open("./Apps", "lua,lc,lc2");
    EXPECT_EQ(quiet.count("File selector"), 0);
}

TEST_F(FileSelectorTest, RowsShowSizesDatesAndNamesWithoutExtension)
{
    writeFile("Export/glider.old.jsn", std::string(1024, 'x'));
    writeFile("Export/plane", std::string(2048, 'x'));
    auto sizes = open("Export", nullptr);
    ASSERT_EQ(names(*sizes), (Names{"...", "..", "glider.old.jsn", "plane"}));
    // Row 1 is the first entry, because row 0 belongs to the previous-page row.
    EXPECT_EQ(sizes->nameLabel(1), nullptr); // the None row has no name label
    EXPECT_STREQ(sizes->nameLabel(2)->text.c_str(), "..");
    EXPECT_STREQ(sizes->infoLabel(2)->text.c_str(), "");
    EXPECT_STREQ(sizes->nameLabel(3)->text.c_str(), "glider.old.jsn");
    EXPECT_STREQ(sizes->infoLabel(3)->text.c_str(), "1.0KB");

    auto hidden = open("Export", nullptr, false, false, true, true);
    // Just the last extension is cut, so glider.old.jsn keeps its inner dot; a name without an
    // extension stays whole.
    EXPECT_STREQ(hidden->nameLabel(3)->text.c_str(), "glider.old");
    EXPECT_STREQ(hidden->nameLabel(4)->text.c_str(), "plane");
    const std::string date = hidden->infoLabel(3)->text.c_str();
    // The date has ten characters, a four-digit year first and slashes at positions 4 and 7. The
    // file was written a moment ago, so only a lower bound for the year is checked.
    ASSERT_EQ(date.size(), 10u);
    EXPECT_EQ(date[4], '/');
    EXPECT_EQ(date[7], '/');
    EXPECT_GE(std::stoi(date.substr(0, 4)), 2024);
}

TEST_F(FileSelectorTest, PagesOfTwentyEntries)
{
    for (int i = 0; i < 45; ++i)
        writeFile("Many/f" + std::to_string(100 + i) + ".txt", "x");
    auto selector = open("Many", "txt");
    ASSERT_EQ(selector->listing().count(), 47); // None, "..", 45 files
    // Captures what a page change alters: the first entry, whether the previous-page and next-page
    // rows show, and the number of children. The last child is the next-page row.
    auto pageState = [&] {
        return std::make_tuple(selector->firstOnPage(), selector->childAt(0)->isVisible(),
                               selector->childAt(selector->childCount() - 1)->isVisible(),
                               selector->childCount());
    };
    // The 47 entries split into pages of 20, 20 and 7. A full page has 20 + 2 = 22 children and
    // the last one 7 + 2 = 9, because the two paging rows exist even when they are hidden.
    EXPECT_EQ(pageState(), std::make_tuple(int16_t(0), false, true, 22));
    // Row 0 is hidden on the first page, so the focus starts on row 1.
    EXPECT_EQ(selector->focusIndex, 1);

    selector->focusChild(true, selector->childCount() - 1);
    EXPECT_TRUE(selector->handleEvent(KEY_ENTER, 1));
    EXPECT_EQ(pageState(), std::make_tuple(int16_t(20), true, true, 22));
    EXPECT_EQ(selector->focusIndex, 0); // the previous-page row is the first now
    selector->focusChild(true, selector->childCount() - 1);
    // KEY_5 activates the focused row just as Enter does, here the next-page row.
    EXPECT_TRUE(selector->handleEvent(KEY_5, 1));
    EXPECT_EQ(pageState(), std::make_tuple(int16_t(40), true, false, 9));

    selector->focusChild(true, 0);
    EXPECT_TRUE(selector->handleEvent(KEY_ENTER, 1));
    EXPECT_EQ(selector->firstOnPage(), 20);
    EXPECT_EQ(selector->focusIndex, 21); // the next-page row, searching backwards
    // KEY_2 turns back a page although the focus is on the next-page row.
    EXPECT_TRUE(selector->handleEvent(KEY_2, 1));
    EXPECT_EQ(selector->firstOnPage(), 0);
    EXPECT_EQ(selector->focusIndex, 1);
}

TEST_F(FileSelectorTest, ChoosingAFileOrNone)
{
    writeFile("Img/b.jpg", "x");
    writeFile("Img/a.png", "x");
    // Rows: 1 None, 2 "..", 3 a.png, 4 b.jpg.
    EXPECT_EQ(runWithKeys(open("./Img", "jpg,png").release(), {KEY_UP, KEY_UP, KEY_UP, KEY_5}), 1);
    EXPECT_STREQ(target.c_str(), "./Img/b.jpg");

    // Each run gets a new harness, and with it a new clock, so the key times count from the start
    // again.
    harness = std::make_unique<LoopHarness>();
    // Enter without moving takes the None row: the answer is still 1, but the target becomes
    // empty.
    EXPECT_EQ(runWithKeys(open("./Img", "jpg,png").release(), {KEY_ENTER}), 1);
    EXPECT_STREQ(target.c_str(), "");

    harness = std::make_unique<LoopHarness>();
    // Cancelling with KEY_1 answers 0 and leaves the folder in the target as it was.
    EXPECT_EQ(runWithKeys(open("./Img", "jpg,png").release(), {KEY_1}), 0);
    EXPECT_STREQ(target.c_str(), "./Img");
}

TEST_F(FileSelectorTest, ChoosingAtTheRootGivesTheNameAlone)
{
    writeFile("top.jsn", "x");
    auto selector = open("", "jsn");
    // The root has no ".." entry, so the file is in row 2, right after None. The chosen path has
    // neither a folder nor a slash in front.
    ASSERT_EQ(names(*selector), (Names{"...", "top.jsn"}));
    selector->focusChild(true, 2);
    selector->handleEvent(KEY_ENTER, 1);
    EXPECT_EQ(selector->result(), 1);
    EXPECT_STREQ(target.c_str(), "top.jsn");
}

TEST_F(FileSelectorTest, LeavingAFolderShowsItsPageWithTheFocusOnIt)
{
    for (int i = 0; i < 25; ++i)
        makeFolder("Apps/d" + std::to_string(10 + i));
    writeFile("Apps/d32/main.lua", "x");
    auto selector = open("Apps", "lua", true);
    // None, "..", d10..d34: d32 is entry 24, on the page from 20, row 5.
    selector->focusChild(true, selector->childCount() - 1);
    // Activates the next-page row: the 27 entries do not fit on one page. Entry 24 then stands in
    // row 24 - 20 + 1 = 5.
    selector->handleEvent(KEY_ENTER, 1);
    selector->focusChild(true, 5);
    ASSERT_STREQ(selector->nameLabel(5)->text.c_str(), "d32");
    selector->handleEvent(KEY_ENTER, 1);
    EXPECT_STREQ(target.c_str(), "Apps/d32");
    EXPECT_EQ(names(*selector), (Names{"...", "..", "main.lua"}));

    // Going up looks for the folder just left in the parent's listing, so both its page and its
    // row come back, not the top of the list.
    EXPECT_TRUE(selector->handleEvent(KEY_ESC, 1));
    EXPECT_STREQ(target.c_str(), "Apps");
    EXPECT_EQ(selector->firstOnPage(), 20);
    EXPECT_EQ(selector->focusIndex, 5);

    // Esc walks up past the start folder to the root, then closes.
    selector->handleEvent(KEY_ESC, 1);
    // The parent of a folder without a slash in its path is written as "/", not as an empty
    // string.
    EXPECT_STREQ(target.c_str(), "/");
    EXPECT_TRUE(selector->nameLabel(selector->focusIndex) != nullptr);
    EXPECT_STREQ(selector->nameLabel(selector->focusIndex)->text.c_str(), "Apps");
}

TEST_F(FileSelectorTest, DotDotEntryGoesUpEvenWithoutFolderBrowsing)
{
    writeFile("Audio/Sub/x.wav", "x");
    writeFile("Audio/y.wav", "x");
    auto selector = open("Audio/Sub", "wav");
    selector->focusChild(true, 2);
    ASSERT_STREQ(selector->nameLabel(2)->text.c_str(), "..");
    selector->handleEvent(KEY_ENTER, 1);
    EXPECT_STREQ(target.c_str(), "Audio");
    // Sub is not listed after the step up, because this selector shows no folders; ".." is offered
    // all the same.
    EXPECT_EQ(names(*selector), (Names{"...", "..", "y.wav"}));
}

TEST_F(FileSelectorTest, FolderThatCannotBeOpened)
{
    writeFile("Img/a.png", "x");
    auto plain = open("Img/Missing", "png");
    // Without browsing, a folder that cannot be opened keeps its path and shows just the two fixed
    // entries.
    EXPECT_EQ(names(*plain), (Names{"...", ".."}));
    EXPECT_STREQ(target.c_str(), "Img/Missing");

    auto browsing = open("Img/Missing", "png", true);
    // With browsing the selector climbs until a folder opens. Here one step is enough; below, Gone
    // is missing as well, so it ends at the root, where ".." is absent.
    EXPECT_STREQ(target.c_str(), "Img");
    EXPECT_EQ(names(*browsing), (Names{"...", "..", "a.png"}));

    auto root = open("Gone/Missing", "png", true);
    EXPECT_STREQ(target.c_str(), "/");
    EXPECT_EQ(names(*root), (Names{"...", "Img"}));
}

TEST_F(FileSelectorTest, StartPathCannotLeaveTheWorkingFolder)
{
    writeFile("etc/a.png", "x");
    auto selector = open("../../etc/./../..", "png", true);
    EXPECT_EQ(std::string(target.c_str()).find(".."), std::string::npos) << target.c_str();
    // The ".." parts are dropped, not resolved, while the single dot stays: "../../etc/./../.."
    // becomes "etc/.", which still lists the files of etc.
    EXPECT_STREQ(target.c_str(), "etc/.");
    EXPECT_EQ(names(*selector), (Names{"...", "..", "a.png"}));
}

TEST_F(FileSelectorTest, DeleteKeyOnlyForFiles)
{
    writeFile("Export/a.jsn", "x");
    makeFolder("Export/Sub");
    auto selector = open("Export", "jsn", true, true);
    // Rows: 1 None, 2 "..", 3 Sub, 4 a.jsn.
    for (int row : {1, 2, 3}) {
        selector->focusChild(true, row);
        // The soft key follows the focused row at the next update, so moving the focus alone is
        // not enough before the check.
        selector->update(100);
        EXPECT_EQ(selector->softKeys[3].kind, SoftKey::IconDisabled) << row;
        EXPECT_FALSE(selector->handleEvent(KEY_4, 1)) << row;
    }
    selector->focusChild(true, 4);
    selector->update(100);
    EXPECT_EQ(selector->softKeys[3].kind, SoftKey::IconKey);

    auto noDelete = open("Export", "jsn", true, false);
    noDelete->focusChild(true, 4);
    // Row 4 is the file, so it is the missing delete permission that refuses the key. The soft key
    // is then empty, not merely disabled as on the rows above.
    EXPECT_FALSE(noDelete->handleEvent(KEY_4, 1));
    EXPECT_TRUE(noDelete->softKeys[3].isEmpty());
}

TEST_F(FileSelectorTest, DeleteAsksAndKeepsThePage)
{
    for (int i = 0; i < 30; ++i)
        writeFile("Export/m" + std::to_string(10 + i) + ".jsn", "x");
    // Released from the unique_ptr because runWithKeys hands it to the manager; until then the
    // page and the focus are set up by direct calls.
    FileSelector* selector = open("Export", "jsn", false, true).release();
    // Page from 20: entries m28..m39 (entry 20 is m28); row 3 is m30.
    selector->focusChild(true, selector->childCount() - 1);
    selector->handleEvent(KEY_ENTER, 1);
    selector->focusChild(true, 3);
    ASSERT_STREQ(selector->nameLabel(3)->text.c_str(), "m30.jsn");
    int16_t pageAfter = -1;
    int focusAfter = -1;
    std::string nameAfter;
    // The last key goes down at 700 and the forced close comes at 1100, so at 1000 the deletion is
    // done and the selector still exists.
    harness->at(1000, [&] {
        pageAfter = selector->firstOnPage();
        focusAfter = selector->focusIndex;
        nameAfter = selector->nameLabel(3)->text.c_str();
    });
    // F4, No; F4, Yes.
    runWithKeys(selector, {KEY_4, KEY_1, KEY_4, KEY_ENTER});
    EXPECT_FALSE(fs::exists(workDir() + "/Export/m30.jsn"));
    EXPECT_TRUE(fs::exists(workDir() + "/Export/m31.jsn"));
    // Row 3 showed entry 22, m30. With that file gone m31 moves up into entry 22, while page and
    // focus stay as they were.
    EXPECT_EQ(pageAfter, 20);
    EXPECT_EQ(focusAfter, 3);
    EXPECT_EQ(nameAfter, "m31.jsn");
}

TEST_F(FileSelectorTest, FailedDeleteShowsDeviceFailure)
{
    writeFile("Export/a.jsn", "x");
    FileSelector* selector = open("Export", "jsn", false, true).release();
    selector->focusChild(true, 3);
    // F4 goes down at 100 and Enter at 300. Removing the file between them makes it vanish while
    // the question is open, so the confirmed deletion fails.
    harness->at(250, [&] { fs::remove(workDir() + "/Export/a.jsn"); });
    std::string toast;
    // Copied at 500, before the forced close at 700.
    harness->at(500, [&] { toast = toastText.c_str(); });
    runWithKeys(selector, {KEY_4, KEY_ENTER});
    EXPECT_EQ(toast, "Device failure");
}

TEST_F(FileSelectorTest, NullTargetClosesAtOnce)
{
    auto* selector = new FileSelector(nullptr, "png", true, false, false, true);
    harness->closeEverythingAt(5000);
    harness->manager.pushForm(std::unique_ptr<Form>(selector), true);
    EXPECT_EQ(harness->manager.lastResult, 0);
    // The forced close waits until 5000, so a clock below 1000 shows that the selector closed on
    // its own.
    EXPECT_LT(harness->clock.now, 1000);
}

TEST_F(FileSelectorTest, PageMatchesGolden)
{
    writeFile("Img/plane.png", std::string(15000, 'x'));
    writeFile("Img/glider.jpg", std::string(1200000, 'x'));
    writeFile("Img/heli.png", "x");
    makeFolder("Img/Old");
    // Three presses move the focus from None over ".." and Old to glider.jpg.
    harness->holdKey(KEY_UP, 100, 150);
    harness->holdKey(KEY_UP, 200, 250);
    harness->holdKey(KEY_UP, 300, 350);
    // Flushed while the selector is still open; everything closes at 700 and the comparison comes
    // after that.
    harness->at(600, [&] { lcdFlush(); });
    harness->closeEverythingAt(700);
    target = "./Img";
    harness->manager.pushForm(
        std::make_unique<FileSelector>(&target, "jpg,png", true, false, false, true), true);
    EXPECT_TRUE(matchesGoldenScreen("file_selector"));
}

} // namespace
