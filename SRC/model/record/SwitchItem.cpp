/*
 * Evaluates, names and stores a switch assignment, which can refer to a physical input or to a
 * logical source such as a timer, channel or trim. A negative kind means physical and uses the
 * input slot; other kinds select the source by their range, some with the control id as well. Live
 * data comes through the replaceable SwitchSources object. Readings are limited and then mostly
 * pass through one conversion that handles proportional range, threshold and reverse. The text
 * form omits the input slot, which assign() looks up again on reading.
 */
#include "model/record/SwitchItem.h"

#include "platform/JsonDoc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

SwitchSources defaultSources;
// Never null, so switchSources() can dereference it without a check.
SwitchSources* currentSources = &defaultSources;

constexpr int EmulatedControlCount = 4;
constexpr int ChannelCount = 24;
// Largest distance from the threshold, on either side, at which an emulated physical switch still
// counts as on.
constexpr int32_t EmulatedSwitchWindow = 1332;
constexpr int16_t LastNamedFunctionId = 42;
constexpr int TextFieldCount = 8;

// Indexed by kind minus KindAccelerometerFirst, so the order has to follow the kinds and each kind
// of that range needs an entry.
const char* const AccelerometerNames[] = {"GX", "GY", "GZ", "G/L", "G/R", "GXL", "GXR", "GHi"};

int32_t limitValue(int32_t v)
{
    if (v < SwitchItem::ValueMin)
        return SwitchItem::ValueMin;
    if (v > SwitchItem::ValueMax)
        return SwitchItem::ValueMax;
    return v;
}

// Negates in 32 bits and narrows afterwards; callers pass values already limited to the switch
// range.
int16_t negateWhen(bool reverse, int32_t v)
{
    return static_cast<int16_t>(reverse ? -v : v);
}

bool inRange(int8_t kind, int first, int last)
{
    return kind >= first && kind <= last;
}

String formatted(const char* format, int number)
{
    char text[16];
    std::snprintf(text, sizeof(text), format, number);
    return String(text);
}

} // namespace

// Only the pointer is kept, so the object must outlive its use here. Null goes back to the default
// sources.
void setSwitchSources(SwitchSources* sources)
{
    currentSources = sources ? sources : &defaultSources;
}

SwitchSources& switchSources()
{
    return *currentSources;
}

SwitchItem::SwitchItem(bool proportionalAllowed, bool noVoiceCommands)
    : controlId(0), inputIndex(NoInput), flags(FlagFullRange), threshold(ValueMax),
      kind(KindPhysical)
{
    setFlag(FlagProportionalAllowed, proportionalAllowed);
    setFlag(FlagNoVoiceCommands, noVoiceCommands);
}

void SwitchItem::setFlag(uint8_t flag, bool on)
{
    flags = static_cast<uint8_t>(on ? (flags | flag) : (flags & ~flag));
}

// The two permission flags describe what the owner of the item accepts, so they survive. Reverse,
// proportional, threshold mode and the stored switch state are dropped.
void SwitchItem::clear()
{
    controlId = 0;
    inputIndex = NoInput;
    threshold = ValueMax;
    kind = KindPhysical;
    flags = static_cast<uint8_t>((flags & (FlagProportionalAllowed | FlagNoVoiceCommands)) |
                                 FlagFullRange);
}

// Leaves threshold mode as it was; that flag decides whether physicalValue() compares against
// newThreshold or needs an exact match with it.
void SwitchItem::assignInput(uint8_t newInputIndex, int16_t newControlId, int16_t newThreshold)
{
    setFlag(FlagProportional, false);
    controlId = newControlId;
    inputIndex = newInputIndex;
    threshold = newThreshold;
    kind = KindPhysical;
}

void SwitchItem::assignProportional(uint8_t newInputIndex, int16_t newControlId)
{
    // An item that does not accept proportional controls keeps its previous assignment entirely.
    if (!hasFlag(FlagProportionalAllowed))
        return;
    controlId = newControlId;
    inputIndex = newInputIndex;
    setFlag(FlagThresholdMode, false);
    setFlag(FlagProportional, true);
    threshold = 0;
    kind = KindPhysical;
}

