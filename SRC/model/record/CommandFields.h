#pragma once

#include "model/record/FieldTable.h"
#include "model/record/TelCommand.h"

#include <cstdint>

// The field table of one "Command" element of the model file (after
// "Type"), in the order the file writes its members; the description of the
// command ("Cmd": device, address, number, size, options, interval, value,
// label) follows, written by hand: it is read first, since the kind of the
// control depends on its options (model/files/ModelFileCommands.cpp). The
// defaults are those of the record's constructor (checked against the table
// by the tests).

// --- Hand-written members (model/files/ModelFileCommands.cpp) ---
namespace command_fields {

// "Ch": a channel beyond the servo channels reads as none.
void readChannel(Command& command, JsonObject* element);
int writeChannel(JsonDoc& writer, const Command& command);
// "Control": proportional allowed unless the command is on/off.
void readControl(Command& command, JsonObject* element);
int writeControl(JsonDoc& writer, const Command& command);

constexpr int32_t MaxInputType = 10;
constexpr int32_t ConstantLimit = 125;

} // namespace command_fields

inline constexpr Field<Command> CommandFields[] = {
    intField<&Command::inputType>("InputType", 0, command_fields::MaxInputType,
                                  Command::InputControl),
    customField<command_fields::readChannel, command_fields::writeChannel>(
        "Ch", {0, Command::MaxChannel}),
    intField<&Command::constant>("Const", -command_fields::ConstantLimit,
                                 command_fields::ConstantLimit, 0),
    customField<command_fields::readControl, command_fields::writeControl>("Control"),
};
