/*
 * Turns the items of a key script into values of buttonMask, on a clock that moves only by the
 * time sleepMs is given. script() parses and queues items; sleepMs then takes the first case that
 * holds: close at the session's end, wait, release a key, count idle time, or start the next item.
 */
#include "LuaFuzzUser.h"

#include "gui/Keys.h"
#include "platform/HostBridge.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace lua_fuzz {
namespace {

struct KeyName
{
    const char* name;
    int32_t key;
};
constexpr KeyName KeyNames[] = {
    {"esc", KEY_ESC},
    {"enter", KEY_ENTER},
    {"menu", KEY_MENU},
    {"up", KEY_UP},
    {"down", KEY_DOWN},
    {"power", KEY_POWER},
    {"k1", KEY_1},
    {"k2", KEY_2},
    {"k3", KEY_3},
    {"k4", KEY_4},
    {"k5", KEY_5},
    {"t1up", KEY_TRIM1_UP},
    {"t1down", KEY_TRIM1_DOWN},
    {"t2up", KEY_TRIM2_UP},
    {"t2down", KEY_TRIM2_DOWN},
    {"t3up", KEY_TRIM3_UP},
    {"t3down", KEY_TRIM3_DOWN},
    {"t4up", KEY_TRIM4_UP},
    {"t4down", KEY_TRIM4_DOWN},
};
constexpr size_t KeyCount = sizeof KeyNames / sizeof KeyNames[0];

int32_t millisecondsOf(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long>(value, 0, FuzzUser::MaxPauseMs));
}

} // namespace

// manager_ is declared last, so the clock's fields are set before it is built with *this.
FuzzUser::FuzzUser() : manager_(*this)
{
    buttonMask = 0;
}

FuzzUser::~FuzzUser()
{
    buttonMask = 0;
}

FuzzUser::Item FuzzUser::itemOf(const std::string& text)
{
    if (!text.empty() && (text[0] >= '0' && text[0] <= '9'))
        return {0, millisecondsOf(text)};
    const size_t plus = text.find('+');
    const std::string name = text.substr(0, plus);
    const int32_t held =
        std::max<int32_t>(static_cast<int32_t>(ScreenManager::LoopPauseMs),
                          plus == std::string::npos ? 0 : millisecondsOf(text.substr(plus + 1)));
    for (const KeyName& entry : KeyNames) {
        if (name == entry.name)
            return {static_cast<uint32_t>(entry.key), held};
    }
    return {static_cast<uint32_t>(KeyNames[std::hash<std::string>{}(name) % KeyCount].key), held};
}

void FuzzUser::script(const std::vector<std::string>& items)
{
    for (const std::string& item : items) {
        // itemsTaken_ counts the items of the whole session, not those still queued, so playing
        // items makes no room for more.
        if (itemsTaken_ == MaxItems)
            return;
        ++itemsTaken_;
        items_.push_back(itemOf(item));
    }
}

void FuzzUser::closeEverything()
{
    buttonMask = 0;
    manager_.closeAll();
    manager_.closeForm();
}

void FuzzUser::sleepMs(uint32_t ms)
{
    now_ += ms;
    // A form opened or closed restarts the idle time, so a new form gets its full IdleMs.
    if (manager_.formCount() != forms_) {
        forms_ = manager_.formCount();
        idleMs_ = 0;
    }
    if (now_ >= SessionMs) {
        closeEverything();
        return;
    }
    // For example, enter+900 started at 100 waits until 1000, is released in that pass, and the
    // next item starts one pass later. A pause has no key to release, so the next item starts in
    // the pass that ends it.
    if (now_ < busyUntil_)
        return;
    if (buttonMask != 0) {
        buttonMask = 0; // the next pass scans the release
        return;
    }
    if (items_.empty()) {
        idleMs_ += ms;
        if (idleMs_ >= IdleMs)
            closeEverything();
        return;
    }
    const Item item = items_.front();
    items_.pop_front();
    idleMs_ = 0;
    busyUntil_ = now_ + item.ms;
    buttonMask = item.key;
}

} // namespace lua_fuzz
