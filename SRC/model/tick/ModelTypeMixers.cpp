/*
 * Computes the value of one servo from the tick's function outputs. Each routine derives the
 * servo's position k from its Servo-Code, sums the terms for that position through OutputTerms,
 * and stores the offset and trim sums in the servo's run-time record before computeOutput runs.
 * Values count 4000 as 100 percent, while shares are whole percentages whose products are divided
 * by 100 at the end. Ailerons and elevator can blend in a second function found with functionById.
 * The snap value and direction they share with the rudder are run-time state advanced by
 * updateSnapRoll.
 */
#include "model/tick/ModelTypeMixers.h"

#include "model/record/Model.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <limits>

namespace {

// Output units per unit of phTrim: a phTrim of 10 moves the offset by 200, which is 5 percent of
// FullScale.
constexpr int32_t PhTrimScale = 20;
constexpr int32_t FullScale = 4000;
constexpr int32_t PercentScale = 40;
constexpr int32_t MaxDifferentialFactor = 5000;
constexpr int OutputsPerFunction = 4;
constexpr int32_t ThrottleLowTrimMode = 2;

// Butterfly slots: ailerons 0..3, flaps 4..7, elevator 8..11.
constexpr int FlapSlots = 4;
constexpr int ElevatorSlots = 8;

// Share entries of vTailDeltaAilevator: the elevator's at k, the mixed-in
// function's at MixedShare + k.
constexpr int MixedShare = 4;

// The runs of Servo-Codes with more than one output.
struct OutputRange
{
    int16_t first;
    int16_t last;
};

// Both ends belong to a range and no two ranges overlap, so the first hit is the only one.
// 265..266 and 279..280 hold two codes, the others four.
constexpr OutputRange outputRanges[] = {
    {257, 260}, {261, 264}, {265, 266}, {267, 270}, {271, 274}, {275, 278}, {279, 280}, {281, 284},
};

// Clamps instead of wrapping: 40000 is stored as 32767, where a plain cast would turn it into a
// negative number.
int16_t toShort(int32_t value)
{
    return static_cast<int16_t>(constrainInt(value, std::numeric_limits<int16_t>::min(),
                                             std::numeric_limits<int16_t>::max()));
}

// The first side of a pair of mirrored outputs: output 0, and output 1 too
// when the function has more than two outputs.
bool isFirstSide(int k, int outputs)
{
    // Of four outputs, 0 and 1 are the first side and 2 and 3 the mirrored one; of two, output 1
    // is already mirrored.
    return k == 0 || (k == 1 && outputs > 2);
}

} // namespace

int outputPosition(int16_t servoCode)
{
    for (const OutputRange& range : outputRanges) {
        if (servoCode >= range.first && servoCode <= range.last) {
            // Code 263 lies in 261..264 and gives 263 - 261 = 2.
            return servoCode - range.first;
        }
    }
    return 0;
}

// Scans in list order and stops at the first match. Callers need the position as well as the
// pointer, because it also selects the function's Ph-Trim entry in the flight mode.
ModelFunction* functionById(Model& model, int16_t id, int* index)
{
    for (int i = 0; i < model.functions.count(); ++i) {
        ModelFunction& function = model.functions[static_cast<uint16_t>(i)];
        if (function.id == id) {
            *index = i;
            return &function;
        }
    }
    *index = -1;
    return nullptr;
}

// Builds a factor h in units where 4000 leaves a unchanged, then scales a by it. With a = 2000,
// side 1, a positive percentage of 50 and neither switch nor brake acting, h is 50 * 40 = 2000 and
// the result 2000 * 2000 / 4000 = 1000.
int32_t aileronDifferential(const Model& model, FlightMode& mode, int32_t a, int k, int side)
{
    if (k < 0 || k >= OutputsPerFunction) {
        return 0;
    }
    // d is in percentage points: a switch value of 4000 with aileronDiffValue 10 gives 10, added
    // to the positive percentage or taken from the negative one. An unassigned switch shifts
    // nothing.
    const int32_t d = mode.aileronDiffSwitch.isAssigned()
                          ? mode.aileronDiffSwitch.value() * mode.aileronDiffValue / FullScale
                          : 0;
    const int32_t brake = model.runtime.brakeValue;
    // The brake share is in factor units, not percent: brakeValue 4000 with brakeDiff 25 and no
    // adjustment gives 4000 * 25 / 100 = 1000, a quarter of full scale.
    const int32_t g = (brake * mode.brakeDiff[k] +
                       brake * model.runtime.brakeAdjustValue *
                           mode.brakeAdjust[FlightMode::BrakeAdjustDifferential] / FullScale) /
                      100;
    // The positive percentage applies to side 1 when a is zero or above and to side 0 when a is
    // below zero; otherwise the negative one applies. A positive g can raise only the positive
    // factor, and a negative g only the negative factor, so the brake term never lowers either.
    const int positiveSide = a >= 0 ? 1 : 0;
    int32_t h = side == positiveSide ? (mode.aileronDiffPos[k] + d) * PercentScale + std::max(g, 0)
                                     : (mode.aileronDiffNeg[k] - d) * PercentScale - std::min(g, 0);
    // The lower limit keeps a large shift from reversing the aileron's direction; the upper one
    // allows at most a quarter more than a.
    h = constrainInt(h, 0, MaxDifferentialFactor);
    return a * h / FullScale;
}

