/*
 * Computes one telemetry control's output per tick. telemetryControlValue reads the sensor once
 * and hands the reading to the proportional or the two-state path; both fall back to the item's
 * default when the reading is not valid, and an enable switch that is off makes it invalid. Output
 * and delay timer live in the runtime record, so smoothing and hysteresis build on the tick
 * before.
 */
#include "model/telemetry/TelemetryControlRuntime.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr float ValueMax = 4000.0f;
constexpr int32_t UnitsPerPercent = 40;
constexpr int32_t MsPerDelayUnit = 100;
constexpr int MaxSmoothing = 10;

enum CompareMode : int32_t
{
    CompareBelow = 0,
    CompareAbove = 1,
};

struct SensorReading
{
    float value = 0.0f;
    bool valid = false;
};

float divideByDecimals(float value, int decimals)
{
    for (int i = 0; i < decimals; ++i)
        value /= 10.0f;
    return value;
}

SensorReading readSensor(const TelemetryControl& item, TelemetryControlInputs& inputs, bool active)
{
    SensorReading reading;
    if (item.sensorId != 0) {
        TelemetrySample sample;
        if (!inputs.telemetryValue(item.sensorId, item.param, &sample))
            return reading;
        const Telemetry& record = sample.item;
        reading.valid =
            (record.sensorId != 0 || record.param != 0) && sample.values.isFresh() && active;
        if (reading.valid)
            reading.value =
                divideByDecimals(static_cast<float>(sample.values.value), record.decimals);
        return reading;
    }
    // Receiver values count only while receiver 1 reports a voltage: a voltage of 0 invalidates
    // antenna and quality readings too.
    reading.valid = inputs.receiverVoltage() != 0 && inputs.receiverConnected() && active;
    switch (item.param) {
    case ReceiverParamVoltage:
        reading.value = inputs.receiverVoltage() / 100.0f;
        break;
    case ReceiverParamAntenna: {
        const int8_t a = inputs.antennaSignal(0);
        const int8_t b = inputs.antennaSignal(1);
        reading.value = static_cast<float>(inputs.signalLevel(static_cast<uint8_t>(a > b ? a : b)));
        break;
    }
    case ReceiverParamQuality:
        reading.value = inputs.linkQuality();
        break;
    default:
        break;
    }
    return reading;
}

// Truncated toward zero and limited to -4000..4000; NaN gives 0.
int16_t toControlValue(float v)
{
    if (v < -ValueMax)
        return -4000;
    if (v > ValueMax)
        return 4000;
    // NaN fails both comparisons above, and converting it to an integer is undefined.
    return std::isnan(v) ? 0 : static_cast<int16_t>(v);
}

void updateProportional(const TelemetryControl& item, TelemetryControlRuntime& live,
                        const SensorReading& reading, bool active, float scale)
{
    const TelemetryProportional& p = item.data.proportional;
    float target = static_cast<float>(item.defaultValue * UnitsPerPercent);
    if (reading.valid) {
        // With one decimal, middle 100 and upper 200, a reading of 15.0 is 5.0 above the middle
        // and the span is 10.0, so the target is 2000.
        const float offset = reading.value - p.middleValue / scale;
        if (offset >= 0) {
            const int64_t span = int64_t(p.upperValue) - p.middleValue;
            // Equal limits would divide by zero, so they give full output at once.
            target = p.middleValue == p.upperValue ? ValueMax : offset * ValueMax / (span / scale);
        } else {
            const int64_t span = int64_t(p.middleValue) - p.lowerValue;
            target = p.middleValue == p.lowerValue ? -ValueMax : offset * ValueMax / (span / scale);
        }
    }
    const int smoothing = p.smoothing > MaxSmoothing ? MaxSmoothing : p.smoothing;
    // k is the share kept from the last output: 0 without smoothing, 20/21 at 10. The cap at 10
    // keeps it below 1, so the target still has some weight.
    const float k = 2.0f * smoothing / 21.0f;
    live.output = toControlValue((1.0f - k) * target + k * live.output);
    // Truncation can hold the output just short of the target: at smoothing 5, 3999 moving towards
    // 4000 gives 3999.5 and so 3999 again. With the enable switch off this step closes the gap.
    if (!active && std::fabs(live.output - target) < 3.0f)
        live.output = toControlValue(target);
}

// 1 on, 0 off, -1 unchanged.
int switchCondition(const TelemetryTwoState& s, float d, float scale)
{
    // Threshold 105 and hysteresis 5 with one decimal give 10.5 and 0.5: the below mode turns on
    // under 10.0, off from 11.0, and changes nothing in between.
    const float v = s.threshold / scale;
    const float h = s.hysteresis / scale;
    switch (s.compareMode) {
    case CompareBelow:
        return d < v - h ? 1 : (d >= v + h ? 0 : -1);
    case CompareAbove:
        return d > v + h ? 1 : (d <= v - h ? 0 : -1);
    default:
        // The extra half of the last decimal absorbs float rounding when hysteresis is 0; this
        // mode has no unchanged band.
        return std::fabs(v - d) <= h + 0.5f / scale ? 1 : 0;
    }
}

void updateTwoState(const TelemetryControl& item, TelemetryControlRuntime& live,
                    const SensorReading& reading, float scale, int32_t elapsedMs)
{
    const TelemetryTwoState& s = item.data.twoState;
    if (!reading.valid) {
        live.output = static_cast<int16_t>(item.defaultValue * UnitsPerPercent);
        live.delayTimer = 0;
        return;
    }
    const int condition = switchCondition(s, reading.value, scale);
    // Switching on is immediate and restarts the timer, so the delay holds back only switching
    // off; it runs from here, not from the moment the condition ends.
    if (condition == 1 && live.output != 4000) {
        live.output = 4000;
        live.delayTimer = 0;
        return;
    }
    const int32_t limit = s.delay * MsPerDelayUnit;
    if (live.delayTimer < limit) {
        const int32_t grown = live.delayTimer + (elapsedMs > 0 ? elapsedMs : 0);
        live.delayTimer = static_cast<int16_t>(grown > INT16_MAX ? INT16_MAX : grown);
    }
    if (condition == 0 && live.delayTimer >= limit)
        live.output = -4000;
}

} // namespace

void telemetryControlValue(TelemetryControl& item, TelemetryControlRuntime& live,
                           TelemetryControlInputs& inputs, int32_t elapsedMs)
{
    if (!(item.flags & TelemetryControl::FlagEnabled)) {
        live.output = 0;
        return;
    }
    const bool active = !item.enableSwitch.isAssigned() || item.enableSwitch.value() > 0;
    const SensorReading reading = readSensor(item, inputs, active);
    float scale = 1.0f;
    for (int i = 0; i < item.decimals; ++i)
        scale *= 10.0f;
    if (item.flags & TelemetryControl::FlagProportional)
        updateProportional(item, live, reading, active, scale);
    else
        updateTwoState(item, live, reading, scale, elapsedMs);
}
