#pragma once

// Fixture of the tests that run the real window with its firmware thread and
// the event loop: a working folder whose settings name a minimal model, the
// window shown, and the firmware's form stack followed through a probe.

#include "FormStackProbe.h"
#include "HostTestSupport.h"

#include "gui/Keys.h"
#include "host/DisplayWidget.h"
#include "host/FirmwareThread.h"
#include "host/MainWindow.h"

#include <QFile>
#include <QImage>
#include <QTest>

#include <filesystem>
#include <memory>

inline constexpr int StartTimeoutMs = 20000;
inline constexpr int EndTimeoutMs = 10000;
inline const QByteArray MinimalModel =
    R"({"Global":{"Type":"Global","Name":"Trainer","Model-Type":1}})";

inline bool showsAFrame(const DisplayWidget& display)
{
    const QImage image = display.frontImage();
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            if (image.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The real window and firmware thread, with the event loop running.
class FirmwareRunTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // The model the settings name, so that power-off has one to save.
        std::filesystem::create_directories(dataFile("Model"));
        QFile model(QString::fromStdString(dataFile("Model/0001Test.jsn")));
        ASSERT_TRUE(model.open(QIODevice::WriteOnly));
        model.write(MinimalModel);
        model.close();
        openWindow();
    }
    void TearDown() override
    {
        mainWindow = nullptr;
        window.reset();
        HostTest::TearDown();
    }

    // Builds and shows the window, its firmware followed by the probe.
    void openWindow()
    {
        window = std::make_unique<MainWindow>();
        window->firmware()->setLoopObserver(&forms);
        mainWindow = window.get();
        window->show();
    }

    void waitForFirstFrame()
    {
        ASSERT_TRUE(
            waitFor([this] { return showsAFrame(*window->displayView()); }, StartTimeoutMs));
    }

    // Writes a file of the data folder, creating its folders.
    void writeDataFile(const std::string& name, const QByteArray& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(dataFile(name)).parent_path());
        QFile file(QString::fromStdString(dataFile(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    bool waitForFirmwareEnd()
    {
        return waitFor([this] { return window->firmware()->isFinished(); }, EndTimeoutMs);
    }

    // Waits until the firmware's key scan has seen the buttons as they are
    // now: two scans from now (the first may have read them before), or
    // until the firmware has ended (a key that switched it off).
    void waitForKeyScans()
    {
        const uint32_t start = buttonMaskScans.load(std::memory_order_acquire);
        ASSERT_TRUE(waitFor(
            [this, start] {
                return buttonMaskScans.load(std::memory_order_acquire) - start >= 2 ||
                       window->firmware()->isFinished();
            },
            EndTimeoutMs));
    }

    // The key pressed until the firmware's key scan has seen it, then
    // released until the scan has seen that too.
    void tap(int key)
    {
        window->pressButton(key);
        waitForKeyScans();
        window->releaseButton(key);
        waitForKeyScans();
    }

    // The forms open on the firmware thread at its last redraw; 0 before it
    // runs.
    int formCount() const { return forms.formCount(); }

    // Waits for the start question over the boot form, answers Yes and
    // waits for the home screen.
    void startToHomeScreen()
    {
        waitForFirstFrame();
        ASSERT_TRUE(waitFor([this] { return formCount() == 2; }, StartTimeoutMs));
        // The key scanner waits for all keys up after a push: let it see that.
        waitForKeyScans();
        tap(KEY_5);
        waitForHomeScreen();
    }

    // Waits until the home screen is the only form.
    void waitForHomeScreen()
    {
        ASSERT_TRUE(
            waitFor([this] { return forms.shows(1, FormStackProbe::HomeScreen); }, EndTimeoutMs));
        waitForKeyScans();
    }

    // Waits for "Really shutdown?" over the home screen and answers Yes.
    void confirmPowerOff()
    {
        ASSERT_TRUE(waitFor([this] { return formCount() == 2; }, EndTimeoutMs));
        waitForKeyScans();
        tap(KEY_5);
    }

    FormStackProbe forms;
    std::unique_ptr<MainWindow> window;
};