// --- Output counts ---

int Model::outputCount(int16_t id) const
{
    // The count follows from the model's wing, tail and servo settings, not from the servos in its
    // list. The routines below use it to tell first-side positions from mirrored ones, so a
    // changed count can flip the sign of an existing servo.
    switch (id) {
    case FunctionId::Ailerons:
        if (modelType == TypeMulticopter) {
            return 1;
        }
        switch (wingType) {
        case 0:
            return 1;
        case 1:
        case 2:
        case 3:
        case 5:
            return 2;
        case 4:
        case 6:
            return 4;
        default:
            return 0;
        }
    case FunctionId::Elevator:
        // On an elevon tail the aileron servos carry both functions, so the elevator takes over
        // their count.
        if (tailType == TailType::Elevon) {
            return outputCount(FunctionId::Ailerons);
        }
        if (modelType == TypeMulticopter || tailType == TailType::Normal) {
            return 1;
        }
        // Tail types 1 to 3 have two elevator servos; Normal and Elevon were handled above, and
        // None has no elevator output.
        return tailType >= TailType::VTail && tailType <= TailType::Normal2H2V ? 2 : 0;
    case FunctionId::Rudder:
        switch (tailType) {
        case TailType::Normal:
        case TailType::Ailevator:
        case TailType::Elevon:
            return 1;
        case TailType::VTail:
        case TailType::Normal2H2V:
            return 2;
        default:
            return 0;
        }
    case FunctionId::Throttle:
        return motorCount;
    case FunctionId::Airbrake:
        return airbrakeServoCount;
    case FunctionId::Flaps:
        switch (wingType) {
        case 2:
            return 1;
        case 3:
        case 4:
            return 2;
        case 5:
        case 6:
            return 4;
        default:
            return 0;
        }
    case FunctionId::Gear:
        return gearServoCount;
    case FunctionId::Governor:
        return globalOption(OptGovernor) ? 1 : 0;
    default:
        return 1;
    }
}

int Model::functionOutputCount(int16_t id) const
{
    // Needed because outputCount answers 1 for an id it does not know; this form answers 0 for ids
    // that are not stored functions.
    return isStoredFunctionId(id) ? outputCount(id) : 0;
}

// --- Shared terms of the output routines ---

namespace {

// The terms of one output routine call: the function F at list index
// `index` in flight mode `mode`.
class OutputTerms
{
public:
    // Keeps references only, so the object must not outlive the routine that builds it. The index
    // must be the function's position in the model's list, otherwise offset reads another
    // function's Ph-Trim.
    OutputTerms(Model& model, ModelFunction& function, FlightMode& mode, int index)
        : model_(model), function_(function), mode_(mode), index_(index)
    {
    }

