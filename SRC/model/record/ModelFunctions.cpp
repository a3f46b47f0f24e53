/*
 * Looks up, adds, removes and sorts the functions of a model. What belongs to one function is
 * spread over parallel places: the function list, the runtime entries beside it and one spec list
 * per flight mode, so removing and sorting here carry the others along. Adding appends first and
 * sorts last, and takes the function back if a flight mode cannot follow. Lookups go through the
 * sort key rather than the raw id, because the list is ordered by that key.
 */
#include "model/record/Model.h"
#include "model/record/RuntimeArrays.h"
#include "model/system/Config.h"

#include <cstddef>

namespace {

constexpr uint16_t FirstUserKey = functionSortKey(FunctionId::FirstUser);
constexpr uint16_t LastUserKey = functionSortKey(FunctionId::LastUser);
constexpr int16_t UserKeyOffset = FirstUserKey - FunctionId::FirstUser;
// Lookups and deletions accept ids up to this one (as unsigned 16-bit).
constexpr uint16_t LastAcceptedId = FunctionId::Count;

// The index is the function id, so every entry must stay at the place its FunctionId constant
// gives it.
constexpr const char* shortNames[FunctionId::Count] = {
    "...", "Ail", "Ele", "Rud", "Thr", "Brk", "Flp", "Gea", "Rol", "Ele", "Pit",
    "Yaw", "Gy1", "Gov", "U1",  "U2",  "U3",  "U4",  "U5",  "U6",  "U7",  "U8",
    "U9",  "U10", "U11", "U12", "U13", "U14", "U15", "U16", "",    "But", "Snp",
    "Gy2", "Gy3", "Trm", "TrZ", "Mod", "Rol", "Pit", "Yaw", "TrS", "TrR",
};

// Physical control ids of the sticks 0..3.
constexpr int16_t stickControlIds[] = {1, 2, 4, 3};

// A curve of type 12 through (-100, -y), (0, 0) and (100, y).
void setThreePointCurve(Curve& curve, int8_t y)
{
    constexpr int32_t threePointType = 12;
    curve = Curve();
    curve.type = threePointType;
    // Only the outer points are written; the middle one keeps what Curve() gives it. With y = 50
    // they are (-100, -50) and (100, 50).
    curve.pointsIn[0] = -100;
    curve.pointsIn[2] = 100;
    curve.pointsOut[0] = static_cast<int8_t>(-y);
    curve.pointsOut[2] = y;
}

// The FunctionSpec a newly added function gets in every flight mode: the default,
// with a three-point curve for the gyro sensitivities and the governor.
FunctionSpec newFunctionSpec(int16_t id)
{
    FunctionSpec spec(id);
    switch (id) {
    case FunctionId::Gyro1:
    case FunctionId::Gyro2:
    case FunctionId::Gyro3:
        setThreePointCurve(spec.curve, 50);
        break;
    case FunctionId::Governor:
        setThreePointCurve(spec.curve, 100);
        break;
    default:
        break;
    }
    return spec;
}

} // namespace

const char* functionShortName(int id)
{
    return id >= 0 && id < FunctionId::Count ? shortNames[id] : shortNames[FunctionId::None];
}

ModelFunction* Model::function(int index)
{
    return index >= 0 && index < functions.count() ? &functions[static_cast<uint16_t>(index)]
                                                   : nullptr;
}

// Stores the position through `index` on a miss too, where it is negative. The returned pointer
// goes into the list, so it must not be kept across an append, a removal or a sort.
ModelFunction* Model::findFunction(int16_t id, int* index)
{
    const int position = functions.find(functionSortKey(id));
    if (index) {
        *index = position;
    }
    return position < 0 ? nullptr : &functions[static_cast<uint16_t>(position)];
}

bool Model::hasFunction(int16_t id)
{
    // As an unsigned 16-bit value a negative id becomes large (-1 is 65535), so this one
    // comparison turns it away before the search.
    return static_cast<uint16_t>(id) <= LastAcceptedId && findFunction(id) != nullptr;
}

int Model::functionIndex(int16_t id)
{
    int index = -1;
    findFunction(id, &index);
    return index;
}

// Tries the user keys in rising order, so the lowest free id wins: with 14 and 15 taken, key 130
// is the first miss and 130 - 114 = 16 is the answer. When all user ids are taken it is -1.
int Model::freeUserFunctionId()
{
    for (uint16_t key = FirstUserKey; key <= LastUserKey; ++key) {
        if (functions.find(key) < 0) {
            return key - UserKeyOffset;
        }
    }
    return -1;
}

