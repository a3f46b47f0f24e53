#include "SystemTestSupport.h"

#include "gui/Keys.h"
#include "mainmenu/system/BootForm.h"
#include "mainmenu/system/BootMessageForm.h"
#include "mainmenu/system/SystemLoads.h"
#include "mainmenu/system/SystemMenuRegistration.h"
#include "model/files/ModelFolder.h"
#include "model/files/ModelStore.h"
#include "model/files/UserFileChanges.h"
#include "platform/FileLayer.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* ConfigKey = form_key::Config.name;
constexpr const char* InputsKey = form_key::Inputs.name;
constexpr const char* SelectModelKey = form_key::SelectModel.name;
constexpr const char* NewModelKey = form_key::NewModel.name;
constexpr const char* ControlsChangedKey = form_key::ControlsChanged.name;

class BootSequenceTest : public SystemFixture
{
protected:
    void SetUp() override
    {
        SystemFixture::SetUp();
        registerSystemMenuForms();
        OpenedScreens::keys().clear();
        OpenedScreens::selectModelCallers().clear();
        FormTable::add(form_key::Config, recordOpening<form_key::Config>);
        FormTable::add(form_key::Inputs, recordOpening<form_key::Inputs>);
        FormTable::add(form_key::SelectModel, recordSelectModel);
        FormTable::add(form_key::NewModel, recordOpening<form_key::NewModel>);
        FormTable::add(form_key::ControlsChanged, recordOpening<form_key::ControlsChanged>);
    }

    // A complete folder: settings naming a saved model, and the calibration.
    std::string prepareFolder(bool fastStart, int32_t typeOfControl3 = 0)
    {
        // The model is saved with the controls these settings give (reading
        // them also writes the default timer announcement files).
        writeSettings(fastStart, "");
        EXPECT_EQ(appConfig().load(), 0);
        const std::string file =
            folder.saveModel("Stored", Model::TypeHelicopter, typeOfControl3, "Hover trainer");
        writeSettings(fastStart, file);
        copyResource("Calib.jsn");
        return file;
    }

    // Runs the boot form as the firmware thread's first push.
    void boot()
    {
        questionShown = false;
        for (int64_t t = 0; t <= 2000; t += 20) {
            harness->at(t, [this] {
                if (dynamic_cast<BootMessageForm*>(harness->manager.topForm()))
                    questionShown = true;
            });
        }
        harness->closeEverythingAt(60000);
        harness->manager.pushForm(std::make_unique<BootForm>(), true);
        ASSERT_LT(harness->clock.now, 60000);
    }

    // The start question was on top in the first two seconds.
    bool questionWasShown() const { return questionShown; }
    void tap(int64_t atMs, uint32_t key) { harness->holdKey(key, atMs, atMs + 60); }
    static const std::vector<std::string>& opened() { return OpenedScreens::keys(); }
    static std::string runningModelName() { return appConfig().model.name.c_str(); }

    bool questionShown = false;
};

int changeToCutAfter = 0;
int changesMade = 0;

// Ends the process as a kill does, right after the chosen change on disk.
void killAtTheChosenChange()
{
    if (++changesMade == changeToCutAfter)
        kill(getpid(), SIGKILL);
}

// Runs `change` in a child process that is killed right after its change on
// disk number `cut`: true when it was, false when the change was done first.
bool killedAfterChange(int cut, const std::function<void()>& change)
{
    const pid_t child = fork();
    if (child == 0) {
        changeToCutAfter = cut;
        changesMade = 0;
        setFileChangeHook(killAtTheChosenChange);
        change();
        _exit(0);
    }
    int status = 0;
    EXPECT_GT(child, 0);
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

using FolderFiles = std::map<std::string, std::string>; // path -> bytes

// Every file below the folder with its bytes.
FolderFiles folderFiles(const std::string& folder)
{
    FolderFiles files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            files[fs::relative(entry.path(), folder).string()] = bytes.str();
        }
    }
    return files;
}

// The folder holding exactly these files.
void restoreFolder(const std::string& folder, const FolderFiles& files)
{
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove_all(entry.path());
    for (const auto& [path, bytes] : files) {
        fs::create_directories((fs::path(folder) / path).parent_path());
        std::ofstream(fs::path(folder) / path, std::ios::binary) << bytes;
    }
}

// The files with the random part of temporary names ("<file>.<16 digits>.tmp"
// or ".move") taken out.
FolderFiles withoutRandomNames(const FolderFiles& files)
{
    static const std::regex random(R"(\.[0-9a-f]{16}\.(tmp|move)$)");
    FolderFiles plain;
    for (const auto& [path, bytes] : files)
        plain[std::regex_replace(path, random, ".$1")] = bytes;
    return plain;
}

