/*
 * Decides on each tick whether one alarm becomes a toast, and edits the model's alarm list and
 * Morse settings. updateAlarms drives the check: it waits out the pause, then tries an arrived
 * Morse letter, then the receiver voltage and telemetry alarms, and stops at the first toast. The
 * pause, the last fired index and the Morse marker sit in one pacing object that serves whichever
 * model is checked. List entry 0 serves the receiver voltage alarm, and runtime.alarms must stay
 * in step with the list, since both are read by the same index.
 */
#include "model/telemetry/Alarms.h"

#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/record/RuntimeArrays.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "model/system/UiNotifier.h"
#include "platform/DeviceText.h"
#include "platform/Locale.h"

#include <cstring>

namespace {

constexpr int MorseToastSeconds = 2;
constexpr int VoltageToastSeconds = 2;
constexpr int AlarmToastSeconds = 3;
constexpr int VoltageDecimals = 2;
constexpr uint8_t ThrottleIdleHoldTicks = 10;
// Receiver status flag: the receiver reported a reboot.
constexpr uint8_t StatusReceiverReboot = 0x02;
// Positions of the receiver voltages among the receiver values.
constexpr int PrimaryVoltageValue = 0;
constexpr int SecondaryVoltageValue = 1;

AlarmPacing pacing;

// "Alarm: " in the current language.
String alarmToastText()
{
    String text(appLocale().text(TextId::Alarm));
    text.append(": ");
    return text;
}

void holdThrottleAtIdle(Model& model)
{
    const ModelEdit edit(model); // run-time state only
    model.runtime.throttleIdleHold = ThrottleIdleHoldTicks;
}

// v × 10^steps; stops once past the 32-bit range, where a comparison with a
// 32-bit value is already decided.
int64_t scaleUp(int64_t v, int steps)
{
    // The limit also keeps the 64-bit product from overflowing: the largest value multiplied is
    // INT32_MAX, giving about 2.1e10.
    for (; steps > 0 && v <= INT32_MAX && v >= INT32_MIN; --steps) {
        v *= 10;
    }
    return v;
}

// The item's value compared with the threshold at the larger of the two
// numbers of decimals.
bool valueAboveThreshold(const TelemetrySample& sample, const AlarmSound& alarm)
{
    const Telemetry& item = sample.item;
    int64_t value = sample.values.value;
    int64_t threshold = alarm.threshold;
    // A value of 385 with 2 decimals against a threshold of 38 with 1 compares 385 with 380 and is
    // above. Equal numbers are not above, so a less-than alarm also fires at its threshold.
    if (item.decimals < alarm.decimals) {
        value = scaleUp(value, alarm.decimals - item.decimals);
    } else {
        threshold = scaleUp(threshold, item.decimals - alarm.decimals);
    }
    return value > threshold;
}

// A fixed character field as text; terminated even when the field is full.
template <size_t Size> void appendField(String& out, const char (&field)[Size], bool deviceText)
{
    char text[Size + 1] = {};
    std::memcpy(text, field, Size);
    if (deviceText) {
        appendDeviceText(out, text);
    } else {
        out.append(text);
    }
}

void showAlarmToast(const AlarmSound& alarm, const Telemetry& item)
{
    const bool deviceText = alarm.sensorType() == AlarmSound::TypeBusSensor;
    String text = alarmToastText();
    appendField(text, item.label, deviceText);
    text.append(alarm.hasSetup(AlarmSound::SetupGreater) ? " > " : " < ");
    text.appendFixed(alarm.threshold, alarm.decimals);
    appendField(text, item.unit, deviceText);
    showToast(&text, AlarmToastSeconds);
}

// Announces an enabled Morse letter that has arrived, unless the previous
// pass did; a letter that is not announced stays.
bool announceMorseLetter(Model& model)
{
    // Read and cleared first, so a Morse toast is followed by one pass that goes on to the alarm
    // list even if letters keep arriving.
    const bool shownBefore = pacing.morseShown;
    pacing.morseShown = false;
    const uint32_t code = model.runtime.morseAlarmCode;
    if (shownBefore || !model.globalOption(Model::OptMorseAlarms) || code < 'A' || code > 'Z' ||
        !model.morseAlarmEnabled(static_cast<int>(code - 'A'))) {
        return false;
    }
    String text = alarmToastText();
    text.append(static_cast<char>(code));
    showToast(&text, MorseToastSeconds);
    model.runtime.morseAlarmCode = 0;
    pacing.morseShown = true;
    return true;
}

// One alarm of the round: true when it showed a toast.
bool checkAlarm(Model& model, AlarmSound& alarm, AlarmRuntime& run, int32_t voltage,
                uint8_t statusFlags)
{
    if (!alarm.hasState(AlarmSound::StateActive)) {
        return false;
    }
    const bool preflight = alarm.hasState(AlarmSound::StatePreflight);
    if (preflight && run.preflightCleared) {
        return false;
    }
    if (alarm.sensorId == 0) {
        return alarm.watchesReceiverVoltage() &&
               model.checkReceiverVoltageAlarm(voltage, statusFlags);
    }
    // Switching the alarm off forgets that it was shown, so it is announced again when switched
    // back on with the condition still met. Pre-flight alarms ignore the switch.
    if (!preflight && alarm.alarmSwitch.isAssigned() && alarm.alarmSwitch.value() <= 0) {
        run.repeatCount = 0;
        run.shown = false;
        return false;
    }
    TelemetrySample sample;
    {
        const ModelEdit read(model);
        sample = model.telemetryValue(alarm.sensorId, alarm.sensorParam);
    }
    if (!sample.values.hasValues) {
        return false;
    }
    const bool above = valueAboveThreshold(sample, alarm);
    // An old value only updates the side it lies on; it neither fires the alarm nor clears a
    // pre-flight one.
    if (!sample.values.isFresh()) {
        run.lastAbove = above;
        return false;
    }
    if (alarm.hasSetup(AlarmSound::SetupGreater) != above) {
        if (preflight) {
            run.preflightCleared = true;
        }
        run.lastAbove = above;
        return false;
    }
    // Runs before the toast decision, so the idle hold is renewed on each checked pass while the
    // condition lasts, even when no toast is due.
    if (alarm.hasSetup(AlarmSound::SetupThrottleIdle)) {
        holdThrottleAtIdle(model);
    }
    // One toast per crossing: for greater than 100, the fresh values 90, 110, 120, 90, 110 give
    // toasts at both 110s but not at 120. A pre-flight alarm shows again after resetAlarmStates
    // has zeroed its repeatCount.
    const bool entered = above != run.lastAbove;
    const bool show =
        alarm.repeatMode() == 0 && (entered || !run.shown || (preflight && run.repeatCount == 0));
    run.lastAbove = above;
    if (!show) {
        return false;
    }
    showAlarmToast(alarm, sample.item);
    run.repeatCount = 1;
    run.shown = true;
    return true;
}

void alarmFired(int index)
{
    pacing.pauseMs = AlarmPacing::PauseMs;
    pacing.lastIndex = index;
}

} // namespace

