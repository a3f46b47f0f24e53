#pragma once

#include "model/record/Timer.h"

#include <cstdint>

// The timers' run-time services outside the Timer record. The Model's timer
// operations (addTimer, deleteTimer, resetTimers, updateTimers,
// pendingTimerSound) are implemented in TimerRuntime.cpp as well.

// The telemetry logger's run state, shared with the timers: a timer's
// switch-on edge starts it; stopping the telemetry log, the pre-flight check
// and the model-lock and new-model screens stop it. Timers without a switch,
// and free-running and lap timers after their switch went off, count only
// while it is started; so does the model time. Firmware thread only.
enum LoggerState : int32_t
{
    LoggerStopped = 0,
    LoggerStarted = 1,
};
int32_t loggerState();
void setLoggerState(int32_t state);

// The model time stops growing here (ms, just under 10 000 hours).
inline constexpr uint64_t MaxModelTime = 35999999999ULL;

// The timer's control value -4000..4000: 4000 at initTime, 0 at destTime,
// -4000 one full span beyond it (when both are equal: 4000 after 100 s).
int16_t positionToOutput(const Timer& timer);
