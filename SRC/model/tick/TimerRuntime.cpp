/*
 * Advances the model's timers, turns their state into clock and control values, and picks the
 * sound cue that is due. Model::updateTimers passes the elapsed time to the timers bound to the
 * current flight mode; Timer::update decides from the start switch and the shared logger state
 * whether to count, and Timer::count moves the time. A change of second is left as a flag in the
 * timer's runtime entry until pendingTimerSound collects it. Timers and runtime entries are
 * matched by index, while flight modes refer to timers by id.
 */
#include "model/tick/TimerRuntime.h"

#include "model/record/Model.h"
#include "model/record/RuntimeArrays.h"
#include "model/system/Config.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstdlib>

namespace {

int32_t sharedLoggerState = LoggerStopped;

// Elapsed seconds are looked up only below this difference (ms).
constexpr int64_t MaxElapsedKeyMs = 32766999;
// Lap differences above this are recorded as one hour.
constexpr int64_t MaxLapDifferenceMs = 3599999;
constexpr int32_t MaxKeySeconds = 32767;
constexpr int16_t ValueMax = SwitchItem::ValueMax;
// Spans above this are scaled down before the multiplication by 4000.
constexpr int64_t MaxSpanUnscaled = 536870;

bool isTimerItem(const TimerTelemList& item, int16_t timerId)
{
    return (item.kind & TimerTelemList::TypeMask) == TimerTelemList::TypeTimer &&
           item.itemId == timerId;
}

bool displaysTimer(FlightMode& mode, int16_t timerId)
{
    for (const TimerTelemList& item : mode.displayedItems) {
        if (isTimerItem(item, timerId)) {
            return true;
        }
    }
    return false;
}

// The timer counts in this tick: bound to all modes, to the active mode's
// id, or (-1) shown by the active mode.
bool countsInActiveMode(const Timer& timer, FlightMode* active)
{
    // Tested before the active mode, so a timer for all modes counts even when there is no active
    // mode.
    if (timer.binding == 0) {
        return true;
    }
    if (!active) {
        return false;
    }
    if (timer.binding > 0) {
        return timer.binding == active->id;
    }
    return timer.binding == -1 && displaysTimer(*active, timer.id);
}

// The cue key of the distance to the destination: whole seconds rounded to
// the nearest (500 ms rounds down), negative before the destination.
int64_t destinationKey(const Timer& timer)
{
    // The subtraction is done in 64 bits so that times of opposite sign cannot overflow it.
    const int64_t distance = std::llabs(int64_t{timer.destTime} - timer.currentTime);
    int64_t seconds = distance / 1000;
    if (distance % 1000 > 500) {
        ++seconds;
    }
    const bool beforeDestination = timer.countsUp() ? timer.currentTime <= timer.destTime
                                                    : timer.currentTime >= timer.destTime;
    // Counting up to 60000 at 50400 leaves 9600 ms, which rounds to 10 and gives key -10.
    return beforeDestination ? -seconds : seconds;
}

// The cue of the timer's current second in the list, or null.
const SoundCue* findTimerCue(const Timer& timer, Config::CueList& cues)
{
    // Elapsed seconds are tried first, so a cue for them wins over a destination cue due in the
    // same second.
    const int64_t elapsed = std::llabs(int64_t{timer.currentTime} - timer.initTime);
    if (elapsed <= MaxElapsedKeyMs) {
        const int found = cues.find(static_cast<int>(elapsed / 1000));
        if (found >= 0) {
            return &cues[static_cast<uint16_t>(found)];
        }
    }
    const int64_t key = destinationKey(timer);
    // Positive keys in the list stand for elapsed seconds, so a time past the destination must not
    // be looked up there.
    if (key < -MaxKeySeconds || key > 0) {
        return nullptr;
    }
    const int found = cues.find(static_cast<int>(key));
    return found >= 0 ? &cues[static_cast<uint16_t>(found)] : nullptr;
}

} // namespace

int32_t loggerState()
{
    return sharedLoggerState;
}

void setLoggerState(int32_t state)
{
    sharedLoggerState = state;
}

// --- Timer -------------------------------------------------------------------

void Timer::set(const String& text, int32_t init, int32_t dest, uint8_t timerType,
                uint8_t reportType, const SwitchItem& start, uint8_t resetTypeValue,
                uint8_t vibration, int8_t bindingValue, const SwitchItem& reset)
{
    label = text;
    initTime = init;
    destTime = dest;
    // Two values share one byte: timer type 1 with report type 2 is stored as 0x21.
    types = static_cast<uint8_t>((timerType & 0x0F) | (reportType << 4));
    startSwitch = start;
    resetSwitch = reset;
    binding = bindingValue;
    state = static_cast<uint8_t>((resetTypeValue & StateResetTypeMask) |
                                 ((vibration << StateVibrationShift) & StateVibrationMask));
    // Has to follow the assignment of initTime, which restart copies into the current time.
    restart();
}

void Timer::restart()
{
    currentTime = initTime;
    // -1 means that no lap has begun. Older lap entries may stay in the array, as toClock reads
    // only those below lapCount.
    lapCount = -1;
    laps[0] = 0;
}

