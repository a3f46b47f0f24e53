#pragma once

#include <algorithm>
#include <cstdint>

// Turns successive samples of the 32-bit button mask (gui/Keys.h) into key
// events with auto-repeat: a press gives the key's code with repeat 1; a key
// held for 800 ms repeats with 2, 3, ... every 100 ms; when the last key is
// released KEY_RELEASED comes once. While `waitRelease` is set presses are
// ignored until every key is up (the release itself is still reported); a
// key held during a hold (holdKeys) is ignored until every key is up.
class KeyScanner
{
public:
    static constexpr int32_t FirstRepeatMs = 800;
    static constexpr int32_t RepeatMs = 100;
    static constexpr int32_t HeldCarryMaximumMs = 80;
    static constexpr uint16_t IdleMaximumMs = 32000;
    static constexpr uint32_t AllKeys = 0xFFFFFFFFu;
    static constexpr uint32_t LowKeysMask = 0xFFFFFFu;

    // One scan of the mask after `elapsedMs`: the event (0 = none) and, for
    // a key event, its repeat count in *repeat (left alone otherwise).
    int32_t scan(uint32_t buttons, int32_t* repeat, int32_t elapsedMs);

    // Ignores every key held within the next `ms` milliseconds until all
    // keys are up again.
    void holdKeys(int32_t ms) { holdMs_ = std::max(holdMs_, ms); }
    int32_t holdMs() const { return holdMs_; }

    // Milliseconds without any key held, at most 32000.
    uint16_t idleMs() const { return idleMs_; }
    void resetIdle() { idleMs_ = 0; }

    // Ignore presses until every key is released (set at start).
    bool waitRelease = true;
    // Mask applied to the buttons; the boot message form clears the bits of
    // keys held at start.
    uint32_t enabledKeys = AllKeys;

private:
    int32_t repeatHeldKey(int32_t* repeat, int32_t elapsedMs);

    uint32_t lastButtons_ = 0;
    int32_t heldMs_ = 0;
    bool firstRepeat_ = true;
    uint32_t currentKey_ = 0;
    int32_t repeatCount_ = 0;
    uint16_t idleMs_ = 0;
    int32_t holdMs_ = 0;
};
