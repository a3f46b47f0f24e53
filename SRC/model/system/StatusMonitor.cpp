/*
 * Watches the transmitter's state over time and reacts with toasts, voice messages, a low-battery
 * shutdown and vibration. Config::checkStatus is the periodic entry: it takes the milliseconds
 * since the last pass and adds them to counters kept in the config's StatusMonitorState. A pending
 * alert takes precedence over the rotating warnings, while the battery check runs on each pass
 * regardless. Battery readings, alerts and the stopping of Lua go through replaceable hooks. The
 * inactivity timer, backlight dimming and update file lookups sit beside it.
 */
#include "model/system/StatusMonitor.h"

#include "model/files/SaveAll.h"
#include "model/record/ModelEdit.h"
#include "model/sounds/Sounds.h"
#include "model/sounds/VoiceMessages.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "model/system/UiNotifier.h"
#include "platform/EmulatedHardware.h"
#include "platform/FileLayer.h"
#include "platform/Locale.h"

#include <cstdlib>

namespace {

constexpr int WarningSlots = 12;
constexpr int16_t WarningHoldMs = 1000;
constexpr int ToastSeconds = 3;

constexpr int16_t LowSignalLimitMs = 1499;
constexpr int16_t LowSignalPresentMs = 1399;

constexpr int16_t ShutdownVoltage = 315;     // 10 mV units
constexpr int16_t ChargingWarnVoltage = 325; // warns while charging at or below
constexpr int16_t ShutdownAfterMs = 4999;
constexpr int16_t ShutdownNoticeAfterMs = 1000;

constexpr uint16_t ServiceBannerMs = 20000;
constexpr int16_t AlarmHoldOffAfterStart = 199;

constexpr int ControlScale = 40;
constexpr int ControlMoveThreshold = 10;
constexpr int32_t InactivityRepeatSeconds = 20;

constexpr int16_t BacklightMinimum = 20;
constexpr int16_t BacklightMaximum = 1000;

StatusMonitorHooks defaultHooks;
StatusMonitorHooks* currentHooks = &defaultHooks;

int16_t backlight = BacklightMaximum;
// -1 means no dimming, 0 means fully dimmed, and a positive number is what is left of the
// countdown.
int32_t dimCountdown = -1;

enum WarningSlot : int
{
    SlotReceiverBound = 1,
    SlotLowVoltage = 2,
    SlotLowSignal = 3,
    SlotRangeTest = 5,
    SlotAutotrim = 6,
    SlotInactivity = 7,
};

void showText(TextId id, int seconds)
{
    showToast(&appLocale().text(id), seconds);
}

bool fileOpens(const char* path)
{
    FileHandle handle = nullptr;
    if (fileOpenRead(path, &handle) != 0)
        return false;
    fileClose(&handle);
    return true;
}

int16_t clampBacklight(int32_t level)
{
    if (level < BacklightMinimum)
        return BacklightMinimum;
    return static_cast<int16_t>(level > BacklightMaximum ? BacklightMaximum : level);
}

// Shows the message for a running model when its receivers changed or on the first check. Clearing
// the option makes it a single message; while the model is not running the option stays set and
// waits.
bool receiverBoundWarning(Config& config)
{
    {
        const ModelEdit edit(config.model); // run-time state only
        if (config.model.runtime.runState != Model::RunRunning ||
            !(config.model.globalOption(Model::OptReceiversChanged) ||
              config.statusMonitor.firstCheck))
            return false;
        config.model.setGlobalOption(Model::OptReceiversChanged, false);
    }
    if (!(systemState().rfOptions & Rf900Disabled))
        config.consumeReceiverAlarm();
    showText(TextId::ReceiverBound, ToastSeconds);
    return true;
}

bool lowVoltageWarning(const Config& config, int16_t voltage)
{
    // Charging silences the warning only above 325. With a warning voltage of 350, a reading of
    // 340 warns on battery but not while charging, and 320 warns in both cases. Zero or less is no
    // reading.
    const bool chargingAbove = statusMonitorHooks().charging() && voltage > ChargingWarnVoltage;
    if (chargingAbove || voltage <= 0 || voltage > config.warningVoltage)
        return false;
    showText(TextId::LowTxVoltage, ToastSeconds);
    return true;
}

bool warningSlotHolds(Config& config, int slot, bool lowSignal, int16_t voltage)
{
    switch (slot) {
    case SlotReceiverBound:
        return receiverBoundWarning(config);
    case SlotLowVoltage:
        return lowVoltageWarning(config, voltage);
    case SlotLowSignal:
        if (lowSignal) {
            String text(appLocale().text(TextId::LowSignal));
            text.append(": A1/A2");
            showToast(&text, ToastSeconds);
        }
        return lowSignal;
    // The remaining slots show no toast here, yet a true answer still takes the turn and starts
    // the hold time.
    case SlotRangeTest:
        return config.rangeTestActive();
    case SlotAutotrim:
        return (config.model.modelFlags & Model::FlagAutotrim) &&
               (!config.model.autotrimSwitch.isAssigned() ||
                config.model.autotrimSwitch.value() > 0);
    case SlotInactivity:
        return config.inactivityCheck();
    default: // slots 0, 9 and 10 are skipped, 4, 8 and 11 hold nothing
        return false;
    }
}

void showNextWarning(Config& config, bool lowSignal, int16_t voltage)
{
    for (int i = 0; i < WarningSlots; ++i) {
        // The search starts after the slot shown last and ends with that slot, so active warnings
        // take turns. After slot 3 the order is 4 to 11, then 0 to 3. It stops at the first hit,
        // which matters because some checks show toasts or change state.
        const int slot = (i + config.lastWarningSlot + 1) % WarningSlots;
        if (warningSlotHolds(config, slot, lowSignal, voltage)) {
            config.lastWarningSlot = static_cast<uint8_t>(slot);
            config.warningHoldTime = WarningHoldMs;
            return;
        }
    }
}

bool updateLowSignal(Config& config, int32_t elapsedMs)
{
    StatusMonitorState& state = config.statusMonitor;
    const bool weak = config.antennaSignalLevel() < config.warningSignal &&
                      config.model.runtime.runState == Model::RunRunning &&
                      config.isReceiverConnected();
    if (weak) {
        // With passes of 100 ms the signal counts as low from the 14th weak pass (1400) and the
        // counter stops at 1500. Without the cap it would keep growing and overflow its 16 bits.
        if (state.lowSignalMs <= LowSignalLimitMs)
            state.lowSignalMs = static_cast<int16_t>(state.lowSignalMs + elapsedMs);
        return state.lowSignalMs > LowSignalPresentMs;
    }
    // The counter runs down rather than restarting, so after a short recovery a weak signal is
    // reported sooner.
    if (state.lowSignalMs > 0)
        state.lowSignalMs = static_cast<int16_t>(state.lowSignalMs - elapsedMs);
    return false;
}

bool playPendingAlert(Config& config, int32_t elapsedMs)
{
    uint8_t messageClass = 0;
    uint8_t messageId = 0;
    if (!statusMonitorHooks().takeAlert(&messageClass, &messageId) ||
        (messageClass == 0 && messageId == 0))
        return false;
    const NumberVoiceTables& tables = appLocale().numberVoiceTables;
    if (!tables.loaded)
        return false;
    SoundCue cue;
    if (findVoiceMessage(&tables, messageClass, messageId, &cue) == 0) {
        playVoiceMessage(cue, 0);
        // This pass will not count the hold time down, so its elapsed time is taken off here.
        config.warningHoldTime = static_cast<int16_t>(WarningHoldMs - elapsedMs);
    }
    // An alert without a matching voice message still counts as handled, and the warnings are
    // skipped for this pass.
    return true;
}

void checkLowVoltage(Config& config, int16_t voltage, int32_t elapsedMs)
{
    StatusMonitorState& state = config.statusMonitor;
    // Only a measured voltage counts: 0 means no reading yet.
    if (voltage <= 0 || voltage > ShutdownVoltage) {
        // One reading above the limit, or a missing one, restarts the count, so a brief dip does
        // not shut the transmitter down.
        state.lowVoltageMs = 0;
        return;
    }
    // The count is tested before this pass is added. With passes of 100 ms the notice starts on
    // the 12th low pass in a row and the shutdown on the 51st.
    if (state.lowVoltageMs > ShutdownAfterMs) {
        if (config.shutdownRequested())
            return;
        {
            const ModelEdit edit(config.model);
            config.model.stopTelemetryLog();
        }
        // Lua is stopped before saving so that the data its applications store in the model
        // reaches the file. A locked model skips both steps, but the power still goes off.
        if (!config.modelLocked()) {
            statusMonitorHooks().stopLuaApplications();
            saveModelAndConfig();
        }
        powerOff();
        return;
    }
    if (state.lowVoltageMs > ShutdownNoticeAfterMs)
        showText(TextId::ShuttingDown, 1);
    state.lowVoltageMs = static_cast<int16_t>(state.lowVoltageMs + elapsedMs);
}

} // namespace

