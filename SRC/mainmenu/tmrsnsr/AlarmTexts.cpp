/*
 * Builds the sensor, condition and current-value texts for one alarm from the model's telemetry.
 * Both functions clear their output first, so a caller can reuse the same strings for alarm after
 * alarm, and an early return leaves no text from the previous one. They read the model without
 * locking it, so the caller must hold the lock for the whole call.
 */
#include "mainmenu/tmrsnsr/AlarmTexts.h"

#include "model/record/AlarmSound.h"
#include "model/record/Model.h"
#include "model/telemetry/TelemetryUnits.h"
#include "platform/DeviceText.h"
#include "platform/Locale.h"
#include "platform/String.h"

#include <cstring>

namespace alarm_texts {

namespace {

constexpr uint8_t ServoTelemetryKind = 3;
constexpr int ConvertedWidth = 6;

// The condition with the threshold in the alarm's decimals and `unit`.
void appendCondition(String& out, const AlarmSound& alarm, const char* unit)
{
    out.append(ConditionTexts[alarm.hasSetup(AlarmSound::SetupGreater) ? 1 : 0]);
    out.appendFixed(alarm.threshold, alarm.decimals);
    appendDeviceText(out, unit);
}

} // namespace

void describe(Model& model, const AlarmSound& alarm, String& label, String& condition)
{
    label.clear();
    condition.clear();
    if (alarm.watchesReceiverVoltage()) {
        label = appLocale().text(TextId::VoltageRx);
        // The receiver-voltage alarm has its own strict "<" text and fixed two decimals: a
        // threshold of 450 gives "X < 4.50V". The alarm's own condition bit and decimals play no
        // part here.
        condition.append("X < ");
        condition.appendFixed(alarm.threshold, ReceiverVoltageDecimals);
        condition.append(appLocale().text(TextId::V));
        return;
    }
    const uint8_t kind = alarm.sensorType();
    // Any other sensor type returns with both texts empty.
    if (kind != AlarmSound::TypeBusSensor && kind != ServoTelemetryKind)
        return;
    const TelemetrySample sample = model.telemetryValue(alarm.sensorId, alarm.sensorParam);
    // A bus sensor exists when the model has a telemetry entry for it; for the other kind, a
    // sample with a nonzero sensor id is the proof.
    const bool exists = kind == AlarmSound::TypeBusSensor
                            ? model.findTelemetry(alarm.sensorId, alarm.sensorParam) != nullptr
                            : sample.item.sensorId != 0;
    if (!exists) {
        label = appLocale().text(TextId::Ellipsis);
        return;
    }
    assignDeviceText(label, sample.item.label);
    appendCondition(condition, alarm, sample.item.unit);
}

void currentValue(Model& model, const AlarmSound& alarm, String& out)
{
    out.clear();
    const TelemetrySample sample = model.telemetryValue(alarm.sensorId, alarm.sensorParam);
    if (sample.item.sensorId == 0) {
        out.append("N/A");
        return;
    }
    if (!sample.values.hasValues) {
        out.append("-");
        return;
    }
    out.appendFixed(sample.values.value, sample.item.decimals);
    appendDeviceText(out, sample.item.unit);
    TelemetrySample converted = sample;
    applyUserUnits(converted);
    // An unchanged unit means there is nothing more to show, so the text ends after the plain
    // value.
    if (std::strcmp(converted.item.unit, sample.item.unit) == 0)
        return;
    // The threshold is put into a copy of the sample so that it goes through the same unit
    // conversion as the value and the two can be compared.
    TelemetrySample threshold = sample;
    threshold.values.value = alarm.threshold;
    applyUserUnits(threshold);
    out.append(" /");
    out.appendFixed(converted.values.value, sample.item.decimals, ConvertedWidth);
    appendDeviceText(out, converted.item.unit);
    out.append("   (");
    out.appendFixed(threshold.values.value, sample.item.decimals, ConvertedWidth);
    appendDeviceText(out, converted.item.unit);
    out.append(")");
}

} // namespace alarm_texts
