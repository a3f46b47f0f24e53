/*
 * Steps telCommandUpdate() tick by tick and checks what it leaves in a command's runtime entry:
 * the value, the pending flag, and the arming, latch and confirm states. Settings live in Command,
 * while the running state lives in a separate CommandRuntime that live() finds by the command's
 * address. Input comes from a fake source installed for the length of a test. Proportional
 * commands send on interval ticks, while switch commands react to the control turning on or off.
 */
#include "model/telemetry/TelCommandRuntime.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// The driving control is logical switch 0, whose output the test sets; the
// servo channels answer from a table.
class Sources : public SwitchSources
{
public:
    bool logicalSwitchOutput(int index, int32_t* value) override
    {
        if (index != 0)
            return false;
        *value = control;
        return true;
    }
    bool channelOutput(int channel, int32_t* value) override
    {
        // Channels are numbered from 0 here but from 1 in a command, so a command with channel 3
        // asks for 2.
        if (channel != 2)
            return false;
        *value = servo3;
        return true;
    }
    int32_t control = -4000;
    int32_t servo3 = 0;
};

class TelCommandRuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override { setSwitchSources(&sources); }
    void TearDown() override { setSwitchSources(nullptr); }

    static Command command(uint8_t options, uint8_t inputType, uint8_t interval = 0,
                           int32_t value = 0)
    {
        Command c;
        c.options = options;
        c.inputType = inputType;
        c.interval = interval;
        c.value = value;
        c.size = 1;
        // The switch item has to match the kind of command, so both the constructor and assign()
        // get the flag derived from the options.
        const bool proportional = (options & Command::OptionProportional) != 0;
        c.control = SwitchItem(proportional, false);
        c.control.assign(0, 0, false, proportional, true, false, 0, true);
        return c;
    }

    // Runs ticks with the control at the given values; answers the pending
    // flag of each tick (cleared after reading, as the sender does).
    std::vector<int> run(Command& c, std::initializer_list<int32_t> controlValues)
    {
        std::vector<int> sent;
        for (int32_t v : controlValues) {
            sources.control = v;
            telCommandUpdate(c, live(c));
            sent.push_back(live(c).pending);
            // Without this, a flag from an earlier tick would be read again as if the current tick
            // had sent.
            live(c).pending = 0;
        }
        return sent;
    }

    // The runtime entry of a command of the test.
    CommandRuntime& live(const Command& c) { return lives[&c]; }

    Sources sources;
    std::map<const Command*, CommandRuntime> lives;
};

constexpr uint8_t Switchable = Command::OptionSwitchable;
// Includes the switchable bit, because a command without it is inactive and has its value forced
// to 0.
constexpr uint8_t Proportional = Command::OptionSwitchable | Command::OptionProportional;

TEST_F(TelCommandRuntimeTest, InactiveCommandsGiveZero)
{
    Command notSwitchable = command(Command::OptionProportional, Command::InputConstant, 1);
    notSwitchable.constant = 50;
    // Preset to nonzero so that the zeros expected below prove a reset and not just an untouched
    // entry.
    live(notSwitchable).currentValue = 77;
    live(notSwitchable).confirmRequest = 1;
    telCommandUpdate(notSwitchable, live(notSwitchable));
    EXPECT_EQ(live(notSwitchable).currentValue, 0);
    EXPECT_EQ(live(notSwitchable).confirmRequest, 0);
    EXPECT_EQ(live(notSwitchable).pending, 0);

    // A channel can drive only a proportional command, so this on/off command stays at 0 even
    // though the servo reads 1000.
    Command onOffChannel = command(Switchable, Command::InputChannel, 1);
    onOffChannel.channel = 3;
    sources.servo3 = 1000;
    telCommandUpdate(onOffChannel, live(onOffChannel));
    EXPECT_EQ(live(onOffChannel).currentValue, 0);
    EXPECT_EQ(live(onOffChannel).pending, 0);

    Command unknownInput = command(Proportional, 10, 1);
    live(unknownInput).currentValue = 5;
    telCommandUpdate(unknownInput, live(unknownInput));
    EXPECT_EQ(live(unknownInput).currentValue, 0);
    EXPECT_EQ(live(unknownInput).pending, 0);
}

