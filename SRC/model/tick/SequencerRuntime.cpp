/*
 * Advances every sequencer by one tick and stores its output in the runtime record.
 * SequencerRun::run turns the switch and flags into a direction, then hands the tick to one of
 * three players: list A forward, list A backward, or list B for an asymmetric sequencer. Both
 * lists share elapsed as their position, so it goes back to 0 when an asymmetric sequencer changes
 * lists. At the end of a list the players alter the flags, and run acts on them in the next tick.
 */
#include "model/record/Model.h"
#include "model/record/Sequencer.h"

#include <cstdint>

// The run step. Runtime state (SequencerRuntime): forward = list A is
// playing (else the return), moving = a run is in progress, armed = the
// switch came on (or a cycle turned) while no run was in progress;
// `cycling` = cycle and armed with the switch on, which decides the next
// direction of a cycling sequencer.

namespace {

// One tick of one sequencer: reads the record, writes its runtime.
class SequencerRun
{
public:
    SequencerRun(Sequencer& seq, SequencerRuntime& live) : seq_(seq), live_(live) {}

    void run(int32_t elapsedMs);

private:
    void runListA(int32_t elapsedMs, bool on, bool cycling);
    void runListABackward(int32_t elapsedMs, bool on, bool cycling);
    void runListB(int32_t elapsedMs, bool on, bool cycling);
    void stop();
    void turn(bool cycling);
    void rearm(bool cycling);
    // Moves elapsed toward `end` and updates the output; true when the end
    // was reached this tick (the movement then stops).
    bool advanceToward(int32_t end, int32_t elapsedMs);