void setStatusMonitorHooks(StatusMonitorHooks* hooks)
{
    // The pointer is kept as given, so the hooks must outlive their use; null brings back the
    // defaults.
    currentHooks = hooks ? hooks : &defaultHooks;
}

StatusMonitorHooks& statusMonitorHooks()
{
    return *currentHooks;
}

void Config::checkStatus(int32_t elapsedMs)
{
    StatusMonitorState& state = statusMonitor;
    state.clockMs += elapsedMs;

    // Detects that the marker was set on the previous pass and is no longer 1, so the hold-off
    // begins when a start ends. The previous value must be updated after this test.
    if (state.previousStartMarker && state.startMarker != 1)
        receiverAlarmHoldOff = AlarmHoldOffAfterStart;
    state.previousStartMarker = state.startMarker;

    const bool lowSignal = updateLowSignal(*this, elapsedMs);
    // Read once, so that the warning and the shutdown check judge the same voltage.
    const int16_t voltage = statusMonitorHooks().batteryVoltage();
    if (!playPendingAlert(*this, elapsedMs)) {
        if (warningHoldTime <= 0)
            showNextWarning(*this, lowSignal, voltage);
        else
            warningHoldTime = static_cast<int16_t>(warningHoldTime - elapsedMs);
    }
    // Cleared after the warnings had their chance, since the receiver message depends on it.
    state.firstCheck = false;

    checkLowVoltage(*this, voltage, elapsedMs);

    if (serviceMode) {
        state.serviceBannerMs = static_cast<uint16_t>(state.serviceBannerMs + elapsedMs);
        if (state.serviceBannerMs > ServiceBannerMs) {
            showToastText("SERVICE MODE", 1);
            state.serviceBannerMs = 0;
        }
    }

    const uint8_t strengths[VibrationSequencer::MotorCount] = {vibrationStrength1,
                                                               vibrationStrength2};
    vibrationMotors.advance(elapsedMs, strengths);
}

