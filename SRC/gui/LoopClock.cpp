/*
 * Supplies wall-clock milliseconds, real-time seconds and a sleep that blocks the calling thread,
 * through one shared object built on first use.
 */
#include "gui/LoopClock.h"

#include "platform/Clock.h"

#include <QDateTime>
#include <QThread>

int64_t HostLoopClock::nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

uint32_t HostLoopClock::realTimeSeconds()
{
    return rtcSeconds();
}

void HostLoopClock::sleepMs(uint32_t ms)
{
    QThread::msleep(ms);
}

LoopClock& hostLoopClock()
{
    static HostLoopClock clock;
    return clock;
}
