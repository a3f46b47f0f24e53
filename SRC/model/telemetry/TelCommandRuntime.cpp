/*
 * Turns a telemetry command's input into `currentValue` and raises `pending` when it is due to be
 * sent. telCommandUpdate advances the interval counter first and then picks the input; on/off
 * commands on a control go through a small latch-and-arm state machine, while the other inputs
 * follow their source directly. The two read functions derive the number to send or show and leave
 * the runtime as it is.
 */
#include "model/telemetry/TelCommandRuntime.h"

namespace {

constexpr int32_t UnitsPerPercent = 40;
constexpr int32_t PercentLimit = 125;

bool isProportional(const Command& command)
{
    return (command.options & Command::OptionProportional) != 0;
}

// Advances the interval counter; true on an interval tick.
bool intervalTick(const Command& command, CommandRuntime& live)
{
    if (command.interval == 0) {
        live.intervalCounter = 0;
        return false;
    }
    // With interval 3 the counter goes 0, 1, 2, and the third tick returns true and starts again
    // at 0.
    if (live.intervalCounter + 1 >= command.interval) {
        live.intervalCounter = 0;
        return true;
    }
    ++live.intervalCounter;
    return false;
}

void fire(const Command& command, CommandRuntime& live, bool onInterval)
{
    live.currentValue = static_cast<int16_t>(command.value);
    if (onInterval)
        live.pending = 1;
    // Without an interval an armed command fires once and disarms; with one it stays armed and
    // repeats on interval ticks.
    if (command.interval == 0) {
        live.armed = 0;
        live.pending = 1;
    }
}

void updateSwitchCommand(Command& command, CommandRuntime& live, bool onInterval)
{
    const int16_t v = command.control.value();
    if (v <= 0) {
        live.switchLatch = 0;
        // A control released while armed fires a last time; with an interval, `pending` is raised
        // only if this is an interval tick.
        if (live.armed) {
            fire(command, live, onInterval);
            live.armed = 0;
        }
        return;
    }
    if (!live.switchLatch) {
        live.switchLatch = 1;
        // Only the request is raised here, `armed` is not set; the latch stops a held control from
        // asking again.
        if (command.options & Command::OptionConfirm) {
            live.confirmRequest = 1;
        } else {
            // The first activation sends "value" too, not the value before it.
            live.currentValue = static_cast<int16_t>(command.value);
            live.armed = 1;
            live.pending = 1;
        }
        return;
    }
    if (live.armed)
        fire(command, live, onInterval);
}

int16_t servoOutput(uint8_t channel)
{
    int32_t v = 0;
    if (channel == 0 || !switchSources().channelOutput(channel - 1, &v))
        return 0;
    return static_cast<int16_t>(v);
}

} // namespace

void telCommandUpdate(Command& command, CommandRuntime& live)
{
    if (!(command.options & Command::OptionSwitchable) ||
        (command.inputType != Command::InputControl && !isProportional(command))) {
        live.currentValue = 0;
        live.confirmRequest = 0;
        return;
    }
    const bool onInterval = intervalTick(command, live);
    switch (command.inputType) {
    case Command::InputConstant:
        live.confirmRequest = 0;
        live.currentValue = static_cast<int16_t>(command.constant * UnitsPerPercent);
        break;
    case Command::InputChannel:
        live.confirmRequest = 0;
        live.currentValue = servoOutput(command.channel);
        break;
    case Command::InputControl:
        if (!isProportional(command)) {
            updateSwitchCommand(command, live, onInterval);
            // On/off commands have set `pending` themselves, so the interval rule below must not
            // run for them.
            return;
        }
        live.currentValue = command.control.value();
        break;
    default:
        live.confirmRequest = 0;
        live.currentValue = 0;
        return;
    }
    if (onInterval)
        live.pending = 1;
}

int32_t telCommandPercent(const Command& command, const CommandRuntime& live, int size)
{
    if (command.inputType == Command::InputControl && !isProportional(command))
        return command.value;
    if (size > 1)
        return live.currentValue;
    // 4000 units give 100 percent; 5200 give 130, which is cut to 125.
    const int32_t percent = live.currentValue / UnitsPerPercent;
    if (percent > PercentLimit)
        return PercentLimit;
    if (percent < -PercentLimit)
        return -PercentLimit;
    return percent;
}

int16_t telCommandValue(Command& command, const CommandRuntime& live)
{
    if (command.inputType != Command::InputControl)
        return live.currentValue;
    return command.control.value();
}
