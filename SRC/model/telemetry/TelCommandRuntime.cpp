#include "model/telemetry/TelCommandRuntime.h"

namespace {

constexpr int32_t UnitsPerPercent = 40;
constexpr int32_t PercentLimit = 125;

bool isProportional(const Command& command)
{
    return (command.options & Command::OptionProportional) != 0;
}

// Advances the interval counter; true on an interval tick.
bool intervalTick(Command& command)
{
    if (command.interval == 0) {
        command.intervalCounter = 0;
        return false;
    }
    if (command.intervalCounter + 1 >= command.interval) {
        command.intervalCounter = 0;
        return true;
    }
    ++command.intervalCounter;
    return false;
}

void fire(Command& command, bool onInterval)
{
    command.currentValue = static_cast<int16_t>(command.value);
    if (onInterval)
        command.pending = 1;
    if (command.interval == 0) {
        command.armed = 0;
        command.pending = 1;
    }
}

void updateSwitchCommand(Command& command, bool onInterval)
{
    const int16_t v = command.control.value();
    if (v <= 0) {
        command.switchLatch = 0;
        if (command.armed) {
            fire(command, onInterval);
            command.armed = 0;
        }
        return;
    }
    if (!command.switchLatch) {
        command.switchLatch = 1;
        if (command.options & Command::OptionConfirm) {
            command.confirmRequest = 1;
        } else {
            command.armed = 1;
            command.pending = 1;
        }
        return;
    }
    if (command.armed)
        fire(command, onInterval);
}

int16_t servoOutput(uint8_t channel)
{
    int32_t v = 0;
    if (channel == 0 || !switchSources().channelOutput(channel - 1, &v))
        return 0;
    return static_cast<int16_t>(v);
}

} // namespace

void telCommandUpdate(Command& command)
{
    if (!(command.options & Command::OptionSwitchable) ||
        (command.inputType != Command::InputControl && !isProportional(command))) {
        command.currentValue = 0;
        command.confirmRequest = 0;
        return;
    }
    const bool onInterval = intervalTick(command);
    switch (command.inputType) {
    case Command::InputConstant:
        command.confirmRequest = 0;
        command.currentValue = static_cast<int16_t>(command.constant * UnitsPerPercent);
        break;
    case Command::InputChannel:
        command.confirmRequest = 0;
        command.currentValue = servoOutput(command.channel);
        break;
    case Command::InputControl:
        if (!isProportional(command)) {
            updateSwitchCommand(command, onInterval);
            return;
        }
        command.currentValue = command.control.value();
        break;
    default:
        command.confirmRequest = 0;
        command.currentValue = 0;
        return;
    }
    if (onInterval)
        command.pending = 1;
}

int32_t telCommandPercent(const Command& command, int size)
{
    if (size > 1 || (command.inputType == Command::InputControl && !isProportional(command)))
        return command.currentValue;
    const int32_t percent = command.currentValue / UnitsPerPercent;
    if (percent > PercentLimit)
        return PercentLimit;
    if (percent < -PercentLimit)
        return -PercentLimit;
    return percent;
}

int16_t telCommandValue(Command& command)
{
    if (command.inputType != Command::InputControl)
        return command.currentValue;
    return command.control.value();
}
