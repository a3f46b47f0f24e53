#pragma once

// Fixture of the host window tests: a QApplication for the whole program
// (offscreen), and per test a fresh XDG_CONFIG_HOME inside a temporary
// working folder, a cleared shutdown bit and an empty button mask.

#include "support/TempWorkDir.h"

#include "host/MainWindow.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "platform/HostBridge.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QString>

#include <filesystem>
#include <functional>
#include <string>

class HostTest : public TempWorkDir
{
protected:
    static constexpr int SlowFirmwareEndWaitMs = 30000;

    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "host_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
        // The program ends when its window closes; here a window one test
        // closes would leave a quit behind that ends a later test's dialogs
        // at once.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void SetUp() override
    {
        TempWorkDir::SetUp();
        const char* old = std::getenv("XDG_CONFIG_HOME");
        previousConfigHome_ = old ? old : "";
        configHome_ = workDir() + "/config";
        std::filesystem::create_directories(configHome_);
        setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
        setStatusWordBits(StatusShutdown, false);
        // A firmware thread slowed by the sanitizers and a loaded machine
        // still ends; only a test of the abandoned thread waits the default.
        MainWindow::setFirmwareEndWait(SlowFirmwareEndWaitMs);
        // A firmware run of an earlier test may leave radio commands behind.
        systemState().rfCommand = 0;
        firmwareView().publishRfCommand(0);
        buttonMask = 0;
        // ... and its running model: each test starts as a new process does.
        appConfig().model.clear(true);
        appConfig().model.runtime.runState = Model::RunNone;
        appConfig().setModelFile("");
    }

    void TearDown() override
    {
        buttonMask = 0;
        setStatusWordBits(StatusShutdown, false);
        setenv("XDG_CONFIG_HOME", previousConfigHome_.c_str(), 1);
        TempWorkDir::TearDown();
    }

    // The user data folder under this test's XDG_CONFIG_HOME.
    std::string dataFolder() const { return configHome_ + "/Orvo-Studio/Emulator"; }
    std::string dataFile(const std::string& name) const { return dataFolder() + "/" + name; }

    // Processes events until `done` holds or `timeoutMs` passed.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > timeoutMs)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

private:
    std::string configHome_;
    std::string previousConfigHome_;
};
