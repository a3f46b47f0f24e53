/*
 * Turns raw host inputs into calibrated control values and switch positions, and flags a starting
 * model while a control is out of its required position. sampleInputs hands each raw reading to
 * PhysicalControl::update, which stores it, calibrates it by type and, in pre-flight mode, checks
 * the result. checkPreflight runs that sampling and turns its answer into a model flag.
 * switchValue works on the stored value, so it is as fresh as the last sample. Held switch states
 * live in the control records, so a reading's result can depend on earlier readings.
 */
#include "model/system/PhysicalControls.h"

#include "model/record/Model.h"
#include "model/system/UiNotifier.h"
#include "platform/HostBridge.h"
#include "platform/Locale.h"

#include <cstring>

int16_t accelValue[3] = {};
int16_t gyroValue[3] = {};

namespace {

// Tested with >= for on and < for off, so on starts at 3001 and off at -3001; a reading of exactly
// -3000 still lies in the band between them.
constexpr int32_t SwitchOnRaw = 3001;
constexpr int32_t SwitchOffRaw = -3000;
constexpr int32_t ButtonReleasedRaw = 2499;
constexpr int32_t KnobDeadZone = 400;
constexpr int16_t SwitchHysteresis = 100;

struct DefaultEntry
{
    const char* name;
    int32_t type;
};

// Panel order of this transmitter; ids are index + 1.
constexpr DefaultEntry defaultEntries[PhysicalControlTable::Count] = {
    {"P1", 1},   {"P2", 1}, {"P4", 1},  {"P3", 1},  {"P5", 7}, {"P6", 7}, {"P7", 2},
    {"P8", 2},   {"Sa", 0}, {"Sb", 0},  {"Sc", 0},  {"Sd", 0}, {"Se", 0}, {"Sf", 0},
    {"Sg", 0},   {"Sh", 0}, {"Si", -1}, {"Sj", -1}, {"Sk", 0}, {"Sl", 0}, {"P9", -1},
    {"P10", -1}, {"Sm", 3}, {"Sn", 3},  {"So", 4},  {"Sp", 4},
};

// Entry i belongs to control 8 + i. Places 8 and 9 hold the lever type because setType and
// initDefaultTypes also use them for controls 6 and 7; the controls 16 and 17 they would otherwise
// reach are absent in the default table.
constexpr int32_t defaultSwitchTypes[12] = {4, 4, 4, 4, 4, 4, 4, 4, 2, 2, 4, 4};
constexpr int32_t defaultProportionalTypes[PhysicalControlTable::ProportionalCount] = {1, 1, 1, 1,
                                                                                       7, 7, 2, 2};

// Maps a distance from the centre to -4000..4000, rounding toward zero. The caller must pass a
// nonzero denominator. The 32-bit product holds: a difference of two 16-bit values times 4000
// stays below 263 million.
int16_t scaled(int32_t numerator, int32_t denominator)
{
    return static_cast<int16_t>(numerator * 4000 / denominator);
}

} // namespace

// --- PhysicalControl -------------------------------------------------------

void PhysicalControl::init(int32_t controlType)
{
    type = controlType;
    // Drops the position and latching options and sets the held state, so a button made latching
    // afterwards starts armed and its first press toggles it. The id is not touched; the table's
    // constructor assigns it.
    flags = FlagSwitchState;
    std::memset(name, 0, sizeof name);
    upper = DefaultUpper;
    lower = DefaultLower;
    switchPosition = ValueMin;
    rawValue = 0;
    value = (controlType == TypeTwoPosition || controlType == TypePushButton) ? ValueMin : 0;
    outOfPosition = 0;
    calMin = ValueMin;
    calMax = ValueMax;
    calCenter = 0;
}

void PhysicalControl::setOptions(uint8_t position, bool latching)
{
    if (!isPresent()) {
        return;
    }
    // Replaces the position and latching bits and keeps the held switch state. With flags 0x10,
    // position 2 and latching on, the result is 0x1A.
    flags = static_cast<uint8_t>((flags & ~(FlagPositionMask | FlagLatching)) |
                                 (position & FlagPositionMask) | (latching ? FlagLatching : 0));
}

void PhysicalControl::setSwitchThresholds(int16_t upperThreshold, int16_t lowerThreshold)
{
    if (isPresent()) {
        upper = upperThreshold;
        lower = lowerThreshold;
    }
}

