/*
 * Keeps the model's list of telemetry commands and sends the pending ones through the installed
 * writer. A sending round walks the list once from a stored cursor and packs values into a chunk
 * for one device, made of blocks with an address, a size and data. Commands at adjoining addresses
 * share a block. Each command has a runtime entry at the same index, so adding, sorting and
 * removing must keep both arrays in step.
 */
#include "model/record/Commands.h"

#include "model/record/Model.h"
#include "model/record/RuntimeArrays.h"
#include "model/telemetry/TelCommandRuntime.h"

#include <cstdio>
#include <cstdlib>

namespace {

CommandWriter* installedWriter = nullptr;

// The bytes ahead of a block's data: address low, address high, data size.
constexpr int BlockHeader = 3;

// The chunk being built by one sending round.
class CommandChunk
{
public:
    bool isEmpty() const { return length_ == 0; }
    uint32_t device() const { return device_; }

    // True when the command continues the last block of this device.
    bool extends(const Command& command) const
    {
        // A block at address 0x0110 with size 2 ends at 0x0112, so only a command of the same
        // device at 0x0112 can join it. Joining costs no new header, hence the plain size in the
        // room test.
        return !isEmpty() && device_ == command.deviceId && lastBlockEnd() == command.address &&
               length_ + command.size <= CommandWriter::MaxPayload;
    }
    bool hasRoomForBlock(const Command& command) const
    {
        return length_ + BlockHeader + command.size <= CommandWriter::MaxPayload;
    }

    void appendToLastBlock(const Command& command, int32_t x)
    {
        appendData(command.size, x);
        // The size byte in the block's header grows with the data, which also moves lastBlockEnd
        // on for the next command.
        payload_[lastBlock_ + 2] = static_cast<uint8_t>(payload_[lastBlock_ + 2] + command.size);
    }
    void addBlock(const Command& command, int32_t x)
    {
        device_ = command.deviceId;
        // Remembers where this header starts, since later appends read its address and update its
        // size.
        lastBlock_ = length_;
        payload_[length_++] = static_cast<uint8_t>(command.address & 0xFF);
        payload_[length_++] = static_cast<uint8_t>(command.address >> 8);
        payload_[length_++] = command.size;
        appendData(command.size, x);
    }
    void noteOnOff() { confirmed_ = true; }

    // Writes the chunk; `forcing` is the on/off state of a command that
    // forces the write. Empties the chunk on success.
    bool write(CommandWriter* writer, bool forcingOnOff)
    {
        // One on/off command makes the whole chunk confirmed, with several attempts allowed;
        // otherwise it gets a single attempt.
        const bool confirmed = confirmed_ || forcingOnOff;
        if (!writer ||
            !writer->write(device_, payload_, length_,
                           confirmed ? CommandWriter::ConfirmedAttempts : 1, confirmed)) {
            return false;
        }
        length_ = 0;
        confirmed_ = false;
        return true;
    }

private:
    // The address just past the last block's data.
    int lastBlockEnd() const
    {
        return (payload_[lastBlock_] | (payload_[lastBlock_ + 1] << 8)) + payload_[lastBlock_ + 2];
    }

    // The low `size` bytes of x, little-endian.
    void appendData(uint8_t size, int32_t x)
    {
        // Converted to unsigned so that negative values shift predictably: -2 with size 2 is
        // stored as FE FF.
        const uint32_t bits = static_cast<uint32_t>(x);
        for (int i = 0; i < size; ++i) {
            payload_[length_++] = static_cast<uint8_t>(bits >> (8 * i));
        }
    }

    uint8_t payload_[CommandWriter::MaxPayload] = {};
    int length_ = 0;
    int lastBlock_ = 0;
    uint32_t device_ = 0;
    bool confirmed_ = false;
};

} // namespace

void setCommandWriter(CommandWriter* writer)
{
    installedWriter = writer;
}

CommandWriter* commandWriter()
{
    return installedWriter;
}

void Command::sourceText(String& out) const
{
    char text[12];
    out.clear();
    switch (inputType) {
    case InputChannel:
        // A channel above MaxChannel is shown as 0.
        std::snprintf(text, sizeof text, "Ch %2d", channel <= MaxChannel ? channel : 0);
        out.append(text);
        break;
    case InputConstant:
        std::snprintf(text, sizeof text, "X:%c%3d%%", constant < 0 ? '-' : ' ',
                      std::abs(static_cast<int>(constant)));
        out.append(text);
        break;
    case InputControl:
        if (control.isAssigned()) {
            out.append(control.name());
        }
        break;
    default:
        out.append("?");
        break;
    }
}