bool Timer::resetSwitchOn()
{
    return resetSwitch.isAssigned() && resetSwitch.value() > 0;
}

void Timer::update(int32_t dt, bool suspended, TimerRuntime& run)
{
    const bool on = startSwitch.isAssigned() && startSwitch.value() > 0;
    const bool started = loggerState() == LoggerStarted;
    if (on) {
        // The switch was already on at the last look, so this is no new edge. If the logger stops
        // meanwhile, Running is dropped, and starting the logger again is not enough: the switch
        // must go off and on.
        if (run.has(TimerRuntime::SwitchSeenOn)) {
            if (suspended) {
                return;
            }
            if (!started) {
                run.set(TimerRuntime::Running, false);
            } else if (run.isRunning()) {
                count(dt, run);
            }
            return;
        }
        // Noted even while suspended, so a switch put on during that time does not act as an edge
        // later and neither starts the logger nor records a lap.
        run.set(TimerRuntime::SwitchSeenOn, true);
        if (suspended) {
            return;
        }
        if (!started) {
            setLoggerState(LoggerStarted);
        }
        if (timerType() == TypeLaps) {
            // Recorded before counting, so this tick's time belongs to the new lap.
            recordLap();
        }
        count(dt, run);
        return;
    }
    run.set(TimerRuntime::SwitchSeenOn, false);
    if (suspended) {
        return;
    }
    bool keepsCounting = started;
    if (startSwitch.isAssigned()) {
        const bool latching = timerType() == TypeFreeRunning || timerType() == TypeLaps;
        // After switch-off only these two types go on, and only if they were running; other types
        // stop. A timer without a switch simply follows the logger.
        keepsCounting = started && latching && run.isRunning();
    }
    if (keepsCounting) {
        count(dt, run);
    } else {
        run.set(TimerRuntime::Running, false);
    }
}

void Timer::recordLap()
{
    // The first edge only opens lap 0; the second one stores its time.
    if (lapCount < 0) {
        lapCount = 0;
        return;
    }
    // With the lap table full, further edges no longer reset the time, which just keeps counting.
    if (lapCount >= MaxLaps) {
        return;
    }
    const int64_t difference = std::llabs(int64_t{currentTime} - initTime);
    // Laps are kept in tenths of a second: 83456 ms is stored as 834.
    laps[lapCount] =
        difference > MaxLapDifferenceMs ? MaxLapTenths : static_cast<uint16_t>(difference / 100);
    currentTime = initTime;
    ++lapCount;
}

void Timer::count(int32_t dt, TimerRuntime& run)
{
    run.set(TimerRuntime::Running, true);
    const int64_t old = currentTime;
    int64_t next;
    bool limited = false;
    if (countsUp()) {
        next = old + dt;
        if (next > MaxTime) {
            next = MaxTime;
            limited = true;
        }
    } else {
        next = std::max<int64_t>(old - dt, -int64_t{MaxTime});
    }
    // The first step away from the start value never reports a new second.
    if (old != initTime) {
        bool secondChanged;
        if (limited) {
            // Reaching the upper limit is reported once; after that old equals MaxTime and no
            // further seconds are reported.
            secondChanged = old < MaxTime || old > MaxTime + 999;
        } else {
            // Division truncates towards zero, so -999..999 all give second 0. The two extra tests
            // catch the passage through zero, such as 10 to -10.
            secondChanged =
                old / 1000 != next / 1000 || (old > 0 && next <= 0) || (old < 0 && next >= 0);
        }
        if (secondChanged) {
            run.set(TimerRuntime::SecondChanged, true);
        }
    }
    currentTime = static_cast<int32_t>(next);
}

bool Timer::toClock(DateTime* clock, int lapIndex) const
{
    *clock = DateTime{};
    int64_t ms = std::llabs(int64_t{currentTime});
    // Any lap index without a recorded lap falls back to the current time, and the result is then
    // false.
    const bool lap = timerType() == TypeLaps && lapIndex >= 0 && lapIndex < lapCount;
    if (lap) {
        ms = int64_t{laps[lapIndex]} * 100;
    }
    // Only the hours are capped, so 100 h 5 min reads 99:05. The milliseconds left over go into
    // reserved16.
    clock->hour = static_cast<uint8_t>(std::min<int64_t>(ms / 3600000, 99));
    clock->minute = static_cast<uint8_t>(ms / 60000 % 60);
    clock->second = static_cast<uint8_t>(ms / 1000 % 60);
    clock->reserved16 = static_cast<uint16_t>(ms % 1000);
    return lap;
}

