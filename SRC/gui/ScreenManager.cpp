/*
 * Runs the user interface as nested modal loops: pushForm puts a form on the stack and stays in
 * run until that form is gone, so a form pushed from inside a tick holds that tick up meanwhile. A
 * tick measures the elapsed time, runs the system checks and the model processing, dispatches one
 * key event, updates header bar and top form, and then draws. Closing only sets a flag, which the
 * innermost loop reads after its tick, so a form can ask to close from its own handler. The
 * managers form a chain, and the newest one serves the free functions here.
 */
#include "gui/ScreenManager.h"

#include "graphics/DisplayDriver.h"
#include "graphics/ImageFileCache.h"
#include "graphics/LcdBridge.h"
#include "gui/ColourScheme.h"
#include "gui/Form.h"
#include "gui/GuiNotifier.h"
#include "gui/Keys.h"
#include "gui/LoopServices.h"
#include "gui/SystemServices.h"
#include "gui/Toast.h"
#include "model/record/ModelEdit.h"
#include "model/sounds/VoiceOutput.h"
#include "model/system/Config.h"
#include "model/system/LuaServices.h"
#include "model/telemetry/TelemetryLogger.h"
#include "model/tick/ModelTick.h"
#include "platform/EmulatedHardware.h"
#include "platform/HostBridge.h"
#include "platform/Locale.h"

#include <algorithm>

namespace {
constexpr int16_t DisplaySize = 480;
constexpr int32_t ReceiverLinkAliveMs = 999;
constexpr int32_t PowerOffDelayMs = 2000;
constexpr uint8_t PowerFlagExternalPower = 0x04;
constexpr int32_t BacklightTimeoutShortMs = 10000;
constexpr int32_t BacklightTimeoutLongMs = 60000;

ScreenManager* currentManager = nullptr;

// The voice announcements, the telemetry logger and the Lua applications'
// loop inside the model
// processing.
class GuiTickSteps : public ModelTickSteps
{
public:
    void voiceOutput(Model& model, int32_t elapsedMs) override
    {
        voiceOutputTick(model, elapsedMs);
    }
    void telemetryLog(Model& model, int32_t elapsedMs) override
    {
        telemetryLogger().tick(model, elapsedMs, screenManager().loopClock().nowMs());
    }
    void luaLoop() override { callApps(LuaAppLoop, 0); }
};
GuiTickSteps guiTickSteps;

void deferCurrentWarnings(int32_t ms)
{
    if (currentManager)
        currentManager->deferWarnings(ms);
}

int16_t periodOf(Form* form)
{
    // The result is narrowed to 16 bits to fit the period fields. Zero, also the answer for no
    // form, switches the periodic update off, because updatePeriodic only acts on periods above 0.
    return form ? static_cast<int16_t>(form->updatePeriod()) : 0;
}

bool cjkLanguage()
{
    const int selected = appConfig().languageIndex;
    return appLocale().isChinese(selected) || appLocale().isJapanese(selected);
}

// Trim key -> (trim 0..3, up); false for any other event.
bool trimOfKey(int32_t event, int* trim, bool* up)
{
    // The eight trim keys are consecutive bits that start at KEY_TRIM1_UP, with up before down for
    // each trim. Bit index 5, for instance, gives trim 5 / 2 = 2 and, being odd, down.
    for (int index = 0; index < 8; ++index) {
        if (event == (KEY_TRIM1_UP << index)) {
            *trim = index / 2;
            *up = index % 2 == 0;
            return true;
        }
    }
    return false;
}
} // namespace

bool popupOpen = false;
bool powerKeyBlocked = false;

ScreenManager::ScreenManager(LoopClock& clock, uint16_t stackMaximum)
    : clock_(clock), stack_(stackMaximum), previous_(currentManager)
{
    currentManager = this;
    setFormHost(this);
    installGuiNotifier();
    guiNotifier().setDeferWarningsHandler(deferCurrentWarnings);
    // Steps that are already installed stay in place, so a second manager does not replace them.
    if (!modelTickStepsInstalled())
        setModelTickSteps(&guiTickSteps);
}

