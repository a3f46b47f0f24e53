/*
 * Tests the question shown when the power key is pressed, from the first delay to the save and the
 * switch-off. Most tests schedule keys and probes and then start a blocking screen loop in which
 * the power key opens the form. Success is read from the files written, the shutdown request and
 * the number of open forms. Further tests cover a failed save, a missing answer and a locked
 * model, where the passphrase pad comes first.
 */
#include "SystemTestSupport.h"

#include "gui/Keys.h"
#include "mainmenu/system/ModelLockForm.h"
#include "mainmenu/system/PowerOffForm.h"
#include "mainmenu/system/SystemMenuRegistration.h"
#include "model/record/ModelEdit.h"
#include "support/GoldenImage.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class PowerOffFormTest : public SystemFixture
{
protected:
    void SetUp() override
    {
        SystemFixture::SetUp();
        registerSystemMenuForms();
        modelFile = folder.saveModel("Runway", Model::TypeAircraft);
        appConfig().setModelFile(modelFile.c_str());
        {
            ModelEdit edit(appConfig().model);
            appConfig().model.load(modelFile.c_str(), false);
            edit.markChanged();
        }
        // The file is removed once the model is in memory, so finding it later proves that the
        // form saved the model. The path is relative and relies on the test folder being the
        // working directory.
        std::filesystem::remove("Model/" + modelFile);
        appConfig().markChanged();
    }

    // The power key's road: the screen manager opens the form with the
    // delay; returns the time at which the outer push returned.
    int64_t powerKeyAt(int64_t atMs, int32_t delayMs)
    {
        harness->services.powerOffForm = [delayMs] {
            return std::make_unique<PowerOffForm>(delayMs, false);
        };
        harness->holdKey(KEY_POWER, atMs, atMs + 60);
        harness->closeEverythingAt(30000);
        harness->manager.pushForm(std::make_unique<Form>(), true);
        return harness->clock.now;
    }
    void tap(int64_t atMs, uint32_t key) { harness->holdKey(key, atMs, atMs + 60); }
    // Gives null when another form is on top, such as the passphrase pad or the home form.
    PowerOffForm* shown() const { return dynamic_cast<PowerOffForm*>(harness->manager.topForm()); }
    bool modelWritten() const { return folder.exists("Model/" + modelFile); }

    std::string modelFile;
};

// The delay runs from about 100 to 2100 ms. The tap at 1000 ms therefore does nothing, the key is
// enabled at 2300 ms and the tap at 2500 ms counts.
TEST_F(PowerOffFormTest, YesIsRefusedDuringTheDelayThenSavesAndSwitchesOff)
{
    tap(1000, KEY_5); // the form opened at about 100 ms with a 2000 ms delay
    harness->at(1200, [this] {
        ASSERT_NE(shown(), nullptr);
        EXPECT_EQ(shown()->softKeys[4].kind, SoftKey::TextDisabled);
        EXPECT_FALSE(shown()->decided());
    });
    harness->at(2300, [this] { EXPECT_EQ(shown()->softKeys[4].kind, SoftKey::TextKey); });
    tap(2500, KEY_5);
    powerKeyAt(100, 2000);
    EXPECT_TRUE(appConfig().shutdownRequested());
    EXPECT_TRUE(modelWritten());
    const std::vector<std::string> expected = {".MCU_ID", "Config.jsn", "Model/" + modelFile};
    EXPECT_EQ(filesInFolder(), expected);
}

// Saving holds up the screen loop, so the toast needs one drawn pass before it. Yes only sets the
// toast, the first update asks for that redraw, and the second saves, requests the shutdown and
// returns false.
TEST_F(PowerOffFormTest, SavingIsDrawnBeforeTheSave)
{
    PowerOffForm form(0, false);
    EXPECT_TRUE(form.handleEvent(KEY_5, 1));
    EXPECT_EQ(shownToast(), "Saving...");
    EXPECT_TRUE(form.update(100)); // one redraw with the toast
    EXPECT_FALSE(folder.exists("Config.jsn"));
    EXPECT_FALSE(form.update(100));
    EXPECT_TRUE(folder.exists("Config.jsn"));
    EXPECT_TRUE(appConfig().shutdownRequested());
}

