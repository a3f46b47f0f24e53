/*
 * Tests the Select Model screen on real model files in a temporary work folder: paging, moving,
 * deleting and loading models, and what is shown and logged when a file operation fails. A test
 * saves its models, scripts keys at fixed times and calls run(), which opens the screen at 10 ms,
 * runs an optional script at 300 and returns when the forms have closed. Results are then read
 * from the folder, the settings, the captured log or a golden screen. The times carry the order:
 * the list must be built before the script focuses a row, and the row focused before the first key
 * at 400.
 */
#include "ModelFiles.h"
#include "mainmenu/MainMenuTestSupport.h"

#include "gui/FileDialogRequest.h"
#include "gui/FormFactory.h"
#include "gui/Keys.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Row.h"
#include "mainmenu/model/ControlsChangedForm.h"
#include "mainmenu/model/ModelLibrary.h"
#include "mainmenu/model/SelectModelForm.h"
#include "model/files/SaveAll.h"
#include "model/record/ModelEdit.h"
#include "support/FileSizeLimit.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class SelectModelFormTest : public MainMenuFixture
{
protected:
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        folder.SetUp();
        installToastHandler();
    }
    void TearDown() override
    {
        resetRunningModel();
        folder.TearDown();
        MainMenuFixture::TearDown();
    }
    // Models "Model 01" .. and the names of their files.
    void saveModels(int count)
    {
        for (int i = 1; i <= count; ++i) {
            // The padded number keeps the names in the order of i, so "Model 09" comes before
            // "Model 10". The types go round through 1 to 4: 2 for the first model, 1 for the
            // fourth.
            std::string name = "Model " + std::string(i < 10 ? "0" : "") + std::to_string(i);
            files.push_back(folder.saveModel(name.c_str(), 1 + i % 4));
            pinDate(files.back());
        }
    }
    // 5 January 2026, noon: the dates the rows show stay the same.
    void pinDate(const std::string& file)
    {
        // A file just saved would carry today's date and the golden screens would differ from day
        // to day. A file that is saved again needs its date set again.
        const std::chrono::sys_seconds noon =
            std::chrono::sys_days{std::chrono::year{2026} / 1 / 5} + std::chrono::hours{12};
        fs::last_write_time(fs::path(folder.workDir()) / "Model" / file,
                            std::chrono::file_clock::from_sys(noon));
    }
    // The model names in file order.
    static std::vector<std::string> namesOnDisk()
    {
        int total = 0;
        std::vector<std::string> names;
        // With 23 models the pages start at 0 and 20; 20 + 20 >= 23 ends the loop after the
        // second. An empty folder ends it after the first, with no names.
        for (int start = 0;; start += SelectModelForm::PageSize) {
            const auto page = buildModelListPage(start, &total);
            for (const ModelListItem& item : *page)
                names.push_back(item.name.c_str());
            if (start + SelectModelForm::PageSize >= total)
                return names;
        }
    }
    // Opens the screen (as from the menu) over a home form; `script` runs
    // in the loop once the list is built. The keys must be scripted first.
    void run(std::function<void(SelectModelForm&)> script = nullptr)
    {
        // `shown` is followed at 300 ms, so the screen must still be open then. Where it closes
        // earlier the home form closes with it, the loop ends and the script does not run.
        if (script)
            harness->at(300, [this, script] { script(*shown); });
        harness->at(10, [this] {
            shown = new SelectModelForm(true);
            harness->manager.pushForm(std::unique_ptr<Form>(shown), true);
            shown = nullptr;
            // The time the screen closed. Tests compare it with the time of a key to tell whether
            // the screen closed by itself or waited for that key.
            closedAt = harness->clock.now;
            closeForm(); // the home form
        });
        // Ends the loop in tests whose keys do not close the screen.
        harness->closeEverythingAt(30000);
        harness->manager.pushForm(std::make_unique<Form>(), true);
    }
    // Presses `key` at `atMs` for 100 ms.
    void press(uint32_t key, int64_t atMs) { harness->holdKey(key, atMs, atMs + 100); }

    WorkFolder folder;
    std::vector<std::string> files;
    SelectModelForm* shown = nullptr;
    // Stays -1 until the screen has closed.
    int64_t closedAt = -1;
};

bool rowShown(SelectModelForm& form, int row)
{
    return form.list()->childAt(row)->isVisible();
}