ScreenManager::~ScreenManager()
{
    // The forms go first, while this manager is still linked in the chain and its other members
    // still exist for their destructors.
    stack_.clear();
    if (currentManager != this) {
        // A newer manager is current: leave it installed and drop this one
        // from the chain it restores on its own end.
        for (ScreenManager* newer = currentManager; newer; newer = newer->previous_) {
            // With managers A, B and C created in that order, ending B makes C point to A. Without
            // this, C would later restore a pointer to the deleted B.
            if (newer->previous_ == this) {
                newer->previous_ = previous_;
                break;
            }
        }
        return;
    }
    currentManager = previous_;
    setFormHost(previous_);
    if (!previous_)
        guiNotifier().setDeferWarningsHandler(nullptr);
}

ScreenManager& screenManager()
{
    if (!currentManager) {
        // The constructor makes this object the current manager, so later calls take the return
        // below. Being a function static, it is built only if no manager exists when one is first
        // needed.
        static ScreenManager firstUse;
        return firstUse;
    }
    return *currentManager;
}

int ScreenManager::pushForm(std::unique_ptr<Form> form, bool waitRelease)
{
    if (!form)
        return PushNullForm;
    // The reference is taken before the move below empties the pointer; the form itself stays at
    // the same address.
    Form& shown = *form;
    formPeriod_ = periodOf(&shown);
    lastResult = 0;
    keys_.waitRelease = waitRelease;
    if (stack_.push(std::move(form)) != 0)
        return PushStackFull;
    restoreFocus(shown, true);
    run();
    return PushDone;
}

void ScreenManager::restoreFocus(Form& form, bool focusFirstWhenNone)
{
    // A negative index means that nothing has the focus. A newly pushed form then gets its first
    // focus, whereas a form uncovered by popForm is left without one, as it was.
    if (form.focusIndex < 0) {
        if (focusFirstWhenNone)
            form.focusNext();
        return;
    }
    FormComponent* leaf = form.focusedLeaf();
    if (leaf)
        leaf->focus();
}

void ScreenManager::run()
{
    formUpdateMs_ = 0;
    // The first frame is drawn at once instead of waiting for the redraw interval. With a close
    // already pending the form would vanish after one tick, so it is not drawn.
    if (!closeAllRequested && !closeRequested_)
        redraw();
    for (;;) {
        tick();
        // Close-all is tested before a plain close because popForCloseAll also uses up a pending
        // close request. If the flag is still set afterwards, this level's form is gone and the
        // loop must end, so that the caller's loop can pop the next one.
        if (closeAllRequested) {
            popForCloseAll();
            if (closeAllRequested)
                return;
        }
        if (closeRequested_) {
            popForm();
            return;
        }
        openPowerOffFormWhenRequested();
        remindReleaseButton();
        // At shutdown the loop ends without popping, so the form stays on the stack and lastResult
        // stays as it was.
        if (appConfig().shutdownRequested())
            return;
        clock_.sleepMs(LoopPauseMs);
    }
}

void ScreenManager::popForCloseAll()
{
    keys_.waitRelease = true;
    // With three forms open, the two inner loops each delete one form and return with the flag
    // still set. The outermost loop then finds one form left, clears the flag and carries on. If
    // that last form had itself asked to close, it is deleted too.
    if (stack_.count() <= 1 && !closeRequested_) {
        closeAllRequested = false;
        return;
    }
    closeRequested_ = false;
    stack_.deleteTop();
    if (stack_.count() == 1)
        formPeriod_ = periodOf(stack_.top());
}

int ScreenManager::popForm()
{
    closeRequested_ = false;
    keys_.waitRelease = true;
    if (stack_.isEmpty())
        return PopEmptyStack;
    // The result must be read before the form is deleted on the next line.
    lastResult = stack_.top()->result();
    stack_.deleteTop();
    if (Form* below = stack_.top()) {
        formPeriod_ = periodOf(below);
        restoreFocus(*below, false);
    }
    return PushDone;
}