AlarmPacing& alarmPacing()
{
    return pacing;
}

int32_t watchedReceiverVoltage(const Model& model)
{
    const int16_t* values = systemState().link.receiverValues;
    const int32_t primary = values[PrimaryVoltageValue];
    const int32_t secondary = values[SecondaryVoltageValue];
    if ((model.modelFlags & Model::FlagDoublePath) == 0) {
        return primary;
    }
    switch (model.channelOptions & Model::ChannelDoublePathModeMask) {
    case 1:
        return primary;
    case 2:
        return secondary;
    // Other double path modes watch the lower voltage: 480 and 510 give 480.
    default:
        return primary < secondary ? primary : secondary;
    }
}

// --- The alarm list ---------------------------------------------------------------

int Model::addAlarm(const AlarmSound& record)
{
    if (alarms.count() >= AlarmSound::MaxAlarms) {
        return 1;
    }
    return alarms.append(record) == 0 ? 0 : 1;
}

void Model::removeAlarm(int index)
{
    // Entry 0 is refused because checkReceiverVoltageAlarm works on alarms[0]. The run-time entry
    // goes too, or later alarms would take over their neighbour's state.
    if (index >= 1 && index < alarms.count()) {
        alarms.removeAt(static_cast<uint16_t>(index));
        removeRuntimeEntry(runtime.alarms, static_cast<size_t>(index));
    }
}

AlarmSound* Model::alarm(int index)
{
    return index >= 0 && index < alarms.count() ? &alarms[static_cast<uint16_t>(index)] : nullptr;
}

// lastAbove and shown are kept, so ordinary alarms do not repeat their toast; repeatCount 0 lets
// pre-flight ones show again.
void Model::resetAlarmStates()
{
    for (AlarmRuntime& entry : runtime.alarms) {
        entry.preflightCleared = false;
        entry.repeatCount = 0;
    }
}

