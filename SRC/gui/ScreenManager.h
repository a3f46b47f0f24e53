#pragma once

#include "graphics/Canvas.h"
#include "gui/FormHost.h"
#include "gui/FormStack.h"
#include "gui/KeyScanner.h"
#include "gui/LoopClock.h"

#include <cstdint>
#include <memory>

class Form;

// A system popup is open: holds back the periodic warnings, the pending
// device-command prompt, the power key, the power-off form and the return to
// the home screen by Menu.
extern bool popupOpen;

// Set by a screen that takes the power key for itself: the global key hook
// then ignores it (no power-off request); the top form still receives it.
extern bool powerKeyBlocked;

// Set by the power-off form when it asked the model's RC switch to turn off;
// the warnings check opens the power-off form again once the switch reports
// off, and clears it.
extern bool rcSwitchPowerOffRequest;

// Watches the firmware loop (tests and diagnostics). Every call comes from
// the firmware thread inside the loop.
class LoopObserver
{
public:
    virtual ~LoopObserver() = default;
    // A key event the scanner produced, before it is dispatched.
    virtual void keyScanned(int32_t /*event*/, int32_t /*repeat*/) {}
    // A frame was drawn and flushed.
    virtual void redrawn() {}
};

// Runs the firmware's user interface on the firmware thread: the stack of
// open forms, the modal loop of each pushed form (one tick, then a 20 ms
// pause, until the form closes or the shutdown bit is set), the tick with its
// system checks, the model processing, the key scanning and dispatch, the
// periodic updates and the redraw of header bar and top form.
//
// The newest living ScreenManager is the current one: it installs itself as
// the forms' host (gui/FormHost.h) and as the handler of deferred warnings
// (gui/GuiNotifier.h), and screenManager() answers it.
class ScreenManager : public FormHost
{
public:
    static constexpr uint32_t LoopPauseMs = 20;
    static constexpr int32_t RedrawIntervalMs = 40;
    static constexpr int32_t MinTickMs = 1;
    static constexpr int32_t MaxTickMs = 200;
    // After a question closed on its own, keys pressed this long were meant
    // for it.
    static constexpr int32_t TimedOutQuestionHoldMs = 1000;

    // Push results.
    static constexpr int PushDone = 0;
    static constexpr int PushStackFull = 1;
    static constexpr int PushNullForm = 7;
    static constexpr int PopEmptyStack = 4;

    // `clock` must outlive the manager; `stackMaximum` forms at most (0 = no
    // limit).
    explicit ScreenManager(LoopClock& clock = hostLoopClock(), uint16_t stackMaximum = 0);
    // Deletes every open form and uninstalls itself.
    ~ScreenManager() override;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // --- Forms ---
    // Takes the form and shows it modally: returns when it was closed, when
    // a close-all passed through it, or at shutdown: 0; 7 for a null form
    // (nothing happens); 1 when the stack cannot grow (the form is deleted
    // unshown). After a normal close the form's result is in lastResult.
    // `waitRelease` ignores keys until all are released.
    int pushForm(std::unique_ptr<Form> form, bool waitRelease);
    // The innermost running loop pops the top form after its current tick.
    void closeForm() { closeRequested_ = true; }
    // Every loop level pops its form until only the bottom form is left.
    void closeAll() { closeAllRequested = true; }
    int formCount() const { return stack_.count(); }
    // The top form, or null when none is open.
    Form* topForm() const { return stack_.top(); }
    const FormStack& forms() const { return stack_; }

    // The form drawn above every form (null = none); its updatePeriod
    // becomes the header period.
    void setHeaderBar(Form* bar);
    Form* headerBar() const { return headerBar_; }

    // The periodic warnings wait at least `ms` from now.
    void deferWarnings(int32_t ms);
    int32_t warningsCountdown() const { return warningsCountdown_; }
    // Checks left before the RC switch position is checked again.
    int16_t rcSwitchCountdown() const { return rcSwitchCountdown_; }