// The bytes of the model files, in the order of their names.
std::vector<std::string> modelBytesInOrder(const FolderFiles& files)
{
    std::vector<std::string> models;
    for (const auto& [path, bytes] : files) {
        if (path.rfind("Model/", 0) == 0)
            models.push_back(bytes);
    }
    return models;
}

TEST_F(BootSequenceTest, EmptyFolderShowsCardErrorAsksAndOpensConfiguration)
{
    const std::string settings = settingsNow(); // the built-in ones replace them
    std::string toastWhileAsking;
    harness->at(500, [&] { toastWhileAsking = shownToast(); });
    tap(1000, KEY_5);
    boot();
    EXPECT_EQ(toastWhileAsking, "Error reading SD card!!");
    EXPECT_TRUE(questionWasShown());
    const std::vector<std::string> expected = {ConfigKey, InputsKey, NewModelKey};
    EXPECT_EQ(opened(), expected);
    EXPECT_FALSE(appConfig().shutdownRequested());
    restoreSettings(settings);
}

TEST_F(BootSequenceTest, MissingCalibrationOpensTheInputsView)
{
    prepareFolder(true);
    std::filesystem::remove("Calib.jsn");
    boot();
    EXPECT_EQ(opened(), std::vector<std::string>{InputsKey});
    EXPECT_EQ(runningModelName(), "Stored");
}

TEST_F(BootSequenceTest, FastStartLoadsTheLastModelWithoutAsking)
{
    prepareFolder(true);
    boot();
    EXPECT_FALSE(questionWasShown());
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(runningModelName(), "Stored");
    EXPECT_EQ(appConfig().model.modelType, Model::TypeHelicopter);
    EXPECT_EQ(appConfig().model.modified, 0);
}

// Temporary files of saves cut short in the folders the firmware saves into
// are removed before anything is read where their own file holds the same
// bytes; a temporary file that may be the only copy of its model (its own
// file missing) is put back under its name and reported, and so is a model
// a move left aside.
TEST_F(BootSequenceTest, TemporariesOfSavesCutShortAreRemovedFirst)
{
    const std::string model = prepareFolder(true);
    const std::string stale[] = {"./Calib.jsn.0123456789abcdef.tmp",
                                 "./Model/" + model + ".0123456789abcdef.tmp",
                                 "./Export/Receiver.jsn.0123456789abcdef.tmp"};
    const std::string aside = "Model/0009b.jsn.0123456789abcdef.move";
    const std::string onlyCopy = "./Model/0008Lost.jsn.fedcba9876543210.tmp";
    folder.writeFile("Export/Receiver.jsn", "exported");
    const size_t ending = std::string(".0123456789abcdef.tmp").size();
    for (const std::string& path : stale) // copies of their own files
        folder.writeFile(path, folder.readFile(path.substr(0, path.size() - ending)));
    folder.writeFile(aside, folder.readFile("Model/" + model));
    folder.writeFile(onlyCopy, folder.readFile("Model/" + model));
    LogCapture log;
    boot();
    for (const std::string& path : stale) {
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
        EXPECT_EQ(log.count("Temporary file of an interrupted save deleted: " + path), 1) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(aside));
    EXPECT_EQ(folder.readFile("Model/0009b.jsn"), folder.readFile("Model/" + model));
    EXPECT_EQ(log.count("File renamed: ./" + aside + " -> ./Model/0009b.jsn"), 1);
    EXPECT_EQ(folder.readFile("Model/0008Lost.jsn"), folder.readFile("Model/" + model));
    EXPECT_EQ(log.count("Temporary file of an interrupted save restored: " + onlyCopy +
                        " -> ./Model/0008Lost.jsn"),
              1);
    EXPECT_EQ(runningModelName(), "Stored");
}

