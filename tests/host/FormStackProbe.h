#pragma once

#include "gui/ScreenManager.h"
#include "gui/Toast.h"
#include "mainmenu/HomeScreenForm.h"
#include "mainmenu/MainMenuForm.h"
#include "mainmenu/model/NewModelForm.h"
#include "mainmenu/model/SelectModelForm.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// The firmware's form stack and toast as the firmware thread left them after
// its last redraw, and the number of redraws. Installed with
// FirmwareThread::setLoopObserver, it lets a test on the desktop thread follow
// the forms without reading the firmware's records.
class FormStackProbe : public LoopObserver
{
public:
    enum Top : uint32_t
    {
        NoForm,
        HomeScreen,
        MainMenu,
        NewModel,
        SelectModel,
        OtherForm,
    };

    // Firmware thread.
    void redrawn() override
    {
        const ScreenManager& manager = screenManager();
        const uint32_t count = static_cast<uint32_t>(manager.formCount());
        {
            const std::lock_guard<std::mutex> guard(toastMutex_);
            toast_ = toastText.c_str();
        }
        state_.store(count << CountShift | kindOf(manager.topForm()), std::memory_order_release);
        redraws_.fetch_add(1, std::memory_order_release);
    }

    // Desktop thread: both from the same redraw.
    bool shows(int formCount, Top top) const
    {
        const uint32_t state = state_.load(std::memory_order_acquire);
        return static_cast<int>(state >> CountShift) == formCount && (state & KindMask) == top;
    }
    int formCount() const
    {
        return static_cast<int>(state_.load(std::memory_order_acquire) >> CountShift);
    }
    Top top() const { return static_cast<Top>(state_.load(std::memory_order_acquire) & KindMask); }
    std::string toast() const
    {
        const std::lock_guard<std::mutex> guard(toastMutex_);
        return toast_;
    }
    uint32_t redraws() const { return redraws_.load(std::memory_order_acquire); }
    // Forgets the last firmware run; only while no firmware thread runs.
    void forget()
    {
        state_.store(NoForm, std::memory_order_release);
        redraws_.store(0, std::memory_order_release);
        const std::lock_guard<std::mutex> guard(toastMutex_);
        toast_.clear();
    }

private:
    static constexpr int CountShift = 8;
    static constexpr uint32_t KindMask = 0xFF;

    static Top kindOf(Form* form)
    {
        if (!form)
            return NoForm;
        if (dynamic_cast<HomeScreenForm*>(form))
            return HomeScreen;
        if (dynamic_cast<MainMenuForm*>(form))
            return MainMenu;
        if (dynamic_cast<NewModelForm*>(form))
            return NewModel;
        if (dynamic_cast<SelectModelForm*>(form))
            return SelectModel;
        return OtherForm;
    }

    std::atomic<uint32_t> state_{NoForm};
    std::atomic<uint32_t> redraws_{0};
    mutable std::mutex toastMutex_;
    std::string toast_;
};