void ScreenManager::openPowerOffFormWhenRequested()
{
    const bool hardwareRequest =
        hwPowerRequest() && (loopServices().powerFlags() & PowerFlagExternalPower) != 0;
    // The power-off form closes Lua: not under an application call that waits
    // (a question), whose loop this may be; it opens once the call returned.
    if (!(hardwareRequest || powerOffRequest_) || popupOpen || isInsideLuaCall())
        return;
    // Set before the push because the pushed form runs its own loop, which comes through this
    // function again; the flag keeps it from opening a second power-off form.
    popupOpen = true;
    int32_t delay = 0;
    for (int link = 0; link < 3; ++link) {
        // One receiver heard from within the last 999 ms is enough to show the hint and pass a
        // delay of 2000 ms to the form.
        if (loopServices().receiverLinkAge(link) <= ReceiverLinkAliveMs) {
            setToastText(appLocale().text(TextId::TurnOffReceiverFirst).c_str(), 3);
            delay = PowerOffDelayMs;
            break;
        }
    }
    pushForm(loopServices().createPowerOffForm(delay, hardwareRequest), true);
    popupOpen = false;
    powerOffRequest_ = false;
}

void ScreenManager::remindReleaseButton()
{
    if ((keys_.enabledKeys & KeyScanner::LowKeysMask) == KeyScanner::LowKeysMask)
        return;
    // True during one second out of four (seconds 0, 4, 8 and so on), so the reminder comes and
    // goes while a low key is still disabled.
    if ((clock_.nowMs() / 1000) % 4 == 0)
        setToastText(appLocale().text(TextId::ReleaseButton).c_str(), 1);
}

void ScreenManager::setHeaderBar(Form* bar)
{
    headerBar_ = bar;
    headerPeriod_ = periodOf(bar);
}

void ScreenManager::deferWarnings(int32_t ms)
{
    // A shorter wait never cuts a longer one: with 5000 left, a call with 3000 changes nothing.
    // The cap keeps the value within the 16-bit counter.
    if (ms > warningsCountdown_)
        warningsCountdown_ = static_cast<int16_t>(std::min<int32_t>(ms, INT16_MAX));
}

bool ScreenManager::handleGlobalKey(int32_t event)
{
    if (event == KEY_POWER) {
        if (popupOpen || powerKeyBlocked)
            return true;
        // Both flags are needed: the inner loops return on the close-all before they reach the
        // power-off check, so the form opens from the outermost loop, once that has cleared the
        // close-all.
        powerOffRequest_ = true;
        closeAllRequested = true;
        return true;
    }
    int trim = 0;
    bool up = false;
    if (!trimOfKey(event, &trim, &up))
        return false;
    stepTrim(trim, up);
    return true;
}

int32_t ScreenManager::measureElapsed()
{
    const uint32_t now = static_cast<uint32_t>(clock_.nowMs());
    // The difference is taken modulo 2^32, so a wrap of the millisecond count does no harm: from
    // 0xFFFFFFF0 to 0x10 gives 32. A clock that steps back a little yields a huge value, which is
    // limited to MaxTickMs below.
    const uint32_t elapsed = now - lastTickMs_;
    lastTickMs_ = now;
    if (elapsed < static_cast<uint32_t>(MinTickMs))
        return MinTickMs;
    return elapsed >= static_cast<uint32_t>(MaxTickMs) ? MaxTickMs : static_cast<int32_t>(elapsed);
}

