#pragma once

#include "model/record/FixedString.h"
#include "model/record/RecordDefaults.h"
#include "platform/Vector.h"

#include <cstdint>

// Function identifiers (logical control channels), 0..42; 14..29 are the
// user functions, every other id is a fixed function of the system.
namespace FunctionId {
inline constexpr int16_t None = 0;
inline constexpr int16_t Ailerons = 1;
inline constexpr int16_t Elevator = 2;
inline constexpr int16_t Rudder = 3;
inline constexpr int16_t Throttle = 4;
inline constexpr int16_t Airbrake = 5;
inline constexpr int16_t Flaps = 6;
inline constexpr int16_t Gear = 7;
inline constexpr int16_t HeliRoll = 8;
inline constexpr int16_t HeliElevator = 9;
inline constexpr int16_t Collective = 10;
inline constexpr int16_t HeliYaw = 11;
inline constexpr int16_t Gyro1 = 12;
inline constexpr int16_t Governor = 13;
inline constexpr int16_t FirstUser = 14;
inline constexpr int16_t LastUser = 29;
inline constexpr int16_t Unnamed = 30;
inline constexpr int16_t Butterfly = 31;
inline constexpr int16_t SnapRoll = 32;
inline constexpr int16_t Gyro2 = 33;
inline constexpr int16_t Gyro3 = 34;
inline constexpr int16_t TrimControl = 35;     // a trim assigned to it is a control source
inline constexpr int16_t TrimResetOnLoad = 36; // its trim starts at 0 when read
inline constexpr int16_t Mode = 37;
inline constexpr int16_t GimbalRoll = 38;
inline constexpr int16_t GimbalPitch = 39;
inline constexpr int16_t GimbalYaw = 40;
inline constexpr int16_t TrimThreePosition = 41; // its trim starts at 0
inline constexpr int16_t TrimRotary = 42;        // its trim starts at -100
inline constexpr int16_t Last = 42;
inline constexpr int Count = 43;
} // namespace FunctionId

// Ids a stored model may hold (1..42).
constexpr bool isStoredFunctionId(int32_t id)
{
    return id >= 1 && id <= FunctionId::Last;
}

// Short name shown for a function in control-source names ("Ail", "U1",
// ...); "..." for 0 and for ids outside 0..42.
const char* functionShortName(int id);

// Sort key of the function and function-spec lists: the id, except the user
// ids 14..29, whose key is id + 114 (128..143). The order is therefore
// 0..13, 30..42, then the user functions.
constexpr uint16_t functionSortKey(int16_t id)
{
    constexpr int16_t userKeyOffset = 114;
    return static_cast<uint16_t>(
        id >= FunctionId::FirstUser && id <= FunctionId::LastUser ? id + userKeyOffset : id);
}

// The working values of one function, kept by the function value stage
// (ModelRuntime::functions, parallel to the function list).
struct FunctionRuntime
{
    int16_t percentOutput = 0;
    int16_t slewedInput = 0;
    int16_t slewedMirroredInput = 0;
    int16_t output = 0;
    int16_t mirroredOutput = 0;
    int32_t linkedOutput = 0;
    int32_t linkedMirroredOutput = 0;
    int32_t previousLinkedOutput = 0;
    int32_t previousLinkedMirroredOutput = 0;
};

// One function of the model: its control, trim control and range, trainer
// settings and label; the rates and curves live per flight mode. Holds a
// String, so it keeps natural alignment.
class ModelFunction
{
public:
    static constexpr int MaxFunctions = 24;

    enum Flag : uint8_t
    {
        FlagTrainer = 0x01,        // taken over by the trainer link
        FlagTrainerReplace = 0x02, // the student's value replaces the teacher's
        FlagGlobalTrim = 0x04,
        FlagGlobalCurve = 0x08,
        FlagGlobalRate = 0x10,
    };

    explicit ModelFunction(int16_t functionId = FunctionId::None) : id(functionId) {}

    int16_t id;
    FixedString<49> label;
    SwitchItem control = clearedSwitch(SwitchDefaults::ProportionalAllowedNoVoice);
    SwitchItem trimControl = clearedSwitch(SwitchDefaults::ProportionalNoVoice);
    int8_t trimMax = 50;
    uint8_t flags = FlagGlobalTrim | FlagGlobalCurve | FlagGlobalRate;
    int8_t trainerValue = 100;
    int8_t trainerChannel = 0;
    // The trim control's value * trimMax / 100; 0 when it is unassigned
    // (Trims.cpp).
    int16_t trimControlValue();
    // The value of the function's control (OutputProcessing.cpp).
    int16_t controlValue();
    // The function's input while the trainer link is active, from the
    // trainer channel's value: own control (mode 0), own + share (1,
    // "Mix"), 0 (2), share only (3, "Replace"); the share is
    // trainerValue * channelValue / 100, modes 1 and 3 limited to +-4000.
    int32_t trainerInput(int32_t channelValue);
};

// Function lists are ordered by functionSortKey(); find() takes a sort key.
template <> struct VectorOrder<ModelFunction>
{
    static int compare(const ModelFunction& a, const ModelFunction& b)
    {
        return functionSortKey(a.id) - functionSortKey(b.id);
    }
    static int compareKey(uint16_t key, const ModelFunction& function)
    {
        return key - functionSortKey(function.id);
    }
};