void SwitchItem::assignSource(int8_t newKind, int16_t newThreshold, int16_t newControlId)
{
    kind = newKind;
    threshold = newThreshold;
    controlId = newControlId;
    inputIndex = NoInput;
    setFlag(FlagThresholdMode, true);
}

// The permission flags must be set before this call, since they are read here and not changed.
void SwitchItem::assign(int16_t newControlId, int8_t newKind, bool reverse, bool proportional,
                        bool fullRange, bool bit5, int16_t newThreshold, bool thresholdMode)
{
    controlId = newControlId;
    kind = newKind;
    if (kind < 0) {
        // The slot is derived from the control id, not passed in, so the sources must already know
        // the physical controls.
        inputIndex = switchSources().physicalSlotOf(controlId);
    } else {
        inputIndex = NoInput;
        // Logical sources have no exact-position mode. Without threshold mode a given threshold of
        // 500 is discarded and the source is compared with 0.
        if (!thresholdMode) {
            thresholdMode = true;
            newThreshold = 0;
        }
    }
    threshold = newThreshold;
    const bool allowed = hasFlag(FlagProportionalAllowed);
    setFlag(FlagReverse, reverse);
    setFlag(FlagProportional, proportional && allowed);
    setFlag(FlagThresholdMode, thresholdMode);
    setFlag(FlagFullRange, fullRange);
    setFlag(FlagBit5, bit5);
}

// Returns ValueMax or ValueMin and remembers the choice in FlagSwitchState, which is why
// evaluating a switch modifies the item. Without the band, a value equal to the threshold is off,
// except at ValueMax.
int16_t SwitchItem::compareThreshold(int16_t v, bool withBand)
{
    // Limited values cannot exceed ValueMax, so a threshold there would never switch on without
    // this case.
    if (threshold == ValueMax && v >= ValueMax) {
        setFlag(FlagSwitchState, true);
        return ValueMax;
    }
    // The counterpart at the low end: within the band the old state would hold, and an item that
    // is on could never switch off.
    if (v <= ValueMin && threshold == ValueMin) {
        setFlag(FlagSwitchState, false);
        return ValueMin;
    }
    // Formed in 32 bits so that far-off thresholds from a file cannot wrap.
    const int32_t d = int32_t(v) - int32_t(threshold);
    // Near the threshold the previous state holds, so a jittering reading does not make the switch
    // flicker.
    if (withBand && d >= -HysteresisBand && d <= HysteresisBand)
        return hasFlag(FlagSwitchState) ? ValueMax : ValueMin;
    setFlag(FlagSwitchState, d > 0);
    return d > 0 ? ValueMax : ValueMin;
}

int16_t SwitchItem::value()
{
    SwitchSources& sources = switchSources();
    // While the trainer link is active, the first enabled emulated control with the same control
    // id and kind replaces the local reading. Without a match, the normal evaluation below
    // applies.
    if (sources.trainerLinkActive()) {
        for (int i = 0; i < EmulatedControlCount; ++i) {
            EmulatedControlView entry;
            // The order matters: the source pointer is tested before it is used. Channels are
            // 1-based here, so 0 or less means none.
            if (!sources.emulatedControl(i, &entry) || !entry.enabled || !entry.source ||
                !entry.source->isAssigned() || entry.channel <= 0)
                continue;
            if (entry.source->controlId == controlId && entry.source->kind == kind)
                return emulatedValue(limitValue(sources.trainerChannelValue(entry.channel - 1)));
        }
    }
    int16_t result = 0;
    // The callback writes to a local through a reference, so it has to finish before readModel()
    // returns.
    sources.readModel([this, &result] { result = kind < 0 ? physicalValue() : logicalValue(); });
    return result;
}

