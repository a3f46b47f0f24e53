/*
 * Runs the shutdown question as a small state machine driven by update(). A key or the timeout
 * only records an answer in decided_ and confirmed_; update() then returns once so the notice can
 * be drawn, and its next call saves through saveAfterAnswer(). That closes the form, powers off
 * or, after a failed save, clears the answer for a second question. The constructor can already
 * close the form, when the model stays locked or the RC switch has to be turned off first.
 */
#include "mainmenu/system/PowerOffForm.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/CentredText.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/LoopServices.h"
#include "gui/ScreenManager.h"
#include "mainmenu/system/SystemLoads.h"
#include "model/files/SaveAll.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "model/system/UiNotifier.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"
#include "platform/SaveFailure.h"

#include <cstring>

namespace {

constexpr int SavingToastSeconds = 1;
constexpr uint8_t PowerExternal = 0x04;
constexpr uint8_t PowerCharging = 0x08;
constexpr int32_t QuestionY = 70;
constexpr int32_t ChargingX = 10;
constexpr int32_t ChargingY = 150;
constexpr int32_t SecondsX = 280;
constexpr int32_t OfferGap = 10;

// The RC switch reports on (SystemState::rcSwitchStatus bit 0), and the
// model's request that it turns the receiver off (fourth option byte).
constexpr uint8_t RcSwitchReportsOn = 0x01;
constexpr auto RcSwitchShutdownRequested = Model::OptRcSwitchShutdownRequested;

void showSaving()
{
    showToast(&appLocale().text(TextId::Saving), SavingToastSeconds);
}

} // namespace

PowerOffForm::PowerOffForm(int32_t delayMs, bool fromPowerHardware)
    : delayMs_(static_cast<int16_t>(delayMs)), charging_(fromPowerHardware)
{
    if (!charging_) {
        softKeys[0].setText(SoftKey::TextKey, &appLocale().text(TextId::No));
        softKeys[4].setText(delayMs_ > 0 ? SoftKey::TextDisabled : SoftKey::TextKey,
                            &appLocale().text(TextId::Yes));
    }
    if (appConfig().modelLocked()) {
        // The pad must be finished before the constructor goes on, because modelLocked() is read
        // again at the end to see whether the passphrase was given.
        pushAndWait(FormTable::create(form_key::ModelLock, ModelLockMode::Other));
    }
    {
        // The braces end this edit before askRcSwitchToTurnOff() opens its own on the same model.
        const ModelEdit edit(appConfig().model); // run-time state only
        appConfig().model.stopTelemetryLog();
    }
    askRcSwitchToTurnOff();
    if (appConfig().modelLocked())
        closeForm();
}

PowerOffForm::~PowerOffForm()
{
    reloadLuaApps(0);
}

void PowerOffForm::askRcSwitchToTurnOff()
{
    Model& model = appConfig().model;
    bool asked = false;
    {
        const ModelEdit edit(model); // run-time state only
        const bool switchOn = model.globalOption(Model::OptRcSwitchEnabled) &&
                              model.rcSwitchId != 0 &&
                              (systemState().rcSwitchStatus & RcSwitchReportsOn) != 0;
        // The request flag outlives this form and tells a first attempt from the next. First
        // attempt with the switch on: the flag is false, so the model is asked, the flag is set
        // and the form closes. Next attempt: the flag is true, so the question goes ahead even if
        // the switch still reports on, and the flag is cleared.
        asked = !rcSwitchPowerOffRequest && switchOn;
        if (asked) {
            model.setGlobalOption(RcSwitchShutdownRequested, true);
        }
    }
    if (asked) {
        rcSwitchPowerOffRequest = true;
        closeForm();
        return;
    }
    rcSwitchPowerOffRequest = false;
}

bool PowerOffForm::handleEvent(int event, int repeat)
{
    if (charging_)
        return false;
    if (decided_)
        return true; // the answer stands until the save
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_5:
        if (delayMs_ <= 0)
            decide(true);
        return true;
    case KEY_1:
    case KEY_ESC:
    case KEY_ENTER:
        decide(false);
        return true;
    default:
        return false;
    }
}

void PowerOffForm::decide(bool confirmed)
{
    confirmed_ = confirmed;
    decided_ = true;
    showSaving();
}