void PhysicalControl::resetSwitchThresholds()
{
    if (isPresent()) {
        upper = DefaultUpper;
        lower = DefaultLower;
        // The mask 0x1F covers the position, latching and switch state bits, so a pre-flight
        // requirement set through setOptions is lost here as well.
        flags = static_cast<uint8_t>((flags & ~0x1F) | FlagSwitchState);
    }
}

void PhysicalControl::setCalibration(int16_t minimum, int16_t maximum, int16_t centre)
{
    if (isPresent()) {
        calMin = minimum;
        calMax = maximum;
        calCenter = centre;
    }
}

// Computes the value for one raw reading. It is not a pure function: switches and buttons change
// their state bit, and the button cases may return the previous value, so call it once per sample
// and store the result.
int16_t PhysicalControl::calibratedValue(int32_t r)
{
    const int32_t centre = calCenter;
    switch (type) {
    case TypeStick:
    case TypeLever:
        if (r < calMin) {
            return ValueMin;
        }
        if (r > calMax) {
            return ValueMax;
        }
        // Each side of the centre is scaled by its own span. With calibration -3800/3800/100, a
        // reading of -1850 gives -1950 * 4000 / 3900 = -2000. The division is sound here because
        // calMin <= r < centre makes the span positive.
        if (r < centre) {
            return scaled(r - centre, centre - calMin);
        }
        return calMax == centre ? 0 : scaled(r - centre, calMax - centre);
    case TypeKnob:
        if (r < calMin) {
            return ValueMin;
        }
        if (r > calMax) {
            return ValueMax;
        }
        // The dead zone is taken off both the distance and the span, so the output leaves 0
        // without a jump and still reaches full scale. With calibration -4000/4000/0, a reading of
        // 2200 gives 1800 * 4000 / 3600 = 2000, and readings from -400 to 400 give 0.
        if (r < centre - KnobDeadZone) {
            return calMin == centre
                       ? 0
                       : scaled(r - centre + KnobDeadZone, centre - calMin - KnobDeadZone);
        }
        if (r <= centre + KnobDeadZone || calMax == centre) {
            return 0;
        }
        return scaled(r - centre - KnobDeadZone, calMax - centre - KnobDeadZone);
    case TypeTwoPosition:
        // Readings from -3000 to 3000 change nothing, so the switch keeps its last side and does
        // not flicker around a single threshold.
        if (r >= SwitchOnRaw) {
            flags |= FlagSwitchState;
        } else if (r < SwitchOffRaw) {
            flags &= ~FlagSwitchState;
        }
        return (flags & FlagSwitchState) ? ValueMax : ValueMin;
    case TypePushButton:
        // For a latching button the state bit means armed. A reading of 2499 or less arms it, and
        // the next one of 3001 or more disarms it and flips the value, so holding the button down
        // toggles once.
        if (isLatching()) {
            if (!(flags & FlagSwitchState)) {
                if (r <= ButtonReleasedRaw) {
                    flags |= FlagSwitchState;
                }
            } else if (r >= SwitchOnRaw) {
                flags &= ~FlagSwitchState;
                return value > 0 ? ValueMin : ValueMax;
            }
            return value;
        }
        if (r >= SwitchOnRaw) {
            flags |= FlagSwitchState;
            return ValueMax;
        }
        if (r <= ButtonReleasedRaw) {
            flags &= ~FlagSwitchState;
            return ValueMin;
        }
        return value;
    case TypeThreePosition:
        if (r >= SwitchOnRaw) {
            return ValueMax;
        }
        return r < SwitchOffRaw ? ValueMin : 0;
    default:
        return 0;
    }
}

// The value that stands in for a control out of position. A middle requirement gives 0 for sticks,
// levers, knobs and three-position switches, but -4000 for the types that have no middle.
int16_t PhysicalControl::safeValue() const
{
    switch (requiredPosition()) {
    case PositionHigh:
        return ValueMax;
    case PositionLow:
        return ValueMin;
    default:
        break;
    }
    const bool proportional =
        type == TypeStick || type == TypeLever || type == TypeThreePosition || type == TypeKnob;
    return proportional ? 0 : ValueMin;
}

bool PhysicalControl::update(int16_t rawInput, bool preflightMode)
{
    if (!isPresent()) {
        return true;
    }
    // The value must be computed before the check, since preflightOk compares the stored value.
    // Outside pre-flight mode the check is skipped and outOfPosition keeps its last result.
    rawValue = rawInput;
    value = calibratedValue(rawInput);
    if (!preflightMode || preflightOk()) {
        return true;
    }
    value = safeValue();
    // A latching button does not block: safeValue has just put its stored value on the required
    // side, and later presses toggle from there.
    return type == TypePushButton && isLatching();
}

