/*
 * Runs the periodic checks of the firmware loop: warnings, RC switch supervision, the screenshot
 * switch, command confirmations and the backlight. runSystemChecks() is the entry and skips the
 * warnings and the command prompt while popupOpen is set. Checks that open a form copy what they
 * need from the model under a short ModelEdit, release it, show the form and take a new edit to
 * store the outcome. Several counters run in checks rather than milliseconds, so their real
 * duration follows the pace of the loop.
 */
#include "gui/ScreenManager.h"

#include "devices/registry/DeviceRegistry.h"
#include "graphics/Screenshot.h"
#include "gui/Form.h"
#include "gui/LoopServices.h"
#include "gui/SystemServices.h"
#include "gui/Toast.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "platform/Locale.h"

#include <algorithm>

namespace {
constexpr int32_t CommandPromptTimeoutMs = 5000;
constexpr int32_t LowSignalTimeoutMs = 10000;
// The gap between the two voltages keeps the limit from flipping back and forth: at 345 neither
// threshold is crossed and the present limit stays.
constexpr int16_t BatteryLowVoltage = 340;
constexpr int16_t BatteryRecoveredVoltage = 350;
constexpr int BacklightLowLimit = 300;
constexpr int BacklightFullLimit = 1000;
constexpr int32_t BacklightTimeoutStepMs = 20;

// RC switch report bits (SystemState::rcSwitchStatus).
constexpr uint8_t RcSwitchReportsOn = 0x01;
constexpr uint8_t RcSwitchAcknowledged = 0x80;
// Runtime RC switch state bits in the model's fourth global-option byte.
constexpr auto RcSwitchLastRequested = static_cast<Model::GlobalOption>(0x0302);
constexpr auto RcSwitchLastReportedOn = static_cast<Model::GlobalOption>(0x0304);
constexpr auto RcSwitchShutdownRequested = Model::OptRcSwitchShutdownRequested;
// The off bit: the switch is being paired again.
constexpr auto RcSwitchOff = Model::OptRcSwitchPending;
// Checks between status requests, and requests before "inactive" is shown.
constexpr int16_t RcRequestPeriodOff = 50;
constexpr int16_t RcRequestPeriod = 150;
constexpr uint8_t RcRequestRetryLimit = 4;
// Checks before the switch position is checked again.
constexpr int16_t RcCountdownAfterYes = 120;
constexpr int16_t RcCountdownAfterNo = 50;
constexpr int16_t RcCountdownAfterReminder = 220;
// Lies below the reminder's 220 but above the 120 and 50 set after a question, so a countdown
// reaches it only after a reminder.
constexpr int16_t RcCountdownResend = 150;

// The first command that waits for the user's confirmation, or null.
const Command* firstConfirmRequest(const Model& model)
{
    // commands and runtime.commands are parallel, sharing one index. The returned pointer leads
    // into the model's list, so use it only while the caller's edit is held.
    for (uint16_t i = 0; i < model.commands.count(); ++i) {
        if (model.runtime.commands[i].confirmRequest)
            return &model.commands[i];
    }
    return nullptr;
}

} // namespace

// Asks for the power-off form once the RC switch reports off. It is dropped when the position
// reminder appears first, and cleared after the form was shown.
bool rcSwitchPowerOffRequest = false;

void ScreenManager::runSystemChecks(int32_t elapsedMs)
{
    if (!popupOpen) {
        // Holds the warnings back until the countdown is used up. With 30 left and 40 elapsed it
        // becomes -10, and the checks start on the next pass.
        if (warningsCountdown_ > 0)
            warningsCountdown_ = static_cast<int16_t>(warningsCountdown_ - elapsedMs);
        else
            checkWarnings();
    }
    checkScreenshotSwitch();
    if (!popupOpen)
        promptPendingCommand();
    updateBacklight();
    if (backlightTimeoutMs_ >= 0) {
        // Each pass takes off a fixed 20, whatever time really elapsed. From 50 it goes to 30,
        // then 10, and the third pass starts the dimming. The value -1 means no timeout is
        // running, while 0 still dims on the next pass.
        const int32_t before = backlightTimeoutMs_;
        backlightTimeoutMs_ = std::max(before - BacklightTimeoutStepMs, 0);
        if (before <= BacklightTimeoutStepMs) {
            loopServices().startBacklightDim(true);
            backlightTimeoutMs_ = -1;
        }
    }
}

