/*
 * Compares each sample with the previous one: a changed mask starts a new key, an unchanged one
 * goes to repeatHeldKey(), and an empty one resets the state. The timing rests entirely on the
 * elapsedMs passed in.
 */
#include "gui/KeyScanner.h"

#include "gui/Keys.h"

#include <algorithm>

int32_t KeyScanner::scan(uint32_t buttons, int32_t* repeat, int32_t elapsedMs)
{
    const uint32_t pressed = buttons & enabledKeys;
    if (holdMs_ > 0) {
        holdMs_ = std::max(holdMs_ - elapsedMs, 0);
        if (pressed != 0)
            waitRelease = true;
    }
    if (pressed == 0) {
        waitRelease = false;
        idleMs_ = static_cast<uint16_t>(std::min<int32_t>(idleMs_ + elapsedMs, IdleMaximumMs));
        const int32_t event = lastButtons_ != 0 ? KEY_RELEASED : 0;
        lastButtons_ = 0;
        heldMs_ = 0;
        currentKey_ = 0;
        repeatCount_ = 0;
        firstRepeat_ = true;
        return event;
    }
    idleMs_ = 0;
    if (waitRelease) {
        heldMs_ = 0;
        currentKey_ = 0;
        repeatCount_ = 0;
        firstRepeat_ = true;
        return 0;
    }
    if (pressed == lastButtons_)
        return repeatHeldKey(repeat, elapsedMs);

    firstRepeat_ = true;
    uint32_t newKeys = pressed & ~lastButtons_;
    // Only releases happened and other keys are still down, so the lowest of those is reported as
    // a new press.
    if (newKeys == 0)
        newKeys = pressed;
    lastButtons_ = pressed;
    // Isolates the lowest set bit, so one key is reported per event: 0x60 gives 0x20.
    currentKey_ = newKeys & (~newKeys + 1);
    repeatCount_ = 1;
    *repeat = 1;
    return static_cast<int32_t>(currentKey_);
}

int32_t KeyScanner::repeatHeldKey(int32_t* repeat, int32_t elapsedMs)
{
    const int32_t interval = firstRepeat_ ? FirstRepeatMs : RepeatMs;
    if (heldMs_ < interval) {
        heldMs_ += elapsedMs;
        return 0;
    }
    firstRepeat_ = false;
    // The carry stays below RepeatMs, so after a long scan the next one cannot repeat at once.
    heldMs_ = std::min(heldMs_ - interval, HeldCarryMaximumMs);
    ++repeatCount_;
    *repeat = repeatCount_;
    return static_cast<int32_t>(currentKey_);
}
