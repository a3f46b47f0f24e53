#pragma once

// The user of the Lua target: the firmware's screen manager on a virtual
// clock whose passes press the keys an input scripts. Every form that opens
// (a question, a view, a form an application opened) runs its loop with it.
// Time moves 20 ms a pass; each scripted key is held for its time, then
// released for a pass. Once the script has run out and the loop has been idle
// for IdleMs, or the input's session has lasted SessionMs, the user closes
// every form at each pass, so that every loop ends.
//
// A key script item is a key name ("esc", "enter", "menu", "up", "down",
// "power", "k1" ... "k5", "t1up", "t1down" ... "t4down"), optionally held
// longer ("enter+900": 900 ms), or a number: milliseconds without a key.
// An unknown name picks a key by its hash.

#include "gui/LoopClock.h"
#include "gui/ScreenManager.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace lua_fuzz {

class FuzzUser : public LoopClock
{
public:
    static constexpr int64_t IdleMs = 100;
    static constexpr int64_t SessionMs = 20000;
    static constexpr int32_t MaxPauseMs = 10000;
    // Items a session takes at most; later ones are left out.
    static constexpr size_t MaxItems = 64;

    // Installs the manager as the current one.
    FuzzUser();
    ~FuzzUser() override;
    FuzzUser(const FuzzUser&) = delete;
    FuzzUser& operator=(const FuzzUser&) = delete;

    // Adds the items to the end of the script.
    void script(const std::vector<std::string>& items);

    int64_t nowMs() override { return now_; }
    uint32_t realTimeSeconds() override { return 0; }
    // One pass ended: the user presses, releases or closes.
    void sleepMs(uint32_t ms) override;

private:
    struct Item
    {
        uint32_t key; // 0: a pause
        int32_t ms;   // how long the key is held, or the pause
    };

    static Item itemOf(const std::string& text);
    void closeEverything();

    int64_t now_ = 0;
    int64_t busyUntil_ = 0; // the held key or pause ends
    int64_t idleMs_ = 0;
    int forms_ = 0;
    std::deque<Item> items_;
    size_t itemsTaken_ = 0;
    ScreenManager manager_;
};

} // namespace lua_fuzz