// Works without the stored switch state, so there is no hysteresis on this path.
int16_t SwitchItem::emulatedValue(int32_t v) const
{
    const bool reverse = hasFlag(FlagReverse);
    if (hasFlag(FlagProportional))
        return negateWhen(reverse, hasFlag(FlagFullRange) ? v : (v + ValueMax) / 2);
    bool on;
    if (kind < 0) {
        // With threshold 0, a channel value of 1000 is inside the window and on, while 1400 is
        // outside and off.
        const int32_t distance = int32_t(threshold) - v;
        on = distance >= -EmulatedSwitchWindow && distance <= EmulatedSwitchWindow;
    } else {
        on = v > threshold;
    }
    return negateWhen(reverse, on ? ValueMax : ValueMin);
}

int16_t SwitchItem::physicalValue()
{
    // Returns before reverse is applied, so an item without a usable slot gives 0 and not one of
    // the two switch ends.
    if (inputIndex > LastInputSlot)
        return 0;
    const bool proportional = hasFlag(FlagProportional);
    const bool thresholdMode = hasFlag(FlagThresholdMode);
    const int32_t v =
        limitValue(switchSources().physicalSwitchValue(inputIndex, proportional || thresholdMode));
    const bool reverse = hasFlag(FlagReverse);
    if (proportional || thresholdMode)
        return convert(v, true);
    // Without threshold mode the threshold names one switch position, and only an exact match
    // counts as on.
    return negateWhen(reverse, v == threshold ? ValueMax : ValueMin);
}

// Expects v already limited, because the threshold path narrows it to 16 bits. withBand has no
// effect on proportional items.
int16_t SwitchItem::convert(int32_t v, bool withBand)
{
    const bool reverse = hasFlag(FlagReverse);
    if (hasFlag(FlagProportional)) {
        if (hasFlag(FlagFullRange))
            return negateWhen(reverse, v);
        // Half range maps -ValueMax to 0 and ValueMax to itself. Reverse mirrors inside that
        // range, so ValueMax becomes 0 rather than a negative value.
        const int32_t c = (v + ValueMax) / 2;
        return static_cast<int16_t>(reverse ? ValueMax - c : c);
    }
    return negateWhen(reverse, compareThreshold(static_cast<int16_t>(v), withBand));
}

int16_t SwitchItem::logicalValue()
{
    SwitchSources& sources = switchSources();
    const bool reverse = hasFlag(FlagReverse);
    int32_t v = 0;

    if (inRange(kind, KindLogicalSwitchFirst, KindLogicalSwitchLast)) {
        // A missing logical switch gives a plain 0, skipping reverse and threshold and leaving the
        // stored state alone. Telemetry controls and sequencers below do the same.
        if (!sources.logicalSwitchOutput(kind, &v))
            return 0;
        return convert(limitValue(v), true);
    }
    if (inRange(kind, KindVoiceCommandFirst, KindVoiceCommandLast)) {
        // Turns the kind into a 1-based command number: KindVoiceCommandFirst stands for command
        // 1.
        const bool recognised = sources.lastVoiceCommand() == kind - (KindVoiceCommandFirst - 1);
        return negateWhen(reverse, recognised ? ValueMax : ValueMin);
    }
    if (inRange(kind, KindTelemetryControlFirst, KindTelemetryControlLast)) {
        if (!sources.telemetryControlValue(kind - KindTelemetryControlFirst, &v))
            return 0;
        return convert(limitValue(v), false);
    }
    if (inRange(kind, KindAccelerometerFirst, KindAccelerometerLast)) {
        const int source = kind - KindAccelerometerFirst;
        v = limitValue(sources.accelerometerValue(source, hasFlag(FlagProportional)));
        // Sources 3 and up, from "G/L" on, skip the conversion: only reverse is applied to what
        // the source returns.
        if (source >= 3)
            return negateWhen(reverse, v);
        return convert(v, true);
    }
    switch (kind) {
    case KindTimer:
        // A missing timer counts as value 0 and is still converted, so with a threshold of -100 it
        // reads as on. Functions and channels are handled alike.
        if (!sources.timerValue(controlId, &v))
            v = 0;
        return convert(limitValue(v), false);
    case KindFunction:
        if (controlId == BrakeFunctionId)
            v = sources.brakeValue();
        else if (!sources.functionOutput(controlId, &v))
            v = 0;
        return convert(limitValue(v), true);
    case KindChannel:
        // The id is checked before the call, so the source is only asked for channels 0 to 23.
        if (controlId < 0 || controlId >= ChannelCount || !sources.channelOutput(controlId, &v))
            v = 0;
        return convert(limitValue(v), true);
    case KindFlightMode:
        return negateWhen(reverse, sources.activeFlightModeId() == controlId ? ValueMax : ValueMin);
    case KindAlwaysOn:
        // Matches the half range of convert(), where the reversed maximum is 0 and not ValueMin.
        if (hasFlag(FlagProportional) && !hasFlag(FlagFullRange))
            return reverse ? 0 : ValueMax;
        return negateWhen(reverse, ValueMax);
    default:
        break;
    }
    if (inRange(kind, KindSequencerFirst, KindSequencerLast)) {
        if (!sources.sequencerOutput(kind - KindSequencerFirst, &v))
            return 0;
        return convert(limitValue(v), false);
    }
    if (inRange(kind, KindPpmFirst, KindPpmLast))
        return convert(limitValue(sources.ppmInputValue(kind - KindPpmFirst)), true);
    // Scales percent to control units: 25 % becomes 1000.
    if (inRange(kind, KindTrimFirst, KindTrimLast))
        return convert(limitValue(40 * sources.trimPercent(kind - KindTrimFirst)), false);
    if (inRange(kind, KindLuaControlFirst, KindLuaControlLast)) {
        float control = 0.0f;
        // The finite test comes first because clamping does not remove a NaN and rounding one has
        // no defined result. An input of 0.5 gives 2000, 1.7 is clamped and gives 4000, and a
        // rejected one leaves v at 0.
        if (sources.luaControlValue(kind - KindLuaControlFirst, &control) && std::isfinite(control))
            v = static_cast<int32_t>(std::lround(std::clamp(control, -1.0f, 1.0f) * 4000.0f));
        return convert(limitValue(v), false);
    }
    return 0;
}

