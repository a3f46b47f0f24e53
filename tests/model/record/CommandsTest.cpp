/*
 * Runs a model's commands against a writer that records what it is given, and checks the bytes,
 * the grouping and the position where the next round goes on. runCommands() collects commands into
 * chunks for one device, made of blocks with a two-byte address, low byte first, a length and the
 * data, and hands them to the CommandWriter. The cursor in runtime.commandState and the flags in
 * runtime.commands, indexed like the command list, carry the state between rounds. Further tests
 * cover adding, finding and removing commands, the text for a command's source, and the model
 * file.
 */
#include "model/record/Commands.h"
#include "model/record/Model.h"
#include "model/support/ModelFileTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One accepted call to the writer, with its arguments.
struct Write
{
    uint32_t device;
    std::vector<uint8_t> payload;
    uint8_t attempts;
    bool confirmed;
};

class RecordingWriter : public CommandWriter
{
public:
    std::vector<Write> writes;
    int refuseAfter = -1; // number of writes accepted; -1 all

    bool write(uint32_t deviceId, const uint8_t* payload, uint8_t length, uint8_t attempts,
               bool confirmed) override
    {
        // With 0 nothing is accepted; with 1 the first write succeeds and the second is refused.
        // Refused writes are not recorded.
        if (refuseAfter >= 0 && static_cast<int>(writes.size()) >= refuseAfter) {
            return false;
        }
        // The bytes are copied, so the record doesn't depend on the caller's buffer after the
        // call.
        writes.push_back({deviceId, {payload, payload + length}, attempts, confirmed});
        return true;
    }
};

// A streamed constant: proportional, switchable, sent every tick.
Command streamed(uint32_t device, uint16_t address, uint8_t size, int8_t percent,
                 uint8_t number = 0)
{
    Command command;
    command.deviceId = device;
    command.address = address;
    // A number of 0 stands for the low byte of the address: address 10 gives command number 10.
    command.commandNumber = number ? number : static_cast<uint8_t>(address);
    command.size = size;
    command.options = Command::OptionSwitchable | Command::OptionProportional;
    command.interval = 1;
    command.inputType = Command::InputConstant;
    command.constant = percent;
    return command;
}

// An on/off command on an always-on control, not sent before: its first
// activation is due.
Command switchedOn(uint8_t size, int32_t value)
{
    // The two bytes of the address differ, so a payload shows their order: 0x02 comes before 0x01.
    Command onOff = streamed(4, 0x0102, size, 0);
    // Without the proportional option the command sends its value instead of a percentage.
    onOff.options = Command::OptionSwitchable;
    onOff.interval = 0;
    onOff.inputType = Command::InputControl;
    onOff.control.assignSource(SwitchItem::KindAlwaysOn, 0, 0);
    onOff.value = value;
    return onOff;
}

class CommandsTest : public ::testing::Test
{
protected:
    Model model;
    RecordingWriter writer;

    // Appends directly, because addCommand() would sort the list and change the input type to
    // InputControl. Indexes therefore follow the order of the calls.
    void add(const Command& command) { ASSERT_EQ(model.commands.append(command), 0); }
};

TEST_F(CommandsTest, AdjacentAddressesShareOneBlock)
{
    add(streamed(7, 10, 2, 50)); // 2000 as 16 bits
    add(streamed(7, 12, 1, -10));
    model.runtime.commandState = 1; // the round starts after the cursor: at 0
    model.runCommands(&writer);
    ASSERT_EQ(writer.writes.size(), 1u);
    EXPECT_EQ(writer.writes[0].device, 7u);
    // Address 10 with two bytes ends at 11, so address 12 continues the block and the length is 3.
    // 50 percent is sent as 2000 = 0x07D0, low byte first, while the one-byte command holds -10
    // itself, 0xF6.
    const std::vector<uint8_t> expected{10, 0, 3, 0xD0, 0x07, 0xF6};
    EXPECT_EQ(writer.writes[0].payload, expected);
    EXPECT_EQ(writer.writes[0].attempts, 1);
    EXPECT_FALSE(writer.writes[0].confirmed);
    EXPECT_EQ(model.runtime.commandState, 0);
}