TEST_F(PowerOffFormTest, NoEscAndEnterSaveAndKeepRunning)
{
    for (uint32_t key : {KEY_1, KEY_ESC, KEY_ENTER}) {
        SCOPED_TRACE(key);
        // Each round needs its own clock and key schedule, as the taps are given in absolute
        // times.
        freshHarness();
        // Files from the round before are removed, since they would satisfy the checks below
        // without a new save.
        std::filesystem::remove("Config.jsn");
        std::filesystem::remove("Model/" + modelFile);
        appConfig().markChanged();
        tap(600, key);
        harness->closeEverythingAt(3000);
        const int64_t ended = powerKeyAt(100, 0);
        EXPECT_GE(ended, 3000); // the home form stayed
        EXPECT_FALSE(appConfig().shutdownRequested());
        EXPECT_TRUE(folder.exists("Config.jsn"));
        EXPECT_TRUE(modelWritten());
    }
}

// The question opens at about 100 ms and runs out at about 5100 ms. Nothing is saved at 5000 ms,
// the toast is up at 5200 ms, and by 7000 ms the home form alone is left.
TEST_F(PowerOffFormTest, FiveSecondsWithoutAnswerSaveAndClose)
{
    bool savingShown = false;
    harness->at(5200, [&] { savingShown = shownToast() == "Saving..."; });
    harness->at(5000, [this] { EXPECT_FALSE(folder.exists("Config.jsn")); });
    harness->at(7000, [this] { EXPECT_EQ(harness->manager.formCount(), 1); });
    harness->closeEverythingAt(8000);
    powerKeyAt(100, 0);
    EXPECT_TRUE(savingShown);
    EXPECT_TRUE(folder.exists("Config.jsn"));
    EXPECT_FALSE(appConfig().shutdownRequested());
}

// A failed save names the file and the system's reason and asks again; the
// next Yes saves again and switches off whatever that save gives.
TEST_F(PowerOffFormTest, FailedSaveShowsWhatFailedAndTheNextYesSavesAgainAndSwitchesOff)
{
    for (const bool writableAgain : {true, false}) {
        freshHarness();
        std::filesystem::remove_all("Model");
        // A plain file named Model makes any path below it fail with ENOTDIR, the error expected
        // further down.
        folder.writeFile("Model", "a file where the folder should be");
        tap(500, KEY_5);
        harness->at(1000, [&] {
            ASSERT_NE(shown(), nullptr);
            EXPECT_TRUE(shown()->saveFailedOnce());
            EXPECT_EQ(shown()->softKeys[4].kind, SoftKey::TextOn);
            EXPECT_NE(shownToast(), "Saving...");
            EXPECT_STREQ(shown()->failedSave().path, ("./Model/" + modelFile).c_str());
            EXPECT_EQ(shown()->failedSave().systemError, ENOTDIR);
            EXPECT_FALSE(appConfig().shutdownRequested());
            // One round makes the folder usable before the second Yes, the other leaves it
            // blocked. Both switch off, but only the first writes the model.
            if (writableAgain) {
                EXPECT_TRUE(matchesGoldenScreen("power_off_save_failed"));
                std::filesystem::remove("Model");
                std::filesystem::create_directory("Model");
            }
        });
        tap(1500, KEY_5);
        powerKeyAt(100, 0);
        EXPECT_TRUE(appConfig().shutdownRequested()) << writableAgain;
        EXPECT_EQ(modelWritten(), writableAgain);
        // Clears the name for the next round, whether it is a file or a folder by now.
        std::filesystem::remove_all("Model");
    }
}

// The screen below the question: notes the keys that reach it.
class KeyCountingForm : public Form
{
public:
    // Keeps a reference, so the vector has to outlive the form.
    explicit KeyCountingForm(std::vector<int>& keys) : keys_(keys) {}
    bool handleEvent(int event, int repeat) override
    {
        // Releases are left out, so that the list holds key presses alone.
        if (event != KEY_RELEASED)
            keys_.push_back(event);
        return Form::handleEvent(event, repeat);
    }

private:
    std::vector<int>& keys_;
};