TEST_F(SelectModelFormTest, PagesShowTheirModelsAndMarkTheCurrentOne)
{
    saveModels(23);
    ASSERT_EQ(installModelFile(files[2].c_str()), 0);
    run([this](SelectModelForm& form) {
        ASSERT_EQ(form.totalCount(), 23);
        // 20 models and one row above and below them for changing the page. Row 0 is hidden as
        // there is no page before, row 21 is shown for the three models left. Model n of a page is
        // therefore in row n, counted from 1.
        ASSERT_EQ(form.list()->childCount(), 22);
        EXPECT_FALSE(rowShown(form, 0));
        EXPECT_TRUE(rowShown(form, 21));
        EXPECT_EQ(form.list()->focusIndex, 3) << "the current model's row";
        auto* current = static_cast<Row*>(form.list()->childAt(3));
        ASSERT_EQ(current->count, 5);
        // The fifth child of a row is a button box just for the current model, which is how the
        // row is marked.
        EXPECT_NE(dynamic_cast<Buttonbox*>(current->children[4]), nullptr);
        auto* other = static_cast<Row*>(form.list()->childAt(4));
        EXPECT_EQ(dynamic_cast<Buttonbox*>(other->children[4]), nullptr);
        EXPECT_EQ(form.softKeys[3].kind, SoftKey::IconDisabled) << "no delete of the current";
        // Opening the screen saved the running model and gave its file a new date. The date is set
        // back and the list built again, so that the golden screen shows the fixed one.
        pinDate(files[2]); // saved when the screen opened
        form.buildList();
        paintScreen(form);
        EXPECT_TRUE(matchesGoldenScreen("select_model_first_page"));

        form.setPageStart(20);
        form.buildList();
        // The second page has models 21 to 23 and the two page rows, 3 + 2 = 5. Now the upper page
        // row is shown and the lower one hidden.
        EXPECT_EQ(form.list()->childCount(), 5);
        EXPECT_TRUE(rowShown(form, 0));
        EXPECT_FALSE(rowShown(form, 4));
        closeForm();
    });
}

TEST_F(SelectModelFormTest, FocusedModelShowsItsDescription)
{
    saveModels(3);
    files.push_back(folder.saveModel("Glider", Model::TypeAircraft, 0, "Thermal glider, 2.5 m"));
    pinDate(files.back());
    run([](SelectModelForm& form) {
        form.list()->focusChild(true, 1); // the glider's file sorts first
        // Moving the focus from a script does not go through the form's key handling, so the soft
        // keys are brought up to date by hand before painting.
        form.updateSoftKeys();
        paintScreen(form);
        EXPECT_TRUE(matchesGoldenScreen("select_model_description"));
        closeForm();
    });
}

TEST_F(SelectModelFormTest, AnUnreadableFileShowsItsNameACrossAndWhy)
{
    saveModels(2);
    // Bytes that are no JSON at all. The prefix 0003 sorts the file behind the two models, so it
    // is item 2 of the page and row 3 of the list. With no name to be read, the file name stands
    // in.
    folder.writeFile("Model/0003Junk.jsn", std::string(4096, '\xa5'));
    pinDate("0003Junk.jsn");
    run([](SelectModelForm& form) {
        ASSERT_EQ(form.page()->count(), 3);
        const ModelListItem& junk = (*form.page())[2];
        EXPECT_FALSE(junk.readable);
        EXPECT_STREQ(junk.name.c_str(), "0003Junk.jsn");
        form.list()->focusChild(true, 3);
        form.updateSoftKeys();
        paintScreen(form);
        EXPECT_TRUE(matchesGoldenScreen("select_model_unreadable"));
        closeForm();
    });
}

// Row 8 damaged below a sound row 7: focused low in the list, it says so on
// its own line and nothing is drawn over row 7.
TEST_F(SelectModelFormTest, ADamagedFileSaysSoOnItsOwnRowNeverOnAnother)
{
    saveModels(7);
    // The text stops in the middle of a key, after a complete section that holds the model's name.
    // The file still counts as unreadable.
    folder.writeFile("Model/0008Cut.jsn", R"({"Global":{"Type":"Global","Name":"Cut"},"Com)");
    pinDate("0008Cut.jsn");
    run([](SelectModelForm& form) {
        ASSERT_EQ(form.page()->count(), 8);
        EXPECT_FALSE((*form.page())[7].readable);
        form.list()->focusChild(true, 8);
        form.updateSoftKeys();
        paintScreen(form);
        EXPECT_TRUE(matchesGoldenScreen("select_model_damaged_low_row"));
        closeForm();
    });
}