TEST_F(CommandsTest, GapStartsSecondBlock)
{
    add(streamed(7, 10, 2, 50));
    // The first command covers 10 and 11. Address 12 is missing, so 13 needs a block header of its
    // own, but both blocks still go out in one write.
    add(streamed(7, 13, 1, 1));
    model.runtime.commandState = 1;
    model.runCommands(&writer);
    ASSERT_EQ(writer.writes.size(), 1u);
    const std::vector<uint8_t> expected{10, 0, 2, 0xD0, 0x07, 13, 0, 1, 1};
    EXPECT_EQ(writer.writes[0].payload, expected);
}

TEST_F(CommandsTest, TwoDevicesWriteTwoChunksAndMoveTheCursor)
{
    add(streamed(1, 10, 1, 5));
    add(streamed(1, 11, 1, 6));
    add(streamed(2, 20, 1, 7));
    // The round starts after the cursor: give it the last index so the
    // round visits 0, 1, 2.
    model.runtime.commandState = 2;
    model.runCommands(&writer);
    // A write has a single device, so the change from device 1 to 2 ends the first chunk although
    // it has room left.
    ASSERT_EQ(writer.writes.size(), 2u);
    EXPECT_EQ(writer.writes[0].device, 1u);
    EXPECT_EQ(writer.writes[0].payload, (std::vector<uint8_t>{10, 0, 2, 5, 6}));
    EXPECT_EQ(writer.writes[1].device, 2u);
    EXPECT_EQ(writer.writes[1].payload, (std::vector<uint8_t>{20, 0, 1, 7}));
    EXPECT_EQ(model.runtime.commandState, 0);
}

TEST_F(CommandsTest, RefusedFinalWriteKeepsTheMidRoundCursor)
{
    add(streamed(1, 10, 1, 5));
    add(streamed(1, 11, 1, 6));
    add(streamed(2, 20, 1, 7));
    model.runtime.commandState = 2;
    // The chunk for device 1 is accepted and the one for device 2 is refused.
    writer.refuseAfter = 1;
    model.runCommands(&writer);
    ASSERT_EQ(writer.writes.size(), 1u);
    // As a round starts after the cursor, the next one begins with command 2, the one that was
    // refused.
    EXPECT_EQ(model.runtime.commandState, 1); // last command of the written chunk
}

TEST_F(CommandsTest, FullChunkIsWrittenBeforeTheBlockThatDoesNotFit)
{
    // Blocks of 3 + 4 bytes with gaps: three fit in 22 bytes, the fourth not.
    for (uint16_t i = 0; i < 4; ++i) {
        // The addresses are 100, 110, 120 and 130, too far apart to share a block of four data
        // bytes.
        add(streamed(3, static_cast<uint16_t>(100 + 10 * i), 4, 1));
    }
    model.runtime.commandState = 3;
    model.runCommands(&writer);
    ASSERT_EQ(writer.writes.size(), 2u);
    // Three blocks take 21 bytes; a fourth would make 28. Blocks are not split, so it moves to the
    // next write as a whole.
    EXPECT_EQ(writer.writes[0].payload.size(), 21u);
    EXPECT_EQ(writer.writes[1].payload.size(), 7u);
    EXPECT_EQ(writer.writes[1].payload[0], 130);
}

TEST_F(CommandsTest, FullQueueSendsNothingAndDropsThePendingFlags)
{
    add(streamed(1, 10, 1, 5));
    add(streamed(2, 20, 1, 7));
    writer.refuseAfter = 0;
    model.runCommands(&writer);
    EXPECT_TRUE(writer.writes.empty());
    // The refusal doesn't set the flag again, so this activation is not kept for a retry.
    const uint8_t pending = model.runtime.commands[1].pending; // taken into the lost chunk
    EXPECT_EQ(pending, 0);
}