    // The power and trim keys: KEY_POWER (ignored while a popup is open)
    // asks for the power-off form and a close-all; trim keys step trims 0..3.
    // True when the key was one of these.
    bool handleGlobalKey(int32_t event);
    bool powerOffRequested() const { return powerOffRequest_; }

    // --- Keys ---
    // Ignore key presses until every key is released.
    void setWaitRelease() { keys_.waitRelease = true; }
    bool waitingForRelease() const { return keys_.waitRelease; }
    uint32_t enabledKeys() const { return keys_.enabledKeys; }
    void setEnabledKeys(uint32_t mask) { keys_.enabledKeys = mask; }

    // --- One pass of the loop (the push calls it; public for tests) ---
    // Returns whether something asked for a redraw.
    bool tick();

    // --- FormHost ---
    int64_t clockMs() override;
    uint32_t clockSeconds() override;
    uint16_t keyIdleMs() override;
    void resetKeyIdle() override;
    void requestClose() override { closeForm(); }
    // The keys pressed during the next TimedOutQuestionHoldMs never reach
    // the screen below the question.
    void holdKeysAfterTimedOutQuestion() override { keys_.holdKeys(TimedOutQuestionHoldMs); }

    // --- Observation ---
    void setObserver(LoopObserver* observer) { observer_ = observer; }
    uint32_t redrawCount() const { return redrawCount_; }
    Canvas& rootCanvas() { return rootCanvas_; }
    // The clock the loop runs on (firmware waits that must not stop the
    // virtual time of tests sleep on it).
    LoopClock& loopClock() { return clock_; }

    // --- Record others read and write ---
    // Form::result of the form popped last by a normal close; 0 after each
    // push starts.
    int64_t lastResult = 0;
    // Unwind to the bottom form (home screen).
    bool closeAllRequested = false;
    // Set and cleared by the device file browser.
    bool deviceTransferActive = false;

private:
    void run();
    int popForm();
    void popForCloseAll();
    void restoreFocus(Form& form, bool focusFirstWhenNone);
    void redraw();
    void paintBackgroundImage(Canvas& canvas);
    void openPowerOffFormWhenRequested();
    void remindReleaseButton();
    int32_t measureElapsed();
    bool dispatchKeys(int32_t elapsedMs);
    void handleMenuKey(Form& top, int32_t event, int32_t repeat);
    bool updatePeriodic(int32_t elapsedMs);
    void runSystemChecks(int32_t elapsedMs);
    void checkWarnings();
    void checkScreenshotSwitch();
    void promptPendingCommand();
    void superviseRcSwitch();
    void requestRcSwitchStatus();
    void checkMicrophoneSource();
    void updateBacklight();

    LoopClock& clock_;
    FormStack stack_;
    KeyScanner keys_;
    Canvas rootCanvas_;
    Form* headerBar_ = nullptr;
    LoopObserver* observer_ = nullptr;
    ScreenManager* previous_ = nullptr;
    uint16_t headerUpdateMs_ = 0;
    int16_t headerPeriod_ = 0;
    uint16_t formUpdateMs_ = 0;
    int16_t formPeriod_ = 0;
    uint16_t redrawMs_ = 0;
    bool closeRequested_ = false;
    bool menuPending_ = false;
    bool screenshotLatch_ = true;
    bool powerOffRequest_ = false;
    bool clockStarted_ = false;
    int16_t warningsCountdown_ = 0;
    int16_t rcSwitchCountdown_ = 0;
    int16_t rcRequestTicks_ = 0;
    uint8_t rcRequestRetries_ = 0;
    int64_t lastTickMs_ = 0;
    int32_t backlightTimeoutMs_ = -1;
    uint32_t redrawCount_ = 0;
};

// The current screen manager; one with the host clock is created on first
// use when none exists.
ScreenManager& screenManager();

// One step of trim 0..3 by a trim key (up or down), with the trim linked to
// it; at the centre and at both ends the key must be released first.
void stepTrim(int trim, bool up);