// A save of Config.jsn cut short before its rename: a temporary file that
// holds whole settings is the save the start completes (its model runs); a
// part of one is deleted, Config.jsn holding the last whole save.
TEST_F(BootSequenceTest, ASettingsSaveCutShortIsCompletedOrItsPartDeleted)
{
    const std::string stored = prepareFolder(true);
    fs::copy_file(fs::path(folder.workDir()) / "Model" / stored,
                  fs::path(folder.workDir()) / "Model/0002Kept.jsn");
    const std::string settings = folder.readFile("Config.jsn");
    const std::string saved = settings.substr(0, settings.find(stored)) + "0002Kept.jsn" +
                              settings.substr(settings.find(stored) + stored.size());
    const std::string temporary = "./Config.jsn.0123456789abcdef.tmp";
    const struct
    {
        const char* what;
        std::string bytes;
        std::string settingsAfter;
        std::string running;
        std::string logged;
    } cases[] = {
        {"a whole save", saved, saved, "0002Kept.jsn",
         "Save cut short completed at start: " + temporary + " -> ./Config.jsn"},
        {"a part of one", saved.substr(0, saved.size() / 2), settings, stored,
         "Temporary file of an interrupted save deleted: " + temporary +
             " (a save cut short before its end)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshHarness();
        resetRunningModel();
        folder.writeFile("Config.jsn", settings);
        folder.writeFile(temporary, c.bytes);
        LogCapture log;
        boot();
        EXPECT_EQ(log.count(c.logged), 1);
        EXPECT_FALSE(fs::exists(fs::path(folder.workDir()) / temporary));
        EXPECT_TRUE(folder.readFile("Config.jsn") == c.settingsAfter);
        for (const std::string& file : filesInFolder())
            EXPECT_EQ(file.find("Config.jsn."), std::string::npos) << file << " left behind";
        EXPECT_EQ(appConfig().modelFile, c.running);
        EXPECT_EQ(runningModelName(), "Stored");
    }
}

TEST_F(BootSequenceTest, HeldKeysDecideWhetherFastStartAsks)
{
    const struct
    {
        uint32_t held;
        bool asks;
    } cases[] = {
        {KEY_1, true}, {KEY_MENU, true}, {KEY_UP, false}, {KEY_DOWN, false}, {KEY_POWER, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        freshHarness();
        prepareFolder(true);
        buttonMask = c.held;
        harness->maskAt(300, 0);
        tap(1000, KEY_5);
        boot();
        EXPECT_EQ(questionWasShown(), c.asks);
        EXPECT_EQ(runningModelName(), "Stored");
        resetRunningModel();
    }
}

TEST_F(BootSequenceTest, UnansweredQuestionSwitchesOffWithoutChangingAnyFile)
{
    prepareFolder(false);
    const std::vector<std::string> before = filesInFolder();
    const std::string settings = folder.readFile("Config.jsn");
    boot();
    EXPECT_TRUE(appConfig().shutdownRequested());
    EXPECT_GE(harness->clock.now, 10000);
    EXPECT_EQ(filesInFolder(), before);
    EXPECT_EQ(folder.readFile("Config.jsn"), settings);
}

TEST_F(BootSequenceTest, UnreadableModelShowsTheErrorAndOpensNewModel)
{
    writeSettings(true, "0007Lost.jsn");
    copyResource("Calib.jsn");
    LogCapture log;
    boot();
    EXPECT_EQ(shownToast(), "Unable to open model file");
    EXPECT_EQ(opened(), std::vector<std::string>{NewModelKey});
    EXPECT_EQ(log.count("Model file ./Model/0007Lost.jsn not loaded: there is no such file"), 1);
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("at line"), std::string::npos) << "no position in a missing file";
}

TEST_F(BootSequenceTest, ModelThatFailsToLoadIsShownWithWhereTheReaderStoppedAndWhy)
{
    writeSettings(true, "0003Junk.jsn");
    copyResource("Calib.jsn");
    const std::string head = R"({"Global":{"Type":"Global","Name":"Junk"},"Servos":)";
    folder.writeFile("Model/0003Junk.jsn", head + "\x01 and the rest of the line");
    harness->services.messageBox = [] { return std::make_unique<AnsweringForm>(0); };
    LogCapture log;
    boot();
    EXPECT_EQ(log.count("Model file ./Model/0003Junk.jsn not loaded: reader result"), 1);
    const RecordingLoopServices& shown = harness->services;
    ASSERT_EQ(shown.messageTitles.size(), 1u);
    EXPECT_EQ(shown.messageTitles[0], "Unable to open model file");
    EXPECT_EQ(shown.messageTexts[0], "./Model/0003Junk.jsn:1:" + std::to_string(head.size() + 1))
        << "line and column of the stray byte";
    EXPECT_EQ(shown.messageExtras[0], "File corrupted");
    EXPECT_EQ(opened(), std::vector<std::string>{NewModelKey});
}

TEST_F(BootSequenceTest, ChangedControlsAreWarnedAboutOnceTheModelIsInPlace)
{
    prepareFolder(true, 4);
    boot();
    EXPECT_EQ(opened(), std::vector<std::string>{ControlsChangedKey});
    EXPECT_EQ(runningModelName(), "Stored");
}

TEST_F(BootSequenceTest, F3OpensTheModelSelectionThenLoadsTheLastModelWhenNoneWasChosen)
{
    prepareFolder(false);
    tap(500, KEY_3);
    boot();
    EXPECT_EQ(opened(), std::vector<std::string>{SelectModelKey});
    EXPECT_EQ(OpenedScreens::selectModelCallers(),
              std::vector<SelectModelCaller>{SelectModelCaller::Startup});
    EXPECT_EQ(runningModelName(), "Stored");
}

// A move in Select Model, a delete and a move that first numbers the files,
// each killed right after every change it makes on disk (a file made,
// written, synced, closed, renamed or deleted), then a start: the same model
// runs, Config.jsn names its file, every model is listed with its bytes, in
// the order before or after the change, and nothing is left beside them.
TEST_F(BootSequenceTest, AModelFileChangeKilledAtAnyStepRunsTheSameModelAtTheNextStart)
{
    const auto exchange = [](uint16_t a, uint16_t b) {
        return [a, b] {
            auto page = buildModelListPage(0, nullptr);
            swapModelListItems(&(*page)[a], &(*page)[b]);
        };
    };
    const struct
    {
        const char* what;
        std::vector<std::pair<std::string, const char*>> models; // file, model name
        std::string running;
        std::function<void()> change;
        std::vector<int> orderAfter; // the models' places before the change, by file name after
    } cases[] = {
        {"a move of the running model",
         {{"0001Alfa.jsn", "Alfa"}, {"0002Brav.jsn", "Bravo"}, {"0003Char.jsn", "Charlie"}},
         "0002Brav.jsn",
         exchange(1, 2),
         {0, 2, 1}},
        {"a move of two models of one name part",
         {{"0001Glid.jsn", "Glider"}, {"0002Glid.jsn", "Glider two"}},
         "0001Glid.jsn",
         exchange(0, 1),
         {1, 0}},
        {"a move that first numbers the files",
         {{"0001Aaa.jsn", "A"}, {"0001Bbb.jsn", "B1"}, {"0002Bbb.jsn", "B2"}, {"Loose.jsn", "L"}},
         "0002Bbb.jsn",
         exchange(0, 1),
         {1, 0, 2, 3}},
        {"a delete",
         {{"0001Alfa.jsn", "Alfa"}, {"0002Brav.jsn", "Bravo"}},
         "0001Alfa.jsn",
         [] { deleteUserFile("./Model/0002Brav.jsn"); }, // as Select Model deletes
         {0}},
    };
    for (const auto& c : cases) {
        freshHarness();
        restoreFolder(folder.workDir(), {});
        writeSettings(true, c.running);
        copyResource("Calib.jsn");
        for (const auto& [file, name] : c.models)
            fs::rename(fs::path(folder.workDir()) / "Model" / folder.saveModel(name),
                       fs::path(folder.workDir()) / "Model" / file);
        const FolderFiles before = folderFiles(folder.workDir());
        const std::vector<std::string> modelsBefore = modelBytesInOrder(before);
        std::vector<std::string> modelsAfter;
        for (int place : c.orderAfter)
            modelsAfter.push_back(modelsBefore[place]);
        const std::string runningBytes = before.at("Model/" + c.running);
        boot(); // the files a start makes
        const FolderFiles made = folderFiles(folder.workDir());
        resetRunningModel();

        int cuts = 0;
        FolderFiles lastCut; // a kill that left the same files starts the same way
        for (int cut = 1;; ++cut) {
            SCOPED_TRACE(std::string(c.what) + ", killed after change " + std::to_string(cut));
            freshHarness();
            restoreFolder(folder.workDir(), before);
            resetRunningModel();
            ASSERT_EQ(appConfig().load(), 0);
            ASSERT_EQ(installLastModel(0), 0);
            if (!killedAfterChange(cut, c.change))
                break;
            const FolderFiles killed = withoutRandomNames(folderFiles(folder.workDir()));
            if (killed == lastCut)
                continue;
            lastCut = killed;
            ++cuts;
            resetRunningModel();
            boot();

            const std::string running = appConfig().modelFile;
            EXPECT_TRUE(folder.readFile("Model/" + running) == runningBytes)
                << "the same model runs, not " << runningModelName() << " from " << running;
            EXPECT_EQ(appConfig().model.fileName, running);
            EXPECT_EQ(settingInFile("model-File"), "\"" + running + "\"")
                << "and runs at the start after";
            const FolderFiles after = folderFiles(folder.workDir());
            const std::vector<std::string> models = modelBytesInOrder(after);
            EXPECT_TRUE(models == modelsBefore || models == modelsAfter)
                << "every model with its bytes";
            int total = 0;
            auto page = buildModelListPage(0, &total, MaxModelPrefix);
            EXPECT_EQ(total, int(models.size())) << "every model file listed";
            for (const ModelListItem& item : *page)
                EXPECT_TRUE(item.readable) << item.fileName;
            for (const auto& [path, bytes] : after) {
                const bool belongs =
                    path.rfind("Model/", 0) == 0
                        ? path.ends_with(".jsn") && path.find('.') == path.size() - 4
                        : made.count(path) != 0;
                EXPECT_TRUE(belongs) << path << " left behind";
            }
        }
        EXPECT_GT(cuts, 0) << c.what;
    }
}

TEST_F(BootSequenceTest, BootScreenShowsTheTwoLogos)
{
    BootForm form;
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("boot_form"));
}

} // namespace