    // F's trim-control input plus its "Ph-Trim" k of the flight mode.
    int32_t offset(int k) const { return offsetOf(function_, index_, k); }
    int32_t offsetOf(ModelFunction& function, int index, int k) const
    {
        return function.trimControlValue() + phTrim(index, k) * PhTrimScale;
    }
    int32_t phTrim(int index, int k) const
    {
        // A function without an entry in this flight mode, or an index of -1, adds no Ph-Trim
        // instead of reading outside the list.
        if (index < 0 || index >= mode_.functionSpecs.count() || k < 0 || k >= OutputsPerFunction) {
            return 0;
        }
        return mode_.functionSpecs[static_cast<uint16_t>(index)].phTrim[k];
    }
    int32_t trim(bool reversed, int32_t* trimMode) const
    {
        return trimOf(function_, reversed, trimMode);
    }
    // The servo's trim mode comes from its own function: routines that mix in a second function
    // pass null here for that one.
    int32_t trimOf(const ModelFunction& function, bool reversed, int32_t* trimMode) const
    {
        return model_.functionTrim(function, reversed, trimMode);
    }
    // F's output this tick, first side or mirrored side.
    int32_t output(bool first) const { return outputOf(function_, first); }
    int32_t outputOf(const ModelFunction& function, bool first) const
    {
        const FunctionRuntime& live = model_.functionRuntime(function);
        return first ? live.output : live.mirroredOutput;
    }
    int32_t mix(int k, bool first) const { return mixOf(function_, k, first); }
    int32_t mixOf(const ModelFunction& function, int k, bool first) const
    {
        return model_.freeMixSum(function, mode_, k, first);
    }
    int32_t butterfly(int slot) const { return model_.butterflyValue(mode_, slot); }
    // The running snap roll scaled by the direction's percentage in `share`.
    int32_t snap(const int8_t* share) const
    {
        // The remainder keeps the index inside share whatever direction is stored. A snap value of
        // 4000 with a share of -50 gives -2000.
        const int direction = model_.runtime.snapRollDirection % SnapRoll::Directions;
        return model_.runtime.snapRollValue * share[direction] / 100;
    }
    int32_t differential(int32_t a, int k, int side) const
    {
        return aileronDifferential(model_, mode_, a, k, side);
    }

private:
    Model& model_;
    ModelFunction& function_;
    FlightMode& mode_;
    int index_;
};

// Stores the servo's sums and trim mode and runs the servo output stage.
struct ServoResult
{
    int32_t offset = 0;
    int32_t trim = 0;
    int32_t trimMode = 0;
    int32_t value = 0;
};

int16_t finishServo(Model& model, ModelServo& servo, int16_t functionId, const ServoResult& result,
                    int32_t dt, int32_t delay, bool changed)
{
    // The sums and the trim mode are written first because computeOutput receives this same
    // record. Only the two sums are clamped to 16 bits; the value is passed on at full width.
    ServoRuntime& live = model.runtime.servo(servo);
    live.offsetSum = toShort(result.offset);
    live.trimSum = toShort(result.trim);
    live.trimMode = result.trimMode;
    return servo.computeOutput(live, model, functionId, result.value, dt, delay, changed);
}

} // namespace

int16_t Model::singleOutput(ModelFunction& function, ModelServo& servo, FlightMode& mode, int index,
                            int32_t dt, int32_t delay, bool changed)
{
    const int16_t id = function.id;
    const bool single = id == FunctionId::HeliYaw || id == FunctionId::Gyro1 ||
                        id == FunctionId::Governor || id == FunctionId::Gyro2 ||
                        id == FunctionId::Gyro3 ||
                        (id >= FunctionId::Mode && id <= FunctionId::GimbalYaw) ||
                        (id >= FunctionId::FirstUser && id <= FunctionId::LastUser);
    // Other ids still go through the output stage, with a value of 0, and their offset and trim
    // sums are not written here.
    if (!single) {
        return servo.computeOutput(runtime.servo(servo), *this, id, 0, dt, delay, changed);
    }
    const OutputTerms terms(*this, function, mode, index);
    ServoResult result;
    result.offset = terms.offset(0);
    result.trim = terms.trim(false, &result.trimMode);
    result.value = terms.mix(0, true) + terms.output(true);
    return finishServo(*this, servo, id, result, dt, delay, changed);
}

int16_t Model::gearOutput(ModelFunction& function, ModelServo& servo, FlightMode& mode, int index,
                          int32_t dt, int32_t delay, bool changed)
{
    const OutputTerms terms(*this, function, mode, index);
    // The position selects only the offset and the free mix. Gear servos all take the first-side
    // output, and none has its sign turned.
    const int k = outputPosition(servo.servoCode);
    // The trim sum stays 0 and the trim mode as it was.
    ServoRuntime& live = runtime.servo(servo);
    live.offsetSum = toShort(terms.offset(k));
    return servo.computeOutput(live, *this, function.id, terms.mix(k, true) + terms.output(true),
                               dt, delay, changed);
}