TEST_F(CommandsTest, OnOffCommandIsConfirmedWithFifteenAttempts)
{
    add(switchedOn(2, 0x1234));
    // A latch of 0 with a control that is on makes the activation still due.
    model.runtime.commands[0].switchLatch = 0;
    model.runCommands(&writer);
    ASSERT_EQ(writer.writes.size(), 1u);
    EXPECT_TRUE(writer.writes[0].confirmed);
    EXPECT_EQ(writer.writes[0].attempts, 15);
}

TEST_F(CommandsTest, OnOffCommandsSendTheLowBytesOfTheirValueFromTheFirstActivation)
{
    struct Case
    {
        uint8_t size;
        std::vector<uint8_t> data;
    };
    const Case cases[] = {
        {1, {0x78}}, {2, {0x78, 0x56}}, {3, {0x78, 0x56, 0x34}}, {4, {0x78, 0x56, 0x34, 0x12}}};
    // For size 2 the value 0x12345678 gives 78 56: the low bytes come first and the upper ones are
    // cut off.
    for (const Case& c : cases) {
        // Both lists are emptied, so that index 0 and the single write belong to the current case.
        model.commands.clear();
        writer.writes.clear();
        add(switchedOn(c.size, 0x12345678));
        model.runtime.commands[0].switchLatch = 0;
        model.runCommands(&writer);
        ASSERT_EQ(writer.writes.size(), 1u) << int(c.size);
        std::vector<uint8_t> expected{0x02, 0x01, c.size};
        expected.insert(expected.end(), c.data.begin(), c.data.end());
        EXPECT_EQ(writer.writes[0].payload, expected) << int(c.size);
    }
}

TEST_F(CommandsTest, NoWriterInstalledSendsNothing)
{
    add(streamed(1, 10, 1, 5));
    // runCommands() without an argument uses the installed writer and must cope with there being
    // none.
    setCommandWriter(nullptr);
    model.runCommands();
    EXPECT_EQ(model.runtime.commandState, 0);
}

TEST_F(CommandsTest, RemovingCommandsKeepsTheCursorInside)
{
    add(streamed(1, 10, 1, 5));
    add(streamed(1, 11, 1, 5));
    model.runtime.commandState = 1;
    // The cursor stood on the removed command, so it moves back to the one that remains.
    EXPECT_EQ(model.removeCommand(1), 0);
    EXPECT_EQ(model.runtime.commandState, 0);
    // Indexes outside the list are refused with 4.
    EXPECT_EQ(model.removeCommand(5), 4);
    EXPECT_EQ(model.removeCommand(-1), 4);
}

