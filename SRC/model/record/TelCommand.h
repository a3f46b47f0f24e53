#pragma once

#include "model/record/FixedString.h"
#include "model/record/SwitchItem.h"
#include "platform/Vector.h"

#include <cstdint>

// The working values of one command, kept by the command runtime
// (ModelRuntime::commands, parallel to Model::commands).
struct CommandRuntime
{
    int16_t currentValue = 0;
    uint8_t intervalCounter = 0;
    uint8_t confirmRequest = 0;
    uint8_t armed = 0;
    uint8_t pending = 0;
    uint8_t switchLatch = 1;
};

// One telemetry command: sends a value to a parameter of a device on the
// bus. Holds a String, so it keeps natural alignment.
class Command
{
public:
    static constexpr int MaxCommands = 24;

    enum Option : uint8_t
    {
        OptionSwitchable = 0x01,
        OptionProportional = 0x02,
        OptionConfirm = 0x04,
    };

    enum InputType : uint8_t
    {
        InputControl = 0,
        InputChannel = 1,
        InputConstant = 2,
    };

    uint32_t deviceId = 0;
    uint16_t address = 0;
    uint8_t commandNumber = 0;
    uint8_t size = 0;
    uint8_t options = 0;
    uint8_t interval = 0; // ticks, 0 = none
    int32_t value = 0;
    FixedString<40> label;
    uint8_t inputType = InputControl;
    SwitchItem control{false, false};
    int8_t constant = 0; // percent
    uint8_t channel = 0; // 1-based, 0 = none

    static constexpr int MaxChannel = 24;

    // True when the proportional bit is clear.
    bool isOnOff() const { return (options & OptionProportional) == 0; }
    // The text shown for the input: "Ch nn" for a channel, "X: snnn%" for a
    // constant, the control's name (empty when unassigned), "?" otherwise.
    // A channel beyond MaxChannel shows as no channel (0).
    void sourceText(String& out) const;
};

// Command lists are ordered by device id (unsigned), then address.
template <> struct VectorOrder<Command>
{
    static int compare(const Command& a, const Command& b)
    {
        if (a.deviceId != b.deviceId) {
            return a.deviceId < b.deviceId ? -1 : 1;
        }
        return static_cast<int>(a.address) - static_cast<int>(b.address);
    }
    static int compareKey(const Command& key, const Command& element)
    {
        return compare(key, element);
    }
};

// The command overview's runtime calls the same record a TelCommand.
using TelCommand = Command;
