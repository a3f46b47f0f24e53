#include "model/files/ModelFileFunctions.h"

#include "model/files/ModelFileArrays.h"
#include "model/files/ModelFileCurve.h"
#include "model/files/ModelFileFields.h"
#include "model/record/Model.h"
#include "model/system/Config.h"
#include "platform/ResultCode.h"

namespace {

constexpr int32_t PercentLimit = 100;
constexpr int32_t TrimLimit = 125;
constexpr int32_t RateLimit = 125;
constexpr int32_t DelayLimit = 250;
constexpr int PhaseTrims = 4;

// "Trainer-Enabled": 0 off, 1 mix, 2 replace.
constexpr int32_t TrainerReplace = 2;

int trainerMode(uint8_t flags)
{
    if ((flags & ModelFunction::FlagTrainer) == 0) {
        return 0;
    }
    return (flags & ModelFunction::FlagTrainerReplace) != 0 ? TrainerReplace : 1;
}

void readTrainerMode(JsonObject* element, uint8_t* flags)
{
    const int32_t* mode = jsonGetInt("Trainer-Enabled", element);
    if (!mode) {
        return;
    }
    if (*mode != 0) {
        *flags |= ModelFunction::FlagTrainer;
    }
    if (*mode == TrainerReplace) {
        *flags |= ModelFunction::FlagTrainerReplace;
    }
}

// Elements 0..2 of the array member into one direction of a
// [position][direction] table.
void readPositionArray(JsonObject* element, const char* key, int32_t low, int32_t high,
                       int8_t (&table)[FunctionSpec::Positions][2], int direction)
{
    int8_t values[FunctionSpec::Positions];
    for (int p = 0; p < FunctionSpec::Positions; ++p) {
        values[p] = table[p][direction];
    }
    readClampedArrayMember(element, key, low, high, values, FunctionSpec::Positions);
    for (int p = 0; p < FunctionSpec::Positions; ++p) {
        table[p][direction] = values[p];
    }
}

int writePositionArray(JsonDoc& writer, const char* key,
                       const int8_t (&table)[FunctionSpec::Positions][2], int direction)
{
    int8_t values[FunctionSpec::Positions];
    for (int p = 0; p < FunctionSpec::Positions; ++p) {
        values[p] = table[p][direction];
    }
    return writeIntArrayMember(writer, key, values, FunctionSpec::Positions);
}

} // namespace

int readFunctionJson(Model& model, JsonObject* element)
{
    const int32_t* id = jsonGetInt("ID", element);
    if (!id || !isStoredFunctionId(*id) || model.hasFunction(static_cast<int16_t>(*id))) {
        return 1;
    }
    ModelFunction function(static_cast<int16_t>(*id));
    readTextMember(element, "Label", &function.label);
    readSwitchMember(element, "Control", &function.control);
    readSwitchMember(element, "Trim-Control", &function.trimControl);
    readClampedMember(element, "Trim-Max", -PercentLimit, PercentLimit, &function.trimMax);
    readTrainerMode(element, &function.flags);
    readClampedMember(element, "Trainer-Value", -PercentLimit, PercentLimit,
                      &function.trainerValue);
    readClampedMember(element, "Trainer-Channel", 0, appConfig().channelCount,
                      &function.trainerChannel);
    readBitMember(element, "G-Trim", &function.flags, uint8_t{ModelFunction::FlagGlobalTrim});
    readBitMember(element, "G-Curve", &function.flags, uint8_t{ModelFunction::FlagGlobalCurve});
    readBitMember(element, "G-DR", &function.flags, uint8_t{ModelFunction::FlagGlobalRate});
    if (model.functions.count() >= ModelFunction::MaxFunctions) {
        return ResultOk;
    }
    // The list is never full here, so a refusal means its storage is missing.
    return model.functions.append(function) == 0 ? ResultOk : ResultLowMemory;
}

int writeFunctionJson(JsonDoc& writer, const ModelFunction& function)
{
    writer.beginObject();
    writeTextMember(writer, "Type", "Function");
    writeIntMember(writer, "ID", function.id);
    writeTextMember(writer, "Label", function.label.c_str());
    writeSwitchMember(writer, "Control", function.control);
    writeSwitchMember(writer, "Trim-Control", function.trimControl);
    writeIntMember(writer, "Trim-Max", function.trimMax);
    writeIntMember(writer, "Trainer-Enabled", trainerMode(function.flags));
    writeIntMember(writer, "Trainer-Value", function.trainerValue);
    writeIntMember(writer, "Trainer-Channel", function.trainerChannel);
    writeFlagMember(writer, "G-Trim", (function.flags & ModelFunction::FlagGlobalTrim) != 0);
    writeFlagMember(writer, "G-Curve", (function.flags & ModelFunction::FlagGlobalCurve) != 0);
    writeFlagMember(writer, "G-DR", (function.flags & ModelFunction::FlagGlobalRate) != 0);
    return writer.endObject();
}

