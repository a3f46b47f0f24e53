#include "gui/FormHost.h"

#include <QDateTime>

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
    return installedHost ? installedHost->clockMs() : QDateTime::currentMSecsSinceEpoch();
}

uint16_t keyIdleMs()
{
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