TEST_F(TelCommandRuntimeTest, ConstantAndPercent)
{
    Command c = command(Proportional, Command::InputConstant, 1);
    c.constant = -100;
    telCommandUpdate(c, live(c));
    // One percent is 40 units, so -100 gives -4000. Size 1 converts back to percent, while size 2
    // returns the raw units.
    EXPECT_EQ(live(c).currentValue, -4000);
    EXPECT_EQ(live(c).pending, 1);
    EXPECT_EQ(telCommandPercent(c, live(c), 1), -100);
    EXPECT_EQ(telCommandPercent(c, live(c), 2), -4000);
    EXPECT_EQ(telCommandValue(c, live(c)), -4000);

    c.constant = 125;
    telCommandUpdate(c, live(c));
    EXPECT_EQ(telCommandPercent(c, live(c), 1), 125);
}

TEST_F(TelCommandRuntimeTest, PercentLimits)
{
    struct Case
    {
        int16_t current;
        uint8_t options;
        int size;
        int32_t expected;
    };
    // For size 1 the value is divided by 40, cut toward zero and limited to 125 either way: 79
    // gives 1, -5039 gives -125, and 6000 would be 150 but gives 125. Size 4 passes 6000 through
    // unchanged.
    const Case cases[] = {
        {4000, Proportional, 1, 100},   {-5039, Proportional, 1, -125},
        {-5040, Proportional, 1, -125}, {6000, Proportional, 1, 125},
        {79, Proportional, 1, 1},       {-79, Proportional, 1, -1},
        {6000, Proportional, 4, 6000},
    };
    for (const Case& c : cases) {
        Command cmd = command(c.options, Command::InputControl);
        live(cmd).currentValue = c.current;
        EXPECT_EQ(telCommandPercent(cmd, live(cmd), c.size), c.expected) << c.current;
    }
}