int writeFunctionsData(JsonDoc& writer, const Model& model)
{
    for (const ModelFunction& function : model.functions) {
        writeFunctionJson(writer, function);
    }
    return writer.result();
}

int readFunctionSpecJson(Model& model, JsonObject* element)
{
    const int32_t* modeIndex = jsonGetInt("Flight-Mode", element);
    const int32_t* id = jsonGetInt("Function-Id", element);
    if (!modeIndex || !id || *modeIndex < 0) {
        return 1;
    }
    if (*modeIndex >= model.flightModeCount || *modeIndex >= FlightMode::MaxModes) {
        return ResultOk;
    }
    if (!isStoredFunctionId(*id)) {
        return 1;
    }
    auto& specs = model.flightModes[*modeIndex].functionSpecs;
    if (specs.find(functionSortKey(static_cast<int16_t>(*id))) >= 0) {
        return 1;
    }
    FunctionSpec spec(static_cast<int16_t>(*id));
    readBitMember(element, "FM-Delay", &spec.flags, uint8_t{FunctionSpec::FlagFlightModeDelay});
    readBitMember(element, "Sym", &spec.flags, uint8_t{FunctionSpec::FlagSymmetric});
    readBitMember(element, "SmthDR", &spec.flags, uint8_t{FunctionSpec::FlagSmoothRate});
    readBitMember(element, "SmthCrv", &spec.flags, uint8_t{FunctionSpec::FlagSmoothCurve});
    readClampedArrayMember(element, "Ph-Trim", -TrimLimit, TrimLimit, spec.phTrim, PhaseTrims);
    readPositionArray(element, "Expo-Pos", -PercentLimit, PercentLimit, spec.expo,
                      FunctionSpec::Positive);
    readPositionArray(element, "Expo-Neg", -PercentLimit, PercentLimit, spec.expo,
                      FunctionSpec::Negative);
    readPositionArray(element, "DR-Pos", 0, RateLimit, spec.rate, FunctionSpec::Positive);
    readPositionArray(element, "DR-Neg", 0, RateLimit, spec.rate, FunctionSpec::Negative);
    readClampedMember(element, "Delay-Pos", 0, DelayLimit, &spec.delayPos);
    readClampedMember(element, "Delay-Neg", 0, DelayLimit, &spec.delayNeg);
    readSwitchMember(element, "DR-Switch", &spec.drSwitch);
    readCurveJson(spec.curve, element);
    if (specs.count() >= FunctionSpec::MaxSpecs) {
        return ResultOk;
    }
    return specs.append(spec) == 0 ? ResultOk : ResultLowMemory;
}

int writeFunctionSpecJson(JsonDoc& writer, const FunctionSpec& spec, int flightModeIndex)
{
    writer.beginObject();
    writeTextMember(writer, "Type", "Function-Spec");
    writeIntMember(writer, "Flight-Mode", flightModeIndex);
    writeIntMember(writer, "Function-Id", spec.functionId);
    writeFlagMember(writer, "FM-Delay", (spec.flags & FunctionSpec::FlagFlightModeDelay) != 0);
    writeIntArrayMember(writer, "Ph-Trim", spec.phTrim, PhaseTrims);
    writePositionArray(writer, "Expo-Pos", spec.expo, FunctionSpec::Positive);
    writePositionArray(writer, "Expo-Neg", spec.expo, FunctionSpec::Negative);
    writePositionArray(writer, "DR-Pos", spec.rate, FunctionSpec::Positive);
    writePositionArray(writer, "DR-Neg", spec.rate, FunctionSpec::Negative);
    writeIntMember(writer, "Delay-Pos", spec.delayPos);
    writeIntMember(writer, "Delay-Neg", spec.delayNeg);
    writeFlagMember(writer, "Sym", (spec.flags & FunctionSpec::FlagSymmetric) != 0);
    writeFlagMember(writer, "SmthDR", (spec.flags & FunctionSpec::FlagSmoothRate) != 0);
    writeFlagMember(writer, "SmthCrv", (spec.flags & FunctionSpec::FlagSmoothCurve) != 0);
    writeSwitchMember(writer, "DR-Switch", spec.drSwitch);
    writeCurveJson(writer, spec.curve);
    return writer.endObject();
}

int writeFunctionSpecsData(JsonDoc& writer, const Model& model)
{
    for (int i = 0; i < model.flightModeCount && i < FlightMode::MaxModes; ++i) {
        for (const FunctionSpec& spec : model.flightModes[i].functionSpecs) {
            writeFunctionSpecJson(writer, spec, i);
        }
    }
    return writer.result();
}