int16_t Model::airbrakeOutput(ModelFunction& function, ModelServo& servo, FlightMode& mode,
                              int index, int32_t dt, int32_t delay, bool changed)
{
    const OutputTerms terms(*this, function, mode, index);
    ServoResult result;
    // The second airbrake servo takes the mirrored output and mix and turns the sign of value,
    // offset and trim together, so that all three keep acting in the same sense.
    if (outputPosition(servo.servoCode) == 0) {
        result.offset = terms.offset(0);
        result.trim = terms.trim(false, &result.trimMode);
        result.value = terms.mix(0, true) + terms.output(true);
    } else {
        result.offset = -terms.offset(1);
        result.trim = -terms.trim(false, &result.trimMode);
        result.value = -terms.output(false) - terms.mix(1, false);
    }
    return finishServo(*this, servo, function.id, result, dt, delay, changed);
}

int16_t Model::flapOutput(ModelFunction& function, ModelServo& servo, FlightMode& mode, int index,
                          int32_t dt, int32_t delay, bool changed)
{
    const OutputTerms terms(*this, function, mode, index);
    const int k = outputPosition(servo.servoCode);
    ServoResult result;
    // With two flaps, k = 1 is mirrored; with four, k = 1 still belongs to the first side and 2
    // and 3 are mirrored. The butterfly term changes sign with the rest.
    if (isFirstSide(k, outputCount(FunctionId::Flaps))) {
        result.offset = terms.offset(k);
        result.trim = terms.trim(false, &result.trimMode);
        result.value = terms.mix(k, true) + terms.butterfly(FlapSlots + k) + terms.output(true);
    } else {
        result.offset = -terms.offset(k);
        result.trim = -terms.trim(false, &result.trimMode);
        result.value = -terms.output(false) - terms.mix(k, false) - terms.butterfly(FlapSlots + k);
    }
    return finishServo(*this, servo, function.id, result, dt, delay, changed);
}

int16_t Model::rudderOutput(ModelFunction& function, ModelServo& servo, FlightMode& mode, int index,
                            int32_t dt, int32_t delay, bool changed)
{
    const OutputTerms terms(*this, function, mode, index);
    // Snap is added with the same sign on both rudder servos, while the mirrored output, mix,
    // offset and trim are subtracted on the second.
    const int32_t snap = terms.snap(mode.snapRoll.rudder);
    ServoResult result;
    if (outputPosition(servo.servoCode) == 0) {
        result.offset = terms.offset(0);
        result.trim = terms.trim(false, &result.trimMode);
        result.value = terms.mix(0, true) + terms.output(true) + snap;
    } else {
        result.offset = -terms.offset(1);
        result.trim = -terms.trim(true, &result.trimMode);
        result.value = snap - terms.mix(1, false) - terms.output(false);
    }
    return finishServo(*this, servo, function.id, result, dt, delay, changed);
}

int16_t Model::throttleOutput(ModelFunction& function, ModelServo& servo, FlightMode& mode,
                              int index, int32_t dt, int32_t delay, bool changed)
{
    // While the engine is held, the servo's last output is returned at once: no sums are updated
    // and the output stage does not run.
    if (modelFlags & FlagEngineHold) {
        return runtime.servo(servo).output;
    }
    const OutputTerms terms(*this, function, mode, index);
    const int k = outputPosition(servo.servoCode);
    // The first half of the engines takes the first free-mix values, the
    // others the mirrored ones.
    const bool first = k < (outputCount(FunctionId::Throttle) + 1) / 2;
    ServoResult result;
    result.offset = terms.offset(k);
    result.value = terms.mix(k, first) + terms.output(first);
    result.trimMode = ThrottleLowTrimMode;
    // Just general models without the single-direction flag count as two-way. They leave through
    // the branch below and so skip idle, cut and throttle limit.
    const bool oneWayMotor = modelType != TypeGeneral || (modelFlags & FlagSingleMotorDirection);
    if (!oneWayMotor) {
        result.trim = terms.trim(false, &result.trimMode);
        return finishServo(*this, servo, function.id, result, dt, delay, changed);
    }
    int32_t trim = terms.trim(false, &result.trimMode);
    // Idle raises the trim, not the value; throttleIdleValue is in percent, so 5 adds 5 * 40 =
    // 200.
    if (throttleIdleSwitch.isAssigned() && throttleIdleSwitch.value() > 0) {
        trim += throttleIdleValue * PercentScale;
    }
    // Tested after idle so that cut wins: it replaces the value and clears the offset and the
    // trim, including the idle amount just added. throttleCutValue is used as it stands, without
    // percent scaling.
    if (throttleCutSwitch.isAssigned() && throttleCutSwitch.value() > 0) {
        result.value = throttleCutValue;
        result.offset = 0;
        trim = 0;
    }
    // Applied last, so the limit also sees the value set by throttle cut.
    if (modelType == TypeHelicopter) {
        applyThrottleLimit(mode, &result.value);
    }
    result.trim = trim;
    return finishServo(*this, servo, function.id, result, dt, delay, changed);
}

