#pragma once

#include "model/FixedString.h"
#include "model/RecordDefaults.h"

#include <cstdint>

// Function identifiers (logical control channels) used by this record's
// neighbours; 14..29 are the user functions.
namespace FunctionId {
inline constexpr int16_t None = 0;
inline constexpr int16_t Ailerons = 1;
inline constexpr int16_t Elevator = 2;
inline constexpr int16_t Rudder = 3;
inline constexpr int16_t Throttle = 4;
inline constexpr int16_t FirstUser = 14;
inline constexpr int16_t LastUser = 29;
inline constexpr int16_t Butterfly = 31;
inline constexpr int16_t Last = 42;
} // namespace FunctionId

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
    // Runtime values of the function value stage.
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