Command* Model::command(int index)
{
    if (index < 0 || index >= commands.count()) {
        return nullptr;
    }
    return &commands[static_cast<uint16_t>(index)];
}

Command* Model::findCommand(const Command& key)
{
    for (Command& command : commands) {
        // The address must match here too, while addCommand recognises a command by device and
        // number alone.
        if (command.deviceId == key.deviceId && command.commandNumber == key.commandNumber &&
            command.address == key.address) {
            return &command;
        }
    }
    return nullptr;
}

int Model::addCommand(const Command& description, int* index)
{
    for (int i = 0; i < commands.count(); ++i) {
        const Command& present = commands[static_cast<uint16_t>(i)];
        // A command already in the list is left untouched and reported as success with its index.
        if (present.deviceId == description.deviceId &&
            present.commandNumber == description.commandNumber) {
            *index = i;
            return 0;
        }
    }
    *index = -1;
    Command added;
    added.deviceId = description.deviceId;
    added.address = description.address;
    added.commandNumber = description.commandNumber;
    added.size = description.size;
    // Other option bits are dropped.
    added.options = description.options & (Command::OptionSwitchable | Command::OptionProportional |
                                           Command::OptionConfirm);
    added.interval = description.interval;
    added.value = description.value;
    added.label = description.label;
    // Must follow the options, because isOnOff decides whether a proportional control is allowed.
    added.control = SwitchItem(!added.isOnOff(), false);
    // With a full list or a failed append the result is 1 and the index stays -1.
    if (commands.count() >= Command::MaxCommands || commands.append(added) != 0) {
        return 1;
    }
    // Sorting may move the new command, so its index is looked up only afterwards.
    sortWithRuntime(commands, runtime.commands);
    *index = commands.find(added);
    return 0;
}

int Model::removeCommand(int index)
{
    if (index < 0 || index >= commands.count()) {
        return 4;
    }
    commands.removeAt(static_cast<uint16_t>(index));
    removeRuntimeEntry(runtime.commands, static_cast<size_t>(index));
    // Keeps the cursor inside the shortened list: with three commands and cursor 2, removing one
    // resets it to 0.
    if (runtime.commandState >= commands.count()) {
        runtime.commandState = 0;
    }
    return 0;
}

void Model::runCommands()
{
    runCommands(installedWriter);
}

void Model::runCommands(CommandWriter* writer)
{
    const int count = commands.count();
    if (count == 0) {
        return;
    }
    // The empty list has already returned, so the remainder never divides by zero.
    int cursor = runtime.commandState % count;
    int lastTaken = cursor;
    CommandChunk chunk;
    for (int step = 1; step <= count; ++step) {
        // Starts after the cursor and reaches the cursor's own command last: with four commands
        // and cursor 1 the order is 2, 3, 0, 1.
        const int i = (cursor + step) % count;
        Command& command = commands[static_cast<uint16_t>(i)];
        CommandRuntime& live = runtime.commands[i];
        telCommandUpdate(command, live);
        if (!live.pending) {
            continue;
        }
        const int32_t x = telCommandPercent(command, live, command.size);
        if (chunk.extends(command)) {
            chunk.appendToLastBlock(command, x);
        } else {
            // A chunk serves one device, so a change of device sends it just as a lack of room
            // does.
            if (!chunk.isEmpty() &&
                (!chunk.hasRoomForBlock(command) || chunk.device() != command.deviceId)) {
                if (!chunk.write(writer, command.isOnOff())) {
                    // A refused write ends the round with commandState as the last successful
                    // write left it.
                    return;
                }
                // lastTaken is still the last command inside the chunk just written; the current
                // one goes into the next chunk.
                runtime.commandState = static_cast<uint8_t>(lastTaken);
            }
            chunk.addBlock(command, x);
        }
        if (command.isOnOff()) {
            chunk.noteOnOff();
        }
        live.pending = 0;
        lastTaken = i;
    }
    // The remaining chunk has no following command to force it, so only its own on/off commands
    // can make it confirmed.
    if (!chunk.isEmpty() && chunk.write(writer, false)) {
        runtime.commandState = 0;
    }
}