void ScreenManager::checkWarnings()
{
    // Counts calls of this method, and stops at 0, which superviseRcSwitch() takes as the moment
    // to remind.
    if (rcSwitchCountdown_ > 0)
        --rcSwitchCountdown_;
    const int antenna = appConfig().weakAntenna();
    // Antennas 1 and 2 belong to Rx1, 3 and 4 to Rx2; other values give no warning.
    if (antenna >= 1 && antenna <= 4) {
        String text("Rx");
        text.append(antenna > 2 ? "2" : "1");
        text.append(" ");
        text.append(appLocale().text(TextId::Antenna));
        text.append(" < 8");
        // roads: allow message-box - the loop's own low-signal warning, with its timeout
        pushForm(loopServices().createMessageBox(appLocale().text(TextId::LowSignal), text,
                                                 appLocale().text(TextId::CheckSignalBeforeFlight),
                                                 LowSignalTimeoutMs, false),
                 true);
    }
    superviseRcSwitch();
    checkMicrophoneSource();
}

// Compares the wanted position, the position seen last and the state the switch reports. A changed
// wish may raise a question; a lasting mismatch leads to reminders and resends. The model is read
// into locals first because the forms and requests below need the edit released.
void ScreenManager::superviseRcSwitch()
{
    Model& model = appConfig().model;
    SwitchItem& control = model.rcSwitchControl;
    const uint8_t status = systemState().rcSwitchStatus;
    const bool reportedOn = (status & RcSwitchReportsOn) != 0;
    const bool acknowledged = (status & RcSwitchAcknowledged) != 0;
    bool enabled = false;
    bool shutdownTaken = false;
    bool requested = false;
    bool switchedOff = false;
    bool off = false;
    bool lastRequested = false;
    bool paired = false;
    bool running = false;
    {
        const ModelEdit edit(model); // run-time state only
        enabled = model.globalOption(Model::OptRcSwitchEnabled);
        if (enabled) {
            requested = control.value() > 0;
            // A shutdown request is used up here and overrides the control, so the wanted state is
            // off for this check even if the control stands at on.
            if (model.globalOption(RcSwitchShutdownRequested)) {
                requested = false;
                model.setGlobalOption(RcSwitchShutdownRequested, false);
                shutdownTaken = true;
            }
        }
        // Must be worked out before the next line overwrites the remembered report. It is
        // therefore true for just the one check in which the report goes from on to off.
        switchedOff = model.globalOption(RcSwitchLastReportedOn) && !reportedOn;
        model.setGlobalOption(RcSwitchLastReportedOn, reportedOn);
        off = model.globalOption(RcSwitchOff);
        lastRequested = model.globalOption(RcSwitchLastRequested);
        paired = model.rcSwitchId != 0;
        running = model.runtime.runState == Model::RunRunning;
    }

    if (enabled) {
        if (off || (paired && !acknowledged)) {
            const int16_t period = off ? RcRequestPeriodOff : RcRequestPeriod;
            // While pairing, a request goes out on every 50th check; for a paired switch that has
            // not acknowledged, on every 150th.
            if (++rcRequestTicks_ >= period) {
                rcRequestTicks_ = 0;
                requestRcSwitchStatus();
            }
        } else {
            rcRequestTicks_ = 0;
            rcRequestRetries_ = 0;
        }
    }

    if (requested != lastRequested || shutdownTaken) {
        // Keeps the warnings and the command prompt from starting while the question is up.
        popupOpen = true;
        // The question makes sense only for a switch that answers, on a running model, and when
        // its reported state differs from the wish. Otherwise the change is just recorded below.
        if (acknowledged && running && paired && !off && requested != reportedOn) {
            const int pushed =
                pushForm(loopServices().createRcSwitchQuestion(requested, shutdownTaken), true);
            // A form that could not be shown to its end counts as No, as does a zero result.
            const bool yes = pushed == PushDone && lastResult != 0;
            rcSwitchCountdown_ = yes ? RcCountdownAfterYes : RcCountdownAfterNo;
        }
        {
            // A disabled switch always counts as requested off, so that its
            // control alone never raises the question again.
            const ModelEdit edit(model); // run-time state only
            // The control is read again, so a move made while the question was open is recorded as
            // seen. After a shutdown request this stores the real position, not the forced off,
            // and the next check finds no new change.
            model.setGlobalOption(RcSwitchLastRequested, enabled && control.value() > 0);
        }
        popupOpen = false;
    } else if (requested != reportedOn && control.isAssigned()) {
        // After a reminder the countdown starts at 220: 70 checks later it passes 150 and the
        // request is sent again, and at 0 the reminder returns if the mismatch remains.
        if (rcSwitchCountdown_ == 0) {
            setToastText(appLocale().text(TextId::CheckPositionOfRc).c_str(), 1);
            rcSwitchCountdown_ = RcCountdownAfterReminder;
            rcSwitchPowerOffRequest = false;
        } else if (rcSwitchCountdown_ == RcCountdownResend) {
            const ModelEdit read(model);
            appConfig().sendRfRequest(requested, (model.rcSwitchOption & 1) != 0);
        }
    }

    if (switchedOff && rcSwitchPowerOffRequest && !isInsideLuaCall()) {
        popupOpen = true;
        pushForm(loopServices().createPowerOffForm(0, false), true);
        popupOpen = false;
        rcSwitchPowerOffRequest = false;
    }
}

