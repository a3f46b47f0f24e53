#pragma once

#include <cstdint>

// The firmware loop's only view of time: the host clock and the pause between
// two passes. Firmware code never reads a clock itself; the screen manager
// measures each tick through this seam and hands the elapsed milliseconds
// down, so tests can run the loop on a virtual clock.
class LoopClock
{
public:
    virtual ~LoopClock() = default;
    // Host clock in milliseconds.
    virtual int64_t nowMs() = 0;
    // Real-time clock: seconds since 2000-01-01 00:00:00.
    virtual uint32_t realTimeSeconds() = 0;
    // Pauses the firmware thread between two loop passes.
    virtual void sleepMs(uint32_t ms) = 0;
};

// The real clock: QDateTime::currentMSecsSinceEpoch, rtcSeconds and
// QThread::msleep.
class HostLoopClock : public LoopClock
{
public:
    int64_t nowMs() override;
    uint32_t realTimeSeconds() override;
    void sleepMs(uint32_t ms) override;
};

// The one real clock of the program.
LoopClock& hostLoopClock();
