#pragma once

#include "model/system/LuaServices.h"
#include "model/system/UiNotifier.h"

#include <cstdint>

// The per-tick status monitor (Config::checkStatus, StatusMonitor.cpp):
// rotating warning toasts, alert voice messages, the low-voltage shutdown,
// the service-mode banner and the vibration sequencer; the inactivity alarm;
// the backlight level; file-presence queries.

// What the status monitor reads from the transmitter hardware and asks of
// the subsystems above the model. The defaults answer as the emulated
// transmitter does: a 3.80 V battery, not charging, the alerts raised with
// toasts (UiNotifier::takeToastAlert).
class StatusMonitorHooks
{
public:
    virtual ~StatusMonitorHooks() = default;
    // Battery voltage in units of 10 mV; 0 = not yet measured.
    virtual int16_t batteryVoltage() { return 380; }
    virtual bool charging() { return false; }
    // A pending alert (class, id): false when none is pending.
    virtual bool takeAlert(uint8_t* messageClass, uint8_t* messageId)
    {
        return takeAlertToast(messageClass, messageId);
    }
    // Stops the Lua applications before a low-voltage shutdown.
    virtual void stopLuaApplications() { ::stopLuaApplications(); }
};

// Installs the hooks (null: the defaults). They must outlive their use.
void setStatusMonitorHooks(StatusMonitorHooks* hooks);
StatusMonitorHooks& statusMonitorHooks();

// State of the status monitor and the inactivity alarm, kept in Config.
struct StatusMonitorState
{
    static constexpr int WatchedControls = 4;

    int16_t lowSignalMs = 0;  // 0..1500
    int16_t lowVoltageMs = 0; // time at or below the shutdown voltage
    uint16_t serviceBannerMs = 0;
    bool firstCheck = true;
    // Cleared by the pre-flight check; when it was set and no longer is,
    // the receiver alarm is held off again.
    uint8_t startMarker = 0;
    uint8_t previousStartMarker = 0;
    // The monitor's own clock: the sum of the elapsed times it was given.
    int64_t clockMs = 0;
    // Inactivity alarm: deadline in seconds of the monitor clock (0 none).
    int32_t inactivityDeadline = 0;
    bool inactivityEnabled = false;
    int8_t controlSnapshot[WatchedControls] = {};
};

// Backlight level 20..1000 and its dimming.
void setBacklightLevel(int16_t level);
int16_t backlightLevel();
int16_t backlightLimit();
void switchBacklightLimit();
void wakeBacklight();
// Starts dimming from the current level when none runs and `start` is set.
void startBacklightDim(bool start);
// The dim countdown lowered by `elapsedMs` (only while positive, not below
// 0); -1 while no dimming runs.
int32_t backlightDimStep(int32_t elapsedMs);

// File presence: whether the file opens for reading.
bool backupFilePresent();
bool updateFileKv24Present();
bool updateFileKw24Present();
bool updateFile14Present();
// A firmware update file for this transmitter variant.
bool updateFilePresent();

// The hardware variant test of the control table: always true.
bool hwIsVariant();
