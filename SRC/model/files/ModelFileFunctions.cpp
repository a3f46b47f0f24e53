/*
 * Stores the model's functions and the specs that hold their rates, expo and curve per flight
 * mode. Both element readers check the identifying members first, fill a local record from a field
 * table and append it last, so a refused element leaves the model untouched. Specs go into the
 * list of a flight mode found by position, so the modes must be loaded before them.
 */
#include "model/files/ModelFileFunctions.h"

#include "model/files/ModelFileArrays.h"
#include "model/files/ModelFileCurve.h"
#include "model/files/ModelFileFields.h"
#include "model/record/FunctionFields.h"
#include "model/record/Model.h"
#include "model/system/Config.h"
#include "platform/ResultCode.h"

namespace {

// "Trainer-Enabled": 0 off, 1 mix, 2 replace.
constexpr int32_t TrainerReplace = 2;

// Elements 0..2 of the array member into one direction of a
// [position][direction] table.
void readPositionArray(JsonObject* element, const char* key, FieldRange range,
                       int8_t (&table)[FunctionSpec::Positions][2], int direction)
{
    // The table keeps the two directions side by side, while the file has one array per direction,
    // so a column is gathered, read and put back. Gathering the current values first keeps any
    // element the read does not set. For direction 1, the array 10, 20, 30 lands in table[0][1],
    // table[1][1] and table[2][1].
    int8_t values[FunctionSpec::Positions];
    for (int p = 0; p < FunctionSpec::Positions; ++p) {
        values[p] = table[p][direction];
    }
    readClampedArrayMember(element, key, range.low, range.high, values, FunctionSpec::Positions);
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

namespace function_fields {

void readTrainerMode(ModelFunction& function, JsonObject* element)
{
    const int32_t* mode = jsonGetInt("Trainer-Enabled", element);
    if (!mode) {
        return;
    }
    // Flags are only set here, never cleared, so a stored 0 keeps the flags the function came
    // with. A stored 2 sets both flags; any other non-zero number sets FlagTrainer alone.
    if (*mode != 0) {
        function.flags |= ModelFunction::FlagTrainer;
    }
    if (*mode == TrainerReplace) {
        function.flags |= ModelFunction::FlagTrainerReplace;
    }
}

int writeTrainerMode(JsonDoc& writer, const ModelFunction& function)
{
    int mode = 0;
    // FlagTrainerReplace counts only together with FlagTrainer; on its own it is written as 0.
    if ((function.flags & ModelFunction::FlagTrainer) != 0) {
        mode = (function.flags & ModelFunction::FlagTrainerReplace) != 0 ? TrainerReplace : 1;
    }
    return writeIntMember(writer, "Trainer-Enabled", mode);
}

void readTrainerChannel(ModelFunction& function, JsonObject* element)
{
    // The upper limit is the channel count in the settings at load time. With 8 channels
    // configured, a stored 12 becomes 8.
    readClampedMember(element, "Trainer-Channel", 0, appConfig().channelCount,
                      &function.trainerChannel);
}

int writeTrainerChannel(JsonDoc& writer, const ModelFunction& function)
{
    return writeIntMember(writer, "Trainer-Channel", function.trainerChannel);
}

// Column is fixed at compile time, so each column gets a function of its own with the plain record
// and element arguments. Its row in PositionColumns supplies the key, the range, the direction and
// the choice between rate and expo.
template <int Column> void readPositions(FunctionSpec& spec, JsonObject* element)
{
    const PositionColumn& column = PositionColumns[Column];
    readPositionArray(element, column.key, column.range, column.rate ? spec.rate : spec.expo,
                      column.direction);
}

template <int Column> int writePositions(JsonDoc& writer, const FunctionSpec& spec)
{
    const PositionColumn& column = PositionColumns[Column];
    return writePositionArray(writer, column.key, column.rate ? spec.rate : spec.expo,
                              column.direction);
}

// The template bodies are visible only in this source file, so other sources can link only to the
// columns instantiated here. A further column needs both its reader and its writer added to this
// list.
template void readPositions<0>(FunctionSpec&, JsonObject*);
template void readPositions<1>(FunctionSpec&, JsonObject*);
template void readPositions<2>(FunctionSpec&, JsonObject*);
template void readPositions<3>(FunctionSpec&, JsonObject*);
template int writePositions<0>(JsonDoc&, const FunctionSpec&);
template int writePositions<1>(JsonDoc&, const FunctionSpec&);
template int writePositions<2>(JsonDoc&, const FunctionSpec&);
template int writePositions<3>(JsonDoc&, const FunctionSpec&);

void readSpecCurve(FunctionSpec& spec, JsonObject* element)
{
    readCurveJson(spec.curve, element);
}

int writeSpecCurve(JsonDoc& writer, const FunctionSpec& spec)
{
    return writeCurveJson(writer, spec.curve);
}

} // namespace function_fields

int readFunctionJson(Model& model, JsonObject* element)
{
    const int32_t* id = jsonGetInt("ID", element);
    // A repeated id is an error, not an overwrite: the function already in the list stays as it
    // is.
    if (!id || !isStoredFunctionId(*id) || model.hasFunction(static_cast<int16_t>(*id))) {
        return 1;
    }
    ModelFunction function(static_cast<int16_t>(*id));
    readFields(FunctionFields, function, element);
    // Comes after the id checks, so a bad or repeated id answers 1 even when the list is full.
    // Testing for a full list apart from append() keeps a dropped element from being reported as
    // low memory.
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
    writeFields(writer, FunctionFields, function);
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
    // Tested before the function id is judged, so an element for an unused flight mode is skipped
    // with ResultOk even if its function id is invalid.
    if (*modeIndex >= model.flightModeCount || *modeIndex >= FlightMode::MaxModes) {
        return ResultOk;
    }
    if (!isStoredFunctionId(*id)) {
        return 1;
    }
    auto& specs = model.flightModes[*modeIndex].functionSpecs;
    // Specs are looked up by sort key, not by raw id; a result of 0 or more means this flight mode
    // already has a spec for the function.
    if (specs.find(functionSortKey(static_cast<int16_t>(*id))) >= 0) {
        return 1;
    }
    FunctionSpec spec(static_cast<int16_t>(*id));
    readFields(FunctionSpecFields, spec, element);
    // As with functions, a full list drops the element quietly, and only a refused append()
    // reports low memory.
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
    writeFields(writer, FunctionSpecFields, spec);
    return writer.endObject();
}

int writeFunctionSpecsData(JsonDoc& writer, const Model& model)
{
    // The second bound keeps the index inside the flight mode array even if the count were larger.
    for (int i = 0; i < model.flightModeCount && i < FlightMode::MaxModes; ++i) {
        for (const FunctionSpec& spec : model.flightModes[i].functionSpecs) {
            writeFunctionSpecJson(writer, spec, i);
        }
    }
    return writer.result();
}