// With thresholds 3000/-3000, high needs a value of at least 3000, low at most -3000, and middle
// strictly between. Without a requirement the control counts as in position.
bool PhysicalControl::preflightOk()
{
    bool inPosition = true;
    if (type != TypeNone) {
        switch (requiredPosition()) {
        case PositionHigh:
            inPosition = value >= upper;
            break;
        case PositionLow:
            inPosition = value <= lower;
            break;
        case PositionMiddle:
            inPosition = value > lower && value < upper;
            break;
        default:
            break;
        }
    }
    outOfPosition = inPosition ? 0 : 1;
    return inPosition;
}

int16_t PhysicalControl::switchValue(bool raw)
{
    if (raw) {
        return value;
    }
    // With thresholds 3000/-3000 the position turns high above 3100, low below -3100 and middle
    // between -2900 and 2900. In the gaps, such as 2900 to 3100, the previous position stays.
    const int32_t v = value;
    if (v > upper + SwitchHysteresis) {
        switchPosition = ValueMax;
    } else if (v < lower - SwitchHysteresis) {
        switchPosition = ValueMin;
    } else if (v < upper - SwitchHysteresis && v > lower + SwitchHysteresis) {
        switchPosition = 0;
    }
    return switchPosition;
}

// --- PhysicalControlTable ----------------------------------------------------

PhysicalControlTable::PhysicalControlTable() : leverKnobCount(4), laterCount(18), tableFlags(0)
{
    for (int i = 0; i < Count; ++i) {
        PhysicalControl& control = controls[i];
        control.init(defaultEntries[i].type);
        control.id = static_cast<int16_t>(i + 1);
        // Must follow init, which zeroes the name; copying at most three characters then leaves
        // the terminating zero in place.
        std::strncpy(control.name, defaultEntries[i].name, PhysicalControl::NameSize - 1);
    }
}

int32_t defaultSwitchType(int switchIndex)
{
    return switchIndex >= 0 && switchIndex < 12 ? defaultSwitchTypes[switchIndex] : 0;
}

PhysicalControl* PhysicalControlTable::find(int16_t controlId, int* index)
{
    if (controlId > 0) {
        for (int i = 0; i < Count; ++i) {
            if (controls[i].id == controlId) {
                if (index) {
                    *index = i;
                }
                return &controls[i];
            }
        }
    }
    if (index) {
        *index = -1;
    }
    return nullptr;
}

int32_t PhysicalControlTable::setType(int index, int32_t controlType)
{
    if (index < 0 || index >= Count) {
        return 0;
    }
    PhysicalControl& control = controls[index];
    if (!control.isPresent()) {
        return control.type;
    }
    // TypeDefault is replaced before storing, since calibratedValue has no case for it. For
    // example, setType(8, 8) stores type 4 and setType(6, 8) stores type 2.
    if (controlType == PhysicalControl::TypeDefault) {
        if (index < ProportionalCount) {
            controlType = defaultProportionalTypes[index];
            if (index >= 6 && defaultSwitchTypes[index + 2] != 0) {
                controlType = defaultSwitchTypes[index + 2];
            }
        } else if (index < 18) {
            controlType = defaultSwitchTypes[index - ProportionalCount];
        } else {
            controlType = PhysicalControl::TypeNone;
        }
    }
    control.type = controlType;
    return controlType;
}

void PhysicalControlTable::initDefaultTypes()
{
    if (tableFlags & FlagDefaultTypesApplied) {
        return;
    }
    // Marks the table first-time done, so a later call does not overwrite types chosen through
    // setType.
    tableFlags |= FlagDefaultTypesApplied;
    for (int i = 0; i < 12; ++i) {
        PhysicalControl& control = controls[ProportionalCount + i];
        if (control.isPresent()) {
            control.type = defaultSwitchTypes[i];
        }
    }
    for (int i = 6; i < 8; ++i) {
        if (controls[i].isPresent()) {
            controls[i].type = defaultSwitchTypes[i + 2];
        }
    }
}

