#pragma once

#include "host/HostLoopServices.h"

#include <QThread>

#include <atomic>

class DisplayDriver;
class LoopObserver;
class ScreenManager;

// The thread on which the whole firmware runs. run() installs the
// firmware's services, brings up the screen manager and the header bar,
// pushes the boot form (the start-up) and then the home screen, which
// returns only at
// shutdown. The thread runs no Qt event loop; its end quits the program
// (MainWindow connects `finished`).
class FirmwareThread : public QThread
{
public:
    FirmwareThread() = default;
    ~FirmwareThread() override;

    // The display the firmware draws on; set by the creator.
    DisplayDriver* display = nullptr;
    // The screen manager while run() is active; null otherwise. Firmware
    // thread only.
    ScreenManager* screenManager = nullptr;

    // An observer of the firmware loop's passes, called on the firmware
    // thread; set before start().
    void setLoopObserver(LoopObserver* observer) { observer_ = observer; }

    // Waits until run() has returned. From then on the firmware's records
    // belong to the calling thread: run() ends with a release store that
    // this acquires.
    void waitForEnd();

protected:
    void run() override;

private:
    HostLoopServices services_;
    LoopObserver* observer_ = nullptr;
    std::atomic<bool> ended_{false};
};