bool PowerOffForm::update(int)
{
    // Time is counted in calls, not from the elapsed time passed in. A delay of 500 ms takes five
    // calls to reach zero and ticks_ starts with the sixth, so the delay does not eat into the
    // answer time.
    if (delayMs_ > 0) {
        delayMs_ = static_cast<int16_t>(delayMs_ - UpdatePeriodMs);
        if (delayMs_ <= 0 && !charging_) {
            softKeys[0].kind = SoftKey::TextKey;
            softKeys[4].kind = SoftKey::TextKey;
        }
    } else {
        ++ticks_;
    }
    if (charging_ && (loopServices().powerFlags() & PowerExternal) == 0) {
        // Cleared before the timeout check below, so a timeout reached in this same call does not
        // confirm the switch-off.
        charging_ = false;
        closeForm();
    }
    // The notice goes up at tick 50 and the question counts as unanswered at tick 51. Silence
    // leaves confirmed_ false, which saves but keeps running; only the charging countdown turns it
    // into a Yes.
    if (ticks_ == AnswerTimeoutTicks)
        showSaving();
    if (ticks_ > AnswerTimeoutTicks && !decided_) {
        decided_ = true;
        timedOut_ = true;
        if (charging_)
            confirmed_ = true;
    }
    if (!decided_)
        return false;
    if (!acted_) {
        acted_ = true;
        return true; // "Saving..." is drawn before the save
    }
    return saveAfterAnswer();
}

bool PowerOffForm::saveAfterAnswer()
{
    stopLuaApps();
    // Both answers save; confirmed_ only decides what follows.
    const int saved = saveModelAndConfig();
    if (!confirmed_) {
        decided_ = false;
        if (timedOut_)
            holdKeysAfterTimedOutQuestion();
        closeForm();
        return false;
    }
    // Cleared so that a failed save can be followed by a fresh answer. While charging no key is
    // handled, so there the second answer comes from the timeout again.
    confirmed_ = decided_ = false;
    if (saved == ResultOk || saveFailure_ != ResultOk) {
        powerOff(); // the second Yes switches off whatever the result
        return false;
    }
    saveFailure_ = saved;
    failedSave_ = lastSaveFailure();
    softKeys[4].kind = SoftKey::TextOn;
    // The new question gets its full answer time and its own "Saving...".
    ticks_ = 0;
    acted_ = false;
    return true; // the failure and the new question
}

// What failed (the result, the file and the system's reason), and the offer
// to switch off all the same.
void PowerOffForm::paintSaveFailure(Canvas& canvas, int32_t font) const
{
    int32_t y = QuestionY;
    drawCentred(canvas, appLocale().text(resultTextId(saveFailure_)).c_str(), y, font);
    y += fontHeight(font) + OfferGap;
    const int32_t detailFont = fontForRole(1);
    if (failedSave_.path[0] != '\0') {
        drawCentred(canvas, failedSave_.path, y, detailFont);
        y += fontHeight(detailFont);
    }
    if (failedSave_.systemError != 0) {
        drawCentred(canvas, std::strerror(failedSave_.systemError), y, detailFont);
        y += fontHeight(detailFont);
    }
    String offer;
    // Both String calls return 0 on success, so a half-built offer is not drawn.
    if (offer.assign(appLocale().text(TextId::SwitchOff).c_str()) == 0 && offer.append("?") == 0)
        drawCentred(canvas, offer.c_str(), y + OfferGap, font);
}

int32_t PowerOffForm::updatePeriod()
{
    return UpdatePeriodMs;
}

void PowerOffForm::paintForm(Canvas& canvas)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    drawColor = themeColor(ColourBox);
    canvas.fillRoundRect(at.x, at.y, canvas.clipWidth(), canvas.clipHeight(), 5);
    drawColor = themeColor(ColourForeground);
    const int32_t font = fontForRole(2);
    if (saveFailure_ != ResultOk) {
        paintSaveFailure(canvas, font);
        return;
    }
    drawCentred(canvas,
                appLocale().text(charging_ ? TextId::ShuttingDown : TextId::ReallyShutdown).c_str(),
                QuestionY, font);
    if (!charging_)
        return;
    if ((loopServices().powerFlags() & (PowerExternal | PowerCharging)) != 0)
        canvas.drawText(at.x + ChargingX, at.y + ChargingY,
                        appLocale().text(TextId::Charging).c_str(), font);
    // Whole-number division turns ticks of 100 ms into seconds left: ticks 0 to 9 show 5, tick 10
    // shows 4 and tick 50 shows 0.
    canvas.drawNumber(5 - ticks_ / 10, at.x + SecondsX, at.y + ChargingY, font, nullptr);
}