TEST_F(SelectModelFormTest, KeysBeforeTheListIsBuiltAreSwallowed)
{
    saveModels(2);
    // The form is neither pushed nor updated, so its list is empty. The keys must report as
    // handled all the same and do nothing, as there is no row yet to delete.
    SelectModelForm form(true);
    EXPECT_TRUE(form.handleEvent(KEY_4, 0));
    EXPECT_TRUE(form.handleEvent(KEY_ESC, 0));
    EXPECT_EQ(form.list()->childCount(), 0);
}

// The pad answers at once; `clears` says whether the passphrase was right.
template <bool clears> std::unique_ptr<Form> passphrasePad(ModelLockMode mode)
{
    EXPECT_EQ(mode, ModelLockMode::Other) << "unlock mode";
    if (clears)
        appConfig().modelLockCode = Config::NoModelLock;
    return std::make_unique<AnsweringForm>(0);
}

TEST_F(SelectModelFormTest, ALockedMemoryAsksForThePassphraseFirst)
{
    saveModels(2);
    for (const bool clears : {false, true}) {
        harness = std::make_unique<LoopHarness>();
        FormTable::add(form_key::ModelLock, clears ? passphrasePad<true> : passphrasePad<false>);
        appConfig().modelLockCode = 12;
        // Stays -1 if the screen closes before its script at 300 ms, which is what a pad that
        // leaves the lock in place must lead to.
        int built = -1;
        run([&built](SelectModelForm& form) {
            built = form.list()->childCount();
            closeForm();
        });
        EXPECT_EQ(built > 0, clears) << (clears ? "unlocked" : "left locked");
        EXPECT_EQ(appConfig().modelLocked(), !clears);
    }
    // The lock code and the form table are shared with later tests and would make them ask for a
    // passphrase as well.
    appConfig().modelLockCode = Config::NoModelLock;
    FormTable::clear();
}

TEST_F(SelectModelFormTest, MovingAModelRenamesTheFilesAndTheRunningModelFollows)
{
    saveModels(3);
    ASSERT_EQ(installModelFile(files[0].c_str()), 0);
    // The script at 300 focuses row 1 before this key. Down, up and down again are three moves;
    // the second F2 finds the model in the first place and must rename nothing. So the order ends
    // as 02, 01, 03.
    press(KEY_1, 400);  // Model 01 down
    press(KEY_2, 700);  // and back up
    press(KEY_2, 1000); // refused on the first model of the first page
    press(KEY_1, 1300);
    press(KEY_ESC, 1600);
    LogCapture log;
    run([](SelectModelForm& form) { form.list()->focusChild(true, 1); });
    // A move exchanges the places of two files and renames both, so three moves log six lines.
    EXPECT_EQ(log.count("File renamed: ./Model/"), 2 * 3) << "both files of each of three moves";
    EXPECT_EQ(namesOnDisk(), (std::vector<std::string>{"Model 02", "Model 01", "Model 03"}));
    const std::string runningFile = appConfig().modelFile;
    EXPECT_EQ(runningFile.substr(0, 4), "0002");
    Model check;
    // Loads the file the settings name, to show that it holds the running model and not the one it
    // changed places with.
    ASSERT_EQ(check.load(runningFile.c_str(), false), 0);
    EXPECT_STREQ(check.name.c_str(), "Model 01");
}