    Sequencer& seq_; // not const: reading its switch is not
    SequencerRuntime& live_;
};

bool SequencerRun::advanceToward(int32_t end, int32_t elapsedMs)
{
    // Landing exactly on the end does not count as reached yet: with end 1000, elapsed 980 and a
    // tick of 20 this returns false, and the next tick clamps to 1000 and returns true. The 64-bit
    // sum cannot overflow.
    if (static_cast<int64_t>(live_.elapsed) + elapsedMs <= end) {
        live_.elapsed += elapsedMs;
        live_.output = seq_.outputValue(live_);
        return false;
    }
    live_.elapsed = end;
    live_.output = seq_.outputValue(live_);
    live_.set(SequencerRuntime::Moving, false);
    return true;
}

void SequencerRun::run(int32_t elapsedMs)
{
    if (!seq_.switchItem.isAssigned()) {
        live_.elapsed = 0;
        live_.output = 0;
        return;
    }
    const bool on = seq_.switchItem.value() > 0;
    bool cycling = false;
    if (on) {
        // Arming looks at Moving as the last tick left it, so it must come before Moving is set
        // below; otherwise a switch turned on at rest would not arm.
        if (!live_.has(SequencerRuntime::Moving)) {
            live_.set(SequencerRuntime::Armed, true);
        }
        cycling = seq_.hasFlag(Sequencer::FlagCycle) && live_.has(SequencerRuntime::Armed);
    } else {
        live_.set(SequencerRuntime::Armed, false);
    }
    // Compares before the direction is updated, since Forward may then already match the switch
    // and the change would go unnoticed.
    if (live_.has(SequencerRuntime::Forward) != on) {
        live_.set(SequencerRuntime::Moving, true);
    }
    // Without FlagFinish the direction changes in mid-run. A symmetric sequencer keeps elapsed and
    // runs back from where it is, say from 700; an asymmetric one starts the other list at 0. With
    // FlagFinish the direction waits until a player changes it.
    if (!seq_.hasFlag(Sequencer::FlagFinish)) {
        const bool wantForward = seq_.hasFlag(Sequencer::FlagCycle) ? cycling : on;
        if (live_.has(SequencerRuntime::Forward) != wantForward &&
            seq_.hasFlag(Sequencer::FlagAsymmetric)) {
            live_.elapsed = 0;
        }
        live_.set(SequencerRuntime::Forward, wantForward);
    }
    if (live_.has(SequencerRuntime::Forward)) {
        runListA(elapsedMs, on, cycling);
    } else if (!seq_.hasFlag(Sequencer::FlagAsymmetric)) {
        runListABackward(elapsedMs, on, cycling);
    } else {
        runListB(elapsedMs, on, cycling);
    }
}

void SequencerRun::runListA(int32_t elapsedMs, bool on, bool cycling)
{
    const bool cycle = seq_.hasFlag(Sequencer::FlagCycle);
    if (seq_.countA == 0) {
        // An empty list A leads straight to list B of an asymmetric
        // sequencer: cycling with the switch on, or not cycling with it off.
        if (!seq_.hasFlag(Sequencer::FlagAsymmetric) || seq_.countB == 0 || cycle != on) {
            stop();
            return;
        }
        live_.elapsed = 0;
        live_.set(SequencerRuntime::Forward, false);
        live_.set(SequencerRuntime::Moving, true);
        // Disarming while Moving is set makes cycling false in the next tick, so run stays on list
        // B instead of going back to the empty list A.
        if (on) {
            live_.set(SequencerRuntime::Armed, false);
        }
        return;
    }
    if (!advanceToward(seq_.endA(), elapsedMs)) {
        return;
    }
    // The end position is held unless the sequencer cycles; elapsed stays at the end, so later
    // ticks come here again.
    if (!seq_.hasFlag(Sequencer::FlagFinish) || on) {
        if (cycle && (on || seq_.hasFlag(Sequencer::FlagFinish))) {
            turn(cycling);
        }
        return;
    }
    // Finished with the switch off: the return starts.
    live_.set(SequencerRuntime::Forward, false);
    live_.set(SequencerRuntime::Moving, true);
    if (seq_.hasFlag(Sequencer::FlagAsymmetric)) {
        live_.elapsed = 0;
    }
}

void SequencerRun::runListABackward(int32_t elapsedMs, bool on, bool cycling)
{
    if (seq_.countA == 0) {
        stop();
        return;
    }
    // Reaching exactly 0 ends the return in this tick, unlike the forward end in advanceToward.
    if (static_cast<int64_t>(live_.elapsed) - elapsedMs > 0) {
        live_.elapsed -= elapsedMs;
        live_.output = seq_.outputValue(live_);
        return;
    }
    live_.elapsed = 0;
    live_.output = seq_.outputValue(live_);
    live_.set(SequencerRuntime::Moving, false);
    const bool cycle = seq_.hasFlag(Sequencer::FlagCycle);
    if (seq_.hasFlag(Sequencer::FlagFinish)) {
        if (!on) {
            return;
        }
        live_.set(SequencerRuntime::Forward, true);
        live_.set(SequencerRuntime::Moving, true);
        // With cycling false, rearm takes the forward direction back but arms the sequencer. If
        // the switch stays on, cycling is true in the next tick and the turn to list A follows.
        if (cycle) {
            rearm(cycling);
        }
    } else if (cycle && on) {
        rearm(cycling);
    }
}

void SequencerRun::runListB(int32_t elapsedMs, bool on, bool cycling)
{
    const bool cycle = seq_.hasFlag(Sequencer::FlagCycle);
    if (seq_.countB == 0) {
        if (!on || seq_.countA == 0) {
            stop();
            return;
        }
        // An empty list B takes no time, so list A starts again at 0 directly.
        live_.set(SequencerRuntime::Forward, true);
        live_.set(SequencerRuntime::Moving, true);
        if (cycle) {
            live_.set(SequencerRuntime::Armed, true);
        }
        live_.elapsed = 0;
        return;
    }
    if (!advanceToward(seq_.endB(), elapsedMs)) {
        return;
    }
    if (!on) {
        return;
    }
    if (!seq_.hasFlag(Sequencer::FlagFinish)) {
        if (!cycle) {
            return;
        }
        if (cycling) {
            rearm(cycling);
            return;
        }
        // elapsed stays at the end of list B here; run resets it in the next tick, when the armed
        // flag makes cycling true and the direction changes.
        live_.set(SequencerRuntime::Forward, false);
        live_.set(SequencerRuntime::Moving | SequencerRuntime::Armed, true);
        return;
    }
    live_.set(SequencerRuntime::Forward, true);
    live_.set(SequencerRuntime::Moving, true);
    if (!cycle) {
        live_.elapsed = 0;
    } else if (!cycling) {
        // Stays on list B for one more tick. Arming makes cycling true there, the end is reached
        // again, and the last branch starts list A from 0.
        live_.set(SequencerRuntime::Forward, false);
        live_.set(SequencerRuntime::Armed, true);
    } else {
        live_.set(SequencerRuntime::Armed, true);
        live_.elapsed = 0;
    }
}

void SequencerRun::stop()
{
    // Forward and Armed keep their values, so the next tick starts from the same direction.
    live_.set(SequencerRuntime::Moving, false);
    live_.elapsed = 0;
    live_.output = 0;
}

void SequencerRun::turn(bool cycling)
{
    // With cycling true the direction stays forward for the moment. Because Armed is cleared while
    // Moving is set, run does not arm again, and cycling turns false in the next tick, which
    // brings on the return.
    live_.set(SequencerRuntime::Forward, cycling);
    if (!cycling && seq_.hasFlag(Sequencer::FlagAsymmetric)) {
        live_.elapsed = 0;
    }
    live_.set(SequencerRuntime::Armed, false);
    live_.set(SequencerRuntime::Moving, true);
}

void SequencerRun::rearm(bool cycling)
{
    // The counterpart of turn: arming during a run makes cycling true in the next tick if the
    // switch is still on, which sends the sequencer to list A.
    live_.set(SequencerRuntime::Forward, cycling);
    live_.set(SequencerRuntime::Moving | SequencerRuntime::Armed, true);
}

} // namespace

void Sequencer::run(int32_t elapsedMs, SequencerRuntime& live)
{
    // The SequencerRun object lasts for this one call; what must survive between ticks is in live.
    SequencerRun(*this, live).run(elapsedMs);
}

Sequencer* Model::sequencer(int index)
{
    return index >= 0 && index < Sequencer::Count ? &sequencers[index] : nullptr;
}

void Model::updateSequencers(int32_t elapsedMs)
{
    for (int i = 0; i < Sequencer::Count; ++i) {
        sequencers[i].run(elapsedMs, runtime.sequencers[i]);
    }
}

void Model::restSequencers()
{
    for (int i = 0; i < Sequencer::Count; ++i) {
        sequencers[i].setRestPosition(runtime.sequencers[i]);
    }
}