// Several functions may hang on one stick. The first in list order that is not the throttle wins;
// the throttle is the answer only when no other function uses the stick.
int Model::functionIndexForStick(int stick)
{
    if (stick < 0 || stick > 3) {
        return -1;
    }
    int throttleIndex = -1;
    for (uint16_t i = 0; i < functions.count(); ++i) {
        const SwitchItem& control = functions[i].control;
        if (!control.isPhysical() || control.controlId != stickControlIds[stick]) {
            continue;
        }
        if (functions[i].id != FunctionId::Throttle) {
            return i;
        }
        if (throttleIndex < 0) {
            throttleIndex = i;
        }
    }
    return throttleIndex;
}

int Model::addFunction(const ModelFunction& record)
{
    // A function without a valid, unique id could never be read back.
    if (!isStoredFunctionId(record.id) || hasFunction(record.id) || functions.append(record) != 0) {
        return 1;
    }
    ModelFunction& added = functions[functions.count() - 1];

    // Trainer channels: the new function takes the one behind the largest
    // in use, the emulated controls the ones after it.
    const int channels = appConfig().channelCount;
    // With 16 channels and 5 as the largest in use, the function gets 6, the emulated controls get
    // 7, 8 and so on up to 16, and those left over get 0.
    int largest = 0;
    for (const ModelFunction& function : functions) {
        largest = function.trainerChannel > largest ? function.trainerChannel : largest;
    }
    int next = 1;
    added.trainerChannel = 0;
    if (largest + 1 <= channels) {
        added.trainerChannel = static_cast<int8_t>(largest + 1);
        next = largest + 2;
    }
    if (channels <= next) {
        next = 0;
    }
    for (TrainerSwitch& emulated : trainerSwitches) {
        emulated.channel = static_cast<int8_t>(next);
        if (next == channels) {
            next = 0;
        } else if (next > 0) {
            ++next;
        }
    }

    for (int i = 0; i < flightModeCount && i < FlightMode::MaxModes; ++i) {
        Vector<FunctionSpec>& specs = flightModes[i].functionSpecs;
        // The function list already holds the new entry, so a spec list in step is exactly one
        // shorter: 8 specs for 9 functions.
        if (specs.count() + 1 != functions.count() ||
            specs.append(newFunctionSpec(record.id)) != 0) {
            // The id was checked to be new, so removing by id takes back only what this call
            // added, including the specs of the modes already done.
            removeFunction(record.id);
            return 1;
        }
    }
    // Sorting waits until every list has its new last element; `added` must not be used after it,
    // since the elements move.
    sortLists();
    return 0;
}

void Model::deleteFunction(int16_t id)
{
    if (static_cast<uint16_t>(id) > LastAcceptedId) {
        return;
    }
    removeFunction(id);
}

// Walks all flight modes, in use or not. The loops run backwards because removeAt() moves the
// later elements down, which a forward loop would then skip.
void Model::removeFunction(int16_t id)
{
    for (FlightMode& mode : flightModes) {
        for (uint16_t i = mode.functionSpecs.count(); i-- > 0;) {
            if (mode.functionSpecs[i].functionId == id) {
                mode.functionSpecs.removeAt(i);
            }
        }
    }
    for (uint16_t i = functions.count(); i-- > 0;) {
        if (functions[i].id == id) {
            functions.removeAt(i);
            // Without this the entries behind position i would belong to the wrong functions.
            removeRuntimeEntry(runtime.functions, i);
        }
    }
}

void Model::clearFunctions()
{
    for (FlightMode& mode : flightModes) {
        mode.functionSpecs.clear();
    }
    functions.clear();
    resetRuntimeEntries(runtime.functions);
    // The servos keep their slots and are only reset, unlike the functions, which are removed.
    for (ModelServo& servo : servos) {
        servo.reset();
    }
    resetRuntimeEntries(runtime.servos);
}

void Model::sortLists()
{
    for (FlightMode& mode : flightModes) {
        mode.functionSpecs.sort();
    }
    // Runtime entries are matched by position, so they have to move with their elements.
    sortWithRuntime(functions, runtime.functions);
    sortWithRuntime(commands, runtime.commands);
}

FunctionRuntime& Model::functionRuntime(const ModelFunction& function)
{
    return runtimeEntryOf(runtime.functions, functions, function);
}

const FunctionRuntime& Model::functionRuntime(const ModelFunction& function) const
{
    return runtimeEntryOf(runtime.functions, functions, function);
}

void Model::setTrainerSwitch(const SwitchItem& item)
{
    trainerSwitch = item;
}