void ScreenManager::requestRcSwitchStatus()
{
    // Five requests raise the count to 5; the sixth shows the message and starts over at 0. The
    // request itself is sent in either case.
    if (rcRequestRetries_ > RcRequestRetryLimit) {
        rcRequestRetries_ = 0;
        setToastText(appLocale().text(TextId::RcSwitchInactive).c_str(), 1);
    } else {
        ++rcRequestRetries_;
    }
    const ModelEdit read(appConfig().model);
    appConfig().sendRcSwitchRequest(false);
}

void ScreenManager::checkMicrophoneSource()
{
    // The emulated transmitter is the hardware variant without a microphone
    // choice: a chosen source is dropped.
    if (appConfig().micSource() != 0)
        appConfig().setMicSource(0);
}

void ScreenManager::checkScreenshotSwitch()
{
    SwitchItem& control = appConfig().screenshotControl;
    if (!control.isAssigned()) {
        // Starts latched, so assigning a control that is already on takes no picture until it has
        // been off once.
        screenshotLatch_ = true;
        return;
    }
    if (control.value() <= 0) {
        screenshotLatch_ = false;
        return;
    }
    if (screenshotLatch_)
        return;
    String text = appLocale().text(TextId::Screenshot);
    text.append(": ");
    if (saveScreenshot(&text) == 0) {
        text.append("  ");
        text.append(appLocale().text(TextId::Ok));
        setToastText(text.c_str(), 2);
    } else {
        text.append(appLocale().text(TextId::FileCorrupted));
        setToastText(text.c_str(), 3);
    }
    // Set after a failure too: the control must go off and on again for another attempt, instead
    // of one on each pass.
    screenshotLatch_ = true;
}

void ScreenManager::promptPendingCommand()
{
    Model& model = appConfig().model;
    {
        const ModelEdit read(model);
        if (!firstConfirmRequest(model))
            return;
    }
    // A request is rare: the texts are built only for one.
    uint32_t deviceId = 0;
    String label;
    String deviceName;
    {
        const ModelEdit read(model);
        // Looked up again because the edit was released in between and the request may be gone.
        const Command* pending = firstConfirmRequest(model);
        if (!pending)
            return;
        deviceId = pending->deviceId;
        // Label and device name are copied, since the question runs without an edit and the list
        // may change under it.
        label.assign(pending->label.c_str());
        const DeviceInfo* device = deviceRegistry().findDevice(deviceId);
        deviceName.assign(device ? device->name : "");
    }

    popupOpen = true;
    const bool apply = askYesNo(appLocale().text(TextId::ApplyChanges), &label, &deviceName,
                                {CommandPromptTimeoutMs});
    {
        // The answer is run-time state, not a setting: the file stays as it is.
        const ModelEdit edit(model);
        // Searches afresh by device instead of keeping an index, which could be stale after the
        // question. Only the first open request of that device is answered; a further one is
        // prompted on a later pass. No clears the request and leaves the command neither armed nor
        // pending.
        for (uint16_t i = 0; i < model.commands.count(); ++i) {
            CommandRuntime& live = model.runtime.commands[i];
            if (model.commands[i].deviceId == deviceId && live.confirmRequest) {
                live.confirmRequest = 0;
                live.armed = apply;
                live.pending = apply;
                break;
            }
        }
    }
    popupOpen = false;
}

void ScreenManager::updateBacklight()
{
    LoopServices& services = loopServices();
    const int16_t voltage = services.batteryVoltage();
    // The present limit is tested as well, so a switch is asked for only when the limit is on the
    // wrong side.
    if (voltage < BatteryLowVoltage && services.backlightLimit() > BacklightLowLimit)
        services.switchBacklightLimit(BacklightLowLimit);
    if (voltage > BatteryRecoveredVoltage && services.backlightLimit() < BacklightFullLimit)
        services.switchBacklightLimit(BacklightFullLimit);
    const Config& config = appConfig();
    // In automatic mode with a non-zero backlightMode neither branch runs, and the level is left
    // as it is.
    if (config.backlightMode == 0) {
        services.setBacklightLevel(0);
        services.updateBacklightLowFlag(0);
    } else if (!config.backlightAuto()) {
        services.setBacklightLevel(config.backlightIntensity);
        services.updateBacklightLowFlag(config.backlightIntensity);
    }
}