// A slow first Yes (4 s of the 5): the failure question that follows still
// gets its full five seconds; left unanswered it saves once more and closes
// without switching off, and an F5 pressed just after it closed never
// reaches the screen below.
TEST_F(PowerOffFormTest, FailureQuestionGetsItsFullTimeAndALateKeyReachesNothingBelow)
{
    std::filesystem::remove_all("Model");
    folder.writeFile("Model", "a file where the folder should be");
    // The power key goes down at 100 ms; 200 ms is taken as the time by which the question is
    // open.
    constexpr int64_t OpenedMs = 200;
    constexpr int64_t SlowYesMs = OpenedMs + 4000;
    harness->services.powerOffForm = [] { return std::make_unique<PowerOffForm>(0, false); };
    // The key is scheduled here and not through powerKeyAt, which would put a plain form at the
    // bottom where this test needs the one that notes keys.
    harness->holdKey(KEY_POWER, 100, 160);
    tap(SlowYesMs, KEY_5);
    int16_t ticksWhenAsked = -1;
    // The first Yes came after 4000 ms. A small tick count 400 ms later shows that the count began
    // again for the failure question.
    harness->at(SlowYesMs + 400, [&] {
        ASSERT_NE(shown(), nullptr);
        ASSERT_TRUE(shown()->saveFailedOnce());
        ticksWhenAsked = shown()->answerTicks();
    });
    bool stillAsking = false;
    // At 4900 ms after the Yes the question must still be open. Had the first question's time gone
    // on, it would have closed about 1000 ms after the Yes.
    harness->at(SlowYesMs + 4900, [&] { stillAsking = shown() && shown()->saveFailedOnce(); });
    constexpr int64_t LateKeyMs = SlowYesMs + 5900;
    tap(LateKeyMs, KEY_5);
    tap(LateKeyMs + 1500, KEY_ENTER); // the keys work again
    harness->closeEverythingAt(LateKeyMs + 2500);
    std::vector<int> keysBelow;
    harness->manager.pushForm(std::make_unique<KeyCountingForm>(keysBelow), true);
    // Stays 0 if the question never closes, which fails the lower bound below.
    int64_t closedAt = 0;
    for (const LoopPass& pass : harness->passes) {
        if (pass.timeMs > SlowYesMs && pass.formCount == 1) {
            closedAt = pass.timeMs;
            break;
        }
    }
    EXPECT_LE(ticksWhenAsked, 5);
    EXPECT_TRUE(stillAsking);
    EXPECT_GT(closedAt, SlowYesMs + 5000);
    EXPECT_LT(closedAt, LateKeyMs);
    EXPECT_FALSE(appConfig().shutdownRequested());
    // The power key went through the screen below before the question opened. The F5 came less
    // than a second after the question closed and is swallowed; ENTER, 1500 ms later, arrives.
    const std::vector<int> expected = {KEY_POWER, KEY_ENTER}; // not the late F5
    EXPECT_EQ(keysBelow, expected);
}

// The locked model puts the pad on top of the power-off form. Leaving it with Esc gives up the
// whole action: nothing is saved, no shutdown is requested and the lock stays.
TEST_F(PowerOffFormTest, PassphraseIsAskedFirstAndEscAbandonsThePowerOff)
{
    appConfig().modelLockCode = 25;
    harness->at(300, [this] {
        EXPECT_NE(dynamic_cast<ModelLockForm*>(harness->manager.topForm()), nullptr);
    });
    tap(500, KEY_ESC);
    harness->closeEverythingAt(2000);
    powerKeyAt(100, 0);
    EXPECT_TRUE(appConfig().modelLocked());
    EXPECT_FALSE(appConfig().shutdownRequested());
    EXPECT_FALSE(folder.exists("Config.jsn"));
    EXPECT_FALSE(modelWritten());
}

TEST_F(PowerOffFormTest, RightPassphraseUnlocksThenAsks)
{
    appConfig().modelLockCode = 25;
    harness->services.messageBox = [] { return std::make_unique<AnsweringForm>(1); };
    // Two quick presses of KEY_1 choose 2 and two of KEY_2 choose 5. The taps are 100 ms apart,
    // far below the 800 ms after which a pending digit would be taken.
    tap(300, KEY_1);
    tap(400, KEY_1); // 2
    tap(500, KEY_2);
    tap(600, KEY_2); // 5
    tap(700, KEY_5); // "Save all model changes?" Yes, the pad closes
    harness->at(900, [this] { EXPECT_NE(shown(), nullptr); });
    tap(1000, KEY_5);
    powerKeyAt(100, 0);
    EXPECT_FALSE(appConfig().modelLocked());
    EXPECT_TRUE(appConfig().shutdownRequested());
}

TEST_F(PowerOffFormTest, LooksRight)
{
    // The 2000 ms delay has not run down when this is painted, so the picture shows the Yes key
    // disabled.
    PowerOffForm form(2000, false);
    paintScreen(form);
    EXPECT_TRUE(matchesGoldenScreen("power_off"));
}

} // namespace
