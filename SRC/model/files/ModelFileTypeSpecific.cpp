/*
 * Reads and writes the settings that depend on the kind of model, using one field table per type.
 * Reading picks the table by the "Model-Type" name in the section, writing by the modelType of the
 * model, and both search the same typeTables. The functions in model_fields serve members that
 * need more than a plain value copy, such as the lever lengths.
 */
#include "model/files/ModelFileTypeSpecific.h"

#include "model/files/ModelFileArrays.h"
#include "model/files/ModelFileFields.h"
#include "model/record/ModelFields.h"

#include <cstring>
#include <span>

namespace {

constexpr int LeverCount = 4;
constexpr uint8_t DefaultLeverLength = 100;

// The field table of each model type and its "Model-Type" name.
struct TypeTable
{
    const char* name;
    int32_t modelType;
    std::span<const Field<Model>> fields;
};

// A new model type needs one row here to be both read and written; the name is what files store,
// so changing it makes existing sections of that type read as unknown.
constexpr TypeTable typeTables[] = {
    {"Aero", Model::TypeAircraft, AeroFields},
    {"Heli", Model::TypeHelicopter, HeliFields},
    {"Copter", Model::TypeMulticopter, CopterFields},
    {"General", Model::TypeGeneral, GeneralFields},
};

} // namespace

namespace model_fields {

// The member's value is not looked at: being called is what sets the flag. The writer likewise
// puts out 1 without consulting the model, so the condition for writing has to lie with the
// caller.
void readSingleMotor(Model& model, JsonObject*)
{
    model.modelFlags |= Model::FlagSingleMotorDirection;
}

int writeSingleMotor(JsonDoc& writer, const Model&)
{
    return writeIntMember(writer, "Motor-Single-Direction", 1);
}

void readOneMotor(Model& model, JsonObject*)
{
    model.motorCount = 1;
}

int writeOneMotor(JsonDoc& writer, const Model&)
{
    return writeIntMember(writer, "Motor-Count", 1);
}

// Elements up to the first missing one.
void readLeverLengths(Model& model, JsonObject* section)
{
    JsonArray* levers = jsonGetArray("Lever-Lengths", section);
    for (int k = 0; k < LeverCount; ++k) {
        const int32_t* length = jsonArrayInt(k, levers);
        // A short list sets only the leading levers; [80, 90] leaves the third and fourth as they
        // were.
        if (!length) {
            return;
        }
        model.leverLengths[k] =
            static_cast<uint8_t>(constrainInt(*length, 0, model_fields::MaxLeverLength));
    }
}

int writeLeverLengths(JsonDoc& writer, const Model& model)
{
    return writeIntArrayMember(writer, "Lever-Lengths", model.leverLengths, LeverCount);
}

void clearLeverLengths(Model& model, bool)
{
    // Filling byte by byte gives the right values only because each length occupies one byte; with
    // a wider element type every lever would get a wrong number.
    std::memset(model.leverLengths, DefaultLeverLength, sizeof model.leverLengths);
}

void copyLeverLengths(Model& to, const Model& from)
{
    std::memcpy(to.leverLengths, from.leverLengths, sizeof to.leverLengths);
}

} // namespace model_fields

int readTypeSpecificSection(Model& model, JsonObject* section)
{
    const String* type = jsonGetString("Model-Type", section);
    if (!type) {
        return 1;
    }
    for (const TypeTable& table : typeTables) {
        if (typeNameEquals(table.name, type->c_str())) {
            readFields(table.fields, model, section);
            return 0;
        }
    }
    return 0;
}

int writeTypeSpecificSection(JsonDoc& writer, const Model& model)
{
    for (const TypeTable& table : typeTables) {
        if (table.modelType == model.modelType) {
            writeTextMember(writer, "Model-Type", table.name);
            return writeFields(writer, table.fields, model);
        }
    }
    // Reached for a type without a table: no member is added, and the writer's result so far is
    // passed on.
    return writer.result();
}
