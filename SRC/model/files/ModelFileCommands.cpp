/*
 * Reads and writes the model's commands. An element has named members, handled through a field
 * table, and a "Cmd" array of nine numbers and a label. Reading fills a blank command from "Cmd"
 * first, so that the member readers can already ask what kind of command it is, and appends it
 * only once it is complete. Writing puts out the same parts with "Cmd" last.
 */
#include "model/files/ModelFileCommands.h"

#include "model/files/ModelFileFields.h"
#include "model/record/CommandFields.h"
#include "model/record/Model.h"
#include "platform/Numeric.h"

namespace {

constexpr const char* CommandType = "Command";
constexpr int CmdNumbers = 9;
constexpr int CmdLabel = 9;

// The nine numbers of "Cmd" into the description fields; false when any is
// missing.
bool readCmdArray(JsonArray* cmd, Command& command)
{
    // Collected here first, so the command is not touched until all nine numbers and the label are
    // known to be present.
    int32_t numbers[CmdNumbers];
    for (int i = 0; i < CmdNumbers; ++i) {
        const int32_t* value = jsonArrayInt(i, cmd);
        if (!value) {
            return false;
        }
        numbers[i] = *value;
    }
    const String* label = jsonArrayString(CmdLabel, cmd);
    if (!label) {
        return false;
    }
    command.deviceId = static_cast<uint32_t>(numbers[0]);
    command.address = static_cast<uint16_t>(numbers[1]);
    command.commandNumber = static_cast<uint8_t>(numbers[2]);
    // The size is brought into 1..4: 0 becomes 1 and 9 becomes 4.
    command.size = static_cast<uint8_t>(constrainInt(numbers[3], 1, 4));
    // Any non-zero number sets its option; the writer gives it back as 1.
    command.options = static_cast<uint8_t>((numbers[4] ? Command::OptionSwitchable : 0) |
                                           (numbers[5] ? Command::OptionProportional : 0) |
                                           (numbers[6] ? Command::OptionConfirm : 0));
    command.interval = static_cast<uint8_t>(numbers[7]);
    command.value = numbers[8];
    command.label = *label;
    return true;
}

// The members an element must have to be read besides "Cmd".
bool hasRequiredMembers(JsonObject* element)
{
    // These test for presence, not value, so a member holding 0 is accepted.
    return jsonGetInt("InputType", element) && jsonGetInt("Ch", element) &&
           jsonGetInt("Const", element) && jsonGetString("Control", element);
}

bool isDuplicate(Model& model, const Command& command)
{
    for (const Command& present : model.commands) {
        // Device and command number alone make a command the same; a different address, label or
        // value does not. The one read first stays.
        if (present.deviceId == command.deviceId &&
            present.commandNumber == command.commandNumber) {
            return true;
        }
    }
    return false;
}

} // namespace

namespace command_fields {

void readChannel(Command& command, JsonObject* element)
{
    if (const int32_t* channel = jsonGetInt("Ch", element)) {
        // A channel out of range becomes 0 and not the nearest bound.
        command.channel =
            (*channel >= 0 && *channel <= Command::MaxChannel) ? static_cast<uint8_t>(*channel) : 0;
    }
}

int writeChannel(JsonDoc& writer, const Command& command)
{
    return writeIntMember(writer, "Ch", command.channel);
}

void readControl(Command& command, JsonObject* element)
{
    const String* control = jsonGetString("Control", element);
    if (!control) {
        return;
    }
    // Begins with a fresh item that allows proportional use only when the command is not on/off.
    command.control = SwitchItem(!command.isOnOff(), false);
    readSwitchItem(control->c_str(), command.control);
    if (command.isOnOff()) {
        // Done after the parse, because the text itself may have brought proportional flags that
        // an on/off command must not carry.
        command.control.flags &= static_cast<uint8_t>(
            ~(SwitchItem::FlagProportional | SwitchItem::FlagProportionalAllowed));
    }
}

int writeControl(JsonDoc& writer, const Command& command)
{
    return writeSwitchMember(writer, "Control", command.control);
}

} // namespace command_fields

int readCommandJson(Model& model, JsonObject* element)
{
    Command command;
    // Result 1 marks an incomplete element, and the model is unchanged.
    if (!readCmdArray(jsonGetArray("Cmd", element), command) || !hasRequiredMembers(element)) {
        return 1;
    }
    readFields(CommandFields, command, element);
    // A surplus or repeated command is dropped with 0, so it does not count as an error; 5 is kept
    // for a failed append.
    if (model.commands.count() >= Command::MaxCommands || isDuplicate(model, command)) {
        return 0;
    }
    return model.commands.append(command) == 0 ? 0 : 5;
}

int writeCommandsData(JsonDoc& writer, const Model& model)
{
    for (const Command& command : model.commands) {
        writer.beginObject();
        writeTextMember(writer, "Type", CommandType);
        writeFields(writer, CommandFields, command);
        writer.writeKey("Cmd");
        writer.beginArray();
        // The order from here to the label must match the indexes in readCmdArray. An id above
        // 2147483647 is stored as a negative number, 0xFFFFFFFF as -1, and the cast in the reader
        // restores it.
        writer.writeInt(static_cast<int32_t>(command.deviceId));
        writer.writeInt(command.address);
        writer.writeInt(command.commandNumber);
        writer.writeInt(command.size);
        writer.writeInt((command.options & Command::OptionSwitchable) ? 1 : 0);
        writer.writeInt((command.options & Command::OptionProportional) ? 1 : 0);
        writer.writeInt((command.options & Command::OptionConfirm) ? 1 : 0);
        writer.writeInt(command.interval);
        writer.writeInt(command.value);
        writer.writeString(command.label.c_str());
        writer.endArray();
        writer.endMember();
        writer.endObject();
    }
    return writer.result();
}
