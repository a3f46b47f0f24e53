#include "model/record/Model.h"
#include "model/record/Sequencer.h"

#include <cstdint>

// The run step. Flags: forward = list A is playing (else the return), moving
// = a run is in progress, armed = the switch came on (or a cycle turned)
// while no run was in progress; `cycling` = cycle and armed with the switch
// on, which decides the next direction of a cycling sequencer.

bool Sequencer::advanceToward(int32_t end, int32_t elapsedMs)
{
    if (static_cast<int64_t>(elapsed) + elapsedMs <= end) {
        elapsed += elapsedMs;
        output = outputValue();
        return false;
    }
    elapsed = end;
    output = outputValue();
    setFlag(FlagMoving, false);
    return true;
}

void Sequencer::run(int32_t elapsedMs)
{
    if (!switchItem.isAssigned()) {
        elapsed = 0;
        output = 0;
        return;
    }
    const bool on = switchItem.value() > 0;
    bool cycling = false;
    if (on) {
        if (!hasFlag(FlagMoving)) {
            setFlag(FlagArmed, true);
        }
        cycling = hasFlag(FlagCycle) && hasFlag(FlagArmed);
    } else {
        setFlag(FlagArmed, false);
    }
    if (hasFlag(FlagForward) != on) {
        setFlag(FlagMoving, true);
    }
    if (!hasFlag(FlagFinish)) {
        const bool wantForward = hasFlag(FlagCycle) ? cycling : on;
        if (hasFlag(FlagForward) != wantForward && hasFlag(FlagAsymmetric)) {
            elapsed = 0;
        }
        setFlag(FlagForward, wantForward);
    }
    if (hasFlag(FlagForward)) {
        runListA(elapsedMs, on, cycling);
    } else if (!hasFlag(FlagAsymmetric)) {
        runListABackward(elapsedMs, on, cycling);
    } else {
        runListB(elapsedMs, on, cycling);
    }
}

void Sequencer::runListA(int32_t elapsedMs, bool on, bool cycling)
{
    const bool cycle = hasFlag(FlagCycle);
    if (countA == 0) {
        // An empty list A leads straight to list B of an asymmetric
        // sequencer: cycling with the switch on, or not cycling with it off.
        if (!hasFlag(FlagAsymmetric) || countB == 0 || cycle != on) {
            stop();
            return;
        }
        elapsed = 0;
        setFlag(FlagForward, false);
        setFlag(FlagMoving, true);
        if (on) {
            setFlag(FlagArmed, false);
        }
        return;
    }
    if (!advanceToward(endA(), elapsedMs)) {
        return;
    }
    if (!hasFlag(FlagFinish) || on) {
        if (cycle && (on || hasFlag(FlagFinish))) {
            turn(cycling);
        }
        return;
    }
    // Finished with the switch off: the return starts.
    setFlag(FlagForward, false);
    setFlag(FlagMoving, true);
    if (hasFlag(FlagAsymmetric)) {
        elapsed = 0;
    }
}

void Sequencer::runListABackward(int32_t elapsedMs, bool on, bool cycling)
{
    if (countA == 0) {
        stop();
        return;
    }
    if (static_cast<int64_t>(elapsed) - elapsedMs > 0) {
        elapsed -= elapsedMs;
        output = outputValue();
        return;
    }
    elapsed = 0;
    output = outputValue();
    setFlag(FlagMoving, false);
    const bool cycle = hasFlag(FlagCycle);
    if (hasFlag(FlagFinish)) {
        if (!on) {
            return;
        }
        setFlag(FlagForward, true);
        setFlag(FlagMoving, true);
        if (cycle) {
            rearm(cycling);
        }
    } else if (cycle && on) {
        rearm(cycling);
    }
}

void Sequencer::runListB(int32_t elapsedMs, bool on, bool cycling)
{
    const bool cycle = hasFlag(FlagCycle);
    if (countB == 0) {
        if (!on || countA == 0) {
            stop();
            return;
        }
        setFlag(FlagForward, true);
        setFlag(FlagMoving, true);
        if (cycle) {
            setFlag(FlagArmed, true);
        }
        elapsed = 0;
        return;
    }
    if (!advanceToward(endB(), elapsedMs)) {
        return;
    }
    if (!on) {
        return;
    }
    if (!hasFlag(FlagFinish)) {
        if (!cycle) {
            return;
        }
        if (cycling) {
            rearm(cycling);
            return;
        }
        setFlag(FlagForward, false);
        setFlag(FlagMoving | FlagArmed, true);
        return;
    }
    setFlag(FlagForward, true);
    setFlag(FlagMoving, true);
    if (!cycle) {
        elapsed = 0;
    } else if (!cycling) {
        setFlag(FlagForward, false);
        setFlag(FlagArmed, true);
    } else {
        setFlag(FlagArmed, true);
        elapsed = 0;
    }
}

void Sequencer::stop()
{
    setFlag(FlagMoving, false);
    elapsed = 0;
    output = 0;
}

void Sequencer::turn(bool cycling)
{
    setFlag(FlagForward, cycling);
    if (!cycling && hasFlag(FlagAsymmetric)) {
        elapsed = 0;
    }
    setFlag(FlagArmed, false);
    setFlag(FlagMoving, true);
}

void Sequencer::rearm(bool cycling)
{
    setFlag(FlagForward, cycling);
    setFlag(FlagMoving | FlagArmed, true);
}

Sequencer* Model::sequencer(int index)
{
    return index >= 0 && index < Sequencer::Count ? &sequencers[index] : nullptr;
}

void Model::updateSequencers(int32_t elapsedMs)
{
    for (Sequencer& item : sequencers) {
        item.run(elapsedMs);
    }
}