bool ScreenManager::tick()
{
    const int32_t elapsed = measureElapsed();
    startLuaTick(elapsed);
    runSystemChecks(elapsed);
    if (!stack_.isEmpty()) {
        runModelProcessing(static_cast<uint32_t>(elapsed));
        // A reload waits until a Lua function that pushed a form returned.
        if (!isInsideLuaCall() && loopServices().takeLuaReloadRequest()) {
            stopLuaApps();
            reloadLuaApps(0);
        }
    }
    LanguageCode language;
    if (loopServices().takeLanguageRequest(language))
        appLocale().setLanguage(language.code, false);
    bool redrawWanted = dispatchKeys(elapsed);
    // The update is called before the "or", so it runs even when a key has already asked for a
    // redraw.
    redrawWanted = updatePeriodic(elapsed) || redrawWanted;
    // The top form is read again here because key handling and updates may have pushed or popped
    // forms. A scroll frame that has not reached its target asks for a frame on every tick until
    // it does.
    Form* top = stack_.top();
    if (top && top->scrollFrame && top->scrollFrame->scrollPos != top->scrollFrame->scrollTarget)
        redrawWanted = true;
    redrawMs_ = static_cast<uint16_t>(std::min<int32_t>(redrawMs_ + elapsed, UINT16_MAX));
    if (!closeRequested_ && !closeAllRequested && (redrawMs_ >= RedrawIntervalMs || redrawWanted)) {
        redraw();
        redrawMs_ = 0;
    }
    return redrawWanted;
}

bool ScreenManager::dispatchKeys(int32_t elapsedMs)
{
    int32_t repeat = 0;
    const int32_t event =
        keys_.scan(buttonMask.load(std::memory_order_acquire), &repeat, elapsedMs);
    // Counted after the mask was read, with release order, so a thread that sees the new count
    // knows that this scan has taken its mask.
    buttonMaskScans.fetch_add(1, std::memory_order_release);
    if (event == 0)
        return false;
    if (observer_)
        observer_->keyScanned(event, repeat);
    loopServices().resetInactivityTimer();
    Form* top = stack_.top();
    if (!top)
        return false;
    const int32_t mode = appConfig().backlightMode;
    backlightTimeoutMs_ =
        mode == 1 ? BacklightTimeoutShortMs : (mode == 2 ? BacklightTimeoutLongMs : -1);
    loopServices().wakeBacklight();

    if (event == KEY_UP || event == KEY_DOWN) {
        bool redrawWanted = false;
        // A repeat count of 3 reaches the form as three calls with 1, 2 and 3, so no step of a
        // fast scroll is lost. Other keys arrive once, with the whole count.
        for (int32_t i = 1; i <= repeat; ++i)
            redrawWanted = top->handleEvent(event, i) || redrawWanted;
        return redrawWanted;
    }
    const bool global = handleGlobalKey(event);
    // The form also receives power and trim keys that the global hook has taken; only the Menu
    // handling depends on the form's answer.
    const bool handled = top->handleEvent(event, repeat);
    if (!handled)
        handleMenuKey(*top, event, repeat);
    return global || handled;
}

void ScreenManager::handleMenuKey(Form& top, int32_t event, int32_t repeat)
{
    // Help opens on release, not on press, because only then is it known that Menu was not held. A
    // repeat of 2 or more clears the pending mark and asks for the home screen instead.
    if (!cjkLanguage() && menuPending_ && event == KEY_RELEASED)
        loopServices().openHelpPage(top.helpPage);
    if (event == KEY_MENU && repeat == 1) {
        menuPending_ = true;
    } else if (event == KEY_MENU && repeat >= 2) {
        menuPending_ = false;
        if (stack_.count() > 1 && !popupOpen)
            closeAllRequested = true;
    } else {
        menuPending_ = false;
    }
}