// The running model moved: Config.jsn names its new file at once, so a start
// that reads the settings back (after "Close immediately" or a crash) runs
// the same model. Files of one name part, and files that share a prefix
// (numbered first).
TEST_F(SelectModelFormTest, AMoveOfTheRunningModelIsWrittenToTheSettingsAtOnce)
{
    const struct
    {
        std::vector<const char*> names;
        const char* runningFile;
        const char* movedTo;
    } cases[] = {
        {{"Glider", "Glider2"}, "0001Glid.jsn", "0002Glid.jsn"},
        {{"Heli", "Xcopter"}, "0001Heli.jsn", "0002Heli.jsn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runningFile);
        harness = std::make_unique<LoopHarness>();
        // The files of the round before would take part in the numbering and change the names
        // expected here.
        fs::remove_all(fs::path(folder.workDir()) / "Model");
        for (const char* name : c.names)
            folder.saveModel(name);
        ASSERT_EQ(installModelFile(c.runningFile), 0);
        // Copied before the move, because load() below reads the settings into the same
        // appConfig() again.
        const std::string running = appConfig().model.name.c_str();
        press(KEY_1, 400); // the screen opens on the running model
        press(KEY_ESC, 700);
        run();
        // Replaces the settings in memory by those on disk, so the check cannot pass on a file
        // name that was never written.
        ASSERT_EQ(appConfig().load(), 0) << "the settings as a new start reads them";
        EXPECT_STREQ(appConfig().modelFile, c.movedTo);
        Model next;
        ASSERT_EQ(next.load(appConfig().modelFile, false), 0);
        EXPECT_EQ(next.name.c_str(), running);
    }
}

// Config.jsn cannot be replaced: the files moved all the same, the focus
// follows the model and the toast says that the settings were not saved.
TEST_F(SelectModelFormTest, SettingsThatCannotBeWrittenAfterAMoveAreReported)
{
    saveModels(2);
    ASSERT_EQ(installModelFile(files[0].c_str()), 0);
    fs::remove(fs::path(folder.workDir()) / "Config.jsn");
    folder.writeFile("Config.jsn/blocked", "x"); // a folder in its place
    press(KEY_1, 400);
    std::string before;
    std::string after;
    int focused = -1;
    // At 600 the move of 400 is done and the screen still open. The focus and the toast are copied
    // now and compared after the loop, when the form is gone.
    harness->at(600, [this, &focused, &after] {
        focused = shown->list()->focusIndex;
        after = toastText.c_str();
        closeForm();
    });
    // Runs at 300, before the move. Without this look, a toast from the save on opening could be
    // taken for the one the move must show.
    run([&before](SelectModelForm&) { before = toastText.c_str(); });
    EXPECT_EQ(before, "") << "the settings were unchanged when the screen opened";
    EXPECT_EQ(after, "Unable to save configuration");
    EXPECT_EQ(focused, 2) << "the moved model keeps the focus";
    EXPECT_EQ(namesOnDisk(), (std::vector<std::string>{"Model 02", "Model 01"}));
}

// The save as the screen opens from the menu fails: its toast outlasts the
// first build, which removes "Loading...".
TEST_F(SelectModelFormTest, ASaveThatFailsAsTheScreenOpensSaysSo)
{
    saveModels(2);
    ASSERT_EQ(installModelFile(files[0].c_str()), 0);
    std::string shownAfterBuild;
    {
        // The block keeps the limit to the run: it has to start after the models are saved and end
        // before other code writes files again.
        const FileSizeLimit full(0); // every write fails
        run([&shownAfterBuild](SelectModelForm&) {
            shownAfterBuild = toastText.c_str();
            closeForm();
        });
    }
    EXPECT_EQ(shownAfterBuild, "Unable to save model file");
}

// The partner's file went away after the list was read: the move fails,
// its toast stays on the rebuilt rows and both files are logged as not moved.
TEST_F(SelectModelFormTest, AMoveThatFailsSaysSoOnTheScreenAndInTheLog)
{
    saveModels(3);
    harness->at(300, [this] {
        shown->list()->focusChild(true, 1);
        // The screen has read the list by now and still shows the model, so the move at 400 starts
        // from a row whose file is gone.
        fs::remove(fs::path(folder.workDir()) / "Model" / files[1]);
    });
    press(KEY_1, 400);
    // False until the picture was compared, so the test also fails if the screen closed before
    // 700.
    bool matched = false;
    harness->at(700, [&matched] { matched = matchesGoldenScreen("select_model_move_failed"); });
    press(KEY_ESC, 1000);
    LogCapture log;
    run();
    EXPECT_TRUE(matched);
    const std::string reason = " (result 2: No such file or directory)";
    EXPECT_EQ(
        log.count("File not renamed: ./Model/" + files[0] + " -> ./Model/" + files[1] + reason), 1);
    // Model 01's file does exist, yet its rename is reported with the same reason: the move is
    // given up as a whole, and Model 01 keeps its name and place.
    EXPECT_EQ(
        log.count("File not renamed: ./Model/" + files[1] + " -> ./Model/" + files[0] + reason), 1);
    EXPECT_EQ(log.count("File renamed: "), 0);
    EXPECT_EQ(namesOnDisk(), (std::vector<std::string>{"Model 01", "Model 03"}));
}

TEST_F(SelectModelFormTest, MovesReorderFilesOfOnePrefixAndThePowerOffSaveKeepsThemApart)
{
    for (const char* name : {"Glider", "Heli", "Xcopter"})
        files.push_back(folder.saveModel(name));
    // Models with different name parts all get the number 0001, so their order comes from the
    // letters behind it. A move has to give them different numbers, or it could not change the
    // order.
    ASSERT_EQ(files, (std::vector<std::string>{"0001Glid.jsn", "0001Heli.jsn", "0001Xcop.jsn"}));
    ASSERT_EQ(installModelFile(files[1].c_str()), 0);
    // Heli goes up to give Heli, Glider, Xcopter. Glider is then in row 2, and moving it down
    // gives Heli, Xcopter, Glider.
    press(KEY_2, 400); // the running Heli up (the screen opens on it)
    harness->at(700, [this] { shown->list()->focusChild(true, 2); }); // Glider
    press(KEY_1, 1000);                                               // Glider down
    press(KEY_ESC, 1300);
    run();
    const std::vector<std::string> order = {"Heli", "Xcopter", "Glider"};
    EXPECT_EQ(namesOnDisk(), order);

    Model& running = appConfig().model;
    // The model and the settings each keep the file name. After the moves both must name the new
    // file, or the save below could write under the old one and bring it back.
    EXPECT_STREQ(running.fileName, appConfig().modelFile);
    {
        // The edit is over at the end of the block, before the model is saved.
        ModelEdit edit(running);
        running.description = "after the moves";
        edit.markChanged();
    }
    EXPECT_EQ(saveModelAndConfig(), 0); // what the power-off saves

    std::vector<std::string> onDisk;
    for (const auto& entry : fs::directory_iterator(fs::path(folder.workDir()) / "Model"))
        onDisk.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no particular order.
    std::sort(onDisk.begin(), onDisk.end());
    EXPECT_EQ(onDisk, (std::vector<std::string>{"0001Heli.jsn", "0002Xcop.jsn", "0003Glid.jsn"}));
    EXPECT_EQ(namesOnDisk(), order);
    Model check;
    ASSERT_EQ(check.load(appConfig().modelFile, false), 0);
    EXPECT_STREQ(check.name.c_str(), "Heli");
    EXPECT_STREQ(check.description.c_str(), "after the moves");
    for (const std::string& file : onDisk) {
        SCOPED_TRACE(file);
        // Each file must still load completely after the renames and the save.
        EXPECT_EQ(check.load(file.c_str(), false), 0) << "intact";
    }
}

TEST_F(SelectModelFormTest, MovingAcrossThePageEndSwapsWithTheNextPage)
{
    saveModels(21);
    press(KEY_1, 400);
    press(KEY_ESC, 700);
    // Row 20 holds the last model of the first page. Its partner, Model 21, is not in the list
    // shown, so the move has to find it on the next page. The two end up at indexes 19 and 20 of
    // the whole order.
    run([](SelectModelForm& form) { form.list()->focusChild(true, 20); });
    const std::vector<std::string> names = namesOnDisk();
    EXPECT_EQ(names[19], "Model 21");
    EXPECT_EQ(names[20], "Model 20");
}

TEST_F(SelectModelFormTest, DeleteRemovesTheFileAfterTheQuestion)
{
    saveModels(3);
    ASSERT_EQ(installModelFile(files[0].c_str()), 0);
    press(KEY_4, 400);
    press(KEY_1, 700); // No
    press(KEY_4, 1000);
    press(KEY_5, 1300); // Yes
    harness->at(1700, [this] {
        // Two models and the two page rows are left after the Yes at 1300. Row 1 is the current
        // model, and F4 at 2000 must not delete it.
        EXPECT_EQ(shown->list()->childCount(), 4);
        shown->list()->focusChild(true, 1);
    });
    press(KEY_4, 2000); // the current model: nothing
    press(KEY_ESC, 2500);
    LogCapture log;
    run([](SelectModelForm& form) { form.list()->focusChild(true, 2); });
    // One line in all, counted without a name, and one with the expected name: neither the No at
    // 700 nor the F4 on the current model removed a file.
    EXPECT_EQ(log.count("File deleted: "), 1);
    EXPECT_EQ(log.count("File deleted: ./Model/" + files[1]), 1);
    EXPECT_FALSE(folder.exists("Model/" + files[1]));
    EXPECT_TRUE(folder.exists("Model/" + files[0]));
    EXPECT_EQ(namesOnDisk(), (std::vector<std::string>{"Model 01", "Model 03"}));
}

TEST_F(SelectModelFormTest, CancelledDialogChangesNothing)
{
    saveModels(2);
    ASSERT_EQ(installModelFile(files[0].c_str()), 0);
    press(KEY_5, 400);
    harness->at(600, [] { answerFileDialogRequest(QString()); });
    press(KEY_ESC, 900);
    run();
    // The screen was still open after the dialog and closed with the Esc at 900, not by itself.
    EXPECT_GE(closedAt, 900);
    EXPECT_STREQ(appConfig().modelFile, files[0].c_str());
    EXPECT_STREQ(appConfig().model.name.c_str(), "Model 01");
}

TEST_F(SelectModelFormTest, LoadingAFileFromElsewhereInstallsACopyAndReturnsHome)
{
    saveModels(2);
    const fs::path outside = fs::path(folder.workDir()) / "Downloads" / "glider.jsn";
    fs::create_directories(outside.parent_path());
    // The file lies outside the Model folder and under another name than the model in it, so the
    // name of the copy can be seen to come from the file and not from the model.
    fs::copy_file(fs::path(folder.workDir()) / "Model" / files[1], outside);
    press(KEY_5, 400);
    harness->at(600, [outside] { answerFileDialogRequest(QString::fromStdString(outside)); });
    LogCapture log;
    run();
    EXPECT_EQ(log.count("Opened outside file (read): " + outside.string()), 1);
    // No Esc is scripted here: the screen closes by itself once the model is loaded.
    EXPECT_LT(closedAt, 900) << "closed back to the home screen";
    EXPECT_STREQ(appConfig().model.name.c_str(), "Model 02");
    // 0001 and 0002 are taken, so the copy gets 0003 in front of the chosen file's own name.
    EXPECT_STREQ(appConfig().modelFile, "0003glider.jsn");
    EXPECT_TRUE(folder.exists("Model/0003glider.jsn"));
    EXPECT_NE(appConfig().model.modified, 0);
    EXPECT_NE(folder.readFile("Config.jsn").find("0003glider.jsn"), std::string::npos);
}

TEST_F(SelectModelFormTest, SettingsThatCannotBeSavedAfterALoadAreReported)
{
    saveModels(2);
    std::filesystem::remove(folder.workDir() + "/Config.jsn");
    folder.writeFile("Config.jsn/blocked", "x"); // a folder in its place: it cannot be replaced
    press(KEY_5, 400);
    harness->at(600, [this] {
        // This file is already in the Model folder. It is used in place, without a copy, and keeps
        // its name.
        answerFileDialogRequest(QString::fromStdString(folder.workDir() + "/Model/" + files[1]));
    });
    run();
    EXPECT_STREQ(toastText.c_str(), "Unable to save configuration");
    EXPECT_LT(closedAt, 900) << "the model runs: back to the home screen";
    EXPECT_STREQ(appConfig().model.name.c_str(), "Model 02");
    EXPECT_STREQ(appConfig().modelFile, files[1].c_str());
    EXPECT_TRUE(folder.exists("Model/" + files[1]));
}

TEST_F(SelectModelFormTest, ChangedControlsShowTheWarningBeforeReturningHome)
{
    FormTable::add(form_key::ControlsChanged, newForm<ControlsChangedForm>);
    const std::string file = folder.saveModel("Other layout", 1, 4);
    press(KEY_ENTER, 400);
    harness->at(600, [this, file] {
        answerFileDialogRequest(QString::fromStdString(folder.workDir() + "/Model/" + file));
    });
    bool warned = false;
    // At 1200 the model is loaded and the warning should be on top. F3 at 1500 answers it, and the
    // screen may close only after that, which is what the check of closedAt below shows.
    harness->at(1200, [this, &warned] {
        warned = dynamic_cast<ControlsChangedForm*>(harness->manager.topForm()) != nullptr;
    });
    press(KEY_3, 1500);
    run();
    EXPECT_TRUE(warned);
    EXPECT_GE(closedAt, 1500);
    EXPECT_EQ(appConfig().model.preflightMask, 0u);
    EXPECT_STREQ(appConfig().modelFile, file.c_str());
}

TEST_F(SelectModelFormTest, FileThatFailsToLoadLeavesTheRunningModel)
{
    saveModels(1);
    // Ends inside an open list. Loading must neither start a model nor leave a copy, which would
    // have got the number 0002 after the one saved model.
    folder.writeFile("Downloads/broken.jsn", "{\"Global\": [");
    press(KEY_5, 400);
    harness->at(600, [this] {
        answerFileDialogRequest(QString::fromStdString(folder.workDir() + "/Downloads/broken.jsn"));
    });
    // Looked at before Esc closes the screen at 1000; closedAt shows that the failed load did not
    // close it.
    harness->at(800, [] { EXPECT_STREQ(toastText.c_str(), "Unable to open model file"); });
    press(KEY_ESC, 1000);
    run();
    EXPECT_GE(closedAt, 1000);
    EXPECT_EQ(appConfig().model.runtime.runState, Model::RunNone);
    EXPECT_FALSE(folder.exists("Model/0002broken.jsn"));
}

// Every model file that fails to load from the screen is logged with its
// path, why and where the reader stopped: cut short, a value the reader
// refuses, and a chosen file gone before it could be read.
TEST_F(SelectModelFormTest, AModelFileThatFailsToLoadIsLoggedWithWhereAndWhy)
{
    const std::string cut = R"({"Global":{"Type":"Global","Name":"Cut"},"Common":)";
    const std::string gone = folder.workDir() + "/Downloads/gone.jsn";
    const struct
    {
        const char* file; // in the working folder
        // An empty text stands for the file that is gone before it can be read: the loop writes
        // nothing and the chosen path leads nowhere.
        std::string text; // empty: no file
        const char* toast;
        std::string logged; // the line's start
        // Compared as the beginning of the rest of the line. For the cut file the column is the
        // length of its text, 50, where the reader ran out; for the refused section the expected
        // text stops before the number and leaves the column open.
        std::string why;    // and what it says after the start
    } cases[] = {
        {"Model/0002Cut.jsn", cut, "Unable to open model file",
         "Model file ./Model/0002Cut.jsn not loaded: reader result 4 ",
         "(the file ends early) at line 1, column " + std::to_string(cut.size())},
        {"Model/0003Odd.jsn",
         R"({"Global":{"Type":"Global","Name":"Odd"},"Lua":[{"Type":"Lua-Props","data":[]}]})",
         "Unable to open model file", "Model file ./Model/0003Odd.jsn not loaded: reader result ",
         "1 (a section of the file was refused) at line 1, column "},
        {"Downloads/gone.jsn", "", "Error opening file", "Model file " + gone + " not loaded: ",
         "it could not be copied into ./Model (result 5: No such file or directory)"},
    };
    saveModels(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A new clock for each case, so the same times can be used again.
        harness = std::make_unique<LoopHarness>();
        if (!c.text.empty())
            folder.writeFile(c.file, c.text);
        const QString chosen = QString::fromStdString(folder.workDir() + "/" + c.file);
        press(KEY_5, 400);
        harness->at(600, [chosen] { answerFileDialogRequest(chosen); });
        std::string toast;
        harness->at(800, [&toast] { toast = toastText.c_str(); });
        press(KEY_ESC, 1000);
        // Created for each case, so the lines of the case before are not counted again.
        LogCapture log;
        run();
        EXPECT_EQ(toast, c.toast);
        std::vector<std::string> lines;
        for (const std::string& line : log.lines()) {
            // rfind() with position 0 looks only at the start of the line, so this is a test for a
            // prefix. The prefix is cut off and the rest kept for the check of the reason.
            if (line.rfind(c.logged, 0) == 0)
                lines.push_back(line.substr(c.logged.size()));
        }
        // One load must log exactly one line, and the ASSERT guards the access to lines[0] below.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind(c.why, 0), 0u) << lines[0];
    }
}

} // namespace
