/*
 * Converts flight modes between the model and the elements of the model file. Reading fills the
 * next free slot in a fixed order: the id, the common fields, the digital trims, then the members
 * of the model's type. The model type and the function list must therefore be loaded earlier,
 * since the trims may look up the function of a stick. Writing walks the same field tables, so
 * both directions agree on the keys.
 */
#include "model/files/ModelFileFlightModes.h"

#include "model/files/ModelFileArrays.h"
#include "model/files/ModelFileCurve.h"
#include "model/files/ModelFileFields.h"
#include "model/record/FlightModeFields.h"
#include "model/record/Model.h"

#include <cstdint>
#include <cstring>
#include <span>

namespace {

constexpr int32_t AudioTextLimit = 13; // bytes, terminator not counted
constexpr int32_t TrimFunctionLimit = 43;
constexpr uint8_t ThrottleTrimMode = 2;
constexpr int8_t RotaryTrimStart = -100;
constexpr int StickTrims = 4;
constexpr int FourValues = 4;

// "BrakeAdjust" lists the second, third and fourth value, then the first.
constexpr int BrakeAdjustFileOrder[FourValues] = {1, 2, 3, 0};

// Replaces only the bits under the mask; the shifted value is cut to the mask, so one that is too
// wide cannot spill into neighbouring bits. With mask 0x0C, shift 2 and value 2, bits 0xF5 become
// 0xF9.
void setBits(uint8_t& bits, uint8_t mask, int shift, int32_t value)
{
    bits = static_cast<uint8_t>((bits & ~mask) | ((value << shift) & mask));
}

// Looks only at slots below the mode count, so the slot being filled never collides with an id
// left in it.
bool flightModeIdInUse(const Model& model, int32_t id)
{
    for (int i = 0; i < model.flightModeCount; ++i) {
        if (model.flightModes[i].id == id) {
            return true;
        }
    }
    return false;
}

// The id of a mode read from the file: the file's when it is free.
int16_t readFlightModeId(const Model& model, JsonObject* element)
{
    // Starting at 0 gives an absent "ID" the same path as a stored 0. A negative id is clamped to
    // 0 and joins them.
    int32_t id = 0;
    readClampedMember(element, "ID", 0, INT16_MAX, &id);
    // The first mode has nothing to collide with, so its id is kept and only 0 is turned into 1.
    if (model.flightModeCount == 0) {
        return static_cast<int16_t>(id == 0 ? 1 : id);
    }
    // With ids 1 and 3 loaded, a file id of 3 is replaced by the next free one, while 7 is kept.
    if (id == 0 || flightModeIdInUse(model, id)) {
        return model.nextFlightModeId();
    }
    return static_cast<int16_t>(id);
}

// Files from before "FuncID" existed: the trim of stick `stick` acts on the
// function that stick controls; a throttle trim works in one direction.
void assignStickFunction(Model& model, int stick, DigitalTrim& trim)
{
    // A negative position means no function belongs to the stick; the trim then keeps the function
    // id it has.
    const int position = model.functionIndexForStick(stick);
    if (position < 0) {
        return;
    }
    trim.functionId = model.functions[static_cast<uint16_t>(position)].id;
    // Only a general model without the single-direction flag keeps the throttle trim's mode as
    // read; other models get the throttle mode forced in.
    const bool generalBothDirections = model.modelType == Model::TypeGeneral &&
                                       (model.modelFlags & Model::FlagSingleMotorDirection) == 0;
    if (trim.functionId == FunctionId::Throttle && !generalBothDirections) {
        setBits(trim.bits, DigitalTrim::ModeMask, DigitalTrim::ModeShift, ThrottleTrimMode);
    }
}

void readDigitalTrim(Model& model, FlightMode& mode, int index, JsonObject* element)
{
    DigitalTrim& trim = mode.digitalTrims[index];
    // The controls of the trims at index 4 and 5 are stored in the flight mode, not in the trim,
    // so the field table cannot reach them.
    if (index == 4) {
        readSwitchMember(element, "Control", &mode.trimControl5);
    } else if (index == 5) {
        readSwitchMember(element, "Control", &mode.trimControl6);
    }
    // The table must be read before the function is settled: the code below may overwrite the
    // trim's value or mode bits, and a later table read could undo that.
    readFields(DigitalTrimFields, trim, element);
    int32_t value = 0;
    // Without "FuncID" only the first four trims have a stick to derive a function from; the
    // others return unchanged.
    if (!readClampedMember(element, "FuncID", 0, TrimFunctionLimit, &value)) {
        if (index < StickTrims) {
            assignStickFunction(model, index, trim);
        }
        return;
    }
    trim.functionId = static_cast<int16_t>(value);
    // For these functions the stored position is not resumed: the first two start at 0 and the
    // rotary one at -100, whatever value was read above.
    if (value == FunctionId::TrimResetOnLoad || value == FunctionId::TrimThreePosition) {
        trim.value = 0;
    } else if (value == FunctionId::TrimRotary) {
        trim.value = RotaryTrimStart;
    }
}

// Element i belongs to trim i. Where no object is found, the trim keeps the defaults set when
// readFlightModeJson() reset the mode.
void readDigitalTrims(Model& model, FlightMode& mode, JsonObject* element)
{
    JsonArray* trims = jsonGetArray("DigiTrim", element);
    for (int i = 0; i < DigitalTrim::Count; ++i) {
        if (JsonObject* trim = jsonArrayObject(i, trims)) {
            readDigitalTrim(model, mode, i, trim);
        }
    }
}

// Writes "FuncID" even when the trim has no function, so a file written here does not take the
// stick fallback of readDigitalTrim().
void writeDigitalTrim(JsonDoc& writer, const FlightMode& mode, int index)
{
    const DigitalTrim& trim = mode.digitalTrims[index];
    writer.beginObject();
    if (index == 4) {
        writeSwitchMember(writer, "Control", mode.trimControl5);
    } else if (index == 5) {
        writeSwitchMember(writer, "Control", mode.trimControl6);
    }
    writeFields(writer, DigitalTrimFields, trim);
    writeIntMember(writer, "FuncID", trim.functionId);
    writer.endObject();
}

// The members of the model's type; none for a general model.
std::span<const Field<FlightMode>> typeFields(const Model& model)
{
    switch (model.modelType) {
    case Model::TypeAircraft:
        return AeroFlightModeFields;
    case Model::TypeHelicopter:
        return HeliFlightModeFields;
    case Model::TypeMulticopter:
        return CopterFlightModeFields;
    default:
        // An empty span makes readFields() and writeFields() loop zero times, so callers need no
        // case for general models.
        return {};
    }
}

} // namespace