bool Model::hasPendingAlarm() const
{
    // Pending lasts until checkAlarm sees a fresh value outside the alarm condition, so a sensor
    // without values keeps it pending.
    for (uint16_t i = 0; i < alarms.count(); ++i) {
        const AlarmSound& entry = alarms[i];
        if (entry.hasState(AlarmSound::StateActive) && entry.hasState(AlarmSound::StatePreflight) &&
            !runtime.alarms[i].preflightCleared) {
            return true;
        }
    }
    return false;
}

// --- Morse alarms -----------------------------------------------------------------

const char* Model::morseFile(int letter) const
{
    return letter >= 0 && letter < MorseLetters ? morseFiles[letter] : nullptr;
}

void Model::setMorseFile(int letter, const char* name)
{
    if (letter >= 0 && letter < MorseLetters && name && std::strlen(name) < FileNameSize) {
        setCharField(morseFiles[letter], name);
    }
}

bool Model::morseAlarmEnabled(int letter) const
{
    return letter >= 0 && letter < MorseLetters && ((morseEnabled >> letter) & 1u) != 0;
}

void Model::setMorseAlarmEnabled(int letter, bool on)
{
    if (letter < 0 || letter >= MorseLetters) {
        return;
    }
    const uint32_t bit = 1u << letter;
    morseEnabled = on ? (morseEnabled | bit) : (morseEnabled & ~bit);
}

// --- The per-tick check -----------------------------------------------------------

void Model::updateAlarms(int32_t elapsedMs)
{
    if (runtime.runState != RunRunning) {
        return;
    }
    // The pass that uses up the pause still returns, so checking resumes one call later.
    // receiverAlarmTick is not reached meanwhile, so its hold-off stands still.
    if (pacing.pauseMs > 0) {
        pacing.pauseMs -= elapsedMs;
        return;
    }
    if (announceMorseLetter(*this)) {
        pacing.pauseMs = AlarmPacing::PauseMs;
        return;
    }
    Config& config = appConfig();
    const uint8_t statusFlags = config.receiverAlarmTick() ? config.receiverAlarm : 0;
    const int32_t voltage = watchedReceiverVoltage(*this);
    if (config.loggingStatus == 0) {
        if (!alarms.isEmpty() && alarms[0].watchesReceiverVoltage() &&
            checkReceiverVoltageAlarm(voltage, statusFlags)) {
            alarmFired(0);
        }
        return;
    }
    const int count = alarms.count();
    for (int k = 0; k < count; ++k) {
        // Starts after the alarm that fired last, so one that keeps firing cannot starve the
        // others: with 4 alarms and lastIndex 1 the order is 2, 3, 0, 1.
        const int index = (k + pacing.lastIndex + 1) % count;
        if (checkAlarm(*this, alarms[static_cast<uint16_t>(index)], runtime.alarms[index], voltage,
                       statusFlags)) {
            alarmFired(index);
            return;
        }
    }
}

bool Model::checkReceiverVoltageAlarm(int32_t voltage, uint8_t statusFlags)
{
    // Gives an empty list its default entry, as entry 0 is read next.
    if (alarms.isEmpty() && alarms.append(AlarmSound()) != 0) {
        return false;
    }
    AlarmSound& entry = alarms[0];
    if (!entry.hasState(AlarmSound::StateActive)) {
        return false;
    }
    const int32_t threshold = entry.threshold;
    // With threshold 480, a voltage of 481 stays quiet and 480 fires; below 1 counts as no
    // reading. Any status flag fires whatever the voltage.
    if (statusFlags == 0 && (threshold < voltage || voltage < 1)) {
        return false;
    }
    // Clears the reported flags and restarts the hold-off, so the same flags are not announced
    // again on the next pass.
    appConfig().armReceiverAlarm();
    if (entry.hasSetup(AlarmSound::SetupThrottleIdle)) {
        holdThrottleAtIdle(*this);
    }
    String text = alarmToastText();
    // A reboot takes precedence over the voltage text; the threshold is added only when no flag is
    // set, 480 as 4.80.
    if (statusFlags & StatusReceiverReboot) {
        text.append(appLocale().text(TextId::ReceiverRebootOccurred));
    } else {
        text.append(appLocale().text(TextId::VoltageRx));
        if (statusFlags == 0) {
            text.append(" < ");
            text.appendFixed(threshold, VoltageDecimals);
            text.append(appLocale().text(TextId::V));
        }
    }
    showToast(&text, VoltageToastSeconds);
    return true;
}
