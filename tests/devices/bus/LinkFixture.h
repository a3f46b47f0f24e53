/*
 * Sets up the surroundings that the link driver tests share: a temporary settings store, an empty
 * device registry, a fake game controller and a peer on a pseudo-terminal. A test prepares
 * settings and controller first, then calls start or startOnPeer, and drives the link by calling
 * tick itself or through run. The driver gets its controller through a factory, so FakeController
 * keeps its state in static members that tests can set and read without holding the object.
 */
#pragma once

#include "support/PtyPeer.h"

#include "devices/bus/DeviceSimulate.h"
#include "devices/bus/GameController.h"
#include "devices/bus/SerialParameters.h"
#include "devices/registry/DeviceRegistry.h"
#include "support/TempWorkDir.h"

#include <QCoreApplication>
#include <QSettings>

#include <memory>
#include <vector>

// A game controller with fixed controllers and axes.
class FakeController : public GameController
{
public:
    static inline QList<GameControllerInfo> attached;
    static inline std::vector<int16_t> axes;
    static inline QString selected;

    bool isActive() const override { return !selected.isEmpty(); }
    QList<GameControllerInfo> scan() override
    {
        ++scans;
        return attached;
    }
    void select(const QString& id) override { selected = id; }
    void processEvents() override {}
    int currentAxes(int16_t* values, int maxCount) const override
    {
        int count = 0;
        // Copies as many axes as both sides have room for and returns that number, so a short list
        // leaves the rest of values untouched.
        for (; count < maxCount && count < static_cast<int>(axes.size()); ++count) {
            values[count] = axes[count];
        }
        return count;
    }
    static inline int scans = 0;

    static GameController* create() { return new FakeController; }
    static void reset(QList<GameControllerInfo> list = {}, std::vector<int16_t> values = {})
    {
        attached = std::move(list);
        axes = std::move(values);
        selected.clear();
        scans = 0;
    }
};

// A link driver in a fresh settings store and working folder, with an empty
// registry; `start` creates the driver, optionally on the peer's terminal.
class LinkFixture : public TempWorkDir
{
protected:
    void SetUp() override
    {
        // Qt's socket notifiers want an application on the thread.
        static int argc = 1;
        // Static because QCoreApplication keeps references to these arguments for its whole life.
        // The name also becomes the application name under which store looks up its settings.
        static char name[] = "devices_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
        TempWorkDir::SetUp();
        // Needs the folder made by the base class, and must run before any QSettings object is
        // created, since the path does not affect existing ones.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(workDir()));
        deviceRegistry().reset(true);
        FakeController::reset();
        setGameControllerFactory(nullptr);
    }
    void TearDown() override
    {
        // The driver goes first, while the registry, the factory and the folder with its settings
        // still exist.
        link.reset();
        setGameControllerFactory(nullptr);
        deviceRegistry().reset(true);
        TempWorkDir::TearDown();
    }

    static QSettings store() { return QSettings("Orvo", QCoreApplication::applicationName()); }

    void start(const QString& portName = QString())
    {
        if (!portName.isEmpty()) {
            // The temporary QSettings writes its changes when it is destroyed at the end of this
            // statement, before the driver is constructed.
            store().setValue("Serial/port", portName);
        }
        link = std::make_unique<DeviceSimulate>();
    }
    void startOnPeer()
    {
        ASSERT_TRUE(peer.isOpen());
        start(QString::fromStdString(peer.portName()));
    }

    // Runs ticks and returns the frames the peer received.
    std::vector<PtyPeer::Frame> run(int ticks, int elapsedMs = 20)
    {
        std::vector<PtyPeer::Frame> frames;
        for (int i = 0; i < ticks; ++i) {
            // Reading after each tick keeps the frames in the order sent. A tick may yield no
            // frame, so the result can be shorter than the number of ticks.
            link->tick(elapsedMs);
            for (PtyPeer::Frame& frame : peer.readFrames(5)) {
                frames.push_back(std::move(frame));
            }
        }
        return frames;
    }

    // Declared before link, so that the terminal outlives the driver that has it open.
    PtyPeer peer;
    std::unique_ptr<DeviceSimulate> link;
};
