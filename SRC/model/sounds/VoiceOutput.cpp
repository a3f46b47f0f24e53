/*
 * Decides once per tick what the model should say and turns it into lists of voice files.
 * voiceOutputTick builds a VoiceOutputStep, which advances the repeat interval, chooses a time or
 * value under the model lock, and builds the list from its own copies after the lock is released.
 * The step's members last for one tick; the interval, the previous switch states and the position
 * in a sequence live in the model's runtime.voiceOutput, so a sequence says one value per tick and
 * finds its place again on the next.
 */
#include "model/sounds/VoiceOutput.h"

#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/sounds/NumberAnnouncer.h"
#include "model/system/Config.h"
#include "model/telemetry/Alarms.h"
#include "model/telemetry/ModelTelemetryInputs.h"
#include "platform/Clock.h"
#include "platform/HostBridge.h"
#include "platform/Locale.h"
#include "platform/NumberVoiceTables.h"

#include <QString>

namespace {

// Borrowed, not owned: an observer has to stay alive until another one or null is installed.
VoiceAnnouncementObserver* installedObserver = nullptr;

// Candidates of a sequence: the three built-in values, then the telemetry
// items in their stored order.
constexpr int BuiltinCount = ReceiverValueCount;
constexpr uint8_t PlainNumber = 1;
constexpr int32_t MsPerSecond = 1000;

// The spoken labels of the built-in values, in the order of their bits.
constexpr const char* BuiltinLabels[BuiltinCount] = {"U Rx", "A1", "A2"};
constexpr int ReceiverVoltage = 0;
constexpr int FirstAntenna = 1;

// Codes of the built-in values of a voice-output item.
enum OutputCode : uint8_t
{
    CodeA1 = 2,
    CodeA2 = 3,
    CodeReceiverVoltage = 4,
    CodeQuality = 12,
    CodeServoTelemetry = 14,
};

enum OutputKind : uint8_t
{
    OutputTimer = 1,
    OutputSensor = 2,
};

// A time-of-day value: hours in bits 16-20, minutes 8-15, seconds 0-7.
constexpr int HourShift = 16;
constexpr int32_t HourMask = 0x1F;
constexpr int MinuteShift = 8;
constexpr int32_t ByteMask = 0xFF;

// The telemetry item as the voice output reads it: a copy carrying the
// item's received value; false when no value arrived yet.
bool receivedValue(Model& model, const Telemetry& item, TelemetrySample* copy)
{
    *copy = {item, model.telemetryRuntime(item)};
    return copy->values.age != Telemetry::NoValue;
}

bool switchOn(SwitchItem& item)
{
    // Does not test whether a source is assigned; callers do, since an unassigned repeat switch
    // lets the interval run while an unassigned trigger must start nothing.
    return item.value() > 0;
}

void report(const VoiceFileList& files)
{
    if (installedObserver) {
        installedObserver->announced(files);
        return;
    }
    QString line = "Voice:";
    for (const AudioFileName& file : files) {
        line += " " + QString::fromLatin1(file.name);
    }
    sendLogText(line + "\n");
}

// One tick's decision and the announcement that follows it.
class VoiceOutputStep
{
public:
    explicit VoiceOutputStep(Model& model)
        : model_(model), settings_(model.voiceSettings), run_(model.runtime.voiceOutput),
          inputs_(model)
    {
    }

    void countInterval(int32_t elapsedMs);
    void decide();
    void announce(NumberVoiceTables& tables);

private:
    int candidateCount() const { return BuiltinCount + model_.telemetryItems.count(); }
    Telemetry* item(int candidate) { return model_.telemetry(candidate - BuiltinCount); }
    bool sequenceRunning() const { return run_.currentId != 0 || run_.currentParam != 0; }
    bool anyRepeatEnable();
    bool enabled(int candidate, bool repeat);
    int32_t priority(int candidate);
    int currentCandidate();
    int firstCandidate(bool repeat);
    int nextCandidate(int current, bool repeat);

    void takeTimer();
    void takeClock(const Timer& timer, int lapIndex);
    void takeBuiltin(const char* label, int32_t value, uint8_t decimals, const char* unit);
    void takeTelemetry(const TelemetrySample& copy);
    void sayCandidate(int candidate);
    bool startSequence(bool triggerOn);
    bool continueSequence();
    void sayOutputItems();
    void sayOutputItem(const VoiceTelemetry& output);
    void sayTime(NumberVoiceTables& tables, VoiceFileList& files);