// --- Inactivity alarm ---

bool Config::inactivityElapsed()
{
    StatusMonitorState& state = statusMonitor;
    bool moved = false;
    for (int i = 0; i < StatusMonitorState::WatchedControls; ++i) {
        // Scaling by 40 brings -4000..4000 to -100..100, which fits the 8-bit snapshot. From a
        // snapshot of 0, a value of 400 gives 10 and is no movement; 440 gives 11 and is.
        const int value = controls.controls[i].switchValue(true) / ControlScale;
        if (std::abs(value - state.controlSnapshot[i]) > ControlMoveThreshold) {
            // The snapshot moves only with a counted movement, so slow drift adds up until it
            // passes the threshold.
            state.controlSnapshot[i] = static_cast<int8_t>(value);
            moved = true;
        }
    }
    const int32_t now = static_cast<int32_t>(state.clockMs / 1000);
    if (moved || state.inactivityDeadline == 0) {
        resetInactivityTimer();
        return false;
    }
    if (now < state.inactivityDeadline)
        return false;
    // Sets the next alarm 20 seconds ahead; otherwise each later check would report again until a
    // control moved.
    state.inactivityDeadline = now + InactivityRepeatSeconds;
    return true;
}

bool Config::inactivityCheck()
{
    return statusMonitor.inactivityEnabled && inactivityElapsed();
}

void Config::resetInactivityTimer()
{
    const int32_t now = static_cast<int32_t>(statusMonitor.clockMs / 1000);
    // A deadline of 0 means none. With 0 minutes it stays 0, so inactivityElapsed keeps returning
    // false; with 10 minutes at second 50 it becomes 650.
    statusMonitor.inactivityDeadline = inactivityMinutes == 0 ? 0 : now + inactivityMinutes * 60;
}

void Config::armInactivityCheck()
{
    statusMonitor.inactivityEnabled = true;
}

// --- Backlight ---

void Config::updateBacklightLowFlag(int16_t level)
{
    uint8_t& mode = systemState().outputMode;
    // Levels from 400 to 600 leave the flag as it is, so it does not flip back and forth around
    // one limit.
    if (level > 600)
        mode = static_cast<uint8_t>(mode & ~OutputBacklightLow);
    else if (level <= 399)
        mode = static_cast<uint8_t>(mode | OutputBacklightLow);
}

void setBacklightLevel(int16_t level)
{
    backlight = clampBacklight(level);
}

int16_t backlightLevel()
{
    return backlight;
}

int16_t backlightLimit()
{
    return BacklightMaximum;
}

void switchBacklightLimit() {}

void wakeBacklight()
{
    dimCountdown = -1;
}

void startBacklightDim(bool start)
{
    // Begins at the current level and has no effect on a countdown already running or finished;
    // wakeBacklight must reset it first. Passing false does not cancel it.
    if (dimCountdown < 0 && start)
        dimCountdown = backlight;
}

int32_t backlightDimStep(int32_t elapsedMs)
{
    // Drops one unit per millisecond and stops at 0: from 1000, a step of 300 leaves 700. The
    // stored backlight level itself is unchanged, so it is still there after waking.
    if (dimCountdown > 0)
        dimCountdown = dimCountdown > elapsedMs ? dimCountdown - elapsedMs : 0;
    return dimCountdown;
}

// --- File presence ---

bool backupFilePresent()
{
    return fileOpens("./Backup.jsn");
}

bool updateFileKv24Present()
{
    return fileOpens("/Update/kv24ii.bin");
}

bool updateFileKw24Present()
{
    return fileOpens("/Update/kw24ii.bin");
}

bool updateFile14Present()
{
    return fileOpens("/Update/kw14ii.bin") || fileOpens("/Update/kv14ii.bin");
}

bool updateFilePresent()
{
    // The 14-channel hardware looks for its own pair of files; other hardware accepts either of
    // the 24 files.
    if (hwIs14ChannelA() || hwIs14ChannelB() || hwIs14ChannelC() || hwIs14ChannelD())
        return updateFile14Present();
    return updateFileKv24Present() || updateFileKw24Present();
}

bool hwIsVariant()
{
    return true;
}