int16_t positionToOutput(const Timer& timer)
{
    const int64_t init = timer.initTime;
    const int64_t dest = timer.destTime;
    const int64_t current = timer.currentTime;
    if (dest == init) {
        // With no span to divide by, each 100 ms counts as 4: 25 s past the start gives 1000.
        return static_cast<int16_t>(
            std::clamp<int64_t>((current - dest) / 100 * 4, -ValueMax, ValueMax));
    }
    const bool up = dest > init;
    if (up ? current < init : current > init) {
        return ValueMax;
    }
    const int64_t mirror = 2 * dest - init;
    if (up ? current > mirror : current < mirror) {
        return -ValueMax;
    }
    int64_t span = dest - init;
    int64_t scale = 1;
    // Halves the span until its product with 4000 fits 32 bits. A span of 1200000 becomes 300000
    // with scale 4; with 600000 left, 150000 * 4000 / 300000 gives 2000.
    while (std::llabs(span) > MaxSpanUnscaled) {
        span >>= 1;
        scale <<= 1;
    }
    return static_cast<int16_t>((dest - current) / scale * ValueMax / span);
}

// --- Model -------------------------------------------------------------------

int Model::addTimer(const Timer& record)
{
    // One above the largest id present, so ids 1 and 4 lead to 5 and a gap is not filled.
    int largest = 0;
    for (const Timer& present : timers) {
        largest = std::max<int>(largest, present.id);
    }
    if (timers.append(record) != 0) {
        return 1;
    }
    Timer& added = timers[static_cast<uint16_t>(timers.count() - 1)];
    added.id = static_cast<int16_t>(largest + 1);

    const TimerTelemList item{TimerTelemList::TypeTimer, added.id, 0};
    for (int i = 0; i < flightModeCount; ++i) {
        // A full list undoes the entries appended so far, but the timer itself stays and the
        // result is still 0.
        if (flightModes[i].displayedItems.append(item) != 0) {
            // One list is full: no flight mode shows the new timer.
            for (int done = 0; done < i; ++done) {
                auto& items = flightModes[done].displayedItems;
                items.removeAt(static_cast<uint16_t>(items.count() - 1));
            }
            break;
        }
    }
    return 0;
}

void Model::deleteTimer(int index)
{
    if (index < 0 || index >= timers.count()) {
        return;
    }
    // Taken before the removal, since the display lists know the timer only by id.
    const int16_t id = timers[static_cast<uint16_t>(index)].id;
    for (int i = 0; i < flightModeCount; ++i) {
        auto& items = flightModes[i].displayedItems;
        // Runs backwards because each removal shifts the items behind it.
        for (int k = items.count() - 1; k >= 0; --k) {
            if (isTimerItem(items[static_cast<uint16_t>(k)], id)) {
                items.removeAt(static_cast<uint16_t>(k));
            }
        }
    }
    timers.removeAt(static_cast<uint16_t>(index));
    // Removed together with the timer, or the later timers would pick up their neighbour's flags.
    removeRuntimeEntry(runtime.timers, static_cast<size_t>(index));
}

void Model::resetTimers(bool all)
{
    for (Timer& timer : timers) {
        const uint8_t type = timer.resetType();
        if (type == Timer::ResetShort || (all && type == Timer::ResetLong)) {
            // Only time and laps are reset; the Running flag stays, so a counting timer goes on
            // from its start value.
            timer.restart();
        }
    }
}

void Model::updateTimers(int32_t elapsedMs)
{
    if (!isLocked()) {
        return;
    }
    const bool running = runtime.runState == RunRunning;
    // Looked at before the timers run, so the tick in which a switch starts the logger does not
    // add to the model time, although that timer already counts it.
    if (running && loggerState() == LoggerStarted && elapsedMs > 0) {
        modelTime = std::min<uint64_t>(modelTime + static_cast<uint64_t>(elapsedMs), MaxModelTime);
    }
    FlightMode* active = activeFlightModeRecord(false);
    for (uint16_t i = 0; i < timers.count(); ++i) {
        Timer& timer = timers[i];
        TimerRuntime& run = runtime.timers[i];
        if (countsInActiveMode(timer, active)) {
            timer.update(elapsedMs, !running, run);
        }
        // The reset switch holds the timer at its start value while it is on.
        if (timer.resetSwitchOn()) {
            timer.restart();
            // With the start switch off, a free-running or lap timer is also stopped; otherwise it
            // would count on once the reset switch is released.
            if (timer.startSwitch.isAssigned() && timer.startSwitch.value() < 1) {
                run.set(TimerRuntime::Running, false);
            }
        }
    }
}

const SoundCue* Model::pendingTimerSound(uint8_t* mode)
{
    if (!isLocked()) {
        return nullptr;
    }
    for (uint16_t i = 0; i < timers.count(); ++i) {
        const Timer& timer = timers[i];
        TimerRuntime& run = runtime.timers[i];
        const bool due = run.has(TimerRuntime::SecondChanged);
        // Cleared even if no cue is found, so a missed second is not announced late. Timers after
        // the one returned keep their flag for the next call.
        run.set(TimerRuntime::SecondChanged, false);
        if (!due) {
            continue;
        }
        Config::CueList* cues = appConfig().timerCueList(timer.reportType());
        if (!cues) {
            continue;
        }
        if (const SoundCue* cue = findTimerCue(timer, *cues)) {
            *mode = timer.vibrationMode();
            return cue;
        }
    }
    return nullptr;
}