int16_t Model::aileronOutput(ModelFunction& function, ModelServo& servo, FlightMode& mode,
                             int index, int32_t dt, int32_t delay, bool changed)
{
    // Without an elevon tail, a stays 100 and the elevator terms stay 0, so the divisions by 100
    // below give back the plain aileron value and one formula serves both cases.
    const OutputTerms terms(*this, function, mode, index);
    const int k = outputPosition(servo.servoCode);
    const int outputs = outputCount(FunctionId::Ailerons);
    const bool firstSide = isFirstSide(k, outputs);

    // Elevon: the elevator's share mixed in, the ailerons' share scaled.
    int32_t a = 100;
    int32_t elevatorValue = 0;
    int32_t elevatorOffset = 0;
    int32_t elevatorTrim = 0;
    if (tailType == TailType::Elevon) {
        // Both shares are per servo position: the ailerons' is read from the upper half of the
        // array and the elevator's from the lower half.
        a = mode.vTailDeltaAilevator[MixedShare + k];
        const int32_t e = mode.vTailDeltaAilevator[k];
        int elevatorIndex = -1;
        // If the model has no elevator function its terms stay 0, but the ailerons are still
        // scaled by their own share.
        if (ModelFunction* elevator = functionById(*this, FunctionId::Elevator, &elevatorIndex)) {
            // The elevator terms are kept multiplied by e and are divided by 100 only together
            // with the aileron part, so rounding happens once.
            elevatorValue =
                (terms.outputOf(*elevator, true) + terms.mixOf(*elevator, k, firstSide) +
                 terms.butterfly(ElevatorSlots + k)) *
                e;
            elevatorOffset = terms.offsetOf(*elevator, elevatorIndex, k) * e;
            elevatorTrim = e * terms.trimOf(*elevator, false, nullptr);
        }
    }

    const int32_t offset = (a * terms.offset(k) + elevatorOffset) / 100;
    const int32_t snap = terms.snap(mode.snapRoll.aileron);
    ServoResult result;
    if (firstSide) {
        result.offset = offset;
        result.trim = (a * terms.trim(false, &result.trimMode) + elevatorTrim) / 100;
        int32_t w = terms.mix(k, true);
        // A single aileron has no opposite side, so it gets neither differential nor butterfly.
        if (outputs > 1) {
            w += terms.differential(terms.output(true) + snap, k, 0) + terms.butterfly(k);
        } else {
            w += terms.output(true) + snap;
        }
        // With a = 50, e = 50, w = 2000 and an elevator sum of 1000, the servo gets (100000 +
        // 50000) / 100 = 1500.
        result.value = (a * w + elevatorValue) / 100;
    } else {
        result.offset = -offset;
        // Dividing by -100 turns the sign of the aileron and elevator trim together, in line with
        // the negated offset.
        result.trim = (a * terms.trim(true, &result.trimMode) + elevatorTrim) / -100;
        const int32_t w = terms.mix(k, false);
        // The sign is turned before the differential, because that function picks its percentage
        // from the sign of a. Snap keeps its sign, while mix and butterfly are subtracted.
        const int32_t g = terms.differential(snap - terms.output(false), k, 1) - terms.butterfly(k);
        result.value = ((g - w) * a - elevatorValue) / 100;
    }
    return finishServo(*this, servo, function.id, result, dt, delay, changed);
}