    Model& model_;
    VoiceSettings& settings_;
    VoiceOutputRuntime& run_;
    ModelTelemetryInputs inputs_;
    TelemetrySample value_;
    bool valueChosen_ = false;
    DateTime time_{};
    bool sayTime_ = false;
    bool lapTime_ = false;
    // True only on the tick the repeat fires, whereas run_.repeatDue stays set until a tick says
    // no sequence value. The first picks the enable bits for starting a sequence, the second for
    // continuing it.
    bool repeatFired_ = false;
};

void VoiceOutputStep::countInterval(int32_t elapsedMs)
{
    // The interval stands still while repeatDue is set, so the ticks a repeat sequence takes are
    // not counted toward the next one. An assigned repeat switch that is off also holds it,
    // without clearing the count.
    if (!run_.repeatDue &&
        (!settings_.repeatSwitch.isAssigned() || switchOn(settings_.repeatSwitch))) {
        run_.elapsedMs += elapsedMs;
    }
}

bool VoiceOutputStep::anyRepeatEnable()
{
    for (const ReceiverValueBits& builtin : ReceiverValueLayout) {
        if (settings_.valueFlags & builtin.repeatBit) {
            return true;
        }
    }
    for (const Telemetry& entry : model_.telemetryItems) {
        if (entry.flags & Telemetry::FlagRepeatAnnouncement) {
            return true;
        }
    }
    return false;
}

// Built-in values need only their enable bit, while a telemetry item must also have received a
// value; one without is passed over and does not end the sequence.
bool VoiceOutputStep::enabled(int candidate, bool repeat)
{
    if (candidate < BuiltinCount) {
        const ReceiverValueBits& builtin = ReceiverValueLayout[candidate];
        return (settings_.valueFlags & (repeat ? builtin.repeatBit : builtin.triggerBit)) != 0;
    }
    const Telemetry& entry = *item(candidate);
    const uint8_t enable =
        repeat ? Telemetry::FlagRepeatAnnouncement : Telemetry::FlagAnnounceOnTrigger;
    TelemetrySample copy;
    return (entry.flags & enable) != 0 && receivedValue(model_, entry, &copy);
}

int32_t VoiceOutputStep::priority(int candidate)
{
    if (candidate < BuiltinCount) {
        const ReceiverValueBits& builtin = ReceiverValueLayout[candidate];
        const uint8_t bits = builtin.levelInFlags ? settings_.valueFlags : settings_.levels;
        return (bits >> builtin.levelShift) & ReceiverValueLevelMask;
    }
    return item(candidate)->priority;
}

// The candidate said last; -1 when its telemetry item is gone.
int VoiceOutputStep::currentCandidate()
{
    // sayCandidate() stores a built-in value as id 0 with its candidate number plus 1, so
    // parameters 1 to 3 map back to candidates 0 to 2. Telemetry is looked up again because its
    // position in the list may have changed.
    if (run_.currentId == 0 && run_.currentParam >= 1 && run_.currentParam <= BuiltinCount) {
        return run_.currentParam - 1;
    }
    uint32_t index = 0;
    if (!model_.findTelemetry(static_cast<uint32_t>(run_.currentId), run_.currentParam, &index)) {
        return -1;
    }
    return BuiltinCount + static_cast<int>(index);
}

// The enabled candidate of the highest priority, the first in order on ties.
int VoiceOutputStep::firstCandidate(bool repeat)
{
    int best = -1;
    for (int c = 0; c < candidateCount(); ++c) {
        if (enabled(c, repeat) && (best < 0 || priority(c) > priority(best))) {
            best = c;
        }
    }
    return best;
}

// After `current`: the next enabled candidate of the same priority, else the
// highest priority below it (first in order on ties); -1 at the end.
int VoiceOutputStep::nextCandidate(int current, bool repeat)
{
    // With candidates 0 to 3 enabled at priorities 2, 1, 2, 0 the order is 0, 2, 1, 3: from 0 the
    // forward scan finds 2, from 2 it finds nothing and the second scan picks 1, then 3.
    const int32_t level = priority(current);
    for (int c = current + 1; c < candidateCount(); ++c) {
        if (enabled(c, repeat) && priority(c) == level) {
            return c;
        }
    }
    int next = -1;
    if (level == 0) {
        return next;
    }
    for (int c = 0; c < candidateCount(); ++c) {
        if (enabled(c, repeat) && priority(c) < level &&
            (next < 0 || priority(c) > priority(next))) {
            next = c;
        }
    }
    return next;
}

void VoiceOutputStep::takeClock(const Timer& timer, int lapIndex)
{
    lapTime_ = timer.toClock(&time_, lapIndex);
    sayTime_ = true;
}

void VoiceOutputStep::takeTimer()
{
    const bool on = switchOn(settings_.timerSwitch);
    // Only the change from off to on speaks; previousTimerOn is stored on each call, even when no
    // timer is found, so a switch that stays on is not tried again.
    if (settings_.timerSwitch.isAssigned() && on && !run_.previousTimerOn &&
        settings_.timerId != 0) {
        if (const Timer* timer = model_.timerById(settings_.timerId)) {
            // A lap timer with timerPrevious set says its last counted lap: with lapCount 3 that
            // is index 2, and with no lap yet nothing is said. Other cases pass -1 in place of a
            // lap index.
            if (timer->timerType() != Timer::TypeLaps || !settings_.timerPrevious) {
                takeClock(*timer, -1);
            } else if (timer->lapCount >= 1) {
                takeClock(*timer, timer->lapCount - 1);
            }
        }
    }
    run_.previousTimerOn = on;
}

void VoiceOutputStep::takeBuiltin(const char* label, int32_t value, uint8_t decimals,
                                  const char* unit)
{
    value_ = TelemetrySample();
    strCopyN(value_.item.label, label, Telemetry::LabelSize - 1);
    strCopyN(value_.item.unit, unit, Telemetry::UnitSize - 1);
    value_.values.setValue(value_.item, PlainNumber, value, decimals);
    valueChosen_ = true;
}

void VoiceOutputStep::takeTelemetry(const TelemetrySample& copy)
{
    value_ = copy;
    valueChosen_ = true;
    // A date-time value with 0 decimals is said as a clock time: 0x0C1E05 unpacks to hour 12,
    // minute 30, second 5. time_ is cleared first so that nothing of an earlier time remains.
    if (copy.item.dataType == Telemetry::TypeDateTime && copy.item.decimals == 0) {
        const int32_t packed = copy.values.value;
        time_ = DateTime{};
        time_.hour = static_cast<uint8_t>((packed >> HourShift) & HourMask);
        time_.minute = static_cast<uint8_t>((packed >> MinuteShift) & ByteMask);
        time_.second = static_cast<uint8_t>(packed & ByteMask);
        sayTime_ = true;
    }
}

// Records the candidate's id and parameter in run_, as they are all the next tick has to find its
// place in the sequence.
void VoiceOutputStep::sayCandidate(int candidate)
{
    if (candidate >= BuiltinCount) {
        TelemetrySample copy;
        const Telemetry& entry = *item(candidate);
        receivedValue(model_, entry, &copy);
        run_.currentId = static_cast<int32_t>(copy.item.sensorId);
        run_.currentParam = copy.item.param;
        takeTelemetry(copy);
        return;
    }
    run_.currentId = 0;
    run_.currentParam = static_cast<uint8_t>(candidate + 1);
    if (candidate == ReceiverVoltage) {
        takeBuiltin(BuiltinLabels[candidate], watchedReceiverVoltage(model_), 2, "V");
    } else {
        const int8_t signal = inputs_.antennaSignal(candidate - FirstAntenna);
        takeBuiltin(BuiltinLabels[candidate], inputs_.signalLevel(static_cast<uint8_t>(signal)), 0,
                    "");
    }
}

// Says the first candidate of a new sequence: false when none qualifies.
bool VoiceOutputStep::startSequence(bool triggerOn)
{
    const int first = firstCandidate(repeatFired_);
    run_.previousTriggerOn = triggerOn;
    // A repeat restarts the interval here, even when no candidate qualifies; a sequence started by
    // the trigger leaves a nonzero interval counting. With a timeout of 0 the counter is not
    // needed and goes back to 0.
    if (repeatFired_ || settings_.timeout == 0) {
        run_.elapsedMs = 0;
    }
    if (first < 0) {
        return false;
    }
    sayCandidate(first);
    return true;
}

// Says the running sequence's next value: false when the sequence ends.
bool VoiceOutputStep::continueSequence()
{
    bool said = false;
    if (sequenceRunning()) {
        const int current = currentCandidate();
        const int next = current < 0 ? -1 : nextCandidate(current, run_.repeatDue != 0);
        if (next >= 0) {
            sayCandidate(next);
            said = true;
        }
    }
    if (settings_.timeout == 0) {
        run_.elapsedMs = 0;
    }
    return said;
}

void VoiceOutputStep::sayOutputItem(const VoiceTelemetry& output)
{
    const uint32_t id = output.sensorId;
    const uint8_t kind = output.announcementKind();
    if (kind == OutputTimer) {
        if (const Timer* timer = model_.timerById(static_cast<int16_t>(id))) {
            takeClock(*timer, -1);
        }
        return;
    }
    if (kind == OutputSensor && id != 0) {
        if (const Telemetry* entry = model_.findTelemetry(id, output.param)) {
            TelemetrySample copy;
            receivedValue(model_, *entry, &copy);
            takeTelemetry(copy);
        }
        return;
    }
    // Anything else chooses a code: the parameter when the id is 0, otherwise the low byte of the
    // id, which leaves the parameter free to carry the servo value's number.
    const uint8_t code = id == 0 ? output.param : static_cast<uint8_t>(id & ByteMask);
    switch (code) {
    case CodeA1:
    case CodeA2:
        takeBuiltin(BuiltinLabels[code - CodeA1 + FirstAntenna],
                    inputs_.signalLevel(static_cast<uint8_t>(inputs_.antennaSignal(code - CodeA1))),
                    0, "");
        break;
    case CodeReceiverVoltage:
        // The division drops the last digit so that one decimal is said: 505 becomes 50, spoken as
        // 5.0 V.
        takeBuiltin(BuiltinLabels[ReceiverVoltage], inputs_.receiverVoltage() / 10, 1, "V");
        break;
    case CodeQuality:
        takeBuiltin("Q", inputs_.linkQuality(), 0, "%");
        break;
    case CodeServoTelemetry:
        if (ServoTelemetryItem* servo =
                id != 0 ? model_.servoTelemetryItem(output.param - 1) : nullptr) {
            const ServoTelemetryRuntime& values = model_.runtime.servoTelemetry[output.param - 1];
            // Label and unit are filled in after takeBuiltin(), because that call replaces value_
            // with a fresh sample.
            takeBuiltin("", values.numericValue(servo->width()), servo->decimals, "");
            String(servo->label).copyDeviceCharset(value_.item.label, '?', VoiceLabelMax);
            String(servo->unit).copyDeviceCharset(value_.item.unit, '?', Telemetry::UnitSize - 1);
        }
        break;
    default:
        break;
    }
}

void VoiceOutputStep::sayOutputItems()
{
    for (VoiceTelemetry& output : model_.voiceOutputs) {
        const bool on = output.triggerSwitch.isAssigned() && switchOn(output.triggerSwitch);
        // Here KindAlways marks an item that has had its turn since its switch went on; switching
        // off makes it ready again.
        if (!on) {
            output.kind &= static_cast<uint8_t>(~VoiceTelemetry::KindAlways);
            continue;
        }
        if (output.kind & VoiceTelemetry::KindAlways) {
            continue;
        }
        // Set before the item is tried, so one whose timer or sensor is not found also waits for
        // the next switch-on. The return limits a tick to one item; others just switched on follow
        // on later ticks.
        output.kind |= VoiceTelemetry::KindAlways;
        sayOutputItem(output);
        return;
    }
}

void VoiceOutputStep::decide()
{
    value_ = TelemetrySample();
    takeTimer();
    if (!anyRepeatEnable()) {
        run_.elapsedMs = 0;
    }

    const bool repeatOn = switchOn(settings_.repeatSwitch);
    // The repeat switch fires on its change from off to on, the interval once it is used up: a
    // timeout of 10 needs elapsedMs of at least 10000. Neither fires while a time is to be said,
    // but an expired interval keeps its count and so fires on a later tick.
    if (settings_.repeatSwitch.isAssigned() && repeatOn && !run_.previousRepeatOn) {
        repeatFired_ = !sayTime_;
    } else {
        repeatFired_ = settings_.timeout != 0 &&
                       run_.elapsedMs >= int32_t{settings_.timeout} * MsPerSecond && !sayTime_;
    }
    if (repeatFired_) {
        run_.repeatDue = 1;
    }
    run_.previousRepeatOn = repeatOn;

    const bool triggerOn = switchOn(settings_.triggerSwitch);
    bool said = false;
    // The trigger starts a sequence only on its change from off to on and only between sequences;
    // a change during a running one goes to the branch below, which notes the switch and
    // continues.
    if (settings_.triggerSwitch.isAssigned() && run_.previousTriggerOn != 1 && triggerOn &&
        !sequenceRunning()) {
        run_.triggerPending = 0;
        if (sayTime_) {
            // The time goes first; the sequence starts on the next tick.
            run_.triggerPending = 1;
            run_.previousTriggerOn = 1;
            if (settings_.timeout == 0) {
                run_.elapsedMs = 0;
            }
        } else {
            said = startSequence(triggerOn);
        }
    } else {
        bool started = false;
        // Reached for a repeat or for a start that was put off by a spoken time; another time puts
        // that start off once more.
        if (run_.triggerPending || repeatFired_) {
            run_.triggerPending = 0;
            if (sayTime_) {
                run_.triggerPending = 1;
            } else if (!sequenceRunning()) {
                started = true;
                said = startSequence(triggerOn);
            }
        }
        if (!started) {
            run_.previousTriggerOn = triggerOn;
            said = continueSequence();
        }
    }
    // With no sequence value on this tick the sequence is over: a zero id and parameter let a new
    // one start, and a cleared repeatDue lets the interval count again.
    if (!said) {
        run_.repeatDue = 0;
        run_.currentId = 0;
        run_.currentParam = 0;
        sayOutputItems();
    }
}

void VoiceOutputStep::sayTime(NumberVoiceTables& tables, VoiceFileList& files)
{
    const char* label = value_.item.label[0] != '\0' ? value_.item.label : "T";
    if (appConfig().voiceAvailable && lapTime_) {
        label = "";
    }
    const auto sayPart = [&](int32_t number, uint8_t decimals, const char* unit,
                             const char* partLabel) {
        TelemetrySample part;
        strCopyN(part.item.label, partLabel, VoiceLabelMax);
        strCopyN(part.item.unit, unit, Telemetry::UnitSize - 1);
        part.values.setValue(part.item, PlainNumber, number, decimals);
        announceNumber(tables, part, files);
        report(files);
    };
    // Hours and minutes that are 0 are left out and only the first part carries the label: 1 h 0
    // min 5 s gives hours with the label, then seconds without. Under a minute the seconds get one
    // decimal: second 7 and reserved16 450 give 70 + 4 = 74, said as 7.4 s.
    const bool hours = time_.hour != 0;
    const bool minutes = time_.minute != 0;
    if (hours) {
        sayPart(time_.hour, 0, "h", label);
    }
    if (minutes) {
        sayPart(time_.minute, 0, "min", hours ? "" : label);
    }
    if (hours || minutes) {
        sayPart(time_.second, 0, "s", "");
    } else {
        const int32_t tenths = time_.second * 10 + time_.reserved16 / 100;
        sayPart(tenths, 1, "s", label);
    }
}

void VoiceOutputStep::announce(NumberVoiceTables& tables)
{
    // The list allocates: made only on the ticks that say something.
    if (sayTime_) {
        VoiceFileList files;
        sayTime(tables, files);
    } else if (valueChosen_) {
        VoiceFileList files;
        announceNumber(tables, value_, files);
        report(files);
    }
}

} // namespace

void setVoiceAnnouncementObserver(VoiceAnnouncementObserver* observer)
{
    installedObserver = observer;
}

void voiceOutputTick(Model& model, int32_t elapsedMs)
{
    NumberVoiceTables& tables = appLocale().numberVoiceTables;
    if (!tables.loaded) {
        return;
    }
    VoiceOutputStep step(model);
    step.countInterval(elapsedMs);
    {
        // The lock covers only the choice; the announcement after it works on the copies in the
        // step and does not touch the model.
        const ModelEdit read(model);
        step.decide();
    }
    step.announce(tables);
}