// Returns null for logical kinds, for items without a positive control id and for slots past the
// last input.
PhysicalControl* SwitchItem::physicalControl() const
{
    if (kind >= 0 || controlId <= 0 || inputIndex > LastInputSlot)
        return nullptr;
    return switchSources().physicalControlAt(inputIndex);
}

String SwitchItem::name() const
{
    if (kind >= 0)
        return logicalName();
    String out;
    if (inputIndex > LastInputSlot || !switchSources().physicalName(inputIndex, &out))
        return String("??");
    return out;
}

String SwitchItem::logicalName() const
{
    String name;
    // The lookup asks the sources about model data, so it runs inside readModel(), as value()
    // does.
    switchSources().readModel([this, &name] { name = lookUpLogicalName(); });
    return name;
}

String SwitchItem::lookUpLogicalName() const
{
    SwitchSources& sources = switchSources();
    String out;
    bool found = false;

    if (inRange(kind, KindLogicalSwitchFirst, KindLogicalSwitchLast)) {
        found = sources.logicalSwitchLabel(kind, &out);
    } else if (inRange(kind, KindVoiceCommandFirst, KindVoiceCommandLast - 1)) {
        return formatted("V%02d", kind - (KindVoiceCommandFirst - 1));
    } else if (inRange(kind, KindTelemetryControlFirst, KindTelemetryControlLast)) {
        found = sources.telemetryControlLabel(kind - KindTelemetryControlFirst, &out);
    } else if (inRange(kind, KindAccelerometerFirst, KindAccelerometerLast)) {
        return String(AccelerometerNames[kind - KindAccelerometerFirst]);
    } else if (kind == KindTimer) {
        const int position = sources.timerPosition(controlId);
        if (position >= 0)
            return formatted("T%02d", position + 1);
    } else if (kind == KindFunction) {
        if (controlId > LastNamedFunctionId)
            return String("...");
        found = controlId >= 0 && sources.functionShortName(controlId, &out);
    } else if (kind == KindChannel) {
        if (controlId >= 0 && controlId < ChannelCount)
            return formatted("O%d", controlId + 1);
    } else if (kind == KindFlightMode) {
        const int position = sources.flightModePosition(controlId);
        // Flight modes are numbered from 0, unlike the other numbered names here: position 0 gives
        // "FM0", while the first timer is "T01".
        if (position >= 0)
            return formatted("FM%d", position);
    } else if (inRange(kind, KindSequencerFirst, KindSequencerLast)) {
        return formatted("Q%d", kind - KindSequencerFirst + 1);
    } else if (inRange(kind, KindPpmFirst, KindPpmLast)) {
        return formatted("CH%d", kind - KindPpmFirst + 1);
    } else if (inRange(kind, KindTrimFirst, KindTrimLast)) {
        return formatted("Tr%d", kind - KindTrimFirst + 1);
    } else if (inRange(kind, KindLuaControlFirst, KindLuaControlLast)) {
        found = sources.luaControlLabel(kind - KindLuaControlFirst, &out);
    } else if (kind == KindAlwaysOn) {
        return String("MAX");
    }
    return found ? out : String("??");
}