namespace flight_mode_fields {

void readBrakeElevatorCurve(FlightMode& mode, JsonObject* element)
{
    if (JsonObject* curve = jsonGetObject("BrakeElevCurve", element)) {
        readCurveJson(mode.brakeElevatorCurve, curve);
    }
}

int writeBrakeElevatorCurve(JsonDoc& writer, const FlightMode& mode)
{
    writer.writeKey("BrakeElevCurve");
    writer.beginObject();
    writeCurveJson(writer, mode.brakeElevatorCurve);
    writer.endObject();
    return writer.endMember();
}

// Loads the current values in file order first, so an element the array read leaves alone goes
// back unchanged. Values 10, 20, 30, 40 in the file end up in memory as 40, 10, 20, 30.
void readBrakeAdjust(FlightMode& mode, JsonObject* element)
{
    int8_t adjust[FourValues];
    for (int i = 0; i < FourValues; ++i) {
        adjust[i] = mode.brakeAdjust[BrakeAdjustFileOrder[i]];
    }
    readClampedArrayMember(element, "BrakeAdjust", -PercentLimit, PercentLimit, adjust, FourValues);
    for (int i = 0; i < FourValues; ++i) {
        mode.brakeAdjust[BrakeAdjustFileOrder[i]] = adjust[i];
    }
}

int writeBrakeAdjust(JsonDoc& writer, const FlightMode& mode)
{
    int8_t adjust[FourValues];
    for (int i = 0; i < FourValues; ++i) {
        adjust[i] = mode.brakeAdjust[BrakeAdjustFileOrder[i]];
    }
    return writeIntArrayMember(writer, "BrakeAdjust", adjust, FourValues);
}

void readTrimValue(DigitalTrim& trim, JsonObject* element)
{
    readClampedMember(element, "Value", -PercentLimit, PercentLimit, &trim.value);
}

// A trim without a function is written as 0, so a leftover value does not reach the file.
int writeTrimValue(JsonDoc& writer, const DigitalTrim& trim)
{
    return writeIntMember(writer, "Value", trim.functionId != FunctionId::None ? trim.value : 0);
}

// Counts bytes, not characters: 13 bytes pass and 14 do not. The name must not be null.
bool acceptsAudioName(const char* name)
{
    return std::strlen(name) <= AudioTextLimit;
}

} // namespace flight_mode_fields

int readFlightModeJson(Model& model, JsonObject* element)
{
    if (model.flightModeCount >= FlightMode::MaxModes) {
        return 0;
    }
    const int16_t id = readFlightModeId(model, element);
    FlightMode& mode = model.flightModes[model.flightModeCount];
    // The slot may still hold an earlier mode, and absent members leave fields unchanged, so
    // without this reset old values would show through. The id is set afterwards because the reset
    // wipes it.
    mode = FlightMode();
    mode.id = id;
    readFields(FlightModeFields, mode, element);
    readDigitalTrims(model, mode, element);
    readFields(typeFields(model), mode, element);
    // Counted only once filled, so the id check above does not see the mode being read.
    ++model.flightModeCount;
    return 0;
}

int writeFlightModeJson(const Model& model, JsonDoc& writer, const FlightMode& mode)
{
    writer.beginObject();
    writeTextMember(writer, "Type", "Fl-Mode");
    writeIntMember(writer, "ID", mode.id);
    writeFields(writer, FlightModeFields, mode);
    writer.writeKey("DigiTrim");
    writer.beginArray();
    for (int i = 0; i < DigitalTrim::Count; ++i) {
        writeDigitalTrim(writer, mode, i);
    }
    writer.endArray();
    writer.endMember();
    writeFields(writer, typeFields(model), mode);
    return writer.endObject();
}

// Element order is part of the format, because mix values and function specs name a flight mode by
// its position.
int writeFlightModesData(JsonDoc& writer, const Model& model)
{
    for (int i = 0; i < model.flightModeCount; ++i) {
        writeFlightModeJson(model, writer, model.flightModes[i]);
    }
    return writer.result();
}