TEST_F(CommandsTest, AddCommandSortsAndFindsDuplicates)
{
    // Starts with a value that no call is expected to return, so an index that was never set would
    // show.
    int index = -2;
    EXPECT_EQ(model.addCommand(streamed(9, 30, 1, 0, 1), &index), 0);
    EXPECT_EQ(index, 0);
    // Device 2 sorts before device 9, so the new command takes index 0 and the first one moves to
    // 1.
    EXPECT_EQ(model.addCommand(streamed(2, 40, 1, 0, 2), &index), 0);
    EXPECT_EQ(index, 0);
    // Adding the same command again counts as success: the index of the existing entry is returned
    // and the count stays at 2.
    EXPECT_EQ(model.addCommand(streamed(9, 30, 1, 0, 1), &index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(model.commands.count(), 2);
    const Command* added = model.command(1);
    ASSERT_NE(added, nullptr);
    // The stored command takes its input from a control, although a constant was passed in.
    // findCommand() still matches it below, so the input type is not part of the comparison.
    EXPECT_EQ(added->inputType, Command::InputControl);
    EXPECT_TRUE(added->control.hasFlag(SwitchItem::FlagProportionalAllowed));
    EXPECT_EQ(model.findCommand(streamed(9, 30, 1, 0, 1)), added);
    EXPECT_EQ(model.command(2), nullptr);
}

TEST_F(CommandsTest, TwentyFifthCommandIsRefused)
{
    int index = 0;
    for (int i = 0; i < Command::MaxCommands; ++i) {
        // Numbers start at 1 because streamed() would replace a 0.
        ASSERT_EQ(
            model.addCommand(
                streamed(1, static_cast<uint16_t>(i), 1, 0, static_cast<uint8_t>(i + 1)), &index),
            0);
    }
    EXPECT_EQ(model.addCommand(streamed(1, 99, 1, 0, 99), &index), 1);
    EXPECT_EQ(index, -1);
}

TEST(CommandSourceText, Forms)
{
    // Numbers are padded with blanks, channels to two places and constants to three, with the sign
    // in front of the padding. Channel 30 is out of range and shown as 0; a control with nothing
    // assigned gives no text and an unknown input type gives "?".
    struct Case
    {
        uint8_t inputType;
        uint8_t channel;
        int8_t constant;
        const char* text;
    } cases[] = {
        {Command::InputChannel, 5, 0, "Ch  5"},
        {Command::InputChannel, 12, 0, "Ch 12"},
        {Command::InputChannel, 30, 0, "Ch  0"},
        {Command::InputConstant, 0, 100, "X: 100%"},
        {Command::InputConstant, 0, -5, "X:-  5%"},
        {Command::InputControl, 0, 0, ""},
        {7, 0, 0, "?"},
    };
    for (const Case& c : cases) {
        Command command;
        command.inputType = c.inputType;
        command.channel = c.channel;
        command.constant = c.constant;
        String text;
        command.sourceText(text);
        EXPECT_STREQ(text.c_str(), c.text);
    }
}

TEST(CommandModelFile, RoundTripAndLimits)
{
    Model model;
    // A device id above the signed 32-bit range shows that the file keeps it unsigned.
    Command command = streamed(0xFFFFFFF0u, 10, 2, 50, 3);
    command.label = "Gain";
    command.channel = 4;
    ASSERT_EQ(model.commands.append(command), 0);
    Model loaded;
    ASSERT_EQ(readText(loaded, writeText(model)), 0);
    ASSERT_EQ(loaded.commands.count(), 1);
    const Command& read = loaded.commands[0];
    const uint32_t device = read.deviceId;
    EXPECT_EQ(device, 0xFFFFFFF0u);
    EXPECT_EQ(read.address, 10);
    EXPECT_EQ(read.size, 2);
    EXPECT_EQ(read.channel, 4);
    EXPECT_EQ(read.constant, 50);
    EXPECT_STREQ(read.label.c_str(), "Gain");
    // A command read from a file starts with its latch set, unlike the tests above that clear it
    // to make an activation due.
    EXPECT_EQ(loaded.runtime.commands[0].switchLatch, 1);

    // The first command is accepted with its values limited: input type 11 becomes 10, channel 99
    // becomes 0, constant 200 becomes 125 and size 9 becomes 4. The second is dropped as a
    // duplicate of it, although size and label differ, and the third because it has no control.
    const std::string text = R"({"Commands": {"Type": "Commands", "Data": [
        {"Type": "Command", "InputType": 11, "Ch": 99, "Const": 200, "Control": "",
         "Cmd": [1, 2, 3, 9, 1, 0, 0, 0, 5, "A"]},
        {"Type": "Command", "InputType": 0, "Ch": 0, "Const": 0, "Control": "",
         "Cmd": [1, 2, 3, 1, 1, 0, 0, 0, 5, "dup"]},
        {"Type": "Command", "InputType": 0, "Ch": 0, "Const": 0,
         "Cmd": [2, 2, 3, 1, 1, 0, 0, 0, 5, "no control"]}]}})";
    Model limits;
    readText(limits, text);
    ASSERT_EQ(limits.commands.count(), 1);
    EXPECT_EQ(limits.commands[0].inputType, 10);
    EXPECT_EQ(limits.commands[0].channel, 0);
    EXPECT_EQ(limits.commands[0].constant, 125);
    EXPECT_EQ(limits.commands[0].size, 4);
}

} // namespace