void PhysicalControlTable::setCalibrationById(int16_t controlId, int16_t minimum, int16_t maximum,
                                              int16_t centre)
{
    if (PhysicalControl* control = find(controlId, nullptr)) {
        control->setCalibration(minimum, maximum, centre);
    }
}

// --- Sampling ----------------------------------------------------------------

bool sampleInputs(PhysicalControlTable& table, bool preflightMode)
{
    bool allInPosition = true;
    for (int i = 0; i < PhysicalControlTable::Count; ++i) {
        const int16_t raw = static_cast<int16_t>(hostInputValue(i));
        // update stands on the left of && so that it runs for the remaining controls even after
        // one has blocked; swapped, they would keep old values.
        allInPosition = table.controls[i].update(raw, preflightMode) && allInPosition;
    }
    // The sensors take raw readings, not calibrated values, so calibration and the pre-flight safe
    // values do not affect them. The third acceleration axis is a fixed number.
    accelValue[0] = table.controls[0].rawValue;
    accelValue[1] = table.controls[1].rawValue;
    accelValue[2] = -2000;
    gyroValue[0] = table.controls[2].rawValue;
    gyroValue[1] = table.controls[3].rawValue;
    gyroValue[2] = table.controls[6].rawValue;
    return !allInPosition;
}

void publishSwitchTypes(const PhysicalControlTable& table)
{
    FirmwareView& view = firmwareView();
    for (int i = 0; i < HostInputs::SwitchCount; ++i)
        view.publishSwitchType(i, table.controls[HostInputs::FirstSwitch + i].type);
}

bool checkPreflight(Model& model, PhysicalControlTable& table)
{
    const bool starting =
        model.runtime.runState == Model::RunLoaded || model.runtime.runState == Model::RunStarting;
    // Outside the two starting states the flag is cleared on each call. While starting, a pass
    // without a blocked control leaves the flag as it was.
    if (!starting) {
        sampleInputs(table, false);
        model.modelFlags &= ~Model::FlagPreflightPending;
    } else if (sampleInputs(table, true)) {
        model.modelFlags |= Model::FlagPreflightPending;
    }
    // Comes after the clearing above, so a switch that is on sets the flag again in each tick,
    // even in a running model.
    if (model.autotrimSwitch.isAssigned() && model.autotrimSwitch.value() > 0) {
        model.modelFlags |= Model::FlagPreflightPending;
    }
    const bool pending = (model.modelFlags & Model::FlagPreflightPending) != 0;
    if (pending && model.preflightMask == 0) {
        showToast(&appLocale().text(TextId::CheckPreFlightPosition), 1);
    }
    return pending;
}

// --- Switch layouts ----------------------------------------------------------

const int16_t* switchLayout(int32_t version, uint32_t* reversed)
{
    // The initializers give fewer than 18 ids; the rest are zero, which means no switch at that
    // place.
    static constexpr int16_t listA[18] = {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    static constexpr int16_t listB[18] = {9,  10, 11, 12, 0,  0,  13, 14, 15,
                                          16, 19, 20, 21, 22, 23, 24, 25, 26};
    static constexpr int16_t listC[18] = {9, 11, 10, 0, 0, 0, 0, 13, 12, 14};
    static constexpr int16_t listD[18] = {9,  10, 11, 12, 0, 0,  13, 14, 15,
                                          16, 19, 20, 0,  0, 23, 24, 25, 26};
    // Bits 10, 11 and 13, so ids 10, 11 and 13 are reversed. It applies to listB alone; listD
    // shares many ids but yields a mask of 0.
    static constexpr uint32_t reversedB = 0x2C00;

    struct Layout
    {
        int32_t version;
        const int16_t* list;
    };
    static constexpr Layout layouts[] = {
        {652, listA},  {673, listA},  {674, listA},  {677, listA},  {678, listA},  {3857, listA},
        {3859, listA}, {3861, listA}, {3863, listA}, {3866, listA}, {653, listB},  {675, listB},
        {676, listB},  {679, listB},  {3858, listB}, {3860, listB}, {3862, listB}, {3864, listB},
        {680, listC},  {3865, listC}, {3867, listD},
    };
    // The result points to static storage and needs no freeing. An unknown version also zeroes the
    // mask, so the caller does not read a stale one.
    for (const Layout& layout : layouts) {
        if (layout.version == version) {
            if (reversed) {
                *reversed = layout.list == listB ? reversedB : 0;
            }
            return layout.list;
        }
    }
    if (reversed) {
        *reversed = 0;
    }
    return nullptr;
}
