/*
 * Turns a sensor value, a Lua level or a terminal-box alarm code into a signed tone level.
 * Vario::value picks the active setting by switch and then follows the branch of the mode; the
 * sensor branch brings the value to the setting's decimals and scales it around the center. The
 * branches share model.runtime.vario.level, which is both the last result and the memory of the
 * smoothing, so the call rate sets how fast a smoothed tone follows.
 */
#include "model/record/Model.h"
#include "model/record/VoiceTelemetry.h"
#include "model/system/PhysicalControls.h"

#include <algorithm>
#include <cstring>

namespace {

// A terminal-box alarm code expires once its age passes this.
constexpr uint8_t TerminalCodeMaxAge = 199;
constexpr int32_t PercentScale = 100;

void setFlag(bool* out, bool on)
{
    if (out) {
        *out = on;
    }
}

// The tone level a terminal-box alarm code asks for.
int32_t terminalCodeLevel(uint8_t code)
{
    // A code without a case, including the 0 stored on expiry, asks for level 0, so the tone fades
    // out.
    switch (code) {
    case 0x40:
        return -100;
    case 'E':
        return 25;
    case 'H':
        return 100;
    case 'I':
        return 50;
    case 'M':
        return -50;
    case 'O':
        return -75;
    case 'S':
        return 75;
    case 'T':
        return -25;
    default:
        return 0;
    }
}

// The value brought from `from` to `to` decimals (truncating toward zero).
int64_t rescale(int64_t value, int from, int to)
{
    for (; from > to && value != 0; --from) {
        value /= 10;
    }
    for (; from < to; ++from) {
        value *= 10;
    }
    return value;
}

// The level -100..100 of a sensor value on the setting's scale: the dead
// zones are taken off beside the center, and a value just past its dead zone
// gives at least one step.
int32_t scaleLevel(int64_t v, const VarioSetting& setting)
{
    const int64_t center = setting.center;
    if (v > center) {
        const int64_t span = static_cast<int64_t>(setting.maximum) - center;
        if (span == 0) {
            return 0;
        }
        // The span is not shortened by the dead zone: with center 0, maximum 50 and dead zone 5, a
        // value of 30 gives 25 * 100 / 50 = 50, and 100 is reached at 55.
        const int64_t past = v - center - setting.deadZonePositive;
        const int64_t level =
            std::min<int64_t>(PercentScale, std::max<int64_t>(past, 0) * PercentScale / span);
        return static_cast<int32_t>(past > 0 ? std::max<int64_t>(level, 1) : level);
    }
    if (v < center) {
        int64_t span = static_cast<int64_t>(setting.minimum) - center;
        if (span == 0) {
            return 0;
        }
        span = span < 0 ? -span : span;
        // The zone is subtracted here too, so it lies below the center when stored as a negative
        // number: -30 with center 0, minimum -50 and zone -5 gives -25 * 100 / 50 = -50.
        const int64_t past = v - center - setting.deadZoneNegative;
        const int64_t level =
            std::max<int64_t>(-PercentScale, std::min<int64_t>(past, 0) * PercentScale / span);
        return static_cast<int32_t>(past < 0 ? std::min<int64_t>(level, -1) : level);
    }
    return 0;
}

bool isClimbRate(const Telemetry& item)
{
    // One byte longer than the field and zero-filled, so strcmp finds an end even when the text
    // fills the field.
    char unit[Telemetry::UnitSize + 1] = {};
    std::memcpy(unit, item.unit, Telemetry::UnitSize);
    return std::strcmp(unit, "m/s") == 0;
}

} // namespace

int Vario::activeSetting()
{
    if (!settingSwitch.isAssigned()) {
        return 0;
    }
    const int16_t v = settingSwitch.value();
    if (!settingSwitch.hasFlag(SwitchItem::FlagProportional)) {
        return v > 0 ? 1 : 0;
    }
    if (const PhysicalControl* control = settingSwitch.physicalControl()) {
        if (v > control->upper) {
            return 2;
        }
        return v >= control->lower ? 1 : 0;
    }
    return v > 0 ? 2 : (v == 0 ? 1 : 0);
}

int16_t Vario::value(Model& model, bool* climbingOut, bool hold, bool* invalid, int32_t elapsedMs,
                     bool* steady)
{
    const VarioSetting& active = settings[activeSetting()];
    VarioRuntime& run = model.runtime.vario;
    // Set first, so that the early returns below report invalid; on those paths climbingOut keeps
    // the caller's value.
    setFlag(invalid, true);
    if (varioMode == ModeOff || model.runtime.runState != Model::RunRunning ||
        !(hold || active.enabled)) {
        return 0;
    }
    if (steady) {
        *steady = (varioMode == ModeSensor && active.deadZonePositive == 0 &&
                   active.deadZoneNegative == 0) ||
                  varioMode == ModeLua;
    }
    if (varioMode == ModeLua) {
        if (run.level < LevelMin || run.level > LevelMax) {
            return 0;
        }
        setFlag(invalid, false);
        setFlag(climbingOut, run.climbing != 0);
        return run.level;
    }
    if (varioMode == ModeAlarmCodes) {
        setFlag(invalid, false);
        if (hold) {
            return run.level;
        }
        // The age counts in units of 2 ms: starting from 0, after 400 ms of even steps it is 200
        // and the next call clears the code.
        if (model.runtime.terminalAlarmAge > TerminalCodeMaxAge) {
            model.runtime.terminalAlarmCode = 0;
        } else {
            // Saturating, so that a long step cannot wrap the age back.
            const int32_t age =
                model.runtime.terminalAlarmAge + std::max<int32_t>(elapsedMs, 0) / 2;
            model.runtime.terminalAlarmAge =
                static_cast<uint8_t>(std::min<int32_t>(age, UINT8_MAX));
        }
        // Goes one eighth of the way per call: from 0 toward 100 the level is 12, then (100 + 84)
        // / 8 = 23.
        run.level = static_cast<int16_t>(
            (terminalCodeLevel(model.runtime.terminalAlarmCode) + 7 * run.level) / 8);
        return run.level;
    }
    if (varioMode != ModeSensor) {
        return 0;
    }
    int32_t level = 0;
    const Telemetry* item = nullptr;
    if (active.sensorId != 0 || active.sensorParam != 0) {
        item = model.findTelemetry(active.sensorId, active.sensorParam);
    }
    const TelemetryRuntime* values = item ? &model.telemetryRuntime(*item) : nullptr;
    if (values && values->isFresh()) {
        setFlag(invalid, false);
        const int32_t v = values->value;
        const bool raw = !(item->decimals > 1 && isClimbRate(*item));
        setFlag(climbingOut, !raw && v > 0);
        level = scaleLevel(rescale(v, item->decimals, active.settingDecimals), active);
        // A climb rate in m/s with more than one decimal skips the smoothing and is updated even
        // under hold.
        if (!raw) {
            run.level = static_cast<int16_t>(level);
            return run.level;
        }
    }
    if (hold) {
        return run.level;
    }
    // Keeps three quarters of the old level: from 0 toward 100 it gives 25, then 43. Without a
    // fresh sensor the target is 0.
    run.level = static_cast<int16_t>((3 * run.level + level) / 4);
    return run.level;
}