TEST_F(TelCommandRuntimeTest, ProportionalControlSendsOnIntervalTicksOnly)
{
    // Interval 0 never sends, yet the value still follows the control. With 5, ticks 5 and 10
    // send.
    Command never = command(Proportional, Command::InputControl, 0);
    EXPECT_EQ(run(never, {4000, 4000, 4000}), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(live(never).currentValue, 4000);
    EXPECT_EQ(telCommandPercent(never, live(never), 1), 100);

    Command every5 = command(Proportional, Command::InputControl, 5);
    EXPECT_EQ(run(every5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
              (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(live(every5).currentValue, 10);

    Command everyTick = command(Proportional, Command::InputControl, 1);
    EXPECT_EQ(run(everyTick, {1, 2}), (std::vector<int>{1, 1}));
}

TEST_F(TelCommandRuntimeTest, ChannelInputFollowsTheServo)
{
    Command c = command(Proportional, Command::InputChannel, 2);
    c.channel = 3;
    sources.servo3 = -1234;
    EXPECT_EQ(run(c, {0, 0}), (std::vector<int>{0, 1}));
    EXPECT_EQ(live(c).currentValue, -1234);
    EXPECT_EQ(telCommandValue(c, live(c)), -1234);

    c.channel = 0;
    telCommandUpdate(c, live(c));
    EXPECT_EQ(live(c).currentValue, 0);
    // The source refuses this channel, and the value becomes 0 instead of keeping an older
    // reading.
    c.channel = 9; // no such servo
    telCommandUpdate(c, live(c));
    EXPECT_EQ(live(c).currentValue, 0);
}

TEST_F(TelCommandRuntimeTest, SwitchCommandWithoutInterval)
{
    Command c = command(Switchable, Command::InputControl, 0, 77);
    // Already on at start: the latch keeps it from firing.
    EXPECT_EQ(run(c, {4000, 4000}), (std::vector<int>{0, 0}));
    // Off, then on: the edge sends 77 already, and so does the next tick.
    EXPECT_EQ(run(c, {-4000}), (std::vector<int>{0}));
    // The off tick before this released the latch, so this tick is an edge: it sends and arms. The
    // next tick sends once more and disarms, after which holding the control on or turning it off
    // sends nothing.
    sources.control = 4000;
    telCommandUpdate(c, live(c));
    EXPECT_EQ(live(c).pending, 1);
    EXPECT_EQ(live(c).armed, 1);
    EXPECT_EQ(live(c).currentValue, 77);
    EXPECT_EQ(telCommandPercent(c, live(c), 1), 77);
    live(c).pending = 0;
    telCommandUpdate(c, live(c));
    EXPECT_EQ(live(c).pending, 1);
    EXPECT_EQ(live(c).armed, 0);
    EXPECT_EQ(live(c).currentValue, 77);
    EXPECT_EQ(telCommandPercent(c, live(c), 1), 77);
    live(c).pending = 0;
    EXPECT_EQ(run(c, {4000, -4000, -4000}), (std::vector<int>{0, 0, 0}));
}

TEST_F(TelCommandRuntimeTest, SwitchCommandsSendTheirWholeValue)
{
    for (const int size : {1, 2, 3, 4}) {
        Command c = command(Switchable, Command::InputControl, 0, 100000);
        // A cleared latch stands for a control already seen off, so the first on tick counts as an
        // edge. The value 100000 then comes back whole for every size, without the percent limit
        // of proportional commands.
        live(c).switchLatch = 0;
        EXPECT_EQ(run(c, {4000}), (std::vector<int>{1})) << size;
        EXPECT_EQ(telCommandPercent(c, live(c), size), 100000) << size;
    }
}

TEST_F(TelCommandRuntimeTest, SwitchCommandWithInterval)
{
    // The edge sends on tick 1 regardless of the interval; after that ticks 3 and 6 send.
    Command c = command(Switchable, Command::InputControl, 3, 5);
    live(c).switchLatch = 0;
    // Edge, then armed: value sent on interval ticks while on.
    EXPECT_EQ(run(c, {4000, 4000, 4000, 4000, 4000, 4000}), (std::vector<int>{1, 0, 1, 0, 0, 1}));
    EXPECT_EQ(live(c).armed, 1);
    // Turning off fires once more on an interval tick and disarms.
    EXPECT_EQ(run(c, {-4000}), (std::vector<int>{0}));
    // The control went off on tick 7, which is not an interval tick, so nothing was sent, but the
    // command is disarmed all the same. That is why tick 9 stays silent below.
    EXPECT_EQ(live(c).armed, 0);
    EXPECT_EQ(live(c).currentValue, 5);
    EXPECT_EQ(run(c, {-4000, -4000, -4000}), (std::vector<int>{0, 0, 0}));
}

TEST_F(TelCommandRuntimeTest, ArmedCommandFiresWhenSwitchedOffWithoutInterval)
{
    Command c = command(Switchable, Command::InputControl, 0, -3);
    live(c).switchLatch = 0;
    sources.control = 4000;
    telCommandUpdate(c, live(c));
    live(c).pending = 0;
    // Turned off while still armed, before the second on tick: the value is sent once more and the
    // command disarms. The latch stays clear, so the next on is an edge again.
    sources.control = -4000;
    telCommandUpdate(c, live(c));
    EXPECT_EQ(live(c).pending, 1);
    EXPECT_EQ(live(c).armed, 0);
    EXPECT_EQ(live(c).currentValue, -3);
    EXPECT_EQ(live(c).switchLatch, 0);
}

TEST_F(TelCommandRuntimeTest, ConfirmAsksBeforeArming)
{
    Command c = command(Switchable | Command::OptionConfirm, Command::InputControl, 0, 9);
    live(c).switchLatch = 0;
    // The edge raises only the request; nothing is armed or sent until the dialog answers, however
    // long the control stays on.
    EXPECT_EQ(run(c, {4000, 4000}), (std::vector<int>{0, 0}));
    EXPECT_EQ(live(c).confirmRequest, 1);
    EXPECT_EQ(live(c).armed, 0);

    // The dialog confirms: armed and pending; the next tick sends the value.
    live(c).confirmRequest = 0;
    live(c).armed = 1;
    live(c).pending = 1;
    EXPECT_EQ(run(c, {4000}), (std::vector<int>{1}));
    EXPECT_EQ(live(c).currentValue, 9);
    EXPECT_EQ(live(c).armed, 0);
}

TEST_F(TelCommandRuntimeTest, ValueOfAControlIsLive)
{
    Command c = command(Proportional, Command::InputControl);
    sources.control = 1500;
    // Read straight from the control without an update, so the stored currentValue is still 0.
    EXPECT_EQ(telCommandValue(c, live(c)), 1500);
    EXPECT_EQ(live(c).currentValue, 0);
}

} // namespace
