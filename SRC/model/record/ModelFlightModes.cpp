/*
 * Selects, adds, copies, swaps, removes and unifies flight modes in the fixed array flightModes,
 * of which the first flightModeCount records are in use. Record 0 is the base mode: it is active
 * when no other mode's switch is on, and it supplies the content of new modes. Additions are built
 * in the slot behind the last used record and count only once flightModeCount is raised, so a
 * failed one leaves the list as it was. They return 0 on success, 4 when refused beforehand and 1
 * when a list could not be copied in full. Timers refer to modes by id, not by index, so ids stay
 * with their records when these move.
 */
#include "model/record/Model.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

// The autorotation throttle: a constant curve at -100 %.
constexpr int32_t ConstantCurveType = 1;
constexpr int8_t AutorotationThrottleOut = -100;

// Options that unifyFlightModes() turns on once all modes hold the same content.
constexpr Model::GlobalOption SameInAllFlightModes[] = {
    Model::OptGlobalGovernor,      Model::OptGlobalGyro,        Model::OptGlobalGyro2,
    Model::OptGlobalGyro3,         Model::OptGlobalAilevator,   Model::OptGlobalDelta,
    Model::OptGlobalVTail,         Model::OptGlobalAileronDiff, Model::OptGlobalAirbrake,
    Model::OptGlobalThrottleLimit, Model::OptGlobalTelemetry,   Model::OptGlobalSnapRoll,
};

// Copies the list; false when the copy does not hold every record.
template <typename List> bool copyList(List& to, const List& from)
{
    // The assignment reports no failure here, so comparing the counts is how a copy that fell
    // short is noticed.
    to = from;
    return to.count() == from.count();
}

// True when the copy's three lists hold as many records as the original's.
bool listsComplete(const FlightMode& copy, const FlightMode& original)
{
    return copy.functionSpecs.count() == original.functionSpecs.count() &&
           copy.mixValues.count() == original.mixValues.count() &&
           copy.displayedItems.count() == original.displayedItems.count();
}

// Fills an empty list with a copy of the base mode's; false when it falls short.
template <typename List> bool fillWhenEmpty(List& list, const List& base)
{
    // A list with records is kept as it is. An empty base list also gives true, since both counts
    // are then 0.
    return !list.isEmpty() || copyList(list, base);
}

} // namespace

FlightMode* Model::flightModeAt(int index)
{
    return index >= 0 && index < flightModeCount ? &flightModes[index] : nullptr;
}

FlightMode* Model::activeFlightModeRecord(bool reselect)
{
    // Modes are tried from index 1 upwards and the first with its switch on wins: with modes 2 and
    // 3 both on, 2 becomes active. Without reselect, the index stored by the last selection is
    // used.
    if (reselect) {
        runtime.activeFlightMode = 0;
        for (int i = 1; i < flightModeCount; ++i) {
            SwitchItem& modeSwitch = flightModes[i].modeSwitch;
            if (modeSwitch.isAssigned() && modeSwitch.value() > 0) {
                runtime.activeFlightMode = i;
                break;
            }
        }
    }
    return flightModeAt(runtime.activeFlightMode);
}

int16_t Model::nextFlightModeId() const
{
    // Starting from 0 makes the first id 1 and passes over negative ids. Ids 1, 2 and 5 give 6;
    // the gap at 3 is not filled.
    int16_t largest = 0;
    for (int i = 0; i < flightModeCount; ++i) {
        largest = std::max(largest, flightModes[i].id);
    }
    if (largest < INT16_MAX) {
        return static_cast<int16_t>(largest + 1);
    }
    // Only an edited file reaches the top of the range: take the lowest free
    // id rather than wrap to a negative one (ten modes leave one among 1..11).
    for (int16_t id = 1;; ++id) {
        if (std::none_of(flightModes, flightModes + flightModeCount,
                         [id](const FlightMode& mode) { return mode.id == id; })) {
            return id;
        }
    }
}

int Model::addFlightMode(const FlightMode& record)
{
    if (flightModeCount == 0 || flightModeCount >= FlightMode::MaxModes) {
        return 4;
    }
    const FlightMode& base = flightModes[0];
    FlightMode& added = flightModes[flightModeCount];
    added = record;
    // Completeness is checked before the empty lists are filled, because filling changes the
    // counts and the comparison with the record would then fail.
    if (!listsComplete(added, record) || !fillWhenEmpty(added.functionSpecs, base.functionSpecs) ||
        !fillWhenEmpty(added.mixValues, base.mixValues) ||
        !fillWhenEmpty(added.displayedItems, base.displayedItems)) {
        return 1;
    }
    // The id is chosen before the count rises, so the id that came with the record is not taken
    // into account.
    added.id = nextFlightModeId();
    ++flightModeCount;
    return 0;
}

