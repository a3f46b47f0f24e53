// The ways out of the program and the failures a user meets at start-up,
// with the real window, its firmware thread and the event loop.
#include "FirmwareRunFixture.h"

#include "model/system/Config.h"
#include "platform/Checksum.h"
#include "support/LogCapture.h"
#include "support/UiText.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QTextBrowser>
#include <QTimer>

#include <cstdlib>

namespace {

// Every file under the folder with its contents.
QMap<QString, QByteArray> folderContents(const QString& folder)
{
    QMap<QString, QByteArray> contents;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        contents.insert(path, fileBytes(path));
    }
    return contents;
}

class QuitAndFailureRunTest : public FirmwareRunTest
{
protected:
    QString data() const { return QString::fromStdString(dataFolder()); }
    QString modelPath() const { return data() + "/Model/0001Test.jsn"; }

    // Runs the application's event loop as the program does until it ends;
    // -1 when it did not end within the time. The time limit goes with the
    // loop: left pending, it would end a later test's dialog at once.
    static int runEventLoopWhile(const std::function<void()>& action)
    {
        QTimer::singleShot(0, action);
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        limit.start(EndTimeoutMs);
        return QApplication::exec();
    }

    // "File > Close immediately" through the event loop; true when the
    // program's loop ended at once and the firmware with it.
    bool closeImmediately()
    {
        QElapsedTimer ending;
        ending.start();
        const int code = runEventLoopWhile([this] { window->widgets()->actionClose->trigger(); });
        window.reset();
        return code == 0 && ending.elapsed() < EndTimeoutMs;
    }
};

// The menu command ends the program while "Really shutdown?" is open: the
// question is not answered by its countdown and no file is written.
TEST_F(QuitAndFailureRunTest, CloseImmediatelyEndsAtOnceAndWritesNothing)
{
    startToHomeScreen();
    tap(KEY_POWER);
    ASSERT_TRUE(waitFor([this] { return formCount() == 2; }, EndTimeoutMs));
    const QMap<QString, QByteArray> before = folderContents(data());
    ASSERT_TRUE(closeImmediately());
    EXPECT_EQ(folderContents(data()), before);
}

// An application that holds the firmware thread for as long as it likes (in
// debug mode, with its own hook in place of the time bound's) cannot stop
// "Close immediately": the program still ends, without waiting for it, and
// says so.
TEST_F(QuitAndFailureRunTest, CloseImmediatelyEndsTheProgramWhileTheFirmwareIsBlocked)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QByteArray appId = QByteArray::number(crc16OfText("sleeper.lua"));
    writeDataFile("Apps/sleeper.lua",
                  "return {loop = function() print('running') if debug.sethook then "
                  "print('blocking') debug.sethook() while true do end end end}");
    writeDataFile("Model/0001Test.jsn",
                  R"({"Global":{"Type":"Global","Name":"Trainer","Model-Type":1},)"
                  R"("Lua":[{"Type":"Lua-Props","appID":)" +
                      appId + R"(,"data":[]}]})");
    EXPECT_EXIT(
        {
            MainWindow::setFirmwareEndWait(MainWindow::FirmwareEndWaitMs);
            startToHomeScreen();
            auto* console = window->findChild<QTextBrowser*>("dbgText");
            waitFor([console] { return console->toPlainText().contains("running"); },
                    StartTimeoutMs);
            // Debug mode opens the full debug library at the next reload.
            appConfig().debugOptions = 1;
            window->widgets()->btnReload->click();
            waitFor([console] { return console->toPlainText().contains("blocking"); },
                    StartTimeoutMs);
            QTest::qWait(200);
            runEventLoopWhile([this] { window->widgets()->actionClose->trigger(); });
            window.reset();
            std::exit(1); // not reached: the window ends the program
        },
        ::testing::ExitedWithCode(MainWindow::AbandonedFirmwareExitCode),
        "Firmware thread does not answer");
}

// With the model folder gone, Yes cannot save: the question stays and offers
// to switch off; a second Yes ends the program without saving.
TEST_F(QuitAndFailureRunTest, PowerOffAfterAFailedSaveSwitchesOffWithoutSaving)
{
    startToHomeScreen();
    ASSERT_TRUE(QDir(data()).rename("Model", "Model.away"));
    ASSERT_TRUE(QFile(data() + "/Model").open(QIODevice::WriteOnly));
    const QByteArray settings = fileBytes(data() + "/Config.jsn");
    tap(KEY_POWER);
    confirmPowerOff();
    // "Saving..." first, then what failed.
    ASSERT_TRUE(waitFor(
        [this] {
            const std::string toast = forms.toast();
            return !toast.empty() && toast != uiText(TextId::Saving);
        },
        EndTimeoutMs))
        << "the failed save is shown";
    EXPECT_EQ(formCount(), 2) << "the question stays after the failed save";
    EXPECT_FALSE(window->firmware()->isFinished());
    waitForKeyScans();
    tap(KEY_5);
    ASSERT_TRUE(waitForFirmwareEnd());
    EXPECT_TRUE(appConfig().shutdownRequested());
    EXPECT_EQ(fileBytes(data() + "/Config.jsn"), settings);
    EXPECT_EQ(fileBytes(data() + "/Model.away/0001Test.jsn"), MinimalModel);
    EXPECT_FALSE(QFile::exists(data() + "/.MCU_ID"));
}

