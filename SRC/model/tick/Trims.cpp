/*
 * Steps the digital trims of the active flight mode and turns them into control values. Button
 * presses and switch changes both end in trimUp or trimDown, which take the model edit and pass
 * through stepActiveTrim to DigitalTrim, after which copyToGroup carries the new value to the
 * linked flight modes. In the other direction, functionTrim adds up the outputs of the trims
 * assigned to one function. A trim's effect is the sum of its movable value and a stored part, and
 * store shifts between the two without changing that sum.
 */
#include "model/tick/Trims.h"

#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/PhysicalControls.h"
#include "platform/Numeric.h"

#include <algorithm>

namespace {

constexpr int32_t TrimSumLimit = 4000;
// A trim of 100 with a travel setting of 100 gives 10000 / 5 = 2000, half of the full control
// value.
constexpr int TravelDivisor = 5;

// Copies the value of a global ("G-Trims") or grouped trim `index` of the
// active flight mode into trim `index` of every other flight mode in use
// whose trim has the same group.
void copyToGroup(Model& model, int index)
{
    FlightMode* active = model.flightModeAt(model.runtime.activeFlightMode);
    if (active == nullptr) {
        return;
    }
    const DigitalTrim& source = active->digitalTrims[index];
    // A global trim in group 0 is matched with the other modes' trims in group 0. Only the value
    // is carried over, not the stored part.
    if (model.globalTrims[index] == 0 && source.group() == 0) {
        return;
    }
    for (int i = 0; i < model.flightModeCount; ++i) {
        DigitalTrim& target = model.flightModes[i].digitalTrims[index];
        if (&target != &source && target.group() == source.group()) {
            target.value = source.value;
        }
    }
}

bool controlReversed(const SwitchItem& control)
{
    return control.isAssigned() && control.hasFlag(SwitchItem::FlagReverse);
}

// Wanted state of a trim-stepping control: 1 up, -1 down, 0 released.
int8_t switchTrimState(SwitchItem& control)
{
    const int16_t v = control.value();
    // A plain switch can only ask for up; off means released.
    if (!control.hasFlag(SwitchItem::FlagProportional)) {
        return v >= 1 ? 1 : 0;
    }
    if (const PhysicalControl* physical = control.physicalControl()) {
        if (v > physical->upper) {
            return 1;
        }
        // Both thresholds belong to the released zone, so a control resting exactly on one does
        // not step.
        return v >= physical->lower ? 0 : -1;
    }
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

int stepTrim(DigitalTrim& trim, bool up, int type)
{
    return up ? trim.stepUp(type) : trim.stepDown(type);
}

bool isTrimButtonPair(const SwitchItem& control)
{
    return control.kind >= SwitchItem::KindTrimFirst &&
           control.kind < SwitchItem::KindTrimFirst + Trims::ButtonTrims;
}

} // namespace

// --- DigitalTrim ---

int8_t DigitalTrim::currentValue() const
{
    // An unassigned trim reads as 0 but keeps its value.
    return functionId == 0 ? 0 : value;
}

int16_t DigitalTrim::output(bool reversed) const
{
    if (functionId == 0) {
        return 0;
    }
    int32_t c = value + stored;
    if (reversed) {
        // The sign is turned before the travel side is chosen, so a reversed trim also swaps
        // maxPos and maxNeg.
        c = -c;
    }
    if (c >= 0) {
        const int32_t r = c * maxPos;
        // Upward results are rounded to the nearest and downward ones truncated: 1 * 13 gives 3,
        // while -1 * 13 gives -2.
        return static_cast<int16_t>((r + TravelDivisor / 2) / TravelDivisor);
    }
    return static_cast<int16_t>(c * maxNeg / TravelDivisor);
}

int DigitalTrim::stepUp(int type)
{
    // Held in 16 bits because the sum can exceed int8_t before it is limited.
    const int16_t v = static_cast<int16_t>(value + step);
    switch (type) {
    case TrimStepNormal:
        // A step across the centre stops there: -3 with step 5 becomes 0, not 2, so the neutral
        // position is always met.
        if (value < 0 && v >= 0) {
            value = 0;
            break;
        }
        value = static_cast<int8_t>(std::min<int16_t>(v, Trims::ValueMax));
        // A side with no travel has no effect on the output, so the value is not allowed to stay
        // there.
        if ((value > 0 && maxPos == 0) || (value < 0 && maxNeg == 0)) {
            value = 0;
        }
        break;
    case TrimStepWrap:
        value = static_cast<int8_t>(v > Trims::ValueMax ? Trims::ValueMin : v);
        break;
    case TrimStepToEnd:
        value = Trims::ValueMax;
        break;
    default:
        return static_cast<uint8_t>(value);
    }
    return value;
}

int DigitalTrim::stepDown(int type)
{
    const int16_t v = static_cast<int16_t>(value - step);
    switch (type) {
    case TrimStepNormal:
        // Stops at the centre as in stepUp: 3 with step 5 becomes 0.
        if (value > 0 && v < 0) {
            value = 0;
            break;
        }
        value = static_cast<int8_t>(std::max<int16_t>(v, Trims::ValueMin));
        if ((value > 0 && maxPos == 0) || (value < 0 && maxNeg == 0)) {
            value = 0;
        }
        break;
    case TrimStepWrap:
        // Wrapping keeps the positions on the step grid that starts at -100.
        value = static_cast<int8_t>(v < Trims::ValueMin ? Trims::ValueMax - 200 % step : v);
        break;
    case TrimStepToEnd:
        value = Trims::ValueMin;
        break;
    default:
        return static_cast<uint8_t>(value);
    }
    return value;
}

int8_t DigitalTrim::increment()
{
    // Moves by one unit whatever the step is, and without the centre stop or the travel check of
    // stepUp. Autotrim uses it for fine changes.
    if (value < Trims::ValueMax) {
        ++value;
    }
    return value;
}

int8_t DigitalTrim::decrement()
{
    if (value > Trims::ValueMin) {
        --value;
    }
    return value;
}

void DigitalTrim::store()
{
    // With value 30 and stored 60 the stored part becomes 90 and the value 0, so the output stays
    // the same while the full trim range is free again.
    const int s = value + stored;
    if (s >= Trims::ValueMin && s <= Trims::ValueMax) {
        stored = static_cast<int8_t>(s);
        value = 0;
        return;
    }
    stored = s > 0 ? Trims::ValueMax : Trims::ValueMin;
    // What does not fit stays in the value: 30 on top of 90 leaves stored at 100 and the value at
    // 20.
    value = static_cast<int8_t>(s - stored);
}

// --- ModelFunction ---

int16_t ModelFunction::trimControlValue()
{
    if (!trimControl.isAssigned()) {
        return 0;
    }
    // trimMax is a percentage: a control at 2000 with trimMax 50 gives 1000.
    return static_cast<int16_t>(trimControl.value() * trimMax / 100);
}

// --- Model ---

int Model::trimValue(int index, int16_t* functionId)
{
    // Set first, so the caller gets a defined id on each of the early returns.
    if (functionId != nullptr) {
        *functionId = 0;
    }
    FlightMode* mode = activeFlightModeRecord(false);
    if (index < 0 || index >= DigitalTrim::Count || mode == nullptr) {
        return 0;
    }
    const DigitalTrim& trim = mode->digitalTrims[index];
    if (trim.functionId <= 0) {
        return 0;
    }
    if (functionId != nullptr) {
        *functionId = trim.functionId;
    }
    return trim.currentValue();
}

// One step of trim `index` of the active flight mode, without the lock.
static int stepActiveTrim(Model& model, int index, bool up)
{
    // Takes no edit itself, so trimUp and trimDown must hold one around the call.
    FlightMode* mode = model.activeFlightModeRecord(false);
    if (index < 0 || index >= DigitalTrim::Count || mode == nullptr) {
        return 0;
    }
    DigitalTrim& trim = mode->digitalTrims[index];
    int result = 0;
    // The trim's function id picks the way of stepping. Three-position and rotary trims move but
    // report 0; the others report their new value.
    switch (trim.functionId) {
    case FunctionId::TrimThreePosition:
        stepTrim(trim, up, TrimStepToEnd);
        break;
    case FunctionId::TrimRotary:
        stepTrim(trim, up, TrimStepWrap);
        break;
    case FunctionId::TrimControl:
    case FunctionId::TrimResetOnLoad:
        result = stepTrim(trim, up, TrimStepNormal);
        break;
    default: {
        // An id without a matching function ends the call before anything is stepped or copied.
        const ModelFunction* function = model.findFunction(trim.functionId);
        if (function == nullptr) {
            return 0;
        }
        // A reversed control steps the trim the other way.
        result = stepTrim(trim, up != controlReversed(function->control), TrimStepNormal);
        break;
    }
    }
    copyToGroup(model, index);
    return result;
}

int Model::trimUp(int index)
{
    // Held until return, so the step and its copies to other modes happen under one edit. Unless
    // the model is running, nothing is stepped and the result is 0.
    ModelEdit edit(*this);
    edit.markChanged();
    return runtime.runState == RunRunning ? stepActiveTrim(*this, index, true) : 0;
}

int Model::trimDown(int index)
{
    ModelEdit edit(*this);
    edit.markChanged();
    return runtime.runState == RunRunning ? stepActiveTrim(*this, index, false) : 0;
}

int Model::stepLinkedDigitalTrim(int pair, bool up, int* value)
{
    FlightMode* mode = activeFlightModeRecord(false);
    if (pair < 0 || pair >= Trims::ButtonTrims || mode == nullptr) {
        return 0;
    }
    const SwitchItem* controls[2] = {&mode->trimControl5, &mode->trimControl6};
    for (int k = 0; k < 2; ++k) {
        // Both trims may name the same button pair; the first one in order takes the press as long
        // as it can still move.
        if (controls[k]->kind != SwitchItem::KindTrimFirst + pair) {
            continue;
        }
        const int index = Trims::SwitchTrimFirst + k;
        const int current = trimValue(index);
        // A trim at its end passes the press on to the other one.
        if (up ? current >= Trims::ValueMax : current <= Trims::ValueMin) {
            continue;
        }
        // These calls open their own edit, so none is held here.
        const int stepped = up ? trimUp(index) : trimDown(index);
        if (value != nullptr) {
            *value = stepped;
        }
        // 1 tells the caller that a trim took the press; the new trim value goes out through the
        // pointer.
        return 1;
    }
    return 0;
}

void Model::updateSwitchTrims(uint32_t buttonMask)
{
    int pendingTrim = -1;
    int8_t pendingState = 0;
    bool stepDue = false;
    {
        // Does not insist on the edit: if it is not obtained, this tick is skipped. The remembered
        // states stay as they were, so a lasting change is found in a later tick.
        ModelEdit edit = ModelEdit::tryBegin(*this);
        if (!edit.isHeld()) {
            return;
        }
        if (runtime.trimActivityCounter > 0) {
            --runtime.trimActivityCounter;
        }
        FlightMode* mode = activeFlightModeRecord(false);
        if (mode == nullptr) {
            return;
        }

        SwitchItem* controls[2] = {&mode->trimControl5, &mode->trimControl6};
        for (int k = 0; k < 2; ++k) {
            if (isTrimButtonPair(*controls[k])) {
                continue; // those buttons step through stepLinkedDigitalTrim
            }
            const int index = Trims::SwitchTrimFirst + k;
            DigitalTrim& trim = mode->digitalTrims[index];
            const int8_t state = switchTrimState(*controls[k]);
            if (state == 0 && trim.functionId == FunctionId::TrimThreePosition) {
                trim.value = 0;
            }
            // Only a change of state causes a step, so holding the control does not repeat it.
            const bool changed = state != runtime.trimControlStates[k];
            runtime.trimControlStates[k] = state;
            if (changed) {
                runtime.trimActivityCounter = Trims::ActivityTicks;
                pendingTrim = index;
                pendingState = state;
                // The second trim's remembered state is left untouched, so its change is still
                // seen as one next time.
                break; // the other trim is looked at in a later tick
            }
        }

        // Released 3-position trims 1-4 go back to 0 (with their group).
        for (int index = 0; index < Trims::ButtonTrims; ++index) {
            DigitalTrim& trim = mode->digitalTrims[index];
            if (trim.functionId != FunctionId::TrimThreePosition || trim.value == 0 ||
                (buttonMask & Trims::buttonPairMask(index)) != 0) {
                continue;
            }
            trim.value = 0;
            copyToGroup(*this, index);
        }

        // A release restarts the activity counter above but steps nothing.
        stepDue = pendingTrim >= 0 && pendingState != 0;
        if (stepDue) {
            edit.markChanged();
        }
    }
    // Done after the block has ended the edit, because trimUp and trimDown begin one of their own.
    if (stepDue) {
        pendingState > 0 ? trimUp(pendingTrim) : trimDown(pendingTrim);
    }
}

void Model::resetSpecialTrims()
{
    // Covers all flight modes, not only the active one, and leaves the stored part of each trim
    // alone.
    for (int i = 0; i < flightModeCount; ++i) {
        for (DigitalTrim& trim : flightModes[i].digitalTrims) {
            if (trim.functionId == FunctionId::TrimResetOnLoad ||
                trim.functionId == FunctionId::TrimThreePosition) {
                trim.value = 0;
            }
        }
    }
}

int32_t Model::functionTrim(const ModelFunction& function, bool reversed, int32_t* mode)
{
    FlightMode* active = activeFlightModeRecord(false);
    if (active == nullptr) {
        return 0;
    }
    int32_t sum = 0;
    bool first = true;
    for (const DigitalTrim& trim : active->digitalTrims) {
        if (trim.functionId != function.id) {
            continue;
        }
        // Limited after each addition, so the order counts: 3000, 2000 and -1000 give 4000 and
        // then 3000.
        sum = constrainInt(sum + trim.output(reversed), -TrimSumLimit, TrimSumLimit);
        // The mode comes from the first matching trim; without a match the caller's variable is
        // not written.
        if (first && mode != nullptr) {
            *mode = trim.mode();
        }
        first = false;
    }
    return sum;
}

// One autotrim unit on trim `index` (0..3) of the active flight mode.
static int autotrimStep(Model& model, int index, bool up)
{
    FlightMode* mode = model.activeFlightModeRecord(false);
    if (index < 0 || index >= Trims::ButtonTrims || mode == nullptr) {
        return 0;
    }
    DigitalTrim& trim = mode->digitalTrims[index];
    // Trims with an id that findFunction does not know are left alone and give 0.
    const ModelFunction* function = model.findFunction(trim.functionId);
    if (function == nullptr) {
        return 0;
    }
    // Stepping up on a reversed control lowers the trim, as with the trim buttons.
    const bool upwards = up != controlReversed(function->control);
    const int result = upwards ? trim.increment() : trim.decrement();
    copyToGroup(model, index);
    return result;
}

int Model::autotrimStepUp(int index)
{
    // Unlike trimUp, this opens no edit and does not look at the run state; both are left to the
    // caller.
    return autotrimStep(*this, index, true);
}

int Model::autotrimStepDown(int index)
{
    return autotrimStep(*this, index, false);
}