int Model::copyFlightMode(int index)
{
    if (index < 0 || index >= flightModeCount || flightModeCount >= FlightMode::MaxModes) {
        return 4;
    }
    FlightMode& added = flightModes[flightModeCount];
    added = flightModes[index];
    if (!listsComplete(added, flightModes[index])) {
        return 1;
    }
    added.id = nextFlightModeId();
    ++flightModeCount;
    return 0;
}

void Model::swapFlightModes(int a, int b)
{
    if (!flightModeAt(a) || !flightModeAt(b) || a == b) {
        return;
    }
    // The copy is checked before either record is overwritten; if it fell short, both modes are
    // still intact.
    const FlightMode kept(flightModes[a]);
    if (!listsComplete(kept, flightModes[a])) {
        return;
    }
    flightModes[a] = flightModes[b];
    flightModes[b] = kept;
}

void Model::removeFlightMode(int index)
{
    if (!flightModeAt(index) || flightModeCount <= 1) {
        return;
    }
    const int16_t removedId = flightModes[index].id;
    for (Timer& timer : timers) {
        // A binding of 0 means no flight mode, so only a positive id is looked for. This runs
        // before the shift below overwrites the record.
        if (removedId > 0 && timer.binding == removedId) {
            timer.binding = 0;
        }
    }
    for (int i = index; i + 1 < flightModeCount; ++i) {
        flightModes[i] = flightModes[i + 1];
    }
    --flightModeCount;
    // The records from index onwards have moved or gone, so the stored index no longer fits and
    // falls back to the base mode. After removing mode 2, an active 3 becomes 0, while an active 1
    // stays.
    if (runtime.activeFlightMode >= index) {
        runtime.activeFlightMode = 0;
    }
}

void Model::unifyFlightModes()
{
    for (int i = 1; i < flightModeCount; ++i) {
        FlightMode& mode = flightModes[i];
        // The assignment below replaces the whole record, so the id, to which timers may be bound,
        // and the label are saved first.
        const int16_t id = mode.id;
        const FixedString<46> label(mode.label);
        mode = flightModes[0];
        mode.id = id;
        mode.label = label;
    }
    std::fill(std::begin(globalTrims), std::end(globalTrims), 1);
    for (GlobalOption option : SameInAllFlightModes) {
        setGlobalOption(option, true);
    }
    for (ModelFunction& function : functions) {
        function.flags |= ModelFunction::FlagGlobalTrim | ModelFunction::FlagGlobalCurve |
                          ModelFunction::FlagGlobalRate;
    }
}

int Model::addAutorotationMode()
{
    if (flightModeCount == 0 || flightModeCount >= FlightMode::MaxModes) {
        return 4;
    }
    // The position is found before anything is changed, and it serves for both functions and
    // functionSpecs, which run in parallel.
    int throttle = -1;
    for (int i = 0; i < functions.count() && throttle < 0; ++i) {
        if (functions[static_cast<uint16_t>(i)].id == FunctionId::Throttle) {
            throttle = i;
        }
    }
    if (throttle < 0) {
        return 4;
    }
    FlightMode& base = flightModes[0];
    FlightMode& added = flightModes[flightModeCount];
    added = FlightMode();
    added.label.assign(appLocale().text(TextId::Autorot));
    // The throttle position comes from functions, so it is checked against the copied list before
    // being used as an index there.
    if (!copyList(added.functionSpecs, base.functionSpecs) ||
        throttle >= added.functionSpecs.count() || !copyList(added.mixValues, base.mixValues) ||
        !copyList(added.displayedItems, base.displayedItems)) {
        return 1;
    }
    const uint16_t position = static_cast<uint16_t>(throttle);
    // The base mode is touched only after every check has passed. It gets the delay flag while the
    // new mode loses it, as its copy may have brought the flag along.
    base.functionSpecs[position].flags |= FunctionSpec::FlagFlightModeDelay;
    FunctionSpec& throttleSpec = added.functionSpecs[position];
    throttleSpec.curve.type = ConstantCurveType;
    throttleSpec.curve.pointsIn[0] = 0;
    throttleSpec.curve.pointsOut[0] = AutorotationThrottleOut;
    throttleSpec.flags &= ~FunctionSpec::FlagFlightModeDelay;
    // With the global curve flag off, the throttle curve can differ between modes, which the new
    // mode's constant -100 needs.
    functions[position].flags &= ~ModelFunction::FlagGlobalCurve;
    added.id = nextFlightModeId();
    ++flightModeCount;
    return 0;
}