int16_t Model::elevatorOutput(ModelFunction& function, ModelServo& servo, FlightMode& mode,
                              int index, int32_t dt, int32_t delay, bool changed)
{
    const OutputTerms terms(*this, function, mode, index);
    const int k = outputPosition(servo.servoCode);
    const bool first = k == 0;
    const int32_t sign = first ? 1 : -1;
    // The elevator's own sum is built unsigned and sign is applied once at the end, so on the
    // second servo snap and butterfly are turned along with the output.
    const int32_t own = terms.output(first) + terms.snap(mode.snapRoll.elevator) +
                        terms.butterfly(ElevatorSlots + k) + terms.mix(k, first);

    // V-tail mixes in the rudder, ailevator the ailerons.
    int16_t mixedId = FunctionId::None;
    int32_t m = 0;
    if (tailType == TailType::VTail) {
        mixedId = FunctionId::Rudder;
        // The rudder share is negated for a V-tail, while the ailevator below uses the aileron
        // share as stored.
        m = -mode.vTailDeltaAilevator[MixedShare + k];
    } else if (tailType == TailType::Ailevator) {
        mixedId = FunctionId::Ailerons;
        m = mode.vTailDeltaAilevator[MixedShare + k];
    }
    int mixedIndex = -1;
    ModelFunction* mixed =
        mixedId != FunctionId::None ? functionById(*this, mixedId, &mixedIndex) : nullptr;

    ServoResult result;
    // Covers tails without mixing as well as a rudder or aileron function missing from the list.
    // The elevator then acts at full strength and its share e is not applied.
    if (!mixed) {
        result.offset = sign * terms.offset(k);
        result.trim = sign * terms.trim(false, &result.trimMode);
        result.value = sign * own;
        return finishServo(*this, servo, function.id, result, dt, delay, changed);
    }
    const int32_t e = mode.vTailDeltaAilevator[k];
    // For a V-tail with both shares at 50, m is -50; a rudder sum of 1000 and an elevator sum of
    // 2000 give the first servo (-50000 + 100000) / 100 = 500.
    const int32_t mixedValue = m * (terms.mixOf(*mixed, k, first) + terms.outputOf(*mixed, first));
    // The second servo asks for the mixed function's reversed trim, whereas the elevator's own
    // trim is not reversed; the servo's trim mode is taken from the elevator.
    const int32_t mixedTrim = m * terms.trimOf(*mixed, !first, nullptr);
    const int32_t mixedOffset = m * terms.offsetOf(*mixed, mixedIndex, k);
    result.offset = sign * (mixedOffset + e * terms.offset(k)) / 100;
    result.trim = sign * (mixedTrim + e * terms.trim(false, &result.trimMode)) / 100;
    result.value = sign * (mixedValue + e * own) / 100;
    return finishServo(*this, servo, function.id, result, dt, delay, changed);
}

// --- Snap roll ---

namespace {

// The direction the snap-roll switches ask for, or -1.
int wantedSnapDirection(SnapRoll& snap)
{
    // Single mode needs no master switch. Otherwise the master must be assigned and read at least
    // 1, or no direction is considered.
    if (!(snap.mode & SnapRoll::ModeSingle) &&
        !(snap.masterSwitch.isAssigned() && snap.masterSwitch.value() >= 1)) {
        return -1;
    }
    // When several direction switches are on, the lowest index wins.
    for (int direction = 0; direction < SnapRoll::Directions; ++direction) {
        SwitchItem& item = snap.switches[direction];
        if (item.isAssigned() && item.value() > 0) {
            return direction;
        }
    }
    return -1;
}

} // namespace

void Model::updateSnapRoll(FlightMode& mode, int32_t dt)
{
    const bool snapTail = tailType == TailType::Normal || tailType == TailType::Ailevator ||
                          tailType == TailType::Normal2H2V;
    // Models that cannot snap drop to 0 at once, without the slew, so no remainder reaches the
    // servos.
    if (modelType != TypeAircraft || !snapTail) {
        runtime.snapRollValue = 0;
        return;
    }
    SnapRoll& snap = mode.snapRoll;
    const int wanted = wantedSnapDirection(snap);
    // Brings the stored direction into range before it is compared and used as an index into the
    // delay arrays.
    runtime.snapRollDirection %= SnapRoll::Directions;
    int32_t target = 0;
    // Going from direction 0 at 4000 to direction 2 first leaves the target at 0, so the value
    // runs down with direction 0's delays. The tick that finds it at 0 only changes the direction;
    // the rise starts one tick later. This way a running snap never jumps to another direction's
    // shares. With no direction wanted, the value just runs down.
    if (wanted == runtime.snapRollDirection) {
        target = FullScale;
    } else if (wanted >= 0 && runtime.snapRollValue == 0) {
        // A new direction takes over once the running snap is back at 0.
        runtime.snapRollDirection = static_cast<uint8_t>(wanted);
    }
    const int direction = runtime.snapRollDirection;
    // The delays are those of the direction now stored, which may have changed just above.
    runtime.snapRollValue = toShort(slewValue(
        target, runtime.snapRollValue, snap.delayPos[direction], snap.delayNeg[direction], dt));
}
