/*
 * Battery reports are built from fixed voltages, and setting the clock unpacks and prints the
 * date, then restarts the inactivity timer and marks the settings changed.
 */
#include "model/system/Config.h"
#include "model/system/StatusMonitor.h"
#include "platform/Clock.h"

namespace {

constexpr int16_t EmulatedBatteryVoltage = 380;
constexpr int16_t BatteryMinimum = 300;
constexpr int16_t EmptyVoltage = 325;
constexpr int16_t FullVoltage = 410;

} // namespace

void Config::setDateTime(uint32_t seconds)
{
    DateTime dateTime;
    secondsToDateTime(seconds, &dateTime);
    debugPrintDate(&dateTime);
    resetInactivityTimer();
    markChanged();
}

void Config::txBatteryStatus(BatteryInfo* out) const
{
    *out = BatteryInfo{};
    out->voltage = EmulatedBatteryVoltage;
    out->minimum = BatteryMinimum;
    if (out->voltage >= FullVoltage) {
        out->percent = statusMonitorHooks().charging() ? 99 : 100;
    } else if (out->voltage >= EmptyVoltage) {
        // Scales the span 325 to 410 to percent: 380 gives 55 * 100 / 85 = 64, as the division
        // truncates.
        out->percent = static_cast<uint8_t>((out->voltage - EmptyVoltage) * 100 / 85);
    }
}
