#include "FirmwareRunFixture.h"

#include "gui/FileDialogRequest.h"
#include "gui/Keys.h"
#include "gui/LoopClock.h"
#include "host/DisplayWidget.h"
#include "host/FirmwareThread.h"
#include "host/MainWindow.h"
#include "host/SxControl.h"
#include "model/system/Config.h"
#include "ui_MainWindow.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <memory>
#include <thread>

namespace {

class SleepingClock : public LoopClock
{
public:
    int64_t nowMs() override { return 0; }
    uint32_t realTimeSeconds() override { return 0; }
    void sleepMs(uint32_t ms) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

} // namespace

TEST_F(FirmwareRunTest, FirstTickStartsTheFirmwareWhichDrawsTheScreen)
{
    EXPECT_FALSE(window->firmware()->isRunning());
    waitForFirstFrame();
    EXPECT_TRUE(window->firmware()->isRunning());
    EXPECT_EQ(QDir::current().absolutePath(),
              QDir(QString::fromStdString(dataFolder())).absolutePath());
}

// Before the firmware runs no switch is fitted; once it runs, the widgets
// take the types the firmware publishes from its settings: Sa..Sh
// three-position switches, Si and Sj not fitted on this transmitter.
TEST_F(FirmwareRunTest, SwitchWidgetsFollowTheFirmwaresSwitchTypes)
{
    const QList<SxControl*>& switches = window->switchWidgets();
    for (SxControl* widget : switches)
        EXPECT_FALSE(widget->isEnabled());
    startToHomeScreen();
    constexpr int FittedSwitches = 8;
    ASSERT_TRUE(waitFor(
        [&switches] {
            for (int i = 0; i < FittedSwitches; ++i) {
                if (switches[i]->mode() != SxControl::ThreePosition)
                    return false;
            }
            return true;
        },
        EndTimeoutMs));
    for (int i = 0; i < switches.size(); ++i)
        EXPECT_EQ(switches[i]->isEnabled(), i < FittedSwitches) << i;
}

TEST_F(FirmwareRunTest, KeyHeldTwoTicksReachesTheFirmware)
{
    startToHomeScreen();
    // Power, held, then Yes: the firmware saves everything and switches off.
    tap(KEY_POWER);
    confirmPowerOff();
    ASSERT_TRUE(waitForFirmwareEnd());
    EXPECT_TRUE(appConfig().shutdownRequested());
    EXPECT_TRUE(fileBytes("./Config.jsn").contains("\"version\":\"6.03\""));
    // The model was saved in the firmware's own layout.
    const QByteArray saved = fileBytes("./Model/0001Test.jsn");
    EXPECT_NE(saved, MinimalModel);
    EXPECT_TRUE(saved.contains("Trainer"));
}

TEST_F(FirmwareRunTest, SpaceOpensTheMainMenuAndEscReturnsHome)
{
    startToHomeScreen();
    tap(KEY_MENU);
    ASSERT_TRUE(waitFor([this] { return forms.shows(2, FormStackProbe::MainMenu); }, EndTimeoutMs));
    waitForKeyScans();
    tap(KEY_ESC);
    EXPECT_TRUE(
        waitFor([this] { return forms.shows(1, FormStackProbe::HomeScreen); }, EndTimeoutMs));
}

TEST_F(FirmwareRunTest, StartQuestionLeftUnansweredSwitchesOffWithoutSaving)
{
    waitForFirstFrame();
    const QByteArray settings = fileBytes("./Config.jsn");
    ASSERT_TRUE(waitFor([this] { return formCount() == 2; }, StartTimeoutMs));
    ASSERT_TRUE(waitFor([this] { return window->firmware()->isFinished(); }, StartTimeoutMs));
    EXPECT_TRUE(appConfig().shutdownRequested());
    EXPECT_EQ(fileBytes("./Config.jsn"), settings);
    EXPECT_EQ(fileBytes("./Model/0001Test.jsn"), MinimalModel);
    EXPECT_FALSE(QFile::exists("./.MCU_ID"));
}

TEST_F(FirmwareRunTest, BootsThroughTheQuestionAndClosingTheWindowSavesAndEnds)
{
    startToHomeScreen();
    EXPECT_FALSE(window->close());
    confirmPowerOff();
    ASSERT_TRUE(waitForFirmwareEnd());
    EXPECT_TRUE(appConfig().shutdownRequested());
    EXPECT_TRUE(QFile::exists("./.MCU_ID"));
    // Once the firmware has shut down, a close request closes the window.
    EXPECT_TRUE(window->close());
}

// A folder the program has just prepared has no model: after the start
// question the New Model screen opens, Esc leads to the home screen, and
// closing the window writes the settings in this version's format.
TEST_F(FirmwareRunTest, FreshFolderBootsThroughTheQuestionAndNewModelToTheHomeScreen)
{
    // The firmware starts at the first desktop tick, after this.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(dataFile("Model/0001Test.jsn"))));
    waitForFirstFrame();
    ASSERT_TRUE(waitFor([this] { return formCount() == 2; }, StartTimeoutMs));
    waitForKeyScans();
    tap(KEY_5);
    ASSERT_TRUE(
        waitFor([this] { return forms.top() == FormStackProbe::NewModel; }, StartTimeoutMs));
    waitForKeyScans();
    tap(KEY_ESC);
    waitForHomeScreen();
    EXPECT_FALSE(window->close());
    confirmPowerOff();
    ASSERT_TRUE(waitForFirmwareEnd());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(dataFile(".MCU_ID"))));
    EXPECT_TRUE(
        fileBytes(QString::fromStdString(dataFile("Config.jsn"))).contains(R"("version":"6.03")"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dataFile("Model/0001Test.jsn"))));
    EXPECT_TRUE(window->close());
}