// A model file cut short: the start says which file and why, the file
// stays as it was, and New Model opens once the message is confirmed.
TEST_F(QuitAndFailureRunTest, UnreadableModelIsShownAndLeftUntouched)
{
    const QByteArray truncated = MinimalModel.left(MinimalModel.size() / 2);
    {
        QFile model(modelPath());
        ASSERT_TRUE(model.open(QIODevice::WriteOnly | QIODevice::Truncate));
        model.write(truncated);
    }
    LogCapture log;
    waitForFirstFrame();
    ASSERT_TRUE(waitFor([this] { return formCount() == 2; }, StartTimeoutMs));
    waitForKeyScans();
    tap(KEY_5);
    ASSERT_TRUE(waitFor(
        [&log] {
            return log.count("Model file ./Model/0001Test.jsn not loaded: reader result") > 0;
        },
        EndTimeoutMs));
    const uint32_t loaded = forms.redraws();
    ASSERT_TRUE(waitFor([&] { return forms.redraws() > loaded && formCount() == 2; }, EndTimeoutMs))
        << "the message over the boot form";
    EXPECT_NE(forms.top(), FormStackProbe::NewModel);
    waitForKeyScans();
    tap(KEY_ENTER);
    EXPECT_TRUE(waitFor([this] { return forms.top() == FormStackProbe::NewModel; }, EndTimeoutMs));
    ASSERT_TRUE(closeImmediately());
    EXPECT_EQ(fileBytes(modelPath()), truncated);
}

// The running model moved in Select Model (F3 at the start question, then
// F1): after "Close immediately" the next start, which reads the settings
// from disk, runs the same model from its new file.
TEST_F(QuitAndFailureRunTest, AMovedRunningModelRunsAgainAfterCloseImmediately)
{
    writeDataFile("Model/0002Test.jsn", R"({"Global":{"Type":"Global","Name":"Glider"}})");
    waitForFirstFrame();
    ASSERT_TRUE(waitFor([this] { return formCount() == 2; }, StartTimeoutMs));
    waitForKeyScans();
    tap(KEY_3);
    ASSERT_TRUE(waitFor(
        [this] { return forms.top() == FormStackProbe::SelectModel && forms.toast().empty(); },
        EndTimeoutMs))
        << "the list is built";
    tap(KEY_1); // the running Trainer down
    ASSERT_TRUE(
        waitFor([this] { return fileBytes(modelPath()).contains("Glider"); }, EndTimeoutMs));
    ASSERT_TRUE(closeImmediately());

    // A new process: nothing of the last run in memory.
    appConfig().model.clear(true);
    appConfig().model.runtime.runState = Model::RunNone;
    appConfig().setModelFile("");
    setStatusWordBits(StatusShutdown, false);
    forms.forget();
    openWindow();
    startToHomeScreen();
    ASSERT_TRUE(closeImmediately());
    EXPECT_STREQ(appConfig().modelFile, "0002Test.jsn");
    EXPECT_STREQ(appConfig().model.name.c_str(), "Trainer");
}

// Settings the firmware cannot read are copied aside before anything can
// write the defaults over them; the log says so.
TEST_F(QuitAndFailureRunTest, UnreadableSettingsAreKeptAsBackup)
{
    const QByteArray broken = R"({"version":"6.03","language":"en","sound-Volume":)";
    {
        QFile settings(data() + "/Config.jsn");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write(broken);
    }
    LogCapture log;
    waitForFirstFrame();
    ASSERT_TRUE(waitFor(
        [&log] {
            return log.count("./Config.jsn could not be read (result 19): kept as "
                             "./Config.jsn.bak") > 0;
        },
        StartTimeoutMs));
    EXPECT_EQ(fileBytes(data() + "/Config.jsn.bak"), broken);
    ASSERT_TRUE(closeImmediately());
    EXPECT_EQ(fileBytes(data() + "/Config.jsn.bak"), broken);
}

} // namespace

// Ctrl+X reaches the same command from the keyboard.
TEST_F(QuitAndFailureRunTest, ControlXEndsAtOnce)
{
    startToHomeScreen();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QElapsedTimer ending;
    ending.start();
    const int code = runEventLoopWhile(
        [this] { QTest::keyClick(window.get(), Qt::Key_X, Qt::ControlModifier); });
    window.reset();
    EXPECT_EQ(code, 0);
    EXPECT_LT(ending.elapsed(), EndTimeoutMs);
}
