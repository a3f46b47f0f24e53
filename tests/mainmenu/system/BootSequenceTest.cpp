#include "SystemTestSupport.h"

#include "gui/Keys.h"
#include "mainmenu/system/BootForm.h"
#include "mainmenu/system/BootMessageForm.h"
#include "mainmenu/system/SystemMenuRegistration.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"

#include <string>
#include <vector>

namespace {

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
    const std::string stale[] = {"./Config.jsn.0123456789abcdef.tmp",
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

TEST_F(BootSequenceTest, BootScreenShowsTheTwoLogos)
{
    BootForm form;
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("boot_form"));
}

} // namespace
