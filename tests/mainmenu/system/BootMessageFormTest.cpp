/*
 * Checks which result the start question closes with for keys, for an expired countdown and for
 * keys already held when it opens. Tests queue key presses and timed checks on the harness, then
 * ask pushes the form and runs it to its end on the harness clock. The checks inside the steps
 * read the form while it is open; results, time and files are examined after ask returns.
 */
#include "SystemTestSupport.h"

#include "gui/Keys.h"
#include "mainmenu/system/BootMessageForm.h"
#include "support/GoldenImage.h"

#include <string>

namespace {

class BootMessageFormTest : public SystemFixture
{
protected:
    // Pushes the question (wait for release, as the start-up does) with
    // the key script set before; its result, or -1 when it did not close.
    int64_t ask(int64_t messageBoxAnswer = 0)
    {
        harness->services.messageBox = [messageBoxAnswer] {
            return std::make_unique<AnsweringForm>(messageBoxAnswer);
        };
        harness->closeEverythingAt(30000);
        harness->manager.pushForm(std::make_unique<BootMessageForm>(), true);
        // Reaching 30000 ms means the question was closed by force, and lastResult would not be
        // its own answer.
        return harness->clock.now < 30000 ? harness->manager.lastResult : -1;
    }
    void tap(int64_t atMs, uint32_t key) { harness->holdKey(key, atMs, atMs + 60); }
    // Null while another form, such as the message box, is on top, so timed steps must pick
    // moments when the question itself is showing.
    BootMessageForm* shown() const
    {
        return dynamic_cast<BootMessageForm*>(harness->manager.topForm());
    }
};

TEST_F(BootMessageFormTest, KeysAnswerTheQuestion)
{
    const struct
    {
        uint32_t key;
        int64_t result;
    } cases[] = {{KEY_5, 1}, {KEY_3, 2}, {KEY_1, 0}, {KEY_ESC, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        freshHarness();
        tap(200, c.key);
        EXPECT_EQ(ask(), c.result);
        // Running out of time also gives 0, so the early end proves that KEY_1 and KEY_ESC
        // answered.
        EXPECT_LT(harness->clock.now, 1000);
    }
}

TEST_F(BootMessageFormTest, CountdownShowsFromFiveAndEndsWithSwitchOff)
{
    // The seconds left are rounded up: at 4990 ms 5.01 s remain, shown as 6, and at 5010 ms 4.99 s
    // remain, shown as 5.
    harness->at(4990, [this] { EXPECT_EQ(shown()->countdown(), 6); });
    harness->at(5010, [this] { EXPECT_EQ(shown()->countdown(), 5); });
    harness->at(9990, [this] { EXPECT_EQ(shown()->countdown(), 1); });
    EXPECT_EQ(ask(), 0);
    EXPECT_GE(harness->clock.now, 10000);
    EXPECT_LT(harness->clock.now, 10100);
    EXPECT_TRUE(filesInFolder().empty());
}

// With a window the ten seconds start when it has painted the question.
TEST_F(BootMessageFormTest, CountdownStartsWhenTheWindowShowsTheQuestion)
{
    constexpr int64_t PaintedAt = 3000;
    display->awaitPainting();
    harness->at(PaintedAt, [this] { display->paintFrontBuffer([](const uint32_t*) {}); });
    // Nearly three seconds have passed, yet the count is still 10 as nothing was painted.
    harness->at(PaintedAt - 10, [this] { EXPECT_EQ(shown()->countdown(), 10); });
    harness->at(PaintedAt + 5010, [this] { EXPECT_EQ(shown()->countdown(), 5); });
    EXPECT_EQ(ask(), 0);
    // The update that finds the frame painted counts the first 20 ms.
    EXPECT_GE(harness->clock.now, PaintedAt + 10000 - BootMessageForm::UpdatePeriodMs);
    EXPECT_LT(harness->clock.now, PaintedAt + 10100);
}

TEST_F(BootMessageFormTest, LoggingQuestionNoRestartsTheCountdown)
{
    tap(6000, KEY_2);
    harness->at(6500, [this] { EXPECT_GE(shown()->countdown(), 9); });
    EXPECT_EQ(ask(0), 0);
    // A restart at about 6000 ms ends near 16000 ms; without it the question would close at about
    // 10000 ms.
    EXPECT_GE(harness->clock.now, 15000);
    EXPECT_EQ(appConfig().loggingStopped, 0);
    ASSERT_EQ(harness->services.messageTitles.size(), 1u);
    EXPECT_EQ(harness->services.messageTitles[0], "Disable telemetry logging?");
}

TEST_F(BootMessageFormTest, LoggingQuestionYesStartsWithoutLoggingAndStoresNothing)
{
    tap(300, KEY_2);
    EXPECT_EQ(ask(1), 1);
    EXPECT_EQ(appConfig().loggingStopped, 1);
    EXPECT_TRUE(filesInFolder().empty());
}

TEST_F(BootMessageFormTest, KeyHeldAtPowerOnIsNamedAndSendsNoEvent)
{
    buttonMask = KEY_1;
    harness->maskAt(3000, 0);
    tap(3500, KEY_5);
    harness->at(1100, [this] {
        EXPECT_TRUE(harness->manager.waitingForRelease());
        // Waiting for release does not hold up the countdown: 8.9 s remain at 1100 ms, shown as 9.
        EXPECT_EQ(shown()->countdown(), 9);
        paintScreen(*shown());
        EXPECT_TRUE(matchesGoldenScreen("boot_message_release_button"));
    });
    EXPECT_EQ(ask(), 1);
    EXPECT_TRUE(harness->keysOf(KEY_1).empty());
    EXPECT_GE(harness->clock.now, 3500);
}

TEST_F(BootMessageFormTest, F5HeldAtPowerOnIsDrawnPressedButDoesNotStart)
{
    buttonMask = KEY_5;
    harness->maskAt(1000, 0);
    harness->at(500, [this] {
        EXPECT_EQ(shown()->softKeys[4].kind, SoftKey::TextOn);
        EXPECT_FALSE(harness->manager.waitingForRelease()); // F5 masked out after 200 ms
    });
    harness->at(1200, [this] {
        EXPECT_EQ(shown()->softKeys[4].kind, SoftKey::TextKey);
        EXPECT_EQ(harness->manager.enabledKeys(), 0xFFFFFFu);
    });
    // KEY_3 gives 2 while F5 would give 1, so the result tells which key was taken.
    tap(2000, KEY_3);
    EXPECT_EQ(ask(), 2);
    EXPECT_TRUE(harness->keysOf(KEY_5).empty());
}

TEST_F(BootMessageFormTest, ShowsTheNextModelsNameAndDescription)
{
    const std::string file = folder.saveModel("Cub", Model::TypeAircraft, 0, "Club field trainer");
    // Set before the form is built, since the header is already expected right after construction.
    appConfig().setModelFile(file.c_str());
    BootMessageForm question;
    ASSERT_TRUE(question.headerValid());
    EXPECT_STREQ(question.modelHeader().name.c_str(), "Cub");
    paintScreen(question);
    EXPECT_TRUE(matchesGoldenScreen("boot_message"));

    appConfig().setModelFile("0009Gone.jsn");
    BootMessageForm withoutModel;
    EXPECT_FALSE(withoutModel.headerValid());
}

} // namespace
