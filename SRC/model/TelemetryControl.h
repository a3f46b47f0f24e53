#pragma once

#include "model/FixedString.h"
#include "model/SwitchItem.h"

#include <cstdint>

// One item shown as a tile on the home screen (per flight mode).
#pragma pack(push, 1)
struct TimerTelemList
{
    static constexpr int MaxItems = 40;

    enum Type : uint8_t
    {
        TypeEmpty = 0,
        TypeTimer = 1,
        TypeTelemetry = 2,
        TypeBuiltinTile = 3,
        TypeLuaWindow = 4,
    };
    static constexpr uint8_t TypeMask = 0x07;
    static constexpr uint8_t DoubleSize = 0x08;

    uint8_t kind = TypeEmpty;
    int32_t itemId = 0;
    uint8_t itemParam = 0;
};
#pragma pack(pop)
static_assert(sizeof(TimerTelemList) == 6);

// One servo-telemetry entry: a value taken from device answers, shown as
// parameter 1..16 of the built-in sensor 14.
#pragma pack(push, 1)
struct ServoTelemetryItem
{
    static constexpr int Count = 16;
    static constexpr uint8_t WidthMask = 0x0F;
    static constexpr uint8_t ValueReceived = 0x10;
    static constexpr uint8_t NoValue = 0xFF;

    uint32_t deviceId = 0; // 0 = empty entry
    uint8_t index = 0;     // 0 = empty entry
    uint8_t answerKey = 0;
    uint8_t extra = 0;
    uint8_t valueOffset = 0;
    uint8_t valueType = 0; // bits 0-3 width, bit 4 value received
    uint8_t decimals = 0;
    uint8_t age = NoValue;
    char label[45] = {};
    char unit[5] = {};
    uint8_t value[4] = {}; // little end first, of the entry's width
    int16_t minimum = 0;
    int16_t maximum = 0;
};
#pragma pack(pop)
static_assert(sizeof(ServoTelemetryItem) == 69);

// Settings of a proportional telemetry control.
#pragma pack(push, 1)
struct TelemetryProportional
{
    int32_t lowerValue;  // gives -4000
    int32_t middleValue; // gives 0
    int32_t upperValue;  // gives +4000
    uint8_t smoothing;   // 0..10
};
#pragma pack(pop)

// Settings of a two-state telemetry control.
#pragma pack(push, 1)
struct TelemetryTwoState
{
    uint8_t delay;       // tenths of a second, 0..250
    int16_t delayTimer;  // ms
    int32_t compareMode; // 0..2
    int32_t threshold;
    int32_t hysteresis;
};
#pragma pack(pop)

// One of the 16 telemetry controls: turns a sensor value into a control
// value. Holds a String, so it keeps natural alignment.
class TelemetryControl
{
public:
    static constexpr int Count = 16;

    enum Flag : uint8_t
    {
        FlagEnabled = 0x01,
        FlagProportional = 0x02,
    };

    // Defaults, with the short label "Mx1".."Mx9", "M10".."M16" for the
    // position 0..15.
    explicit TelemetryControl(int position = 0);

    uint32_t sensorId = 0;
    uint8_t param = 0;
    uint8_t decimals = 0;
    char shortLabel[4];
    FixedString<31> label;
    SwitchItem enableSwitch{false, false};
    int8_t defaultValue = 0; // percent
    int16_t outputValue = 0;
    uint8_t flags = 0;
    // The larger member first, so that {} clears every byte.
    union {
        TelemetryTwoState twoState;
        TelemetryProportional proportional;
    } data = {};
};
