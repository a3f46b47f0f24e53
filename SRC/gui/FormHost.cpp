/*
 * Holds the one installed host and forwards the calls of forms to it, with a fallback for each
 * call when there is none.
 */
#include "gui/FormHost.h"

#include "gui/Keys.h"
#include "gui/LoopClock.h"

namespace {
FormHost* installedHost = nullptr;
}

void setFormHost(FormHost* host)
{
    installedHost = host;
}

FormHost* formHost()
{
    return installedHost;
}

int64_t hostClockMs()
{
    return installedHost ? installedHost->clockMs() : hostLoopClock().nowMs();
}

uint32_t hostClockSeconds()
{
    return installedHost ? installedHost->clockSeconds() : hostLoopClock().realTimeSeconds();
}

uint16_t keyIdleMs()
{
    // An idle time of 0 also keeps the title bar's help hint from appearing without a host.
    return installedHost ? installedHost->keyIdleMs() : 0;
}

void resetKeyIdle()
{
    if (installedHost)
        installedHost->resetKeyIdle();
}

void closeForm()
{
    if (installedHost)
        installedHost->requestClose();
}

void holdKeysAfterTimedOutQuestion()
{
    if (installedHost)
        installedHost->holdKeysAfterTimedOutQuestion();
}

bool closeOnOkOrEsc(int event)
{
    if (event != KEY_5 && event != KEY_ESC)
        return false;
    // Only requests the close, so the calling form still exists when this returns.
    closeForm();
    return true;
}
