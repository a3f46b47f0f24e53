#pragma once

#include "model/record/FieldTable.h"
#include "model/record/FunctionSpec.h"
#include "model/record/ModelFunction.h"

#include <cstdint>

// The field tables of one "Function" element (after "Type" and "ID") and of
// one "Function-Spec" element (after "Type", "Flight-Mode" and
// "Function-Id") of the model file, in the order the file writes their
// members. The defaults are those of the records' constructors (checked
// against the tables by the tests).

// --- Hand-written members (model/files/ModelFileFunctions.cpp) ---
namespace function_fields {

// "Trainer-Enabled": 0 off, 1 mix, 2 replace, held in two flag bits.
void readTrainerMode(ModelFunction& function, JsonObject* element);
int writeTrainerMode(JsonDoc& writer, const ModelFunction& function);
// "Trainer-Channel": a channel 0..the settings' channel count.
void readTrainerChannel(ModelFunction& function, JsonObject* element);
int writeTrainerChannel(JsonDoc& writer, const ModelFunction& function);
// "Expo-Pos", "Expo-Neg", "DR-Pos", "DR-Neg" (PositionColumns[Column]): one
// direction of the [position][direction] tables, one element per switch
// position.
template <int Column> void readPositions(FunctionSpec& spec, JsonObject* element);
template <int Column> int writePositions(JsonDoc& writer, const FunctionSpec& spec);
// "Curve-Type", "Points-In", "Points-Out".
void readSpecCurve(FunctionSpec& spec, JsonObject* element);
int writeSpecCurve(JsonDoc& writer, const FunctionSpec& spec);

constexpr int32_t PercentLimit = 100;
constexpr int32_t TrimLimit = 125;
constexpr int32_t RateLimit = 125;
constexpr int32_t DelayLimit = 250;
constexpr FieldRange ExpoRange = {-PercentLimit, PercentLimit};
constexpr FieldRange RateRange = {0, RateLimit};
// The trainer channel's range on screen; the file limits it to the
// settings' channel count.
constexpr FieldRange TrainerChannelRange = {0, 24};

struct PositionColumn
{
    const char* key;
    bool rate; // the rates, else the exponentials
    int direction;
    FieldRange range;
};

inline constexpr PositionColumn PositionColumns[] = {
    {"Expo-Pos", false, FunctionSpec::Positive, ExpoRange},
    {"Expo-Neg", false, FunctionSpec::Negative, ExpoRange},
    {"DR-Pos", true, FunctionSpec::Positive, RateRange},
    {"DR-Neg", true, FunctionSpec::Negative, RateRange},
};

template <int Column> constexpr Field<FunctionSpec> positionField()
{
    return customField<readPositions<Column>, writePositions<Column>>(
        PositionColumns[Column].key, PositionColumns[Column].range);
}

} // namespace function_fields

inline constexpr Field<ModelFunction> FunctionFields[] = {
    textField<&ModelFunction::label>("Label"),
    switchField<&ModelFunction::control>("Control", SwitchDefaults::ProportionalAllowedNoVoice),
    switchField<&ModelFunction::trimControl>("Trim-Control", SwitchDefaults::ProportionalNoVoice),
    intField<&ModelFunction::trimMax>("Trim-Max", -function_fields::PercentLimit,
                                      function_fields::PercentLimit, 50),
    customField<function_fields::readTrainerMode, function_fields::writeTrainerMode>(
        "Trainer-Enabled"),
    intField<&ModelFunction::trainerValue>("Trainer-Value", -function_fields::PercentLimit,
                                           function_fields::PercentLimit, 100),
    customField<function_fields::readTrainerChannel, function_fields::writeTrainerChannel>(
        "Trainer-Channel", function_fields::TrainerChannelRange),
    bitField<&ModelFunction::flags>("G-Trim", ModelFunction::FlagGlobalTrim, true),
    bitField<&ModelFunction::flags>("G-Curve", ModelFunction::FlagGlobalCurve, true),
    bitField<&ModelFunction::flags>("G-DR", ModelFunction::FlagGlobalRate, true),
};

inline constexpr Field<FunctionSpec> FunctionSpecFields[] = {
    bitField<&FunctionSpec::flags>("FM-Delay", FunctionSpec::FlagFlightModeDelay, true),
    arrayField<&FunctionSpec::phTrim>("Ph-Trim", -function_fields::TrimLimit,
                                      function_fields::TrimLimit, 0),
    function_fields::positionField<0>(),
    function_fields::positionField<1>(),
    function_fields::positionField<2>(),
    function_fields::positionField<3>(),
    intField<&FunctionSpec::delayPos>("Delay-Pos", 0, function_fields::DelayLimit, 0),
    intField<&FunctionSpec::delayNeg>("Delay-Neg", 0, function_fields::DelayLimit, 0),
    bitField<&FunctionSpec::flags>("Sym", FunctionSpec::FlagSymmetric, true),
    bitField<&FunctionSpec::flags>("SmthDR", FunctionSpec::FlagSmoothRate, false),
    bitField<&FunctionSpec::flags>("SmthCrv", FunctionSpec::FlagSmoothCurve, false),
    switchField<&FunctionSpec::drSwitch>("DR-Switch", SwitchDefaults::ProportionalAllowed),
    customField<function_fields::readSpecCurve, function_fields::writeSpecCurve>("Curve-Type"),
};
