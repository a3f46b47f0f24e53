#include "gui/ScreenManager.h"

#include "devices/DeviceRegistry.h"
#include "graphics/Screenshot.h"
#include "gui/Form.h"
#include "gui/LoopServices.h"
#include "gui/Toast.h"
#include "model/Config.h"
#include "platform/Locale.h"

#include <algorithm>

namespace {
constexpr int TextOk = 10;
constexpr int TextFileCorrupted = 319;
constexpr int TextApplyChanges = 360;
constexpr int TextAntenna = 377;
constexpr int TextLowSignal = 433;
constexpr int TextCheckSignal = 581;
constexpr int TextScreenshot = 707;
constexpr int32_t CommandPromptTimeoutMs = 5000;
constexpr int32_t LowSignalTimeoutMs = 10000;
constexpr int16_t BatteryLowVoltage = 340;
constexpr int16_t BatteryRecoveredVoltage = 350;
constexpr int BacklightLowLimit = 300;
constexpr int BacklightFullLimit = 1000;
constexpr int32_t BacklightTimeoutStepMs = 20;

String localeText(int index)
{
    return appLocale().text(index);
}
} // namespace

void ScreenManager::runSystemChecks(int32_t elapsedMs)
{
    if (!popupOpen) {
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
    const int antenna = appConfig().weakAntenna();
    if (antenna >= 1 && antenna <= 4) {
        String text("Rx");
        text.append(antenna > 2 ? "2" : "1");
        text.append(" ");
        text.append(localeText(TextAntenna));
        text.append(" < 8");
        pushPopup(loopServices().createMessageBox(localeText(TextLowSignal), text,
                                                  localeText(TextCheckSignal), LowSignalTimeoutMs,
                                                  false));
    }
    checkMicrophoneSource();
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
        screenshotLatch_ = true;
        return;
    }
    if (control.value() <= 0) {
        screenshotLatch_ = false;
        return;
    }
    if (screenshotLatch_)
        return;
    String text = localeText(TextScreenshot);
    text.append(": ");
    if (saveScreenshot(&text) == 0) {
        text.append("  ");
        text.append(localeText(TextOk));
        setToastText(text.c_str(), 2);
    } else {
        text.append(localeText(TextFileCorrupted));
        setToastText(text.c_str(), 3);
    }
    screenshotLatch_ = true;
}

void ScreenManager::promptPendingCommand()
{
    Model& model = appConfig().model;
    Model::lock();
    Command* pending = nullptr;
    for (Command& command : model.commands) {
        if (command.confirmRequest) {
            pending = &command;
            break;
        }
    }
    if (!pending) {
        model.unlock(0);
        return;
    }
    const uint32_t deviceId = pending->deviceId;
    const String label(pending->label.c_str());
    const DeviceInfo* device = deviceRegistry().findDevice(deviceId);
    const String deviceName(device ? device->name : "");
    model.unlock(0);

    popupOpen = true;
    const int pushed = pushPopup(loopServices().createMessageBox(
        localeText(TextApplyChanges), label, deviceName, CommandPromptTimeoutMs, true));
    const bool apply = pushed == PushDone && lastResult != 0;
    Model::lock();
    for (Command& command : model.commands) {
        if (command.deviceId == deviceId && command.confirmRequest) {
            command.confirmRequest = 0;
            command.armed = apply;
            command.pending = apply;
            break;
        }
    }
    model.unlock(0);
    popupOpen = false;
}

void ScreenManager::updateBacklight()
{
    LoopServices& services = loopServices();
    const int16_t voltage = services.batteryVoltage();
    if (voltage < BatteryLowVoltage && services.backlightLimit() > BacklightLowLimit)
        services.switchBacklightLimit(BacklightLowLimit);
    if (voltage > BatteryRecoveredVoltage && services.backlightLimit() < BacklightFullLimit)
        services.switchBacklightLimit(BacklightFullLimit);
    const Config& config = appConfig();
    if (config.backlightMode == 0) {
        services.setBacklightLevel(0);
        services.updateBacklightLowFlag(0);
    } else if (!config.backlightAuto()) {
        services.setBacklightLevel(config.backlightIntensity);
        services.updateBacklightLowFlag(config.backlightIntensity);
    }
}
