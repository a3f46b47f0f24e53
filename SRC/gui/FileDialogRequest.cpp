/*
 * Passes a path from the desktop thread to the firmware thread, which polls an atomic flag until
 * the answer arrives. The flag is 1 while a request is pending, and clearing it publishes the
 * path.
 */
#include "gui/FileDialogRequest.h"

#include "gui/LoopClock.h"
#include "model/system/Config.h"

#include <atomic>

namespace {

std::atomic<bool> requestsRefused{false};

} // namespace

bool askForOpenFile(LoopClock& clock, QString* path)
{
    if (requestsRefused.load(std::memory_order_relaxed)) {
        path->clear();
        return false;
    }
    fileDialogRequested.store(1, std::memory_order_release);
    WindowWake::wake();
    while (fileDialogRequested.load(std::memory_order_acquire) != 0) {
        if (appConfig().shutdownRequested()) {
            path->clear();
            return false;
        }
        clock.sleepMs(1);
    }
    *path = fileDialogResult;
    return true;
}

void answerFileDialogRequest(const QString& path)
{
    if (fileDialogRequested.load(std::memory_order_acquire) == 0)
        return;
    fileDialogResult = path;
    // The path must be stored first: this release pairs with the acquire in the waiting loop, so a
    // reader that sees 0 also sees the whole path.
    fileDialogRequested.store(0, std::memory_order_release);
}

void refuseFileDialogRequests(bool refused)
{
    requestsRefused.store(refused, std::memory_order_relaxed);
}
