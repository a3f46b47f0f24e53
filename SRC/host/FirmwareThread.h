#pragma once

#include "host/HostLoopServices.h"

#include <QThread>

class DisplayDriver;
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
    // The screen manager while run() is active; null otherwise.
    ScreenManager* screenManager = nullptr;

protected:
    void run() override;

private:
    HostLoopServices services_;
};