TEST_F(FirmwareRunTest, CloseImmediatelyEndsWithoutSaving)
{
    waitForFirstFrame();
    const QByteArray settings = fileBytes("./Config.jsn");
    window->widgets()->actionClose->trigger();
    QElapsedTimer ending;
    ending.start();
    window.reset();
    EXPECT_LT(ending.elapsed(), EndTimeoutMs);
    EXPECT_EQ(fileBytes(QString::fromStdString(dataFile("Config.jsn"))), settings);
    EXPECT_EQ(fileBytes(QString::fromStdString(dataFile("Model/0001Test.jsn"))), MinimalModel);
}

// An idle window runs no timer: a key runs it until the key is handed over
// and its forced release is no longer due.
TEST_F(FirmwareRunTest, IdleWindowRunsNoTimer)
{
    startToHomeScreen();
    const QTimer* tick = window->findChild<QTimer*>("tickTimer");
    ASSERT_NE(tick, nullptr);
    ASSERT_TRUE(waitFor([tick] { return !tick->isActive(); }, EndTimeoutMs));
    QTest::keyPress(window.get(), Qt::Key_1);
    EXPECT_TRUE(tick->isActive());
    QTest::keyRelease(window.get(), Qt::Key_1);
    EXPECT_TRUE(waitFor([tick] { return !tick->isActive(); }, EndTimeoutMs));
    EXPECT_EQ(buttonMask.load(), 0u);
}

TEST_F(FirmwareRunTest, ForgottenKeyIsReleasedAfterOneSecond)
{
    QTest::keyPress(window.get(), Qt::Key_1);
    EXPECT_EQ(buttonMask.load(), static_cast<uint32_t>(KEY_1));
    EXPECT_TRUE(waitFor([] { return buttonMask.load() == 0; }, 3000));
}

using FileRequestTest = HostTest;

TEST_F(FileRequestTest, IsAnsweredOrLeftAtShutdown)
{
    SleepingClock clock;
    QString answer = "unset";
    bool answered = false;
    std::thread firmware([&] { answered = askForOpenFile(clock, &answer); });
    ASSERT_TRUE(waitFor([] { return fileDialogRequested.load() != 0; }, 2000));
    answerFileDialogRequest("model.jsn");
    firmware.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(answer, "model.jsn");

    std::thread waiting([&] { answered = askForOpenFile(clock, &answer); });
    ASSERT_TRUE(waitFor([] { return fileDialogRequested.load() != 0; }, 2000));
    appConfig().requestShutdown();
    waiting.join();
    EXPECT_FALSE(answered);
    EXPECT_TRUE(answer.isEmpty());
    answerFileDialogRequest(QString());
    EXPECT_EQ(fileDialogRequested.load(), 0);
}