bool ScreenManager::updatePeriodic(int32_t elapsedMs)
{
    bool redrawWanted = false;
    headerUpdateMs_ =
        static_cast<uint16_t>(std::min<int32_t>(headerUpdateMs_ + elapsedMs, UINT16_MAX));
    if (headerPeriod_ > 0 && headerUpdateMs_ >= headerPeriod_) {
        const int32_t accumulated = headerUpdateMs_;
        // The counter is cleared before the call, so a loop started inside the header's update
        // counts from zero and does not enter the same update again at once.
        headerUpdateMs_ = 0;
        if (headerBar_) {
            redrawWanted = headerBar_->update(accumulated) || redrawWanted;
            headerPeriod_ = periodOf(headerBar_);
        }
    }
    formUpdateMs_ = static_cast<uint16_t>(std::min<int32_t>(formUpdateMs_ + elapsedMs, UINT16_MAX));
    Form* top = stack_.top();
    if (formPeriod_ > 0 && formUpdateMs_ >= formPeriod_ && top) {
        redrawWanted = top->update(formUpdateMs_) || redrawWanted;
        // The period is taken from whichever form is on top now, as the update may have changed
        // the stack or the form's own period.
        formPeriod_ = periodOf(stack_.top());
        formUpdateMs_ = 0;
    }
    return redrawWanted;
}

void ScreenManager::redraw()
{
    rootCanvas_.resetRect();
    lcdClear(themeColor(ColourBackground));
    int32_t headerHeight = 0;
    if (headerBar_) {
        drawColor = themeColor(ColourForeground);
        rootCanvas_.setRect(0, 0, headerBar_->formWidth, headerBar_->contentHeight);
        Canvas headerCanvas(&rootCanvas_);
        headerBar_->paintForm(headerCanvas);
        headerHeight = headerBar_->contentHeight;
    }
    if (Form* top = stack_.top()) {
        // The form gets what the header leaves: a header 40 high puts it at y = 40 with a height
        // of 440. The rectangle is set before the child canvases are made from it.
        rootCanvas_.setRect(0, headerHeight, DisplaySize, DisplaySize - headerHeight);
        if (top->showBackgroundImage) {
            Canvas background(&rootCanvas_);
            paintBackgroundImage(background);
        }
        Canvas screen(&rootCanvas_);
        top->paintScreen(screen);
    }
    lcdFlush();
    ++redrawCount_;
    if (observer_)
        observer_->redrawn();
}

void ScreenManager::paintBackgroundImage(Canvas& canvas)
{
    Model& model = appConfig().model;
    String file;
    int transparency = 0;
    {
        // The edit is held only while the fields are copied; looking up and drawing the image
        // happen after this block has ended.
        const ModelEdit read(model);
        if (model.backgroundShown)
            file = model.backgroundImage;
        transparency = model.backgroundTransparency;
    }
    if (file.length() == 0)
        return;
    const ImageData& image = cachedBackgroundImage(file.c_str());
    if (!image.pixels())
        return;
    drawColor = themeColor(ColourBackground);
    // Transparency is a percentage: 0 gives alpha 255, 40 gives 255 - 102 = 153, and 100 gives 0.
    const int alpha = 255 - transparency * 255 / 100;
    canvas.drawImageAlpha(image.pixels(), (canvas.width() - image.width()) / 2,
                          (canvas.height() - image.height()) / 2, image.width(), image.height(),
                          alpha, image.bitsPerPixel());
}

int64_t ScreenManager::clockMs()
{
    return clock_.nowMs();
}

uint32_t ScreenManager::clockSeconds()
{
    return clock_.realTimeSeconds();
}

uint16_t ScreenManager::keyIdleMs()
{
    return keys_.idleMs();
}

void ScreenManager::resetKeyIdle()
{
    keys_.resetIdle();
}

void stepTrim(int trim, bool up)
{
    ScreenManager& manager = screenManager();
    if (loopServices().usbModeActive()) {
        manager.setWaitRelease();
        return;
    }
    Model& model = appConfig().model;
    const int before = model.trimValue(trim);
    const int after = up ? model.trimUp(trim) : model.trimDown(trim);
    const bool linkedMoved = model.stepLinkedDigitalTrim(trim, up) != 0;
    // A held key stops where a step lands on 0, 100 or -100, or when neither trim moved. Leaving
    // the centre, say from 0 to 1, does not stop it.
    if ((after == before && !linkedMoved) || after == 0 || after == 100 || after == -100)
        manager.setWaitRelease();
}