// The buffer must hold SwitchItemTextSize characters. The field order is shared with
// readSwitchItem() and has to change in both. Threshold mode is written as -1, the only value the
// reader accepts as set.
void formatSwitchItem(const SwitchItem& item, char* out)
{
    std::snprintf(out, SwitchItemTextSize, "%d,%d,%d,%d,%d,%d,%d,%d", item.controlId,
                  item.hasFlag(SwitchItem::FlagReverse) ? 1 : 0,
                  item.hasFlag(SwitchItem::FlagProportional) ? 1 : 0,
                  item.hasFlag(SwitchItem::FlagProportionalAllowed) ? 1 : 0,
                  item.hasFlag(SwitchItem::FlagFullRange) ? 1 : 0, item.threshold, item.kind,
                  item.hasFlag(SwitchItem::FlagThresholdMode) ? -1 : 0);
}

int writeSwitchItem(JsonDoc& writer, const SwitchItem& item)
{
    char text[SwitchItemTextSize];
    formatSwitchItem(item, text);
    return writer.writeString(text);
}

// The item is cleared first, so after a failure it is unassigned and not left with its old
// content. Its permission flags stay, and assign() applies them to the fields read.
bool readSwitchItem(const char* text, SwitchItem& item)
{
    item.clear();
    if (!text)
        return false;

    // Digits collect in an unsigned value, where overflow wraps instead of being undefined. An
    // empty field reads as 0, and other characters are skipped, so "1x2" reads as 12.
    int32_t fields[TextFieldCount] = {};
    int count = 0;
    uint32_t magnitude = 0;
    bool negative = false;
    bool seenDigit = false;
    for (const char* p = text;; ++p) {
        const char c = *p;
        if (c == ',' || c == '\0') {
            // Rejects a ninth field before it would be stored past the end of the array.
            if (count == TextFieldCount)
                return false;
            fields[count++] = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
            if (c == '\0')
                break;
            magnitude = 0;
            negative = false;
            seenDigit = false;
        } else if (c >= '0' && c <= '9') {
            magnitude = magnitude * 10u + static_cast<uint32_t>(c - '0');
            // From here on a minus sign in the same field is ignored.
            seenDigit = true;
        } else if (c == '-' && !seenDigit) {
            negative = true;
        }
    }
    if (count != TextFieldCount)
        return false;

    const int32_t kindField = fields[6];
    // Limits the kind before it is narrowed to 8 bits: -5 becomes KindPhysical and 200 becomes
    // 127, where a plain cast would turn 200 into a negative, physical kind.
    const int8_t kind = kindField < 0 ? int8_t(SwitchItem::KindPhysical)
                                      : static_cast<int8_t>(kindField > 127 ? 127 : kindField);
    // Field 3, the written proportional permission, is not used, because the item's own flag
    // decides.
    item.assign(static_cast<int16_t>(fields[0]), kind, fields[1] != 0, fields[2] != 0,
                fields[4] != 0, false, static_cast<int16_t>(fields[5]), fields[7] == -1);
    return true;
}
