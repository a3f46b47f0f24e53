#pragma once

// Level-A harness for the firmware loop: the real ScreenManager on a virtual
// clock, a scripted button mask and a record of every loop pass (time, form
// count, top form), every scanned key event and every redraw. Screen tests
// push their forms through `manager` and script keys with press/release.

#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/Form.h"
#include "gui/LoopServices.h"
#include "gui/ScreenManager.h"
#include "gui/Toast.h"
#include "gui/dialogs/DialogRegistration.h"
#include "gui/help/PageChecker.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "platform/FirmwareHeap.h"
#include "platform/HostBridge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

// Time moves only when the loop sleeps; the real-time second is whatever
// the test sets. While a help page's check runs in its own process the
// clock stands still and the loop's passes wait a moment of real time
// each, so that what a test scripts at a time comes after the verdict,
// however long the check takes on the machine.
class VirtualClock : public LoopClock
{
public:
    int64_t nowMs() override { return now; }
    uint32_t realTimeSeconds() override { return seconds; }
    void sleepMs(uint32_t ms) override
    {
        if (PageChecker::running() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        else
            now += ms;
        if (afterSleep)
            afterSleep();
    }

    int64_t now = 0;
    uint32_t seconds = 0;
    std::function<void()> afterSleep;
};

// Loop services that record what the loop asked for and hand out the forms
// a test supplies.
class RecordingLoopServices : public LoopServices
{
public:
    std::unique_ptr<Form> createPowerOffForm(int32_t delayMs, bool externalPower) override
    {
        powerOffDelays.push_back(delayMs);
        lastExternalPower = externalPower;
        return powerOffForm ? powerOffForm() : nullptr;
    }
    std::unique_ptr<Form> createMessageBox(const String& title, const String& text,
                                           const String& extra, int32_t timeoutMs, bool yesNo,
                                           int32_t keyDelayMs) override
    {
        messageTitles.emplace_back(title.c_str());
        messageKeyDelays.push_back(keyDelayMs);
        messageTexts.emplace_back(text.c_str());
        messageExtras.emplace_back(extra.c_str());
        messageTimeouts.push_back(timeoutMs);
        messageYesNo.push_back(yesNo);
        if (messageBox)
            return messageBox();
        return LoopServices::createMessageBox(title, text, extra, timeoutMs, yesNo, keyDelayMs);
    }
    void openHelpPage(int page) override { helpPages.push_back(page); }
    void resetInactivityTimer() override { ++inactivityResets; }
    bool takeLuaReloadRequest() override { return std::exchange(luaReloadRequested, false); }
    bool luaReloadPending() override { return luaReloadRequested; }

    std::function<std::unique_ptr<Form>()> powerOffForm;
    // A reload request the loop serves at its next model processing.
    bool luaReloadRequested = false;
    // The form each message box request gets; when empty the loop's own
    // box through the form table (which a test may substitute).
    std::function<std::unique_ptr<Form>()> messageBox;
    std::vector<int32_t> powerOffDelays;
    bool lastExternalPower = false;
    std::vector<std::string> messageTitles;
    std::vector<std::string> messageTexts;
    std::vector<std::string> messageExtras;
    std::vector<int32_t> messageTimeouts;
    std::vector<bool> messageYesNo;
    std::vector<int32_t> messageKeyDelays;
    std::vector<int> helpPages;
    int inactivityResets = 0;
};

// Closes itself at its first update with the given answer.
class AnsweringForm : public Form
{
public:
    explicit AnsweringForm(int64_t answer) : answer_(answer) {}
    bool update(int /*elapsedMs*/) override
    {
        screenManager().closeForm();
        return false;
    }
    int32_t updatePeriod() override { return 20; }
    int64_t result() override { return answer_; }

private:
    int64_t answer_;
};

struct LoopPass
{
    int64_t timeMs;
    int formCount;
    Form* top;
    uint32_t redraws;
};

struct ScannedKey
{
    int64_t timeMs;
    int32_t event;
    int32_t repeat;
};

class LoopHarness : public LoopObserver
{
public:
    // After this many passes the harness unwinds every form, so a test that
    // fails to close its forms still ends.
    static constexpr int DefaultPassLimit = 20000;

    explicit LoopHarness(uint16_t stackMaximum = 0) : manager(clock, stackMaximum)
    {
        buttonMask = 0;
        popupOpen = false;
        setStatusWordBits(StatusShutdown, false);
        setLoopServices(&services);
        manager.setObserver(this);
        clock.afterSleep = [this] { afterPass(); };
    }
    ~LoopHarness() override
    {
        buttonMask = 0;
        popupOpen = false;
        setLoopServices(nullptr);
    }

    // Scripted button mask: from `timeMs` on the mask is `mask`.
    void maskAt(int64_t timeMs, uint32_t mask) { script.push_back({timeMs, mask}); }
    // The key held from `fromMs` to `toMs`.
    void holdKey(uint32_t key, int64_t fromMs, int64_t toMs)
    {
        maskAt(fromMs, key);
        maskAt(toMs, 0);
    }
    // Runs `action` once at the first pass at or after `timeMs`.
    void at(int64_t timeMs, std::function<void()> action)
    {
        actions.push_back({timeMs, std::move(action), false});
    }
    // Closes every form at `timeMs`, so the outermost push returns.
    void closeEverythingAt(int64_t timeMs)
    {
        at(timeMs, [this] { unwind(); });
    }

    // Key events of one code, in order.
    std::vector<ScannedKey> keysOf(int32_t event) const
    {
        std::vector<ScannedKey> out;
        for (const ScannedKey& key : keys)
            if (key.event == event)
                out.push_back(key);
        return out;
    }

    void keyScanned(int32_t event, int32_t repeat) override
    {
        keys.push_back({clock.now, event, repeat});
    }
    void redrawn() override { redrawTimes.push_back(clock.now); }

    VirtualClock clock;
    RecordingLoopServices services;
    ScreenManager manager;
    std::vector<LoopPass> passes;
    std::vector<ScannedKey> keys;
    std::vector<int64_t> redrawTimes;
    int passLimit = DefaultPassLimit;

private:
    struct MaskStep
    {
        int64_t timeMs;
        uint32_t mask;
    };
    struct Action
    {
        int64_t timeMs;
        std::function<void()> run;
        bool done;
    };

    void unwind()
    {
        manager.closeAll();
        manager.closeForm();
    }

    void afterPass()
    {
        passes.push_back(
            {clock.now, manager.formCount(), manager.topForm(), manager.redrawCount()});
        int64_t latest = -1;
        for (const MaskStep& step : script) {
            if (step.timeMs <= clock.now && step.timeMs >= latest) {
                latest = step.timeMs;
                buttonMask = step.mask;
            }
        }
        for (Action& action : actions) {
            if (!action.done && action.timeMs <= clock.now) {
                action.done = true;
                action.run();
            }
        }
        if (static_cast<int>(passes.size()) > passLimit)
            unwind();
    }

    std::vector<MaskStep> script;
    std::vector<Action> actions;
};

// The firmware heap, the fonts and a display for the loop to draw on.
class LoopFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        initFirmwareHeap();
        Font engineStarter(FONT_NORMAL);
        display = std::make_unique<DisplayDriver>();
        setToastText(nullptr, 0);
        toastEndMs = 0;
        harness = std::make_unique<LoopHarness>();
        registerDialogForms(); // the pop-ups the shared widgets open
    }
    void TearDown() override
    {
        harness.reset();
        display.reset();
    }

    std::unique_ptr<DisplayDriver> display;
    std::unique_ptr<LoopHarness> harness;
};
